// The settings the menus keep, across runs of the game: a throttle key the
// player chose drives the car in the next run's race, and the key it
// replaced no longer does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "src/ads/ads_manager.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class SettingsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::AdsManager::ResetForTests();
    char pattern[] = "/tmp/gridrush-settings-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game headless on `scene` with the script's lines; the probes printed.
  std::vector<Json> Run(const std::string& scene, const std::vector<std::string>& lines) {
    game::AdsManager::ResetForTests();
    const std::string script = dir + "/script.jsonl";
    {
      std::ofstream f(script);
      for (const auto& l : lines) f << l << "\n";
    }
    std::ostringstream out, err;
    EXPECT_EQ(app::RunGame({"--headless", "--scene", scene, "--data-dir", dir, "--script", script},
                           out, err),
              0)
        << err.str();
    std::vector<Json> probes;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.is_object() && j.contains("probe")) probes.push_back(j);
    }
    return probes;
  }
  // The player's speed 9 s into a race with `key` held from 5 s on (the
  // countdown ends in between).
  float SpeedHolding(const std::string& key) {
    const auto probes = Run("HarbourOval", {R"({"at":5,"do":"press","key":")" + key + R"("})",
                                            R"({"at":9,"probe":"racer"})"});
    EXPECT_EQ(probes.size(), 1u);
    return probes.empty() ? 0.0f : probes[0]["speed"].get<float>();
  }

  std::string dir;
};

TEST_F(SettingsRunTest, AThrottleKeyChosenInOneRunDrivesTheNextRunsRace) {
  const float byDefaultKey = SpeedHolding("UpArrow");
  // What the driving keys screen stores when I is pressed for Accelerate.
  Run("Menu", {R"({"at":0,"do":"set","key":"KeyBindingAccelerate","string":"I"})",
               R"({"at":0.1,"do":"save"})"});
  const float byChosenKey = SpeedHolding("I");
  const float byOldKey = SpeedHolding("UpArrow");
  EXPECT_NEAR(byChosenKey, byDefaultKey, 0.01f) << "the chosen key drives as the old one did";
  EXPECT_LT(byOldKey, byChosenKey - 5.0f) << "the old key no longer opens the throttle";
}

}  // namespace
