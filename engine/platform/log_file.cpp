// The log file sink.
#include "engine/platform/log_file.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

// Log lines reach the file through a sink registered once the stream is open and the first lines
// are written, so those stay at the top. The sink holds only a weak pointer to the stream and its
// mutex, so a call arriving after destruction does nothing.
std::filesystem::path LogFile::DefaultDirectory() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::filesystem::path(state) / "gridrush";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "state" / "gridrush";
  return std::filesystem::path("gridrush-state");
}

LogFile::LogFile(const std::filesystem::path& directory, const std::vector<std::string>& firstLines)
    : shared_(std::make_shared<Shared>()) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  const auto file = directory / "gridrush.log";
  // Must come before the open below, which truncates. Filesystem errors go into `ec` instead of
  // throwing; only a failed open ends the setup.
  if (std::filesystem::exists(file, ec))
    std::filesystem::rename(file, directory / "gridrush.previous.log", ec);
  shared_->out.open(file, std::ios::out | std::ios::trunc);
  if (!shared_->out) {
    Log::Warning("The log file could not be written in " + directory.string());
    return;
  }
  // Set only after a successful open, because isOpen() judges by this path alone.
  path_ = file;
  for (const auto& line : firstLines) shared_->out << line << "\n";
  shared_->out.flush();
  std::weak_ptr<Shared> weak = shared_;
  sinkId_ = Log::AddSink([weak](const LogLine& line) {
    auto s = weak.lock();
    if (!s) return;
    std::lock_guard lock(s->mutex);
    s->out << ConsoleLogText(line) << "\n";
    // Errors and warnings reach the disk at once, so a crash keeps them.
    if (line.level >= LogLevel::Warning) s->out.flush();
  });
}

LogFile::~LogFile() {
  if (sinkId_) Log::RemoveSink(sinkId_);
  std::lock_guard lock(shared_->mutex);
  if (shared_->out.is_open()) shared_->out.flush();
}

bool LogFile::isOpen() const { return !path_.empty(); }

}  // namespace engine
