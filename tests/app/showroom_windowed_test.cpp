// The showroom demo in a real window under Xvfb: each car shows on the stage
// in turn, the daily reward is claimed with the keys and pays into both coin
// labels, Escape closes its panel and the share shows its clipboard notice.
// The screenshots stay in the build folder (screenshots/showroom/) to be
// looked at.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/screen_capture.h"
#include "tests/support/game_run.h"
#include "tests/support/pictures.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using ShowroomWindowedTest = testsupport::GameRunTest;

TEST_F(ShowroomWindowedTest, TheCarsShowInTurnAndTheDailyRewardIsClaimedWithTheKeys) {
  testsupport::VirtualDisplay display("1280x720x24");
  ASSERT_TRUE(display.ok()) << display.error();
  const fs::path shots = ShotFolder("showroom");
  const auto shot = [&](const char* name) { return (shots / name).string(); };
  const std::vector<std::string> lines = {
      R"({"at": 1.0, "probe": "text", "object": "CarName"})",
      R"({"at": 1.0, "do": "screenshot", "file": ")" + shot("1-comet.png") + R"("})",
      R"({"at": 1.2, "do": "click", "object": "NextCar"})",
      R"({"at": 1.8, "probe": "text", "object": "CarName"})",
      R"({"at": 1.8, "do": "screenshot", "file": ")" + shot("2-falcon.png") + R"("})",
      R"({"at": 2.0, "do": "click", "object": "NextCar"})",
      R"({"at": 2.6, "probe": "text", "object": "CarName"})",
      R"({"at": 2.6, "do": "screenshot", "file": ")" + shot("3-viper.png") + R"("})",
      R"({"at": 2.8, "do": "click", "object": "DailyRewardsButton"})",
      R"({"at": 3.3, "probe": "active", "object": "DailyRewardsPanel"})",
      // Claim has the focus: Return presses it.
      R"({"at": 3.4, "do": "press", "key": "Return"})",
      R"({"at": 3.5, "do": "release", "key": "Return"})",
      R"({"at": 3.9, "probe": "pref", "key": "UserCoins"})",
      R"({"at": 3.9, "probe": "text", "object": "CoinsTop"})",
      R"({"at": 3.9, "probe": "text", "object": "CoinsBottom"})",
      R"({"at": 3.9, "do": "screenshot", "file": ")" + shot("4-claimed.png") + R"("})",
      R"({"at": 4.0, "do": "press", "key": "Escape"})",
      R"({"at": 4.1, "do": "release", "key": "Escape"})",
      R"({"at": 4.5, "probe": "active", "object": "DailyRewardsPanel"})",
      R"({"at": 4.6, "do": "click", "object": "ShareButton"})",
      R"({"at": 5.0, "probe": "active", "object": "ShareToast"})",
      R"({"at": 5.0, "do": "screenshot", "file": ")" + shot("5-shared.png") + R"("})",
      R"({"at": 5.2, "do": "quit"})",
  };
  {
    std::ofstream script(dir / "showroom.jsonl");
    for (const std::string& line : lines) script << line << "\n";
  }
  // The leak checker stays out of the game's run: Mesa and D-Bus keep a few
  // blocks for the process that are not ours.
  const std::string command =
      "env DISPLAY=" + display.name() +
      " ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" + (dir / "state").string() + " " +
      game.string() + " --data-dir " + (dir / "data").string() + " --scene ShowroomDemo --script " +
      (dir / "showroom.jsonl").string() + " > " + (dir / "out.txt").string() + " 2> " +
      (dir / "err.txt").string();
  const int status = std::system(command.c_str());
  const std::string err = testsupport::ReadFile(dir / "err.txt");
  std::vector<Json> probes;
  std::istringstream out(testsupport::ReadFile(dir / "out.txt"));
  for (std::string line; std::getline(out, line);) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("probe")) probes.push_back(j);
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  ASSERT_EQ(probes.size(), 9u) << err;

  EXPECT_EQ(probes[0]["text"], "Comet");
  EXPECT_EQ(probes[1]["text"], "Falcon");
  EXPECT_EQ(probes[2]["text"], "Viper");
  EXPECT_EQ(probes[3]["activeInHierarchy"], true);
  // The first claim: the record's 100 and the first day's 500.
  EXPECT_EQ(probes[4]["value"], 600);
  EXPECT_EQ(probes[5]["text"], "600");
  EXPECT_EQ(probes[6]["text"], "600");
  EXPECT_EQ(probes[7]["activeInHierarchy"], false);
  EXPECT_EQ(probes[8]["activeInHierarchy"], true);

  // Each picture was saved at the window's size, and each car looks different.
  std::vector<engine::PixelBuffer> cars;
  for (const char* name :
       {"1-comet.png", "2-falcon.png", "3-viper.png", "4-claimed.png", "5-shared.png"}) {
    engine::PixelBuffer image = engine::ScreenCapture::LoadPng(shots / name);
    ASSERT_EQ(image.width, 1280) << name;
    ASSERT_EQ(image.height, 720) << name;
    cars.push_back(std::move(image));
  }
  EXPECT_GT(testsupport::Difference(cars[0], cars[1]), 1.0);
  EXPECT_GT(testsupport::Difference(cars[1], cars[2]), 1.0);
  EXPECT_GT(testsupport::Difference(cars[0], cars[2]), 1.0);
}

}  // namespace
