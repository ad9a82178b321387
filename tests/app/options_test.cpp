// The command line: every option's accepted and refused forms.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

using app::ParseOptions;

TEST(OptionsTest, ReadsEveryOption) {
  // Both spellings of a value are mixed on purpose: "--scene Menu" takes the next argument,
  // "--seed=42" carries its own.
  auto r = ParseOptions({"--headless", "--scene", "Menu", "--seed=42", "--frames", "120",
                         "--data-dir", "/tmp/x", "--script=s.jsonl", "--list-scenes"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.listScenes);
  EXPECT_EQ(r.options.scene, "Menu");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.script, "s.jsonl");
  EXPECT_TRUE(ParseOptions({"-h"}).options.help);
  EXPECT_TRUE(ParseOptions({"--version"}).options.version);
  EXPECT_TRUE(ParseOptions({"--touch"}).options.touch);
  // `r` was parsed without --touch, so this reads the default.
  EXPECT_FALSE(r.options.touch) << "keyboard and pad unless asked";
  EXPECT_FALSE(r.options.maxFps) << "unset: the stored choice or the display's rate";
  // Zero is a value to accept, not a missing one: the refusal text in the next test calls it no
  // limit.
  EXPECT_EQ(ParseOptions({"--max-fps", "0"}).options.maxFps, 0);
  EXPECT_EQ(ParseOptions({"--max-fps=144"}).options.maxFps, 144);
  // An empty command line shows the defaults.
  EXPECT_EQ(ParseOptions({}).options.gl, "auto");
  EXPECT_FALSE(ParseOptions({}).options.fixedStep);
  EXPECT_TRUE(ParseOptions({"--fixed-step"}).options.fixedStep);
  EXPECT_EQ(ParseOptions({"--gl", "es"}).options.gl, "es");
  EXPECT_EQ(ParseOptions({"--gl=desktop"}).options.gl, "desktop");
}

// Whole messages are compared, so rewording one in the parser means changing it here too.
TEST(OptionsTest, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // "--scene" with nothing after it and "--scene=" with an empty value are different mistakes with
  // different messages. In {"--seed", "-1"} the dash does not make -1 an option: it is taken as
  // the seed and refused as a number. The value 1001 is one past the top of the frame-rate range.
  const Case cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"level1"}, "unknown option 'level1'"},
      {{"--scene"}, "option --scene needs a value"},
      {{"--scene="}, "--scene needs a scene name"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not '-1'"},
      {{"--seed", "12ab"}, "--seed needs a whole number from 0 to 4294967295, not '12ab'"},
      {{"--frames", "-5"}, "--frames needs a whole number of 0 or more, not '-5'"},
      {{"--headless=yes"}, "option --headless takes no value"},
      {{"--touch=on"}, "option --touch takes no value"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--gl", "vulkan"}, "--gl is auto, es or desktop, not 'vulkan'"},
      {{"--max-fps", "-1"}, "--max-fps needs a whole number from 0 (no limit) to 1000, not '-1'"},
      {{"--max-fps=fast"}, "--max-fps needs a whole number from 0 (no limit) to 1000, not 'fast'"},
      {{"--max-fps", "1001"}, "--max-fps needs a whole number from 0 (no limit) to 1000, not '1001'"},
  };
  // The first argument labels a failure, so each case needs at least one.
  for (const Case& c : cases) EXPECT_EQ(ParseOptions(c.args).error, c.error) << c.args[0];
}

}  // namespace
