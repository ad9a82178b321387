// Scenario scripts against hostile input: every line a step can't use is
// refused with its line number (never a crash, a wrapped number or a frame
// that takes forever), and a script that is no file is refused unread.
#include "app/scenario.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/race_steps.h"
#include "src/ads/ads_manager.h"

namespace {

namespace fs = std::filesystem;

// Nested(2) is "[[]]": valid JSON whose only trouble is its depth.
std::string Nested(int depth) {
  return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

// Loads `lines` with every step the game registers; returns the error, empty
// when the script was accepted.
std::string LoadError(const std::vector<std::string>& lines) {
  // Takes what the scenario would print; only loading is tested here, so it is never read.
  std::ostringstream out;
  app::Scenario scenario(out);
  // Both sets of steps are registered before loading, because the lines below use race steps such
  // as "drive" and "autodrive" besides the standard ones.
  app::RegisterStandardSteps(scenario);
  app::RegisterRaceSteps(scenario);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::istringstream in(text);
  std::string error;
  const bool loaded = scenario.Load(in, error);
  // Holds the loader to its contract in each case: it returns true with an empty error, or false
  // with a message. Without this a silent refusal would look like acceptance to the callers.
  EXPECT_EQ(loaded, error.empty()) << error;
  return error;
}

// The line is an owned string because some lines are put together at run time around nested
// brackets.
struct HostileLine {
  std::string line;
  // A part of the message that says what is wrong.
  const char* says;
};

TEST(ScenarioTest, HostileLinesAreRefusedWithTheirLineNumber) {
  // 150,000 levels make a text of 300,000 characters.
  const std::string deep = Nested(150000);
  // The numbers sit just outside their ranges: 2147483648 is one more than a signed 32-bit integer
  // holds, 4294967297 would wrap to 1, and 256 is one past the largest exit status. Where two
  // messages could apply, the expected part tells them apart: "finger":-1 is a whole number, so it
  // fails on its range and not on its type.
  const HostileLine cases[] = {
      // Values nested this deep once overflowed the stack.
      {R"({"at":0,"do":"set","key":"k","int":)" + deep + "}", "nest deeper than 32 levels"},
      {R"({"at":0,"probe":"pref","key":"k","extra":{"a":)" + Nested(40) + "}}",
       "nest deeper than 32 levels"},
      // A finger of the wrong type once aborted the run.
      {R"({"do":"touch","phase":"begin","x":1,"y":1,"finger":"0"})", "\"finger\" must be a whole number"},
      {R"({"do":"touch","phase":"begin","x":1,"y":1,"finger":null})", "\"finger\" must be a whole number"},
      {R"({"do":"touch","phase":"move","x":1,"y":1,"finger":[0]})", "\"finger\" must be a whole number"},
      {R"({"do":"touch","phase":"end","x":1,"y":1,"finger":{"id":0}})", "\"finger\" must be a whole number"},
      {R"({"do":"touch","phase":"begin","x":1,"y":1,"finger":1.5})", "\"finger\" must be a whole number"},
      {R"({"do":"touch","phase":"begin","x":1,"y":1,"finger":-1})", "from 0 to 9"},
      {R"({"do":"touch","phase":"begin","x":"1","y":1})", "needs \"x\" (a number)"},
      {R"({"do":"touch","phase":3,"x":1,"y":1})", "needs \"phase\""},
      // A time scale this large made one frame take seconds, or never end.
      {R"({"do":"time_scale","value":1e6})", "the time scale runs from 0 to 100"},
      {R"({"do":"time_scale","value":3.4e38})", "the time scale runs from 0 to 100"},
      {R"({"do":"time_scale","value":100.5})", "the time scale runs from 0 to 100"},
      {R"({"do":"time_scale","value":-1})", "the time scale runs from 0 to 100"},
      {R"({"do":"time_scale","value":"2"})", "needs \"value\" (a number)"},
      // Whole numbers beyond 32 bits once wrapped (4294967296 stored 0).
      {R"({"do":"set","key":"UserCoins","int":4294967296})", "\"int\": 4294967296 is out of range"},
      {R"({"do":"set","key":"UserCoins","int":2147483648})", "is out of range"},
      {R"({"do":"set","key":"UserCoins","int":-2147483649})", "is out of range"},
      {R"({"do":"press","button":4294967296})", "\"button\": 4294967296 is out of range"},
      {R"({"do":"quit","code":4294967296})", "is out of range"},
      {R"({"frame":4294967297,"probe":"scene"})", "\"frame\": 4294967297 is out of range"},
      {R"({"probe":"racer","position":4294967297})", "\"position\": 4294967297 is out of range"},
      {R"({"do":"set","key":"k","float":1e300})", "\"float\": 1e+300 is too large"},
      {R"({"do":"drive","throttle":-1e39})", "is too large"},
      // Exit statuses beyond 255 would be cut to another status.
      {R"({"do":"quit","code":256})", "\"code\" must be a whole number from 0 to 255"},
      {R"({"do":"quit","code":-1})", "\"code\" must be a whole number from 0 to 255"},
      {R"({"do":"quit","code":"1"})", "\"code\" must be a whole number"},
      // Every other field of the wrong type.
      {R"({"at":"1","probe":"scene"})", "\"at\" must be a number"},
      {R"({"at":-1,"probe":"scene"})", "\"at\" must be a number"},
      {R"({"frame":1.5,"probe":"scene"})", "\"frame\" must be a frame number"},
      {R"({"do":7})", "the step's name must be a text"},
      {R"({"do":"press","probe":"scene"})", "either \"do\" or \"probe\""},
      {R"({"do":"press","key":5})", "unknown key 5"},
      {R"({"do":"release","button":{"b":1}})", "unknown game-pad button"},
      {R"({"do":"press","button":20})", "unknown game-pad button 20"},
      {R"({"do":"press"})", "needs \"key\" or \"button\""},
      {R"({"do":"axis","name":5,"value":1})", "needs \"name\" (a text)"},
      {R"({"do":"axis","name":"Horizontal","value":"1"})", "needs \"value\""},
      {R"({"do":"type","text":7})", "needs \"text\" (a text)"},
      {R"({"do":"pad_axis","axis":"LeftZ","value":1})", "needs \"axis\""},
      {R"({"do":"pad_axis","axis":"LeftX","value":[1]})", "needs \"value\" (a number)"},
      {R"({"do":"tilt","x":0,"y":null,"z":0})", "needs \"y\" (a number)"},
      {R"({"do":"set","key":"k","int":1.5})", "\"int\" must be a whole number"},
      {R"({"do":"set","key":"k","float":"1"})", "\"float\" must be a number"},
      {R"({"do":"set","key":"k","string":5})", "\"string\" must be a text"},
      {R"({"do":"set","key":"k","int":1,"string":"1"})", "exactly one of"},
      {R"({"do":"set","key":{},"int":1})", "needs \"key\" (a text)"},
      {R"({"do":"delete","key":[]})", "needs \"key\" (a text)"},
      {R"({"do":"load","scene":5})", "needs \"scene\" (a text)"},
      {R"({"do":"click","object":null})", "needs \"object\" (a text)"},
      {R"({"do":"drive","steer":"left"})", "\"steer\" must be a number"},
      {R"({"do":"autodrive","on":1})", "needs \"on\" (true or false)"},
      {R"({"probe":"pref","key":1})", "needs \"key\" (a text)"},
      {R"({"probe":"active","object":true})", "needs \"object\" (a text)"},
      {R"({"probe":"text","object":[]})", "needs \"object\" (a text)"},
      {R"({"probe":"racer","racer":5})", "racer"},
      {R"({"probe":"racer","position":"1"})", "position"},
      {R"({"probe":"racer","position":0})", "position"},
      {R"({"probe":7})", "the step's name must be a text"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"at":0,"do":"save")", "not a JSON object"},
  };
  for (const HostileLine& c : cases) {
    const std::string error = LoadError({R"({"at":0,"probe":"scene"})", c.line});
    // Shortened for the failure message only; the loader got the full line.
    const std::string shown = c.line.size() > 80 ? c.line.substr(0, 80) + "..." : c.line;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the line number.
    EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << shown << "\n  -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << shown << "\n  -> " << error;
  }
}

// The counterpart of the test above: a check made one step too strict would refuse one of these
// lines.
TEST(ScenarioTest, TheLimitsThemselvesAreAccepted) {
  // The object around a value counts as a level, so Nested(31) inside it reaches exactly 32. The
  // text in "d" holds 200 brackets, an escaped quote and an open brace: a depth count that ended
  // the text at the escaped quote would go wrong there. The value 3.4e38 lies just under the
  // largest float.
  EXPECT_EQ(LoadError({
                R"({"do":"time_scale","value":100})",
                R"({"do":"time_scale","value":0})",
                R"({"do":"touch","phase":"begin","x":1,"y":1,"finger":9})",
                R"({"do":"set","key":"a","int":2147483647})",
                R"({"do":"set","key":"b","int":-2147483648})",
                R"({"do":"set","key":"c","float":3.4e38})",
                R"({"do":"quit","code":255})",
                // Brackets inside texts are no nesting.
                R"({"do":"set","key":"d","string":")" + Nested(100) + R"(\"{"})",
                R"({"at":0,"probe":"pref","key":"k","extra":)" + Nested(31) + "}",
            }),
            "");
}

// Gives each test a scratch folder of its own for scripts, pipes and the game's data.
class ScenarioFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gridrush-scenario-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // remove_all deletes a symbolic link itself and not what it points to, so the link to /dev/zero
  // is harmless here.
  void TearDown() override { fs::remove_all(dir); }
  // For scripts that must be refused: loading is itself expected to fail, and the message is
  // handed back for the caller to check.
  std::string LoadFileError(const std::string& path) {
    std::ostringstream out;
    app::Scenario scenario(out);
    app::RegisterStandardSteps(scenario);
    std::string error;
    EXPECT_FALSE(scenario.LoadFile(path, error));
    return error;
  }
  fs::path dir;
};

// A folder, a pipe with nobody writing and an endless device would each be
// read (or waited on) forever.
TEST_F(ScenarioFileTest, AScriptThatIsNoFileIsRefusedUnread) {
  fs::create_directory(dir / "folder");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a loader
  // that opened it first would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  // The link checks that the type is judged by the target: the link's own name says nothing of the
  // device behind it.
  fs::create_symlink("/dev/zero", dir / "zero");
  { std::ofstream(dir / "huge") << R"({"do":"save"})" << "\n"; }
  // 4 << 20 is 4,194,304 bytes, or 4 MiB, and one byte more is over the limit. The file starts
  // with a valid step, so its size is the only reason to refuse it at once.
  fs::resize_file(dir / "huge", (std::uintmax_t(4) << 20) + 1);  // sparse

  EXPECT_NE(LoadFileError((dir / "folder").string()).find("is a folder"), std::string::npos);
  EXPECT_NE(LoadFileError((dir / "pipe").string()).find("is not a regular file"), std::string::npos);
  EXPECT_NE(LoadFileError((dir / "zero").string()).find("is not a regular file"), std::string::npos);
  EXPECT_NE(LoadFileError((dir / "huge").string()).find("is larger than 4 MiB"), std::string::npos);
  // Nothing was created under this name, so the failure is one of opening and not of type or size.
  EXPECT_NE(LoadFileError((dir / "missing").string()).find("can't open the script"),
            std::string::npos);

  // A script at the limit is read.
  fs::resize_file(dir / "huge", 1000);
  std::ostringstream out;
  app::Scenario scenario(out);
  app::RegisterStandardSteps(scenario);
  std::string error;
  EXPECT_FALSE(scenario.LoadFile((dir / "huge").string(), error)) << "the zeros are no step";
  EXPECT_EQ(error, "script line 2: not a JSON object");
}

// The same refusals seen from outside: exit code 2, with the message on the error stream behind
// the game's name.
TEST_F(ScenarioFileTest, TheGameExitsWithTwoOnAHostileScript) {
  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"at":0,"do":"set","key":"k","int":)" + Nested(200000) + "}\n",
       "gridrush: script line 1: values nest deeper"},
      {"# a comment\n{\"at\":0,\"do\":\"time_scale\",\"value\":3.4e38}\n",
       "gridrush: script line 2: the time scale runs from 0 to 100"},
      {"{\"at\":0,\"do\":\"touch\",\"phase\":\"begin\",\"x\":1,\"y\":1,\"finger\":\"a\"}\n",
       "gridrush: script line 1: \"finger\""},
  };
  for (const Case& c : cases) {
    const fs::path script = dir / "script.jsonl";
    { std::ofstream(script) << c.text; }
    // The runs share one process, so the ads manager is reset before each one in the loop.
    game::AdsManager::ResetForTests();
    // New streams for each case keep an earlier message from satisfying a later check.
    std::ostringstream out, err;
    const int code = app::RunGame({"--headless", "--scene", "Demo", "--data-dir", (dir / "data").string(),
                                   "--script", script.string()},
                                  out, err);
    EXPECT_EQ(code, 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::ostringstream out, err;
  // The refusal must come through the whole game too: a run that waited on the pipe would never
  // return.
  EXPECT_EQ(app::RunGame({"--headless", "--data-dir", (dir / "data").string(), "--script",
                          (dir / "pipe").string()},
                         out, err),
            2);
  EXPECT_NE(err.str().find("is not a regular file"), std::string::npos) << err.str();
}

}  // namespace
