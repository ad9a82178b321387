// The whole loop of the game in one run of the real executable under Xvfb, as
// a new player walks it: the splash screen (accept the privacy terms, a name,
// Next), the main menu, the garage, a race driven by the computer to the
// results, and back. One run uses the keyboard alone: it tries to buy a car
// with no coins, races the first Lap Knockout level, presses Next level on the
// results and comes back through the main menu's Play to the garage's mode
// panel, paid and with the next level open. The other uses the pad's buttons
// alone, names the player on the on-screen keyboard and races a Circuit from
// the free-race screen. The interstitials that show on the way are closed as
// a player closes them, once their countdown allows. Every screen on the way is
// saved in the build folder (screenshots/journey-keys/, journey-pad/) to be
// looked at.
//
// Steps are timed in the game's unscaled seconds with a generous margin: the
// menus' loading screens take 3 s, an interstitial shows 1.5 s into one and
// can be closed 5 s later, and a race scene counts down for 6 s.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// A script written in any order, run in the order of its times; each probe
// carries a label its answer is found by.
class Journey {
 public:
  explicit Journey(fs::path shots) : shots_(std::move(shots)) {}

  void Do(double at, Json step) {
    step["at"] = at;
    steps_.push_back({at, std::move(step), ""});
  }
  void Key(double at, const char* key) {
    Do(at, {{"do", "press"}, {"key", key}});
    Do(at + 0.1, {{"do", "release"}, {"key", key}});
  }
  void Button(double at, const char* button) {
    Do(at, {{"do", "press"}, {"button", button}});
    Do(at + 0.1, {{"do", "release"}, {"button", button}});
  }
  void Probe(double at, const std::string& label, Json probe) {
    probe["at"] = at;
    steps_.push_back({at, std::move(probe), label});
  }
  void Pref(double at, const std::string& label, const char* key) {
    Probe(at, label, {{"probe", "pref"}, {"key", key}});
  }
  // Where the screen stands: the scene, the focused widget, and whether each
  // named object shows.
  void Look(double at, const std::string& label, const std::vector<std::string>& shown = {}) {
    Probe(at, label + ".scene", {{"probe", "scene"}});
    Probe(at, label + ".focus", {{"probe", "focus"}});
    for (const std::string& object : shown)
      Probe(at, label + "." + object, {{"probe", "active"}, {"object", object}});
  }
  void Shot(double at, const std::string& name) {
    Do(at, {{"do", "screenshot"}, {"file", (shots_ / (name + ".png")).string()}});
    shotNames_.push_back(name + ".png");
  }

  void Write(const fs::path& file) {
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    std::ofstream out(file);
    for (const Step& s : steps_) {
      out << s.json.dump() << "\n";
      if (!s.label.empty()) labels_.push_back(s.label);
    }
  }
  // Pairs the probes' lines with their labels; false when some never ran.
  bool Read(const std::string& output) {
    std::istringstream lines(output);
    size_t i = 0;
    for (std::string line; std::getline(lines, line);) {
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_object() || !j.contains("probe") || i >= labels_.size()) continue;
      answers_[labels_[i++]] = j;
    }
    return i == labels_.size();
  }
  // The answer of a probe; an empty object when it never ran.
  Json operator[](const std::string& label) const {
    auto it = answers_.find(label);
    return it == answers_.end() ? Json::object() : it->second;
  }
  std::string Scene(const std::string& label) const { return (*this)[label + ".scene"].value("scene", ""); }
  std::string Focus(const std::string& label) const { return (*this)[label + ".focus"].value("object", "?"); }
  bool Shown(const std::string& label, const std::string& object) const {
    return (*this)[label + "." + object].value("activeInHierarchy", false);
  }
  // A stored key's value, null when absent.
  Json Stored(const std::string& label) const { return (*this)[label].value("value", Json()); }
  const std::vector<std::string>& shots() const { return shotNames_; }

 private:
  struct Step {
    double at;
    Json json;
    std::string label;
  };
  fs::path shots_;
  std::vector<Step> steps_;
  std::vector<std::string> labels_;
  std::vector<std::string> shotNames_;
  std::map<std::string, Json> answers_;
};

class GameJourneyTest : public testsupport::GameRunTest {
 protected:
  // Plays the script on a fresh profile in a window of its own; returns the
  // exit status (the game's stdout and stderr are kept in `out` and `err`).
  int Play(Journey& journey) {
    testsupport::VirtualDisplay display("1280x720x24");
    if (!display.ok()) {
      err = display.error();
      return -1;
    }
    journey.Write(dir / "journey.jsonl");
    // The leak checker stays out of the game's run: Mesa and D-Bus keep a few
    // blocks for the process that are not ours.
    const std::string command = "env DISPLAY=" + display.name() +
                                " ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" +
                                (dir / "state").string() + " " + game.string() + " --fixed-step --data-dir " +
                                (dir / "data").string() + " --script " + (dir / "journey.jsonl").string() + " > " +
                                (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    out = testsupport::ReadFile(dir / "out.txt");
    err = testsupport::ReadFile(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void ExpectPictures(const fs::path& shots, const Journey& journey) {
    for (const std::string& name : journey.shots()) {
      const engine::PixelBuffer image = engine::ScreenCapture::LoadPng(shots / name);
      ASSERT_EQ(image.width, 1280) << name;
      ASSERT_EQ(image.height, 720) << name;
      // The loading screens are the plainest: a title, a bar and a tip.
      EXPECT_GT(testsupport::Spread(image), 2.0) << name << " is one flat colour";
    }
  }

  std::string out, err;
};

TEST_F(GameJourneyTest, WithTheKeysAloneANewPlayerRacesTheFirstLapKnockoutLevelAndComesBackToTheModes) {
  const fs::path shots = ShotFolder("journey-keys");
  Journey j(shots);
  // The splash screen: accept, a name, Return to Next and Return again.
  j.Look(1.0, "privacy", {"PrivacyPanel"});
  j.Shot(1.0, "01-privacy");
  j.Key(1.5, "Return");
  j.Look(2.2, "name", {"NamePanel", "Keyboard"});
  j.Pref(2.2, "accepted", "PrivacyAccepted");
  j.Do(2.3, {{"do", "type"}, {"text", "Ada"}});
  j.Shot(2.8, "02-name");
  j.Key(3.0, "Return");
  j.Look(3.5, "named");
  j.Key(3.6, "Return");
  j.Look(4.0, "splash-loading", {"LoadingPanel"});
  j.Pref(4.0, "name", "PlayerName");
  j.Shot(4.0, "03-splash-loading");
  // The main menu, and its Play: a loading screen with an interstitial.
  j.Look(8.0, "menu", {"MainPanel"});
  j.Pref(8.0, "coins-before", "UserCoins");
  j.Shot(8.0, "04-main-menu");
  j.Key(9.0, "Return");
  j.Shot(9.6, "05-menu-loading");
  j.Look(12.0, "menu-ad", {"HouseAdOverlay"});
  j.Shot(12.0, "06-interstitial");
  j.Key(17.5, "Return");  // its Close, once the countdown allows
  // The showroom: the next car is for sale, and 0 coins do not buy it.
  j.Look(18.5, "showroom", {"HouseAdOverlay"});
  j.Shot(18.5, "07-showroom");
  j.Key(19.0, "UpArrow");
  j.Key(19.4, "UpArrow");
  j.Key(19.8, "Return");
  j.Key(20.2, "DownArrow");
  j.Look(20.6, "buy");
  j.Key(20.7, "Return");
  j.Look(21.3, "no-coins", {"NotEnoughCoins"});
  j.Shot(21.3, "08-not-enough-coins");
  j.Key(21.6, "Return");
  j.Look(22.1, "notice-closed", {"NotEnoughCoins"});
  j.Pref(22.1, "falcon", "car2");
  // Back to the free car, and on.
  j.Key(22.3, "UpArrow");
  j.Key(22.7, "LeftArrow");
  j.Key(23.1, "Return");
  j.Key(23.6, "DownArrow");
  j.Key(24.0, "DownArrow");
  j.Look(24.4, "comet");
  j.Shot(24.4, "09-showroom-comet");
  j.Key(24.5, "Return");
  j.Shot(25.2, "10-garage-loading");
  j.Look(28.0, "garage-ad", {"HouseAdOverlay"});
  j.Key(33.0, "Return");
  // The modes: Lap Knockout, then its first level.
  j.Look(33.6, "modes", {"ModeSelectionPanel", "HouseAdOverlay"});
  j.Shot(33.6, "11-modes");
  j.Key(34.0, "Return");
  j.Pref(34.4, "race-type", "RaceType");
  j.Look(36.5, "level-ad", {"HouseAdOverlay"});
  j.Shot(36.5, "12-level-interstitial");
  j.Key(41.5, "Return");
  j.Look(42.0, "levels", {"LevelSelectionPanel", "HouseAdOverlay"});
  j.Shot(42.0, "13-levels");
  j.Key(42.5, "Return");
  j.Pref(42.9, "scene-to-load", "SceneToLoad");
  j.Pref(42.9, "difficulty", "AiDifficulty");
  // The garage races hard opponents; easy ones here, so that the computer at
  // the player's wheel is not the lap's last and knocked out.
  j.Do(43.0, {{"do", "set"}, {"key", "AiDifficulty"}, {"string", "Easy"}});
  j.Shot(43.5, "14-race-loading");
  // The race: the countdown, then the computer drives, four times as fast.
  j.Look(50.0, "countdown");
  j.Probe(50.0, "countdown.race", {{"probe", "race"}});
  j.Shot(51.0, "15-countdown");
  j.Do(52.0, {{"do", "autodrive"}, {"on", true}});
  j.Do(52.0, {{"do", "time_scale"}, {"value", 4}});
  j.Shot(55.0, "16-racing");
  // The results (the lap takes about 12 s at that speed, the panel follows 6
  // game seconds after the finish).
  j.Probe(72.0, "results.race", {{"probe", "race"}});
  j.Probe(72.0, "results.racer", {{"probe", "racer"}});
  j.Look(72.0, "results", {"RaceUI/RaceCompletePanel"});
  j.Pref(72.0, "coins-after", "UserCoins");
  j.Pref(72.0, "unlocked", "LapKnockoutUnlocked");
  j.Do(72.0, {{"do", "time_scale"}, {"value", 1}});
  j.Shot(72.2, "17-results");
  j.Key(73.0, "Return");  // Next level
  j.Pref(73.5, "next-level", "GoToNextLevel");
  j.Pref(73.5, "mode-now", "GoToModeNow");
  // The race scene's menu scene is the main menu; its Play opens the garage
  // on the mode panel.
  j.Look(76.0, "menu-again", {"MainPanel"});
  j.Shot(76.0, "18-main-menu-again");
  j.Key(76.5, "Return");
  j.Look(80.0, "garage-again", {"HouseAdOverlay"});
  j.Key(85.0, "Return");
  j.Look(86.0, "modes-again", {"ModeSelectionPanel", "LevelSelectionPanel", "HouseAdOverlay"});
  j.Pref(86.0, "next-level-after", "GoToNextLevel");
  j.Pref(86.0, "mode-now-after", "GoToModeNow");
  j.Pref(86.0, "coins-kept", "UserCoins");
  j.Shot(86.0, "19-modes-again");
  j.Do(86.5, {{"do", "quit"}});

  ASSERT_EQ(Play(j), 0) << err;
  ASSERT_TRUE(j.Read(out)) << "some probes never ran:\n" << out << err;

  // The splash screen.
  EXPECT_EQ(j.Scene("privacy"), "Splash");
  EXPECT_TRUE(j.Shown("privacy", "PrivacyPanel"));
  EXPECT_EQ(j.Focus("privacy"), "AcceptButton");
  EXPECT_EQ(j.Stored("accepted"), 1);
  EXPECT_TRUE(j.Shown("name", "NamePanel"));
  EXPECT_FALSE(j.Shown("name", "Keyboard")) << "no pad: the name is typed";
  EXPECT_EQ(j.Focus("name"), "NameField");
  EXPECT_EQ(j.Focus("named"), "NextButton");
  EXPECT_TRUE(j.Shown("splash-loading", "LoadingPanel"));
  EXPECT_EQ(j.Stored("name"), "Ada");

  // The main menu and its interstitial.
  EXPECT_EQ(j.Scene("menu"), "Menu");
  EXPECT_EQ(j.Focus("menu"), "PlayButton");
  EXPECT_TRUE(j.Stored("coins-before").is_null() || j.Stored("coins-before") == 0) << j["coins-before"];
  EXPECT_TRUE(j.Shown("menu-ad", "HouseAdOverlay"));

  // The showroom: the ad closed, the purchase refused.
  EXPECT_EQ(j.Scene("showroom"), "CarMenu");
  EXPECT_FALSE(j.Shown("showroom", "HouseAdOverlay"));
  EXPECT_EQ(j.Focus("showroom"), "Continue");
  EXPECT_EQ(j.Focus("buy"), "BuyCar");
  EXPECT_TRUE(j.Shown("no-coins", "NotEnoughCoins"));
  EXPECT_EQ(j.Focus("no-coins"), "OK");
  EXPECT_FALSE(j.Shown("notice-closed", "NotEnoughCoins"));
  EXPECT_NE(j.Stored("falcon"), "yes") << "bought with no coins: " << j["falcon"];
  EXPECT_EQ(j.Focus("comet"), "Continue");

  // The modes and levels, each after its interstitial.
  EXPECT_TRUE(j.Shown("garage-ad", "HouseAdOverlay"));
  EXPECT_TRUE(j.Shown("modes", "ModeSelectionPanel"));
  EXPECT_FALSE(j.Shown("modes", "HouseAdOverlay"));
  EXPECT_EQ(j.Focus("modes"), "Mode1");
  EXPECT_EQ(j.Stored("race-type"), "LapKnockout");
  EXPECT_TRUE(j.Shown("level-ad", "HouseAdOverlay"));
  EXPECT_TRUE(j.Shown("levels", "LevelSelectionPanel"));
  EXPECT_EQ(j.Focus("levels"), "Level1");
  EXPECT_EQ(j.Stored("scene-to-load"), "HarbourOval");
  EXPECT_EQ(j.Stored("difficulty"), "Hard");

  // The race.
  EXPECT_EQ(j.Scene("countdown"), "HarbourOval");
  EXPECT_EQ(j["countdown.race"].value("raceType", ""), "LapKnockout");
  // Still on the grid, counting down.
  EXPECT_EQ(j["countdown.race"].value("state", ""), "Racing");
  EXPECT_FALSE(j["countdown.race"].value("started", true));
  const Json race = j["results.race"], player = j["results.racer"];
  EXPECT_EQ(race.value("state", ""), "Complete") << race;
  EXPECT_TRUE(player.value("finished", false)) << player;
  EXPECT_FALSE(player.value("knockedOut", true)) << player;
  EXPECT_TRUE(j.Shown("results", "RaceUI/RaceCompletePanel"));
  EXPECT_EQ(j.Focus("results"), "NextLevel");
  // A finish pays 500 coins into the wallet whatever the place; the place's
  // own reward goes to the reward account. The first level opens the second.
  EXPECT_EQ(j.Stored("coins-after"), 500);
  EXPECT_EQ(j.Stored("unlocked"), 1);
  EXPECT_EQ(j.Stored("next-level"), "yes");
  EXPECT_EQ(j.Stored("mode-now"), "yes");

  // Back through the main menu to the mode panel, the flags spent.
  EXPECT_EQ(j.Scene("menu-again"), "Menu");
  EXPECT_EQ(j.Focus("menu-again"), "PlayButton");
  EXPECT_EQ(j.Scene("garage-again"), "CarMenu");
  EXPECT_TRUE(j.Shown("garage-again", "HouseAdOverlay"));
  EXPECT_TRUE(j.Shown("modes-again", "ModeSelectionPanel"));
  EXPECT_FALSE(j.Shown("modes-again", "LevelSelectionPanel"));
  EXPECT_FALSE(j.Shown("modes-again", "HouseAdOverlay"));
  EXPECT_EQ(j.Focus("modes-again"), "Mode1");
  EXPECT_TRUE(j.Stored("next-level-after").is_null());
  EXPECT_TRUE(j.Stored("mode-now-after").is_null());
  EXPECT_EQ(j.Stored("coins-kept"), 500);

  EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
  ExpectPictures(shots, j);
}

TEST_F(GameJourneyTest, WithThePadAloneANewPlayerNamesHimselfOnTheKeyboardAndRacesACircuitFromTheFreeRaceScreen) {
  const fs::path shots = ShotFolder("journey-pad");
  Journey j(shots);
  // The pad is plugged in before the first screen.
  j.Do(0.5, {{"do", "pad_axis"}, {"axis", "LeftX"}, {"value", 0}});
  j.Look(1.0, "privacy", {"PrivacyPanel"});
  j.Shot(1.0, "01-privacy");
  j.Button(1.5, "A");
  // The name on the pad's keyboard: A, right, A types "AB"; B is Done.
  j.Look(2.2, "name", {"NamePanel", "Keyboard"});
  j.Pref(2.2, "accepted", "PrivacyAccepted");
  j.Button(2.4, "A");
  j.Button(2.8, "DPadRight");
  j.Button(3.2, "A");
  j.Shot(3.5, "02-name-keyboard");
  j.Button(3.8, "B");
  j.Look(4.2, "named");
  j.Button(4.4, "A");
  j.Look(4.8, "splash-loading", {"LoadingPanel"});
  j.Pref(4.8, "name", "PlayerName");
  j.Shot(4.8, "03-splash-loading");
  j.Look(9.0, "menu", {"MainPanel"});
  j.Shot(9.0, "04-main-menu");
  j.Button(9.5, "A");
  j.Look(12.5, "menu-ad", {"HouseAdOverlay"});
  j.Shot(12.5, "05-interstitial");
  j.Button(18.0, "A");
  j.Look(19.0, "showroom", {"HouseAdOverlay"});
  j.Shot(19.0, "06-showroom");
  j.Button(19.5, "A");
  j.Look(23.5, "garage-ad", {"HouseAdOverlay"});
  j.Button(28.0, "A");
  // The free-race screen: its first race is a Circuit.
  j.Look(28.6, "modes", {"ModeSelectionPanel", "HouseAdOverlay"});
  j.Shot(28.6, "07-modes");
  j.Button(29.0, "DPadDown");
  j.Look(29.4, "free");
  j.Button(29.5, "A");
  j.Look(30.0, "tracks");
  j.Shot(30.0, "08-free-race");
  j.Button(30.5, "A");
  j.Pref(31.0, "race-type", "RaceType");
  j.Pref(31.0, "scene-to-load", "SceneToLoad");
  j.Shot(31.0, "09-race-loading");
  j.Look(38.0, "countdown");
  j.Probe(38.0, "countdown.race", {{"probe", "race"}});
  j.Shot(38.0, "10-countdown");
  j.Do(40.5, {{"do", "autodrive"}, {"on", true}});
  j.Do(40.5, {{"do", "time_scale"}, {"value", 4}});
  j.Shot(43.0, "11-racing");
  j.Probe(61.0, "results.race", {{"probe", "race"}});
  j.Probe(61.0, "results.racer", {{"probe", "racer"}});
  j.Look(61.0, "results", {"RaceUI/RaceCompletePanel"});
  j.Pref(61.0, "coins-after", "UserCoins");
  j.Pref(61.0, "unlocked", "LapKnockoutUnlocked");
  j.Do(61.0, {{"do", "time_scale"}, {"value", 1}});
  j.Shot(61.2, "12-results");
  j.Do(62.0, {{"do", "quit"}});

  ASSERT_EQ(Play(j), 0) << err;
  ASSERT_TRUE(j.Read(out)) << "some probes never ran:\n" << out << err;

  EXPECT_EQ(j.Focus("privacy"), "AcceptButton");
  EXPECT_EQ(j.Stored("accepted"), 1);
  EXPECT_TRUE(j.Shown("name", "Keyboard"));
  EXPECT_EQ(j.Focus("name"), "Key A");
  EXPECT_EQ(j.Focus("named"), "NextButton");
  EXPECT_TRUE(j.Shown("splash-loading", "LoadingPanel"));
  EXPECT_EQ(j.Stored("name"), "AB");
  EXPECT_EQ(j.Scene("menu"), "Menu");
  EXPECT_EQ(j.Focus("menu"), "PlayButton");
  EXPECT_TRUE(j.Shown("menu-ad", "HouseAdOverlay"));
  EXPECT_EQ(j.Scene("showroom"), "CarMenu");
  EXPECT_FALSE(j.Shown("showroom", "HouseAdOverlay"));
  EXPECT_EQ(j.Focus("showroom"), "Continue");
  EXPECT_TRUE(j.Shown("garage-ad", "HouseAdOverlay"));
  EXPECT_TRUE(j.Shown("modes", "ModeSelectionPanel"));
  EXPECT_FALSE(j.Shown("modes", "HouseAdOverlay"));
  EXPECT_EQ(j.Focus("free"), "FreeRace");
  EXPECT_EQ(j.Focus("tracks"), "Race1");
  EXPECT_EQ(j.Stored("race-type"), "Circuit");
  EXPECT_EQ(j.Stored("scene-to-load"), "HarbourOval");

  EXPECT_EQ(j.Scene("countdown"), "HarbourOval");
  EXPECT_EQ(j["countdown.race"].value("raceType", ""), "Circuit");
  EXPECT_FALSE(j["countdown.race"].value("started", true));
  const Json race = j["results.race"], player = j["results.racer"];
  EXPECT_EQ(race.value("state", ""), "Complete") << race;
  EXPECT_TRUE(player.value("finished", false)) << player;
  EXPECT_TRUE(j.Shown("results", "RaceUI/RaceCompletePanel"));
  EXPECT_EQ(j.Stored("coins-after"), 500);
  // A Circuit opens no mode's levels.
  EXPECT_TRUE(j.Stored("unlocked").is_null() || j.Stored("unlocked") == 0) << j["unlocked"];

  EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
  ExpectPictures(shots, j);
}

}  // namespace
