// The preference store of real runs: the map kept in "prefs.json" in the game's
// data directory, saved so that a crash or a full disk never loses what was saved.
//
// Files in the directory:
//   prefs.json             the current map (layout: engine/prefs/prefs_file_format.h)
//   prefs.json.bak         the previous good copy
//   prefs.json.tmp         a save in progress (ignored on loading)
//   prefs.json.bak.tmp     the backup being replaced (ignored on loading)
//   prefs.json.damaged-N   damaged files set aside, N = 1, 2, ... (never overwritten
//                          or deleted by the game; kept for a person to look at)
//
// Saving writes prefs.json.tmp, flushes it to the disk (fsync), links the current
// prefs.json as the new backup, renames the temporary file over prefs.json and
// flushes the directory. A rename replaces a file in one step, so at every instant
// prefs.json is either the old map or the new one, whole.
//
// Loading: no prefs.json and no backup is a fresh install (an empty map, nothing
// logged). A prefs.json that is damaged (empty, cut short, not the layout) or is
// no saved data at all (a folder, a pipe, a device, a file over 16 MiB; none of
// them is read to its end) is set aside as prefs.json.damaged-N with one warning
// in the log, and the backup is loaded instead; a damaged backup is set aside as
// well and the map starts empty.
#pragma once

#include <filesystem>

#include "engine/prefs/prefs_store.h"

namespace engine {

class FilePrefsStore final : public PrefsStore {
 public:
  // Keeps the map in `directory`/prefs.json. The directory is created (with its
  // parents) on the first save when missing; nothing is touched until then.
  explicit FilePrefsStore(std::filesystem::path directory);

  // Reads prefs.json, falling back to the backup as described above. Logs one
  // warning per damaged or missing file it had to work around; never throws.
  PrefMap Load() override;

  // Saves `values` as described above. On failure (full disk, read-only
  // directory, ...) logs one error line, removes its temporary file, leaves
  // prefs.json as it was and returns false.
  bool Save(const PrefMap& values) override;

  // The directory given at construction.
  const std::filesystem::path& directory() const { return directory_; }
  // `directory`/prefs.json.
  std::filesystem::path FilePath() const;
  // `directory`/prefs.json.bak.
  std::filesystem::path BackupPath() const;

 private:
  std::filesystem::path directory_;
  // False when Load met a prefs.json it could neither read nor set aside: the
  // next save must not turn that file into the backup.
  bool currentIsGood_ = true;
};

// Where the game keeps its data: $XDG_DATA_HOME/gridrush when that variable holds
// an absolute path, else $HOME/.local/share/gridrush when HOME is set, else
// gridrush-data in the current directory.
std::filesystem::path DefaultPrefsDirectory();

}  // namespace engine
