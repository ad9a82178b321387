// Ghost files: what is written reads back bit for bit; a file cut short,
// changed anywhere, of another version or of another track or vehicle reads
// as no ghost and is set aside with a log line; saves leave no half files.
#include "src/replay/ghost_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "src/replay/replay_frames.h"
#include "tests/engine/prefs/temp_dir.h"

namespace replaytest {
namespace {

namespace fs = std::filesystem;
using game::GhostStore;
using game::StoredGhost;

// Builds ghosts with known contents, passes them through GhostStore as bytes, as files and in
// memory, and checks what comes back. Lap makes the sample, SameGhost compares two of them, and
// Resealed and PutU32At edit encoded bytes at the offsets listed below, so that a single field is
// wrong under a matching checksum. The store's folder or memory mode is shared state: tests that
// touch the disk choose a temporary folder first, and the fixture returns the store to memory
// afterwards. The fixture also collects log lines, since setting a damaged file aside must be
// reported while a ghost that was never saved must not.
StoredGhost Lap(int frames, bool chassis, const char* track = "Harbour",
                const char* vehicle = "Comet") {
  StoredGhost g;
  g.track = track;
  g.vehicle = vehicle;
  g.lapSeconds = 0.02f * float(frames);
  // The frames differ from one another, so a lost, repeated or shifted frame shows up in the
  // comparison. The rotations are unit length, as sin and cos of the same angle.
  for (int i = 0; i < frames; ++i) {
    const float f = float(i);
    g.frames.emplace_back(engine::Vector3(f, 0.5f, -f),
                          engine::Quaternion(0, std::sin(f), 0, std::cos(f)),
                          engine::Vector3(1, 2, 3), engine::Vector3(0, f * 0.1f, 0), 0.9f, 0.1f,
                          0.0f, -1.0f + f / float(frames));
    if (chassis)
      g.chassisFrames.push_back(
          {engine::Quaternion(0, 0, std::sin(f * 0.01f), std::cos(f * 0.01f))});
  }
  return g;
}

// The sizes are compared first, which keeps the index into b in range. Frames are compared by
// their bits, so even a change of rounding counts as a difference.
bool SameGhost(const StoredGhost& a, const StoredGhost& b) {
  if (a.track != b.track || a.vehicle != b.vehicle || a.lapSeconds != b.lapSeconds ||
      a.frames.size() != b.frames.size() || a.chassisFrames.size() != b.chassisFrames.size())
    return false;
  for (std::size_t i = 0; i < a.frames.size(); ++i)
    if (!game::replayframes::SameBits(a.frames[i], b.frames[i])) return false;
  for (std::size_t i = 0; i < a.chassisFrames.size(); ++i)
    if (!game::replayframes::SameBits(a.chassisFrames[i], b.chassisFrames[i])) return false;
  return true;
}

// The CRC-32 of the file's body, written over its last four bytes: for
// damage that a checksum alone would not tell apart.
std::string Resealed(std::string bytes) {
  // Works bit by bit, lowest bit first, starting from all ones and inverting at the end. The loop
  // bound is written i + 4 < size because size - 4 would wrap round for a string under four bytes;
  // writing the result still needs at least four.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i)
    bytes[bytes.size() - 4 + std::size_t(i)] = char((crc >> (8 * i)) & 0xFF);
  return bytes;
}

// Overwrites four bytes in place, lowest byte first, and leaves the length alone; at + 4 must not
// go past the end.
void PutU32At(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// Where the fields sit in a file of `Lap(n, false)` ("Harbour", "Comet").
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kFlagsAt = 8;
constexpr std::size_t kTrackAt = 12;                // length, then 7 letters
// Comes to 32, which puts the frame count at 36 and the first frame at 40. Names of other lengths
// move all three.
constexpr std::size_t kLapAt = 12 + 4 + 7 + 4 + 5;  // after both names
constexpr std::size_t kCountAt = kLapAt + 4;
constexpr std::size_t kFramesAt = kCountAt + 4;

class GhostStoreTest : public ::testing::Test {
 protected:
  GhostStoreTest() {
    sink_ =
        engine::Log::AddSink([this](const engine::LogLine& line) { logged.push_back(line.text); });
  }
  // The sink holds a pointer to this fixture, so it has to go before the list it fills. Returning
  // to memory keeps the next test from writing to a temporary folder that is already gone.
  ~GhostStoreTest() override {
    engine::Log::RemoveSink(sink_);
    GhostStore::UseMemory();
  }
  std::vector<std::string> logged;

 private:
  int sink_ = 0;
};

TEST_F(GhostStoreTest, ALapReadsBackBitForBitWithAndWithoutItsLean) {
  for (bool chassis : {false, true}) {
    const StoredGhost lap = Lap(321, chassis);
    const std::string bytes = GhostStore::Encode(lap);
    // A frame is 17 floats, 68 bytes, and a lean adds a quaternion of 16. For 321 frames that is
    // 40 + 21828 + 4 = 21872 bytes, or 27008 with the lean.
    EXPECT_EQ(bytes.size(), kFramesAt + 321u * (68u + (chassis ? 16u : 0u)) + 4u);
    std::string problem;
    const std::optional<StoredGhost> back = GhostStore::Decode(bytes, "Harbour", "Comet", &problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_TRUE(SameGhost(*back, lap));
  }
}

TEST_F(GhostStoreTest, DamagedOrForeignBytesAreNoGhost) {
  const std::string good = GhostStore::Encode(Lap(40, false));
  auto nan = [&] {
    std::string b = good;
    const float n = std::numeric_limits<float>::quiet_NaN();
    // Hits the second float of the frame with index 7. The bytes are resealed, so the checksum
    // matches and the decoder has to notice the value itself.
    std::memcpy(&b[kFramesAt + 68 * 7 + 4], &n, 4);
    return Resealed(b);
  };
  // Changes one header field and reseals, so each of these cases has to be caught by the check on
  // that field and not by the checksum.
  auto with = [&](std::size_t at, std::uint32_t v) {
    std::string b = good;
    PutU32At(b, at, v);
    return Resealed(b);
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the magic alone", good.substr(0, 4)},
      {"cut after the header", good.substr(0, kFramesAt)},
      {"cut in a frame", good.substr(0, kFramesAt + 100)},
      {"the checksum missing", good.substr(0, good.size() - 4)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one byte more", good + "x"},
      {"a frame byte changed",
       [&] {
         // Left with its old checksum on purpose: this is damage that only the checksum reveals.
         std::string b = good;
         b[kFramesAt + 200] ^= 0x10;
         return b;
       }()},
      {"a name byte changed",
       [&] {
         std::string b = good;
         // The letters start four bytes after kTrackAt, so this is the second letter of the track
         // name.
         b[kTrackAt + 5] ^= 0x01;
         return b;
       }()},
      {"the checksum changed",
       [&] {
         std::string b = good;
         b.back() ^= 0x80;
         return b;
       }()},
      {"another magic",
       [&] {
         std::string b = good;
         b[0] = 'X';
         return Resealed(b);
       }()},
      {"a later version", with(kVersionAt, GhostStore::kVersion + 1)},
      {"unknown flags", with(kFlagsAt, 6)},
      {"a lean flag with no lean frames", with(kFlagsAt, 1)},
      {"a name longer than the file", with(kTrackAt, 1u << 30)},
      {"more frames than it holds", with(kCountAt, 41)},
      {"fewer frames than it holds", with(kCountAt, 39)},
      {"no frames", with(kCountAt, 0)},
      {"a lap of no time", with(kLapAt, 0)},
      {"a frame that is no number", nan()},
      {"another track's ghost", GhostStore::Encode(Lap(40, false, "OldTown"))},
      {"another vehicle's ghost", GhostStore::Encode(Lap(40, false, "Harbour", "Arrow"))},
      {"text", "{\"frames\": []}"},
  };
  // Without this, the refusals below would prove nothing, as a decoder that refused everything
  // would pass them. It also shows that the problem argument can be left out.
  ASSERT_TRUE(GhostStore::Decode(good, "Harbour", "Comet"));
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(GhostStore::Decode(c.bytes, "Harbour", "Comet", &problem)) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
  }
  // And every cut short, byte by byte.
  for (std::size_t size = 0; size < good.size(); ++size)
    ASSERT_FALSE(GhostStore::Decode(std::string_view(good).substr(0, size), "Harbour", "Comet"))
        << size;
}

TEST_F(GhostStoreTest, ADamagedFileIsSetAsideLoggedAndReplacedByTheNextSave) {
  prefstest::TempDir dir;
  GhostStore::UseFolder(dir.path().string());
  const fs::path file = dir.path() / GhostStore::FileName("Harbour", "Comet");
  {
    // The inner block closes the stream, so the bytes are on disk before Load reads the file and
    // moves it away.
    std::ofstream out(file, std::ios::binary);
    // 100 bytes is the 40 of the header and 60 of the first frame's 68, so the cut falls inside a
    // frame.
    out << GhostStore::Encode(Lap(40, false)).substr(0, 100);
  }
  EXPECT_FALSE(GhostStore::Load("Harbour", "Comet"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(dir.path() / (file.filename().string() + ".damaged-1")));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("was damaged"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("set aside"), std::string::npos) << logged[0];

  const StoredGhost lap = Lap(60, true);
  ASSERT_TRUE(GhostStore::Save(lap));
  const std::optional<StoredGhost> back = GhostStore::Load("Harbour", "Comet");
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameGhost(*back, lap));
  EXPECT_FALSE(fs::exists(file.string() + ".tmp")) << "no half file is left behind";
  // A second damaged file takes the next free name.
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "junk";
  }
  EXPECT_FALSE(GhostStore::Load("Harbour", "Comet"));
  EXPECT_TRUE(fs::exists(dir.path() / (file.filename().string() + ".damaged-2")));
}

TEST_F(GhostStoreTest, EachTrackAndVehicleHasItsOwnFileAndNoFolderKeepsThemInMemory) {
  prefstest::TempDir dir;
  GhostStore::UseFolder(dir.path().string());
  ASSERT_TRUE(GhostStore::Save(Lap(10, false, "Harbour", "Comet")));
  ASSERT_TRUE(GhostStore::Save(Lap(20, false, "Harbour", "Arrow")));
  // The space and the slash both become underscores in the file name, so the slash can't turn into
  // a subfolder. The ghost is still asked for by its real track name.
  ASSERT_TRUE(GhostStore::Save(Lap(30, false, "Old Town/2", "Comet")));
  EXPECT_EQ(GhostStore::Load("Harbour", "Comet")->frames.size(), 10u);
  EXPECT_EQ(GhostStore::Load("Harbour", "Arrow")->frames.size(), 20u);
  EXPECT_EQ(GhostStore::Load("Old Town/2", "Comet")->frames.size(), 30u);
  EXPECT_FALSE(GhostStore::Load("Harbour", "Razor"));
  EXPECT_EQ(GhostStore::FileName("Old Town/2", "Comet"), "ghost-Old_Town_2-Comet.bin");
  EXPECT_TRUE(logged.empty()) << "a missing file is no damage";

  GhostStore::UseMemory();
  ASSERT_TRUE(GhostStore::Save(Lap(5, false)));
  // The folder still holds a 10-frame ghost for the same pair, so reading 5 shows that this one
  // came from memory.
  EXPECT_EQ(GhostStore::Load("Harbour", "Comet")->frames.size(), 5u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
      << "nothing more was written to the folder";
}

}  // namespace
}  // namespace replaytest
