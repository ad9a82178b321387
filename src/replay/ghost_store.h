// The best lap's ghost of each track and vehicle, kept between races: one
// small binary file per pair in the data folder (format: docs/ghost-files.md),
// written through a temporary file and a rename so that a crash never leaves
// half a file. A damaged or foreign file is set aside and reads as none.
// Without a data folder (tests, races run from the command line) the ghosts
// live in memory for the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/replay/replay_frames.h"

namespace game {

// One stored lap: where and in what it was driven, its time, its frames (and
// the motorbike's lean frames, one per vehicle frame, or none).
struct StoredGhost {
  std::string track;
  std::string vehicle;
  float lapSeconds = 0.0f;
  std::vector<VehicleState> frames;
  std::vector<MotorbikeChassisState> chassisFrames;
};

class GhostStore {
 public:
  // The file format's version; a file of another version is set aside.
  static constexpr std::uint32_t kVersion = 1;
  // More frames than an hour's lap is no ghost of ours.
  static constexpr std::uint32_t kMaxFrames = 50 * 3600;

  // Ghost files go to `folder` from now on (created when missing).
  static void UseFolder(std::string folder);
  // Ghosts stay in memory (the default); forgets the ghosts held there.
  static void UseMemory();
  // The folder in use, empty in memory.
  static const std::string& folder();

  // The stored ghost of `track` and `vehicle`, or none. A file that cannot be
  // read as one is set aside (renamed to NAME.damaged-N) with a log line.
  static std::optional<StoredGhost> Load(std::string_view track, std::string_view vehicle);
  // Keeps `ghost` as the one of its track and vehicle. False (with a log
  // line) when it could not be written; the previous file then stays.
  static bool Save(const StoredGhost& ghost);

  // The file's name for a track and vehicle: "ghost-TRACK-VEHICLE.bin", with
  // anything but letters, digits, '-' and '_' written as '_'.
  static std::string FileName(std::string_view track, std::string_view vehicle);

  // The file's bytes for `ghost`.
  static std::string Encode(const StoredGhost& ghost);
  // The ghost in `bytes` when they are a whole, sound file of this version
  // for `track` and `vehicle`; otherwise none, with the reason in `problem`.
  static std::optional<StoredGhost> Decode(std::string_view bytes, std::string_view track,
                                           std::string_view vehicle,
                                           std::string* problem = nullptr);
};

}  // namespace game
