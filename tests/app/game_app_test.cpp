// The program end to end: exit codes, scene listing, scenarios that set and
// probe stored keys across scene loads and across runs, and damaged stored
// preferences at start-up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "src/ads/ads_manager.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the whole program inside the test process through app::RunGame, with its output caught in
// strings. Each test has a temporary folder of its own for scripts and stored preferences, so
// nothing carries over between tests.
class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each run here is a fresh start of the game in the same process; the ads
    // manager lives for a whole run.
    game::AdsManager::ResetForTests();
    // mkdtemp writes the generated name over the six X characters, so it needs a writable array
    // rather than a string literal. The result points into that array and is copied into dir
    // before the array goes out of scope.
    char pattern[] = "/tmp/gridrush-app-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Run {
    int code;
    std::string out, err;
    std::vector<Json> probes;
  };
  // Runs the game once and sorts its output: out and err hold the full text, and probes the parsed
  // probe answers in the order they were printed. Tests rely on that order when they index the
  // list.
  Run RunWith(std::vector<std::string> args) {
    std::ostringstream out, err;
    Run r;
    r.code = app::RunGame(args, out, err);
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      // The last argument turns exceptions off, so a line that is not JSON, such as the usage
      // text, comes back discarded and is skipped.
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.is_object() && j.contains("probe")) r.probes.push_back(j);
    }
    return r;
  }
  // Writes one JSON action or probe per line and returns the file's path. The stream closes when
  // the function returns, so the text is on disk before a run reads it.
  std::string Script(const std::string& name, const std::vector<std::string>& lines) {
    std::string path = dir + "/" + name;
    std::ofstream f(path);
    for (const auto& l : lines) f << l << "\n";
    return path;
  }

  std::string dir;
};

TEST_F(GameAppTest, HelpVersionAndSceneList) {
  Run help = RunWith({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: gridrush"), std::string::npos);
  Run version = RunWith({"--version"});
  // The whole output is compared, so anything extra printed with the version fails the test.
  EXPECT_EQ(version.out, std::string("gridrush ") + app::Version() + "\n");
  Run list = RunWith({"--list-scenes"});
  EXPECT_EQ(list.code, 0);
  // Fixes the build index, name and order of five scenes as one block; scenes listed after them do
  // not matter.
  EXPECT_NE(list.out.find("0\tSplash\n1\tMenu\n2\tCarMenu\n3\tWidgetDemo\n4\tDemo\n"), std::string::npos);
}

TEST_F(GameAppTest, BadCommandLinesAndScriptsExitWithTwo) {
  Run unknown = RunWith({"--no-such-option"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("unknown option '--no-such-option'"), std::string::npos);
  EXPECT_NE(unknown.err.find("Usage: gridrush"), std::string::npos);

  Run scene = RunWith({"--headless", "--scene", "Nowhere"});
  EXPECT_EQ(scene.code, 2);
  EXPECT_NE(scene.err.find("no scene is named 'Nowhere'"), std::string::npos);

  std::string bad = Script("bad.jsonl", {R"({"at":0,"do":"press","key":"W"})",
                                         R"({"at":1,"do":"jump"})"});
  Run script = RunWith({"--headless", "--scene", "Demo", "--data-dir", dir, "--script", bad});
  EXPECT_EQ(script.code, 2);
  EXPECT_NE(script.err.find("script line 2: unknown action \"jump\""), std::string::npos);

  std::string badKey = Script("key.jsonl", {R"({"do":"press","key":"Wheel"})"});
  // The key name is refused while the script is read; the message again carries the line number.
  EXPECT_NE(RunWith({"--headless", "--script", badKey}).err.find("script line 1: unknown key"),
            std::string::npos);
}

TEST_F(GameAppTest, WithoutASceneAFirstLaunchOpensOnTheSplashScreensPrivacyTerms) {
  // The probes stand on both sides of the click at 0.2 s: the privacy panel is checked before it,
  // the name panel and the stored acceptance after it.
  std::string script = Script("start.jsonl", {
      R"({"at":0.1,"probe":"scene"})",
      R"({"at":0.1,"probe":"active","object":"PrivacyPanel"})",
      R"({"at":0.2,"do":"click","object":"AcceptButton"})",
      R"({"at":0.4,"probe":"active","object":"NamePanel"})",
      R"({"at":0.4,"probe":"pref","key":"PrivacyAccepted"})",
  });
  // No scene is named, and the data folder holds no preferences yet, which is what makes this a
  // first launch.
  Run r = RunWith({"--headless", "--data-dir", dir, "--script", script});
  ASSERT_EQ(r.code, 0) << r.err;
  // The count is asserted before any indexing, because reading past the end of the vector would be
  // undefined. The output is printed to show which probe is absent.
  ASSERT_EQ(r.probes.size(), 4u) << r.out;
  EXPECT_EQ(r.probes[0]["scene"], "Splash");
  EXPECT_EQ(r.probes[0]["buildIndex"], 0);
  EXPECT_EQ(r.probes[1]["activeSelf"], true);
  EXPECT_EQ(r.probes[2]["activeSelf"], true);
  EXPECT_EQ(r.probes[3]["value"], 1);
}

TEST_F(GameAppTest, ASceneNamedOnTheCommandLineOpensARaceWithThePlayerAtTheWheel) {
  std::string script = Script("start.jsonl", {
      R"({"at":0.1,"probe":"scene"})",
      R"({"at":0.1,"probe":"race"})",
      R"({"at":0.1,"probe":"racer"})",
  });
  // Naming the scene skips the splash screen and the menus, so the race must already be set up at
  // 0.1 s.
  Run r = RunWith({"--headless", "--scene", "HarbourOval", "--data-dir", dir, "--script", script});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.probes.size(), 3u) << r.out;
  EXPECT_EQ(r.probes[0]["scene"], "HarbourOval");
  EXPECT_EQ(r.probes[1]["found"], true);
  EXPECT_EQ(r.probes[1]["raceType"], "Circuit");
  EXPECT_EQ(r.probes[2]["player"], true);
  EXPECT_EQ(r.probes[2]["ai"], false);  // the player's own input drives it
}

TEST_F(GameAppTest, ScenarioSetsAKeyReloadsAndProbesItAndTheKeyOutlivesTheRun) {
  // The raw strings pass the backslashes through to the JSON, so the stored name really contains
  // quotes. The second run then shows that they survive being written to disk and read back.
  std::string first = Script("first.jsonl", {
      R"({"at":0,"do":"set","key":"UserCoins","int":1500})",
      R"({"at":0,"do":"set","key":"PlayerName","string":"Ada \"Quick\" Lovelace"})",
      R"({"at":0.5,"do":"load","scene":"Demo"})",
      R"({"at":1.0,"probe":"pref","key":"UserCoins"})",
      R"({"at":1.0,"probe":"scene"})",
      R"({"at":1.0,"probe":"pref","key":"NeverSet"})",
      R"({"frame":70,"probe":"time_scale"})",
      R"({"frame":70,"probe":"active","object":"Box2"})",
      R"({"frame":70,"probe":"active","object":"Nothing"})",
  });
  // The scene is loaded again at 0.5 s, between setting the keys and probing them, so the values
  // must outlast a scene change. The frame 70 probes answer last, at indexes 3 to 5.
  Run a = RunWith({"--headless", "--scene", "Demo", "--data-dir", dir, "--script", first});
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(a.probes.size(), 6u) << a.out;
  EXPECT_EQ(a.probes[0]["value"], 1500);
  EXPECT_EQ(a.probes[0]["type"], "int");
  EXPECT_EQ(a.probes[1]["scene"], "Demo");
  // A key that was never set gives a null value, while an object that does not exist is reported
  // through found being false.
  EXPECT_TRUE(a.probes[2]["value"].is_null());
  EXPECT_EQ(a.probes[3]["frame"], 70);
  EXPECT_EQ(a.probes[3]["value"], 1.0);
  EXPECT_EQ(a.probes[4]["activeInHierarchy"], true);
  EXPECT_EQ(a.probes[5]["found"], false);

  // A new run on the same data folder finds what the first one stored.
  std::string second = Script("second.jsonl", {
      R"({"at":0,"probe":"pref","key":"UserCoins"})",
      R"({"at":0,"probe":"pref","key":"PlayerName"})",
  });
  // The same dir is passed again; it is the only link between the two runs' preferences that the
  // test sets up.
  Run b = RunWith({"--headless", "--scene", "Demo", "--data-dir", dir, "--script", second});
  ASSERT_EQ(b.code, 0) << b.err;
  ASSERT_EQ(b.probes.size(), 2u);
  EXPECT_EQ(b.probes[0]["value"], 1500);
  EXPECT_EQ(b.probes[1]["value"], "Ada \"Quick\" Lovelace");
}

TEST_F(GameAppTest, AScenarioWithoutADataFolderLeavesTheStoredPreferencesAlone) {
  // The player's real data folder, as the game finds it by default.
  const char* oldDataHome = std::getenv("XDG_DATA_HOME");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string keep = oldDataHome ? oldDataHome : "";
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  fs::create_directories(dir + "/gridrush");
  { std::ofstream(dir + "/gridrush/prefs.json") << R"({"UserCoins": {"int": 50000}})"; }
  std::string script = Script("spend.jsonl", {
      R"({"at":0,"probe":"pref","key":"UserCoins"})",
      R"({"at":0,"do":"set","key":"UserCoins","int":1500})",
      R"({"at":0,"do":"save"})",
      R"({"at":0.1,"probe":"pref","key":"UserCoins"})",
  });
  // No data folder is given, so the run could reach the default one, which now lies under dir.
  Run r = RunWith({"--headless", "--scene", "Demo", "--script", script});
  // The variable is put back before the first ASSERT, since a failed ASSERT leaves the test at
  // once and later tests would inherit the changed value.
  if (oldDataHome)
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.probes.size(), 2u) << r.out;
  EXPECT_TRUE(r.probes[0]["value"].is_null()) << "the run starts from nothing stored";
  // Setting and saving still work inside the run, although the file on disk must not change.
  EXPECT_EQ(r.probes[1]["value"], 1500);
  std::ifstream stored(dir + "/gridrush/prefs.json");
  std::stringstream text;
  text << stored.rdbuf();
  // The text is compared character by character, so even rewriting the same value in another
  // layout would fail.
  EXPECT_EQ(text.str(), R"({"UserCoins": {"int": 50000}})");
  EXPECT_FALSE(fs::exists(dir + "/gridrush/prefs.json.bak"));
}

TEST_F(GameAppTest, LogProbeReturnsTheLinesSinceTheLastOne) {
  // The first probe takes whatever was logged up to then, so the second holds only later lines. At
  // 2.05 s the demo's 2 s line is out and its 3 s line is not.
  std::string script = Script("log.jsonl", {
      R"({"at":0,"probe":"log"})",
      R"({"at":2.05,"probe":"log"})",
  });
  // The log probe must work with console output off. It is switched on again before the first
  // ASSERT, so a failure cannot leave it off for other tests.
  engine::Log::SetConsoleEnabled(false);
  Run r = RunWith({"--headless", "--scene", "Demo", "--data-dir", dir, "--script", script});
  engine::Log::SetConsoleEnabled(true);
  ASSERT_EQ(r.probes.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& l : r.probes[1]["lines"]) texts.push_back(l["text"]);
  // The turntable turns 45 degrees a second from the first frame on.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Demo: a turntable with three boxes; it ends by itself after 5 s",
                       "Demo: 1 s, turntable at 46 degrees", "Demo: 2 s, turntable at 91 degrees"}));
}

TEST_F(GameAppTest, ADamagedPreferencesFileIsSetAsideAndTheGameStarts) {
  { std::ofstream(dir + "/prefs.json") << "{\"UserCoins\": {\"int\": 12"; }
  // The stored file breaks off in the middle of a value. The game must still start, with the key
  // reading as unset rather than 12.
  std::string script = Script("probe.jsonl", {R"({"at":0,"probe":"pref","key":"UserCoins"})",
                                              R"({"at":0,"probe":"log"})"});
  Run r = RunWith({"--headless", "--scene", "Demo", "--data-dir", dir, "--script", script});
  EXPECT_EQ(r.code, 0);
  ASSERT_EQ(r.probes.size(), 2u);
  EXPECT_TRUE(r.probes[0]["value"].is_null());
  bool logged = false;
  // Other lines may be logged too, so one warning that mentions the damage is enough.
  for (const auto& l : r.probes[1]["lines"])
    logged |= l["level"] == "warning" && l["text"].get<std::string>().find("damaged") != std::string::npos;
  EXPECT_TRUE(logged) << r.probes[1].dump();
  bool setAside = false;
  // Only the start of the file name is checked; whatever follows "prefs.json.damaged" may vary.
  for (const auto& entry : fs::directory_iterator(dir))
    setAside |= entry.path().filename().string().rfind("prefs.json.damaged", 0) == 0;
  EXPECT_TRUE(setAside);
}

TEST_F(GameAppTest, ARewardedVideoFromTheDemoPaysTwoHundredCoins) {
  // The click comes at 1 s, so the probe at 3 s falls while the video plays and the one at 20 s
  // after it has ended and paid.
  std::string script = Script("video.jsonl", {
      R"({"at":1,"do":"click","object":"VideoButton"})",
      R"({"at":3,"probe":"pref","key":"UserCoins"})",
      R"({"at":20,"probe":"pref","key":"UserCoins"})",
      R"({"at":20,"probe":"text","object":"CoinsText"})",
  });
  Run r = RunWith({"--headless", "--scene", "WidgetDemo", "--data-dir", dir, "--script", script});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.probes.size(), 3u);
  EXPECT_TRUE(r.probes[0]["value"].is_null()) << "nothing is paid while the video plays";
  EXPECT_EQ(r.probes[1]["value"], 200);
  EXPECT_EQ(r.probes[2]["text"], "Coins: 200");

  // Without ads the video pays at once.
  std::string quick = Script("quick.jsonl", {
      R"({"at":2,"do":"click","object":"VideoButton"})",
      R"({"at":2.5,"probe":"pref","key":"UserCoins"})",
  });
  // SetUp resets the ads manager once per test, so the second run in this test needs a reset of
  // its own.
  game::AdsManager::ResetForTests();
  Run n = RunWith({"--headless", "--scene", "WidgetDemo", "--no-ads", "--data-dir", dir, "--script", quick});
  ASSERT_EQ(n.probes.size(), 1u);
  // The second run shares the data folder, so its 200 coins are added to the 200 already stored.
  // They must be there half a second after the click.
  EXPECT_EQ(n.probes[0]["value"], 400);
}

TEST_F(GameAppTest, TheExecutableExitsWithTwoOnAnUnknownOption) {
  const char* bin = std::getenv("GRIDRUSH_TEST_BIN_DIR");
  // Without the variable the path of the executable is unknown, so the test is skipped rather than
  // failed.
  if (!bin) GTEST_SKIP() << "run through ctest, which says where the executable is";
  std::string command = std::string(bin) + "/app/gridrush --bogus 2>/dev/null";
  int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // The same executable must also succeed: it runs three frames without a window, ends by itself
  // and returns 0.
  status = std::system((std::string(bin) + "/app/gridrush --headless --frames 3 --data-dir " +
                        dir + " 2>/dev/null")
                           .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
