// The game's log: levelled lines to stderr (and any other sink), and a capture
// that tests and the scenario runner use to read what was written.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Lower-case name of a level ("debug", "info", "warning", "error").
std::string_view LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
  // When it was written: seconds since the program started.
  double seconds = 0;
};

// A line as stderr shows it: "  12.345 [warning] text" (seconds since the
// start, the level, the text).
std::string ConsoleLogText(const LogLine& line);

// Static entry points; safe to call from any thread (ad network callbacks log
// from worker threads). Sinks are called under the log's lock, so a sink must
// not log itself.
class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);
  // Seconds since the program started, as lines are stamped with.
  static double SecondsSinceStart();

  using Sink = std::function<void(const LogLine&)>;
  // Adds a sink that sees every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Lines below this level are not printed to stderr (sinks still see them).
  // Default: Info.
  static void SetConsoleLevel(LogLevel level);
  // Turns stderr printing off or on (tests capture instead of printing).
  static void SetConsoleEnabled(bool enabled);
};

// Records every line written while it lives. Not thread-safe to read while
// another thread logs; tests read it on the main thread after the fact.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  // True when some line's text contains `fragment`.
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  int sinkId_ = 0;
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
