// Saving the preferences file safely (temporary file, flush, backup link, rename)
// and loading it with the backup as a fallback.
#include "engine/prefs/file_prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/prefs_file_format.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "prefs.json";
// Damaged files are numbered from 1; this many names are tried before giving up.
constexpr int kMaxDamagedCopies = 100000;

std::string ErrnoText(int err) { return std::generic_category().message(err); }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

// The saved data is a few kilobytes; a file far beyond that is no saved data
// (and one that never ends must not be read forever).
constexpr size_t kMaxFileBytes = size_t(16) << 20;

enum class ReadStatus {
  Ok,
  Missing,
  // Could not be read (no permission, an I/O error): left where it is.
  Failed,
  // No saved data: a folder, a pipe, a device or a file far too large. Set
  // aside like a damaged file, so that saves can take its place again.
  Unusable,
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string text;
  std::string error;
};

ReadResult ReadWholeFile(const fs::path& path) {
  // Non-blocking, so that opening a pipe with no writer does not wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return {ReadStatus::Missing, {}, {}};
    return {ReadStatus::Failed, {}, ErrnoText(err)};
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    return {ReadStatus::Failed, {}, ErrnoText(err)};
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return {ReadStatus::Unusable, {},
            S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file"};
  }
  ReadResult result{ReadStatus::Ok, {}, {}};
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      result.text.append(buffer, size_t(n));
      if (result.text.size() > kMaxFileBytes) {
        result = {ReadStatus::Unusable, {},
                  "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB"};
        break;
      }
    } else if (n == 0) {
      break;
    } else if (const int err = errno; err != EINTR) {
      result = {ReadStatus::Failed, {}, ErrnoText(err)};
      break;
    }
  }
  ::close(fd);
  return result;
}

// Writes `text` to `path` (created or emptied first) and flushes it to the disk.
bool WriteDurably(const fs::path& path, std::string_view text, std::string& error) {
  const std::string name = path.filename().string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    error = "creating " + name + ": " + ErrnoText(err);
    return false;
  }
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      error = "writing " + name + ": " + ErrnoText(err);
      ::close(fd);
      return false;
    }
    data += n;
    left -= size_t(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    error = "flushing " + name + " to the disk: " + ErrnoText(err);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    error = "closing " + name + ": " + ErrnoText(err);
    return false;
  }
  return true;
}

// Makes renames in `directory` durable. Some file systems refuse to sync a
// directory; the rename has happened by then, so that is not a failed save.
void SyncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Makes the current file the backup, through a temporary name so that a backup
// exists at every instant too. Best effort: when it fails the older backup stays,
// which is still a good copy.
void KeepBackup(const fs::path& current, const fs::path& backup) {
  const fs::path staging = WithSuffix(backup, ".tmp");
  ::unlink(staging.c_str());
  if (::link(current.c_str(), staging.c_str()) != 0) {
    if (errno == ENOENT) return;  // first save: nothing to keep yet
    // No hard links on this file system: copy the bytes instead.
    ReadResult read = ReadWholeFile(current);
    std::string ignored;
    if (read.status != ReadStatus::Ok || !WriteDurably(staging, read.text, ignored)) {
      ::unlink(staging.c_str());
      return;
    }
  }
  if (::rename(staging.c_str(), backup.c_str()) != 0) ::unlink(staging.c_str());
}

// Moves a damaged file to the first free prefs.json.damaged-N of its directory,
// never replacing an earlier one. Returns where it went, or nothing when it could
// not be moved.
std::optional<fs::path> SetAside(const fs::path& file) {
  const fs::path directory = file.parent_path();
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const fs::path target = directory / (std::string(kFileName) + ".damaged-" + std::to_string(n));
    // link() fails when the name is taken, so an earlier copy is never replaced.
    if (::link(file.c_str(), target.c_str()) == 0) {
      ::unlink(file.c_str());
      SyncDirectory(directory);
      return target;
    }
    if (errno == EEXIST) continue;
    // No hard links here: check the name is free, then rename.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    if (::rename(file.c_str(), target.c_str()) == 0) {
      SyncDirectory(directory);
      return target;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// "damaged (why) and has been set aside as NAME" or "... could not be set aside".
std::string DamagedNote(const std::string& problem, const std::optional<fs::path>& aside) {
  std::string note = "was damaged (" + problem + ")";
  if (aside) return note + " and has been set aside as " + aside->filename().string();
  return note + " and could not be set aside";
}

}  // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

std::filesystem::path FilePrefsStore::FilePath() const { return directory_ / kFileName; }

std::filesystem::path FilePrefsStore::BackupPath() const { return WithSuffix(FilePath(), ".bak"); }

PrefMap FilePrefsStore::Load() {
  const fs::path current = FilePath();
  const fs::path backup = BackupPath();

  // What went wrong with prefs.json, as the start of a log line; empty when it is
  // simply missing.
  std::string currentNote;
  const ReadResult read = ReadWholeFile(current);
  if (read.status == ReadStatus::Ok || read.status == ReadStatus::Unusable) {
    std::string problem = read.error;
    if (read.status == ReadStatus::Ok) {
      PrefsFileContents contents = DecodePrefsFile(read.text);
      if (contents.values) {
        currentIsGood_ = true;
        return std::move(*contents.values);
      }
      problem = contents.problem;
    }
    const std::optional<fs::path> aside = SetAside(current);
    if (!aside) currentIsGood_ = false;
    currentNote = "The saved data file " + current.string() + " " + DamagedNote(problem, aside);
  } else if (read.status == ReadStatus::Failed) {
    currentIsGood_ = false;
    currentNote =
        "The saved data file " + current.string() + " could not be read (" + read.error + ")";
  }

  const ReadResult old = ReadWholeFile(backup);
  if (old.status == ReadStatus::Missing) {
    // No prefs.json and no backup: a fresh install, nothing to say.
    if (!currentNote.empty()) {
      Log::Warning(currentNote + "; there is no backup copy, starting with fresh saved data.");
    }
    return {};
  }
  if (old.status == ReadStatus::Ok || old.status == ReadStatus::Unusable) {
    std::string problem = old.error;
    if (old.status == ReadStatus::Ok) {
      PrefsFileContents contents = DecodePrefsFile(old.text);
      if (contents.values) {
        const std::string start = currentNote.empty()
                                      ? "The saved data file " + current.string() + " is missing"
                                      : currentNote;
        Log::Warning(start + "; loaded the backup copy " + backup.filename().string() + ".");
        return std::move(*contents.values);
      }
      problem = contents.problem;
    }
    const std::string backupNote = DamagedNote(problem, SetAside(backup));
    if (!currentNote.empty()) Log::Warning(currentNote + ".");
    Log::Warning("The backup copy " + backup.string() + " " + backupNote +
                 "; starting with fresh saved data.");
    return {};
  }
  if (!currentNote.empty()) Log::Warning(currentNote + ".");
  Log::Warning("The backup copy " + backup.string() + " could not be read (" + old.error +
               "); starting with fresh saved data.");
  return {};
}

bool FilePrefsStore::Save(const PrefMap& values) {
  const fs::path current = FilePath();
  const fs::path staging = WithSuffix(current, ".tmp");
  const std::string text = EncodePrefsFile(values);

  std::string error;
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) {
    error = "creating the folder: " + ec.message();
  } else if (!WriteDurably(staging, text, error)) {
    ::unlink(staging.c_str());
  } else {
    if (currentIsGood_) KeepBackup(current, BackupPath());
    if (::rename(staging.c_str(), current.c_str()) == 0) {
      SyncDirectory(directory_);
      currentIsGood_ = true;
      return true;
    }
    const int err = errno;
    error = "replacing " + current.filename().string() + ": " + ErrnoText(err);
    ::unlink(staging.c_str());
  }
  Log::Error("Could not save the game data to " + current.string() + " (" + error +
             "); the previous saved data is kept.");
  return false;
}

std::filesystem::path DefaultPrefsDirectory() {
  // Relative XDG paths are to be ignored, as the base directory rules say.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && *dataHome != '\0' && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / "gridrush";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "gridrush";
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? fs::path("gridrush-data") : here / "gridrush-data";
}

}  // namespace engine
