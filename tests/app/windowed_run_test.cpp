// The real executable with and without a display: under Xvfb a script's
// keys drive the windowed game alongside the player's devices (the widget
// demo's panel is worked by the arrows and Return); with no display the game
// says so and exits with 1 instead of running invisibly; and a whole one-lap
// race is played as a person would (keys off the grid, Escape to pause and
// resume, the computer to the finish, the results), with screenshots of the
// countdown, the race, the pause panel and the results kept in the build
// folder (screenshots/windowed-race/) to look at.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/screen_capture.h"
#include "tests/support/game_run.h"
#include "tests/support/pictures.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class WindowedRunTest : public testsupport::GameRunTest {
 protected:
  // One of its runs checks what the game does without a display.
  WindowedRunTest() : GameRunTest(false) {}
  // Runs the game with `prefix` before it; returns its exit status.
  int RunGame(const std::string& prefix, const std::string& args) {
    // The leak checker stays out of the game's run: Mesa and D-Bus keep a
    // few blocks for the process that are not ours.
    const std::string command = prefix + " env ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" +
                                (dir / "state").string() + " " + game.string() + " --fixed-step --data-dir " +
                                (dir / "data").string() + " " + args + " > " + (dir / "out.txt").string() +
                                " 2> " + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(WindowedRunTest, AScriptsKeysDriveTheWindowedGame) {
  if (!testsupport::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::VirtualDisplay display("1280x720x24");
  ASSERT_TRUE(display.ok()) << display.error();
  {
    std::ofstream script(dir / "keys.jsonl");
    // Up selects the panel's first button, Return presses it.
    script << R"({"frame":10,"probe":"text","object":"ClickCount"})" << "\n"
           << R"({"frame":10,"do":"press","key":"UpArrow"})" << "\n"
           << R"({"frame":12,"do":"release","key":"UpArrow"})" << "\n"
           << R"({"frame":14,"do":"press","key":"Return"})" << "\n"
           << R"({"frame":16,"do":"release","key":"Return"})" << "\n"
           << R"({"frame":25,"probe":"text","object":"ClickCount"})" << "\n";
  }
  const int code = RunGame("env DISPLAY=" + display.name(),
                           "--scene WidgetDemo --frames 30 --script " + (dir / "keys.jsonl").string());
  const std::string err = testsupport::ReadFile(dir / "err.txt");
  ASSERT_EQ(code, 0) << err;
  EXPECT_EQ(err.find("scripted input backend is not in use"), std::string::npos) << err;
  std::vector<std::string> texts;
  std::istringstream lines(testsupport::ReadFile(dir / "out.txt"));
  for (std::string line; std::getline(lines, line);) texts.push_back(Json::parse(line)["text"]);
  EXPECT_EQ(texts, (std::vector<std::string>{"Clicks: 0", "Clicks: 1"}));
  // A windowed run's frames keep to a cap, and the log says which.
  EXPECT_NE(err.find("Frames are limited to "), std::string::npos) << err;
}

TEST_F(WindowedRunTest, WithoutADisplayTheGameSaysSoAndExitsWithOne) {
  const int code = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 30");
  const std::string err = testsupport::ReadFile(dir / "err.txt");
  EXPECT_EQ(code, 1) << err;
  EXPECT_NE(err.find("gridrush: There is no display"), std::string::npos) << err;
  EXPECT_NE(err.find("(--headless runs without a window)"), std::string::npos) << err;
}

TEST_F(WindowedRunTest, AWholeRaceKeysDriveOffTheGridEscapePausesAndTheRaceEndsOnTheResults) {
  if (!testsupport::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::VirtualDisplay display("1280x720x24");
  ASSERT_TRUE(display.ok()) << display.error();
  // The screenshots stay in the build folder, to be looked at.
  const fs::path shots = ShotFolder("windowed-race");
  const auto shot = [&](const char* name) { return (shots / name).string(); };
  // Times are the game's own (unscaled) seconds: the countdown's "3" shows 3 s
  // after the scene opens and the race starts at 6 s.
  const std::vector<std::string> lines = {
      R"({"at": 4.2, "probe": "text", "object": "Countdown"})",
      R"({"at": 4.2, "do": "screenshot", "file": ")" + shot("1-countdown.png") + R"("})",
      R"({"at": 6.3, "do": "press", "key": "UpArrow"})",
      R"({"at": 7.5, "probe": "racer"})",
      R"({"at": 7.5, "do": "press", "key": "LeftArrow"})",
      R"({"at": 8.3, "do": "release", "key": "LeftArrow"})",
      R"({"at": 9.0, "probe": "racer"})",
      R"({"at": 9.0, "probe": "text", "object": "Rank"})",
      R"({"at": 9.0, "probe": "text", "object": "Lap"})",
      R"({"at": 9.0, "probe": "text", "object": "Current"})",
      R"({"at": 9.0, "probe": "text", "object": "Total"})",
      R"({"at": 9.0, "do": "screenshot", "file": ")" + shot("2-racing.png") + R"("})",
      R"({"at": 9.5, "do": "press", "key": "Escape"})",
      R"({"at": 9.6, "do": "release", "key": "Escape"})",
      R"({"at": 10.0, "probe": "race"})",
      R"({"at": 10.0, "probe": "active", "object": "RaceUI/PausePanel"})",
      R"({"at": 10.0, "do": "screenshot", "file": ")" + shot("3-pause.png") + R"("})",
      R"({"at": 10.5, "do": "press", "key": "Escape"})",
      R"({"at": 10.6, "do": "release", "key": "Escape"})",
      R"({"at": 11.0, "probe": "race"})",
      R"({"at": 11.0, "do": "release", "key": "UpArrow"})",
      R"({"at": 11.0, "do": "autodrive", "on": true})",
      // The rest of the lap at four times the speed.
      R"({"at": 11.0, "do": "time_scale", "value": 4})",
      R"({"at": 40.0, "probe": "race"})",
      R"({"at": 40.0, "probe": "text", "object": "FinishedText"})",
      R"({"at": 40.0, "probe": "active", "object": "RaceUI/RaceCompletePanel"})",
      R"({"at": 40.0, "do": "screenshot", "file": ")" + shot("4-results.png") + R"("})",
      R"({"at": 40.3, "do": "quit"})",
  };
  {
    std::ofstream script(dir / "race.jsonl");
    for (const std::string& line : lines) script << line << "\n";
  }
  const int code = RunGame("env DISPLAY=" + display.name(),
                           "--scene HarbourOval --script " + (dir / "race.jsonl").string());
  const std::string err = testsupport::ReadFile(dir / "err.txt");
  ASSERT_EQ(code, 0) << err;

  std::vector<Json> probes;
  std::istringstream out(testsupport::ReadFile(dir / "out.txt"));
  for (std::string line; std::getline(out, line);) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("probe")) probes.push_back(j);
  }
  ASSERT_EQ(probes.size(), 13u) << err;
  size_t i = 0;
  EXPECT_EQ(probes[i++]["text"], "3");

  // The held keys moved the car off its slot, and steering took it sideways.
  const Json early = probes[i++], later = probes[i++];
  EXPECT_FALSE(later["ai"].get<bool>());
  EXPECT_GT(later["speed"].get<float>(), 10.0f) << later;
  const auto& a = early["position"];
  const auto& b = later["position"];
  const float dx = b[0].get<float>() - a[0].get<float>(), dz = b[2].get<float>() - a[2].get<float>();
  EXPECT_GT(std::hypot(dx, dz), 2.0f) << early << later;
  EXPECT_GT(std::fabs(dx), 0.5f) << "the left arrow turned the car: " << early << later;

  // The HUD in the player's words.
  EXPECT_TRUE(std::regex_match(probes[i++]["text"].get<std::string>(), std::regex(R"(Pos [1-6]/6)")));
  EXPECT_EQ(probes[i++]["text"], "Lap 1/1");
  EXPECT_TRUE(std::regex_match(probes[i++]["text"].get<std::string>(), std::regex(R"(Current \d\d:\d\d:\d\d)")));
  EXPECT_TRUE(std::regex_match(probes[i++]["text"].get<std::string>(), std::regex(R"(Total \d\d:\d\d:\d\d)")));

  // Escape pauses and, pressed again, resumes.
  EXPECT_EQ(probes[i++]["state"], "Paused");
  EXPECT_EQ(probes[i++]["activeInHierarchy"], true);
  EXPECT_EQ(probes[i++]["state"], "Racing");

  // The computer finished the lap: the results panel with the finish word.
  const Json end = probes[i++];
  EXPECT_EQ(end["state"], "Complete");
  EXPECT_EQ(end["completed"], true);
  EXPECT_EQ(probes[i++]["text"], "RACE COMPLETED");
  EXPECT_EQ(probes[i++]["activeInHierarchy"], true);

  // Every screenshot was saved at the window's size and shows a picture.
  for (const char* name : {"1-countdown.png", "2-racing.png", "3-pause.png", "4-results.png"}) {
    const engine::PixelBuffer image = engine::ScreenCapture::LoadPng(shots / name);
    ASSERT_EQ(image.width, 1280) << name;
    ASSERT_EQ(image.height, 720) << name;
    EXPECT_GT(testsupport::Spread(image), 10.0) << name << " is nearly one colour";
  }
}

}  // namespace
