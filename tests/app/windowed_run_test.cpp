// The real executable with and without a display: under Xvfb a script's
// keys drive the windowed game alongside the player's devices (the widget
// demo's panel is worked by the arrows and Return); with no display the game
// says so and exits with 1 instead of running invisibly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/screen_capture.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WindowedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("GRIDRUSH_TEST_BIN_DIR");
    game = fs::path(bin ? bin : ".") / "app" / "gridrush";
    if (!fs::exists(game)) GTEST_SKIP() << "the game is not built at " << game;
    char pattern[] = "/tmp/gridrush-windowed-run-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Runs the game with `prefix` before it; returns its exit status.
  int RunGame(const std::string& prefix, const std::string& args) {
    // The leak checker stays out of the game's run: Mesa and D-Bus keep a
    // few blocks for the process that are not ours.
    const std::string command = prefix + " env ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" +
                                (dir / "state").string() + " " + game.string() + " --data-dir " +
                                (dir / "data").string() + " " + args + " > " + (dir / "out.txt").string() +
                                " 2> " + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path game, dir;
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
  const std::string err = ReadFile(dir / "err.txt");
  ASSERT_EQ(code, 0) << err;
  EXPECT_EQ(err.find("scripted input backend is not in use"), std::string::npos) << err;
  std::vector<std::string> texts;
  std::istringstream lines(ReadFile(dir / "out.txt"));
  for (std::string line; std::getline(lines, line);) texts.push_back(Json::parse(line)["text"]);
  EXPECT_EQ(texts, (std::vector<std::string>{"Clicks: 0", "Clicks: 1"}));
  // A windowed run's frames keep to a cap, and the log says which.
  EXPECT_NE(err.find("Frames are limited to "), std::string::npos) << err;
}

TEST_F(WindowedRunTest, WithoutADisplayTheGameSaysSoAndExitsWithOne) {
  const int code = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 30");
  const std::string err = ReadFile(dir / "err.txt");
  EXPECT_EQ(code, 1) << err;
  EXPECT_NE(err.find("gridrush: There is no display"), std::string::npos) << err;
  EXPECT_NE(err.find("(--headless runs without a window)"), std::string::npos) << err;
}

}  // namespace
