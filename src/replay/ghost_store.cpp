// Ghost files: the encoding with its checksum, the durable write and the
// setting aside of files that are no ghost of this track and vehicle.
#include "src/replay/ghost_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/core/log.h"

namespace game {
namespace fs = std::filesystem;

namespace {

// Stores one ghost per track and vehicle, either as a file in a folder or as bytes in memory when
// no folder is set. Save turns a ghost into bytes with Encode and hands them to WriteDurably; Load
// reads them back through Decode and moves a refused file away with SetAside. Encode and Decode
// must agree on the layout: magic, version, flags, two names, lap time, frame count, frames,
// optional chassis frames, checksum. The single Folder behind Place has no lock, so calls from
// different threads must not overlap.
constexpr char kMagic[4] = {'G', 'R', 'G', 'H'};
// A bit in the flags word, set when chassis frames follow the vehicle frames. Decode refuses a
// file with any other bit set.
constexpr std::uint32_t kHasChassis = 1;
// Frames are copied as flat arrays of floats, so both structs must hold nothing but floats,
// without padding. Adding, removing or reordering a field changes the file layout and calls for a
// new kVersion.
constexpr std::size_t kFloatsPerFrame = sizeof(VehicleState) / sizeof(float);
constexpr std::size_t kFloatsPerChassis = sizeof(MotorbikeChassisState) / sizeof(float);
// Limits a length read from a file before that many bytes are taken as a name.
constexpr std::size_t kMaxName = 200;

struct Folder {
  std::string path;                                // empty: memory
  std::map<std::string, std::string> memoryFiles;  // file name -> bytes
};
Folder& Place() {
  static Folder place;
  return place;
}

// The common reflected CRC-32, with its table built on first use. The text "123456789" gives
// 0xCBF43926. Changing any part of it would make every stored ghost fail its check.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Little-endian writing and reading, whatever the machine's own order.
void PutU32(std::string& out, std::uint32_t v) {
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutF32(std::string& out, float f) {
  // Copies the bits, so a float comes back exactly as it was and not rounded through text.
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
void PutName(std::string& out, std::string_view name) {
  PutU32(out, std::uint32_t(name.size()));
  out.append(name);
}

// Reads forward through bytes it does not own, which must outlive it. Each read checks what is
// left before touching it. A failed read may already have moved the position or written to its
// output, as when a name's length is read and then refused, so the caller must stop at the first
// false.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U32(std::uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    // The step through unsigned char matters: a byte of 0x80 or more in a signed char would spread
    // its sign over the higher bits.
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return true;
  }
  bool F32(float& f) {
    std::uint32_t v;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    // Infinities and NaN count as a failed read, which keeps them out of lap times and poses.
    return std::isfinite(f);
  }
  bool Name(std::string& name) {
    std::uint32_t size;
    if (!U32(size) || size > kMaxName || left() < size) return false;
    name.assign(bytes_.substr(at_, size));
    at_ += size;
    return true;
  }
  bool Floats(float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      if (!F32(out[i])) return false;
    return true;
  }
  // Cannot wrap below zero, because at_ moves only after a check against this value.
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Accepts a null `problem`, for callers that do not want the reason.
bool Fail(std::string* problem, std::string why) {
  if (problem) *problem = std::move(why);
  return false;
}

// Writes `bytes` to `file` through FILE.tmp, flushed before the rename.
bool WriteDurably(const fs::path& file, const std::string& bytes, std::string& error) {
  // In the same folder as the target, so the rename stays within one file system and replaces the
  // old file in a single step. Until then the earlier ghost is untouched.
  const fs::path staging = fs::path(file.string() + ".tmp");
  const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  // One write may take only part of the bytes, so the loop goes on from where it stopped. An
  // interrupted call is simply repeated.
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    data += n;
    left -= std::size_t(n);
  }
  // Must precede the rename; otherwise a power cut could leave the final name on a file whose
  // contents never reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Taken before close, which could overwrite errno. A failure of close is recorded only if
  // nothing failed earlier, so the first cause is the one reported.
  if (!ok) error = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && ::rename(staging.c_str(), file.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) {
    ::unlink(staging.c_str());
    return false;
  }
  // Makes the rename itself last; a folder that refuses is no failed save.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Moves a file that is no ghost of ours to the first free NAME.damaged-N.
std::string SetAside(const fs::path& file) {
  // Returns the new name without its folder, or an empty string when the rename fails or all 999
  // names are taken.
  for (int n = 1; n < 1000; ++n) {
    const fs::path target(file.string() + ".damaged-" + std::to_string(n));
    std::error_code ec;
    // Needed because rename would silently replace an earlier file that was set aside.
    if (fs::exists(target, ec)) continue;
    if (::rename(file.c_str(), target.c_str()) == 0) return target.filename().string();
    break;
  }
  return {};
}

}  // namespace

// Also drops the ghosts held in memory. An empty folder name selects memory, just as UseMemory
// does.
void GhostStore::UseFolder(std::string folder) {
  Place().path = std::move(folder);
  Place().memoryFiles.clear();
}

void GhostStore::UseMemory() {
  Place().path.clear();
  Place().memoryFiles.clear();
}

const std::string& GhostStore::folder() { return Place().path; }

// Each byte outside letters, digits, '-' and '_' becomes '_', so "Track 1" turns into "Track_1"
// and no path separator gets through. Different names can give the same file name, which is why
// the file also carries the exact names and Decode compares them.
std::string GhostStore::FileName(std::string_view track, std::string_view vehicle) {
  auto clean = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_';
      out.push_back(plain ? c : '_');
    }
    return out;
  };
  return "ghost-" + clean(track) + "-" + clean(vehicle) + ".bin";
}

std::string GhostStore::Encode(const StoredGhost& ghost) {
  // Chassis frames are written only when there is one for each vehicle frame, since the file has a
  // single count for both. Otherwise they are left out and the ghost is stored without them.
  const bool chassis =
      !ghost.chassisFrames.empty() && ghost.chassisFrames.size() == ghost.frames.size();
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kVersion);
  PutU32(out, chassis ? kHasChassis : 0);
  PutName(out, ghost.track);
  PutName(out, ghost.vehicle);
  PutF32(out, ghost.lapSeconds);
  PutU32(out, std::uint32_t(ghost.frames.size()));
  for (const VehicleState& frame : ghost.frames) {
    float floats[kFloatsPerFrame];
    std::memcpy(floats, &frame, sizeof frame);
    for (float f : floats) PutF32(out, f);
  }
  if (chassis)
    for (const MotorbikeChassisState& frame : ghost.chassisFrames) {
      float floats[kFloatsPerChassis];
      std::memcpy(floats, &frame, sizeof frame);
      for (float f : floats) PutF32(out, f);
    }
  // Covers everything before it, the magic included. The sum is computed before PutU32 appends, so
  // it does not include itself.
  PutU32(out, Crc32(out));
  return out;
}

std::optional<StoredGhost> GhostStore::Decode(std::string_view bytes, std::string_view track,
                                              std::string_view vehicle, std::string* problem) {
  // The minimum of 8 bytes also keeps the size() - 4 below from wrapping.
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    Fail(problem, "not a ghost file");
    return std::nullopt;
  }
  // The checksum first: a file cut short or changed anywhere goes no further.
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  std::uint32_t crc = 0;
  tail.U32(crc);
  if (crc != Crc32(body)) {
    Fail(problem, "its checksum does not match");
    return std::nullopt;
  }
  // A matching checksum only shows that the bytes are the ones written, so each field is still
  // checked for sense.
  Reader in(body.substr(sizeof kMagic));
  std::uint32_t version = 0, flags = 0, count = 0;
  if (!in.U32(version) || version != kVersion) {
    Fail(problem, "version " + std::to_string(version) + ", not " + std::to_string(kVersion));
    return std::nullopt;
  }
  StoredGhost ghost;
  if (!in.U32(flags) || (flags & ~kHasChassis) != 0 || !in.Name(ghost.track) ||
      !in.Name(ghost.vehicle)) {
    Fail(problem, "its header is damaged");
    return std::nullopt;
  }
  if (ghost.track != track || ghost.vehicle != vehicle) {
    Fail(problem, "it is the ghost of " + ghost.vehicle + " on " + ghost.track);
    return std::nullopt;
  }
  // The limit on count is tested before the resize below, so a senseless count cannot demand a
  // huge allocation.
  if (!in.F32(ghost.lapSeconds) || !(ghost.lapSeconds > 0.0f) || !in.U32(count) || count == 0 ||
      count > kMaxFrames) {
    Fail(problem, "its lap is damaged");
    return std::nullopt;
  }
  const std::size_t perFrame = kFloatsPerFrame + ((flags & kHasChassis) ? kFloatsPerChassis : 0);
  // The size must match exactly, so missing and surplus bytes are both refused. With 10 floats per
  // frame, 100 frames need 4000 bytes.
  if (in.left() != std::size_t(count) * perFrame * 4) {
    Fail(problem,
         "it holds " + std::to_string(in.left()) + " bytes of frames for " + std::to_string(count));
    return std::nullopt;
  }
  ghost.frames.resize(count);
  for (VehicleState& frame : ghost.frames) {
    float floats[kFloatsPerFrame];
    if (!in.Floats(floats, kFloatsPerFrame)) {
      Fail(problem, "a frame holds a value that is no number");
      return std::nullopt;
    }
    std::memcpy(&frame, floats, sizeof frame);
  }
  if (flags & kHasChassis) {
    ghost.chassisFrames.resize(count);
    for (MotorbikeChassisState& frame : ghost.chassisFrames) {
      float floats[kFloatsPerChassis];
      if (!in.Floats(floats, kFloatsPerChassis)) {
        Fail(problem, "a lean frame holds a value that is no number");
        return std::nullopt;
      }
      std::memcpy(&frame, floats, sizeof frame);
    }
  }
  return ghost;
}

// Returns nothing both when there is no ghost and when it was refused; only a refused file leaves
// a warning in the log.
std::optional<StoredGhost> GhostStore::Load(std::string_view track, std::string_view vehicle) {
  const std::string name = FileName(track, vehicle);
  Folder& place = Place();
  if (place.path.empty()) {
    auto it = place.memoryFiles.find(name);
    if (it == place.memoryFiles.end()) return std::nullopt;
    return Decode(it->second, track, vehicle);
  }
  const fs::path file = fs::path(place.path) / name;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;  // no ghost yet
  const std::string bytes((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  stream.close();
  std::string problem;
  std::optional<StoredGhost> ghost = Decode(bytes, track, vehicle, &problem);
  if (ghost) return ghost;
  // Applies to every refusal, including another version or another track's ghost. With the file
  // moved away, the next load finds none and does not warn again.
  const std::string aside = SetAside(file);
  engine::Log::Warning(
      "The ghost file " + file.string() + " was damaged (" + problem + ") and " +
      (aside.empty() ? std::string("could not be set aside") : "has been set aside as " + aside) +
      "; the race runs without it.");
  return std::nullopt;
}

// Replaces whatever is stored under that name without comparing lap times, so the caller decides
// whether the new lap is worth keeping.
bool GhostStore::Save(const StoredGhost& ghost) {
  const std::string name = FileName(ghost.track, ghost.vehicle);
  Folder& place = Place();
  if (place.path.empty()) {
    place.memoryFiles[name] = Encode(ghost);
    return true;
  }
  std::error_code ec;
  // The result is not examined here: if the folder could not be made, opening the staging file
  // fails and gives the reason.
  fs::create_directories(place.path, ec);
  const fs::path file = fs::path(place.path) / name;
  std::string error;
  if (WriteDurably(file, Encode(ghost), error)) return true;
  engine::Log::Warning("The ghost of the best lap could not be saved to " + file.string() + " (" +
                       error + "); the earlier one stays.");
  return false;
}

}  // namespace game
