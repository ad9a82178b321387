// Log sinks and the stderr printer.
#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Stamps each line with the seconds since start, prints it to stderr if the console settings let
// it through, then hands it to the registered sinks. One mutex guards the sink list and the
// settings, and is held while sinks run. LogCapture builds on this: its constructor registers a
// sink that copies lines into a shared buffer, and its destructor removes that sink.
struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
};

std::chrono::steady_clock::time_point ProgramStart() {
  // The first call fixes the origin, so a line logged from another file's static initialiser still
  // gets a usable time.
  static const auto start = std::chrono::steady_clock::now();
  return start;
}
// Taken while the program starts, not at the first line.
[[maybe_unused]] const auto kProgramStart = ProgramStart();

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging works during exit
  return *state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

std::string ConsoleLogText(const LogLine& line) {
  const std::string_view name = LogLevelName(line.level);
  char stamp[48];
  // The explicit length is needed because a string_view need not end in a null character.
  std::snprintf(stamp, sizeof stamp, "%8.3f [%.*s] ", line.seconds, int(name.size()), name.data());
  return stamp + line.text;
}

double Log::SecondsSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - ProgramStart()).count();
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Built before the lock is taken, so lines from two threads can reach the sinks slightly out of
  // time order.
  LogLine line{level, std::string(text), SecondsSinceStart()};
  std::lock_guard lock(s.mutex);
  if (s.consoleEnabled && level >= s.consoleLevel) {
    const std::string shown = ConsoleLogText(line);
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
  // Sinks run in the order they were added, since ids rise and the map sorts by id.
  for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // An unknown id is ignored. Write holds the same lock, so once this returns the sink is not
  // running and will not be called again.
  s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

// Has its own mutex, so reading a capture does not hold up the log.
struct LogCapture::Shared {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
  // A weak pointer keeps the sink from owning the buffer; the lock below keeps the buffer alive
  // while a line is added.
  std::weak_ptr<Shared> weak = shared_;
  sinkId_ = Log::AddSink([weak](const LogLine& line) {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->lines.push_back(line);
    }
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lines;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(shared_->mutex);
  int n = 0;
  for (const LogLine& l : shared_->lines) n += (l.text == text) ? 1 : 0;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  // An empty fragment matches as soon as one line has been captured.
  std::lock_guard lock(shared_->mutex);
  for (const LogLine& l : shared_->lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(shared_->mutex);
  shared_->lines.clear();
}

}  // namespace engine
