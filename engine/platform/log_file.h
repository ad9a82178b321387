// The run's log file: every log line of the run, after a few first lines that
// say which game, folders, GL renderer and controllers this run had. Kept in
// $XDG_STATE_HOME/gridrush/ (or ~/.local/state/gridrush/) as gridrush.log; the
// previous run's file is kept as gridrush.previous.log.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class LogFile {
 public:
  // $XDG_STATE_HOME/gridrush, or ~/.local/state/gridrush, or ./gridrush-state
  // when neither is known.
  static std::filesystem::path DefaultDirectory();

  // Opens (creates) the file in `directory` and writes `firstLines`, then
  // records every log line until destroyed. A folder that cannot be written
  // gives one warning and no file; the game goes on.
  LogFile(const std::filesystem::path& directory, const std::vector<std::string>& firstLines);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool isOpen() const;
  // The file's path (empty when it could not be opened).
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Shared {
    std::mutex mutex;
    std::ofstream out;
  };
  std::filesystem::path path_;
  std::shared_ptr<Shared> shared_;
  int sinkId_ = 0;
};

}  // namespace engine
