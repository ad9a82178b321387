// The log's lines: each is stamped with its time since the start, stderr
// shows the stamp and the level before the text, and captures keep the text
// alone.
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

using engine::LogLevel;
using engine::LogLine;

TEST(LogTest, StderrShowsTheSecondsSinceTheStartAndTheLevel) {
  struct Case {
    LogLine line;
    const char* shown;
  } cases[] = {
      {{LogLevel::Info, "Green flag", 0.0}, "   0.000 [info] Green flag"},
      {{LogLevel::Warning, "Tyres are cold", 12.3456}, "  12.346 [warning] Tyres are cold"},
      {{LogLevel::Error, "", 98765.4321}, "98765.432 [error] "},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ConsoleLogText(c.line), c.shown);
}

TEST(LogTest, LinesAreStampedInOrderAndCapturesKeepTheirText) {
  engine::LogCapture capture;
  const double before = engine::Log::SecondsSinceStart();
  engine::Log::SetConsoleEnabled(false);
  engine::Log::Info("first");
  engine::Log::Warning("second");
  engine::Log::SetConsoleEnabled(true);
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(capture.Count("second"), 1);
  EXPECT_GE(lines[0].seconds, before);
  EXPECT_GE(lines[1].seconds, lines[0].seconds);
  EXPECT_LE(lines[1].seconds, engine::Log::SecondsSinceStart());
}

}  // namespace
