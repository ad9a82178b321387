// The file store: what a save writes, exact round trips of every type, the
// backup, damaged files set aside, and saves that fail without harming the file.
#include "engine/prefs/file_prefs_store.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_file_format.h"
#include "tests/engine/prefs/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefstest::ReadFile;
using prefstest::TempDir;
using prefstest::WriteFile;

// Tests the file store on a real temporary directory, by saving, by planting files on the disk and
// by reading back the raw bytes. A round trip uses one store to save and a fresh one on the same
// directory to load, so the result can only come from the disk. Load falls back from prefs.json to
// prefs.json.bak and moves what it cannot use to a numbered .damaged name; Save goes through
// prefs.json.tmp, which the failure tests block or fill up. LogCapture objects record what is
// logged while they live, so they are created after the setup. Tests that go through the static
// Prefs facade give it a memory store at the end.
int CountLevel(const LogCapture& log, LogLevel level) {
  int count = 0;
  for (const LogLine& line : log.lines()) count += line.level == level;
  return count;
}

// One entry of each stored type. The layout test spells out its exact bytes, and ExpectSaveRefused
// expects the disk to still hold this map, so a change here must be followed there.
const PrefMap kSmallMap{
    {"PlayerName", std::string("Ann")}, {"SoundsVolume", 0.5f}, {"UserCoins", 2500}};

// The comparison is byte for byte, so key order, indentation, the quoted float and the final
// newline are all part of the tested format.
TEST(FilePrefsStoreTest, WritesTheDocumentedLayout) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  ASSERT_TRUE(store.Save(kSmallMap));
  EXPECT_EQ(ReadFile(store.FilePath()),
            "{\n"
            "  \"format\": \"gridrush-prefs\",\n"
            "  \"version\": 1,\n"
            "  \"values\": {\n"
            "    \"PlayerName\": {\"string\": \"Ann\"},\n"
            "    \"SoundsVolume\": {\"float\": \"0.5\"},\n"
            "    \"UserCoins\": {\"int\": 2500}\n"
            "  }\n"
            "}\n");
  // An empty map is saved data too: it must give a file that loads as no entries, not one that
  // counts as damaged.
  ASSERT_TRUE(store.Save({}));
  EXPECT_EQ(FilePrefsStore(dir.path()).Load(), PrefMap{});
}

TEST(FilePrefsStoreTest, ReadsHandEditedFiles) {
  TempDir dir;
  // The members stand in another order than a save writes them, and the floats are plain JSON
  // numbers instead of quoted text. The tag decides the type, so 13 under "float" must load as
  // 13.0f and not as an int.
  WriteFile(dir.path() / "prefs.json",
            R"({"values": {"distance": {"float": 13}, "tilt": {"float": 0.25},
                "n": {"int": -3}}, "version": 1, "format": "gridrush-prefs"})");
  // Comparing variants also compares which type they hold, so an int 13 in place of 13.0f would
  // fail here.
  EXPECT_EQ(FilePrefsStore(dir.path()).Load(),
            (PrefMap{{"distance", 13.0f}, {"tilt", 0.25f}, {"n", -3}}));
}

TEST(FilePrefsStoreTest, EveryTypeRoundTripsExactly) {
  // Texts that need escaping or careful length handling. The one with a NUL inside is given its
  // length, 3 + 1 + 6 = 10, because a plain literal would end at the NUL.
  const std::vector<std::string> strings = {
      "",
      "with \"quotes\" and 'apostrophes'",
      "line\nbreak\r\nand\ttab",
      "back\\slash and /slash",
      "Ünïcødé, 日本語, emoji 🏎️",
      std::string("nul\0inside", 10),
      "\x01\x1f control bytes",
      "{\"looks\": \"like json\"}",
  };
  // Values that a careless text form would change: negative zero, fractions without an exact
  // decimal form, the largest, smallest normal and smallest subnormal floats, the neighbour of
  // 1.0f that differs in the last bit only, and the infinities, for which JSON has no number.
  const std::vector<float> floats = {
      0.0f,
      -0.0f,
      0.1f,
      1.0f / 3.0f,
      -2.5f,
      13.0f,
      16777216.0f,
      123456.789f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      std::nextafter(1.0f, 2.0f),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
  };
  const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::max(),
                                 std::numeric_limits<int>::min()};
  PrefMap values;
  for (size_t i = 0; i < strings.size(); ++i) {
    // Each text is stored as a value under "s0", "s1" and so on, and on the next line serves as a
    // key itself, which includes the empty text.
    values["s" + std::to_string(i)] = strings[i];
    values[strings[i]] = int(i);  // awkward texts as keys too
  }
  for (size_t i = 0; i < floats.size(); ++i) values["f" + std::to_string(i)] = floats[i];
  for (size_t i = 0; i < ints.size(); ++i) values["i" + std::to_string(i)] = ints[i];
  // NaN is unequal to itself, so the loop below has to test for it with isnan instead of
  // comparing.
  values["nan"] = std::numeric_limits<float>::quiet_NaN();
  // The same "one" in three types: a format that kept only the digits could not tell these entries
  // apart.
  values["one as int"] = 1;
  values["one as float"] = 1.0f;
  values["one as string"] = std::string("1");

  TempDir dir;
  LogCapture log;
  ASSERT_TRUE(FilePrefsStore(dir.path()).Save(values));
  const PrefMap loaded = FilePrefsStore(dir.path()).Load();
  EXPECT_TRUE(log.lines().empty());

  // 8 texts stored twice, 15 floats, 5 ints and the 4 single entries make 40. Equal sizes,
  // together with finding every saved key below, rule out extra entries.
  ASSERT_EQ(loaded.size(), values.size());
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    const auto it = loaded.find(key);
    ASSERT_NE(it, loaded.end());
    // Asserted before the value is read, since std::get<float> throws when the variant holds
    // another type.
    ASSERT_EQ(it->second.index(), value.index());
    if (const float* f = std::get_if<float>(&value)) {
      const float back = std::get<float>(it->second);
      if (std::isnan(*f)) {
        EXPECT_TRUE(std::isnan(back));
      } else {
        // Bits are compared because -0.0f == 0.0f holds, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(*f));
      }
    } else {
      EXPECT_EQ(it->second, value);
    }
  }
}

TEST(FilePrefsStoreTest, ThroughPrefsAValueSurvivesARestart) {
  TempDir dir;
  // Neither "nested" nor "gridrush" exists yet, so the save has to create both levels.
  Prefs::Use(std::make_unique<FilePrefsStore>(dir.path() / "nested" / "gridrush"));
  Prefs::SetInt("UserCoins", 700);
  Prefs::SetString("car2", "yes");
  ASSERT_TRUE(Prefs::Save());
  // Switching the store drops the map held in memory. The HasKey check proves it, so the values
  // read further down must have come from the file.
  Prefs::Use(std::make_unique<MemoryPrefsStore>());
  EXPECT_FALSE(Prefs::HasKey("UserCoins"));

  Prefs::Use(std::make_unique<FilePrefsStore>(dir.path() / "nested" / "gridrush"));
  EXPECT_EQ(Prefs::GetInt("UserCoins"), 700);
  EXPECT_EQ(Prefs::GetString("car2"), "yes");
  // Prefs is static and outlives the test, so it must not keep a store whose directory is about to
  // be removed.
  Prefs::Use(std::make_unique<MemoryPrefsStore>());
}

TEST(FilePrefsStoreTest, AFreshInstallLoadsEmptyWithoutLogging) {
  TempDir dir;
  LogCapture log;
  EXPECT_TRUE(FilePrefsStore(dir.path()).Load().empty());
  EXPECT_TRUE(FilePrefsStore(dir.path() / "not" / "created").Load().empty());
  // Loading only looks: a directory that is not there must not be created by it.
  EXPECT_FALSE(fs::exists(dir.path() / "not"));
  EXPECT_TRUE(log.lines().empty());
}

TEST(FilePrefsStoreTest, EachSaveKeepsThePreviousFileAsTheBackup) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  const PrefMap first{{"UserCoins", 1}};
  const PrefMap second{{"UserCoins", 2}};
  const PrefMap third{{"UserCoins", 3}};
  ASSERT_TRUE(store.Save(first));
  // The first save has no earlier file to keep, so no backup may appear.
  EXPECT_FALSE(fs::exists(store.BackupPath()));
  ASSERT_TRUE(store.Save(second));
  // Saving 2 moves 1 to the backup; saving 3 then moves 2 there, and 1 is gone. The backup is
  // exactly one save behind.
  EXPECT_EQ(DecodePrefsFile(ReadFile(store.BackupPath())).values, first);
  ASSERT_TRUE(store.Save(third));
  EXPECT_EQ(DecodePrefsFile(ReadFile(store.BackupPath())).values, second);
  EXPECT_EQ(DecodePrefsFile(ReadFile(store.FilePath())).values, third);
  // Only the two files remain: no temporary left over.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2);
}

// Half of a valid file, so the JSON breaks off before its closing braces, as after an interrupted
// write.
std::string TruncatedFile() {
  const std::string whole = EncodePrefsFile(kSmallMap);
  return whole.substr(0, whole.size() / 2);
}

struct DamageCase {
  const char* name;
  // A std::string instead of a char pointer, because one case contains a NUL byte and needs its
  // length kept.
  std::string text;
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, IsSetAsideLoggedAndTheBackupIsLoaded) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  const PrefMap backup{{"UserCoins", 4000}, {"car2", std::string("yes")}};
  // The backup is written directly and not by two saves, so this test depends on Load and the
  // encoder alone.
  WriteFile(store.BackupPath(), EncodePrefsFile(backup));
  WriteFile(store.FilePath(), GetParam().text);

  LogCapture log;
  EXPECT_EQ(store.Load(), backup);

  EXPECT_FALSE(fs::exists(store.FilePath()));
  // Numbering starts at 1 when no damaged file has been set aside before.
  const fs::path aside = dir.path() / "prefs.json.damaged-1";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadFile(aside), GetParam().text);  // kept byte for byte
  // One warning has to cover the whole event: the damage, the new name and the loaded backup.
  // Asserting the count also guards the access to lines()[0].
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(log.Contains("was damaged"));
  EXPECT_TRUE(log.Contains("set aside as prefs.json.damaged-1"));
  EXPECT_TRUE(log.Contains("loaded the backup copy prefs.json.bak"));
  EXPECT_EQ(ReadFile(store.BackupPath()), EncodePrefsFile(backup));  // the backup is left alone
}

// The cases go from unreadable bytes over valid JSON of the wrong shape to single bad values.
// Among the last, 2147483648 is one more than the largest 32-bit int, 1e300 is far above the
// largest float (about 3.4e38), and "1.5x" starts as a number but has a character left over. One
// bad value is enough to reject the whole file. The lambda at the end turns each case name into
// the test name, so names must be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamageCase{"Empty", ""}, DamageCase{"OnlyBlanks", "  \n"},
        DamageCase{"CutShort", TruncatedFile()},
        DamageCase{"Garbage", std::string("\0\xff\xfe garbage", 11)},
        DamageCase{"AnArray", "[1, 2, 3]"}, DamageCase{"OtherProgramsJson", R"({"values": {}})"},
        DamageCase{"LaterVersion", R"({"format": "gridrush-prefs", "version": 2, "values": {}})"},
        DamageCase{"UntaggedValue",
                   R"({"format": "gridrush-prefs", "version": 1, "values": {"a": 5}})"},
        DamageCase{"TwoTags", R"({"format": "gridrush-prefs", "version": 1,
                                  "values": {"a": {"int": 5, "string": "5"}}})"},
        DamageCase{"IntTooLarge", R"({"format": "gridrush-prefs", "version": 1,
                                      "values": {"a": {"int": 2147483648}}})"},
        DamageCase{"IntWithFraction", R"({"format": "gridrush-prefs", "version": 1,
                                          "values": {"a": {"int": 1.5}}})"},
        DamageCase{"FloatText", R"({"format": "gridrush-prefs", "version": 1,
                                    "values": {"a": {"float": "1.5x"}}})"},
        DamageCase{"FloatTooLarge", R"({"format": "gridrush-prefs", "version": 1,
                                        "values": {"a": {"float": 1e300}}})"},
        DamageCase{"StringNotText", R"({"format": "gridrush-prefs", "version": 1,
                                        "values": {"a": {"string": 5}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Things found in place of prefs.json that are no saved data, and must not be
// read forever (or waited on): each is set aside, the backup is loaded, and
// the next save takes prefs.json again.
struct NotAFileCase {
  const char* name;
  // Creates the unwanted thing at the given path. It is a plain function pointer, so the lambdas
  // that fill it cannot capture anything.
  void (*make)(const fs::path& file);
  const char* logged;
};
void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class NotAFileTest : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFileTest, IsSetAsideAndTheBackupIsLoaded) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  const PrefMap backup{{"UserCoins", 50000}, {"car2", std::string("yes")}};
  WriteFile(store.BackupPath(), EncodePrefsFile(backup));
  // Runs after the backup is written and before the log is captured, so the single line expected
  // below comes from Load.
  GetParam().make(store.FilePath());

  LogCapture log;
  EXPECT_EQ(store.Load(), backup) << "nothing the player earned is lost";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(log.Contains(GetParam().logged)) << log.lines()[0].text;
  EXPECT_TRUE(log.Contains("set aside as prefs.json.damaged-1")) << log.lines()[0].text;
  EXPECT_TRUE(log.Contains("loaded the backup copy prefs.json.bak"));
  // symlink_status looks at the link itself. In the device case a plain exists() would follow the
  // link to /dev/zero and say nothing about the moved entry.
  EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / "prefs.json.damaged-1")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(store.FilePath())));

  const PrefMap later{{"UserCoins", 50200}, {"car2", std::string("yes")}};
  ASSERT_TRUE(store.Save(later));
  EXPECT_EQ(DecodePrefsFile(ReadFile(store.FilePath())).values, later);
  // With the odd entry moved away there is no prefs.json to keep, so this save must leave the
  // older backup (50000 coins) as it was while prefs.json gets 50200.
  EXPECT_EQ(DecodePrefsFile(ReadFile(store.BackupPath())).values, backup);
}

// Opening a pipe for reading would normally wait for a writer, and reading /dev/zero never reaches
// an end, so a regression in these cases can show up as a hanging test and not as a failed check.
INSTANTIATE_TEST_SUITE_P(
    Files, NotAFileTest,
    ::testing::Values(
        NotAFileCase{"AFolder", [](const fs::path& f) { fs::create_directory(f); },
                     "a folder, not a file"},
        NotAFileCase{"APipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                     "not a regular file"},
        NotAFileCase{"AnEndlessDevice",
                     [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
                     "not a regular file"},
        NotAFileCase{"FarTooLarge",
                     [](const fs::path& f) {
                       // resize_file needs an existing file, so a small one is written first.
                       WriteFile(f, "{");
                       // 16 << 20 is 16777216 bytes; the extra byte puts the file just over the
                       // limit named in the log message.
                       fs::resize_file(f, (std::uintmax_t(16) << 20) + 1);  // sparse
                     },
                     "larger than 16 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilePrefsStoreTest, DamagedFilesNeverReplaceEarlierOnes) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  // Names 1 and 2 are taken, so the new damaged file must get 3 and the two earlier ones must keep
  // their contents.
  WriteFile(dir.path() / "prefs.json.damaged-1", "first");
  WriteFile(dir.path() / "prefs.json.damaged-2", "second");
  WriteFile(store.FilePath(), "third");
  LogCapture log;
  // The word "third" is no valid file and there is no backup, so the result is empty.
  EXPECT_TRUE(store.Load().empty());
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.damaged-1"), "first");
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.damaged-2"), "second");
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.damaged-3"), "third");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("no backup copy"));
}

TEST(FilePrefsStoreTest, ADamagedBackupToo) {
  TempDir dir;
  FilePrefsStore store(dir.path());
  WriteFile(store.FilePath(), TruncatedFile());
  WriteFile(store.BackupPath(), "{\"format\":");

  LogCapture log;
  EXPECT_TRUE(store.Load().empty());
  // The main file is handled first and gets number 1; the backup is tried next and gets number 2.
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.damaged-1"), TruncatedFile());
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.damaged-2"), "{\"format\":");
  EXPECT_FALSE(fs::exists(store.BackupPath()));
  // One warning for each of the two files, unlike the single line when the backup is good.
  EXPECT_EQ(CountLevel(log, LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("The backup copy"));
  EXPECT_TRUE(log.Contains("starting with fresh saved data"));

  // The game carries on: the next save and load work as on a fresh install.
  ASSERT_TRUE(store.Save(kSmallMap));
  // The two warnings from the first load would otherwise still be there and fail the last check.
  log.Clear();
  EXPECT_EQ(FilePrefsStore(dir.path()).Load(), kSmallMap);
  EXPECT_TRUE(log.lines().empty());
}

TEST(FilePrefsStoreTest, AMissingFileWithABackupLoadsTheBackup) {
  // A damaged file was set aside and the game stopped before its next save.
  TempDir dir;
  // Unlike a fresh install, where both files are missing and nothing is logged, a backup without
  // its main file is reported.
  FilePrefsStore store(dir.path());
  WriteFile(store.BackupPath(), EncodePrefsFile(kSmallMap));
  LogCapture log;
  EXPECT_EQ(store.Load(), kSmallMap);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("is missing; loaded the backup copy"));
}

// A save that fails: false, one error line that says the old data is kept,
// and the file on the disk (holding kSmallMap) untouched.
void ExpectSaveRefused(FilePrefsStore& store, const std::string& before) {
  LogCapture log;
  // The coins differ from the 2500 in kSmallMap, so a save that got through in spite of the error
  // would show in both checks at the end.
  EXPECT_FALSE(store.Save({{"UserCoins", 99999}}));
  // A failed ASSERT leaves only this helper, not the calling test; it is needed before lines()[0]
  // is read.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("Could not save the game data"));
  EXPECT_TRUE(log.Contains("the previous saved data is kept"));
  EXPECT_EQ(ReadFile(store.FilePath()), before);
  // The unchanged bytes must also still load, which a fresh store on the same directory shows.
  EXPECT_EQ(FilePrefsStore(store.FilePath().parent_path()).Load(), kSmallMap);
}

// Ways a save can fail; each prepares `dir` after a good file was saved.
struct FailureCase {
  const char* name;
  void (*prepare)(const fs::path& dir);
  // True when the failure relies on file permissions, which do not hold root back; such a case is
  // skipped for root.
  bool needsNonRoot;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedSaveTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedSaveTest, ReturnsFalseLogsOnceAndKeepsTheOldFile) {
  if (GetParam().needsNonRoot && ::geteuid() == 0) {
    GTEST_SKIP() << "file permissions do not stop root";
  }
  TempDir dir;
  FilePrefsStore store(dir.path());
  ASSERT_TRUE(store.Save(kSmallMap));
  // Read before the failure is prepared, so it is the exact content that the refused save has to
  // leave alone.
  const std::string before = ReadFile(store.FilePath());
  GetParam().prepare(dir.path());

  ExpectSaveRefused(store, before);
}

// Two cases occupy prefs.json.tmp, the name the store writes to first: as a link to /dev/full,
// where the file opens but writes fail, and as a directory, which cannot be opened for writing at
// all. The third takes away the right to create the temporary file.
INSTANTIATE_TEST_SUITE_P(
    Saves, FailedSaveTest,
    ::testing::Values(FailureCase{"DiskFull",
                                  [](const fs::path& dir) {
                                    // Every write to /dev/full fails as on a full disk.
                                    fs::create_symlink("/dev/full", dir / "prefs.json.tmp");
                                  },
                                  false},
                      FailureCase{
                          "TemporaryNameTaken",
                          [](const fs::path& dir) { fs::create_directory(dir / "prefs.json.tmp"); },
                          false},
                      FailureCase{"ReadOnlyDirectory",
                                  [](const fs::path& dir) {
                                    // Read and execute still allow listing the directory and
                                    // opening its files, but not creating, renaming or removing
                                    // entries. TempDir gives the owner all rights back before it
                                    // deletes the directory.
                                    fs::permissions(dir,
                                                    fs::perms::owner_read | fs::perms::owner_exec);
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilePrefsStoreTest, ADirectoryThatCannotBeCreatedFailsCleanly) {
  TempDir dir;
  // A regular file stands where a parent directory is needed, so creating "gridrush" below it
  // fails even for root.
  WriteFile(dir.path() / "blocker", "a file where the folder should be");
  LogCapture log;
  EXPECT_FALSE(FilePrefsStore(dir.path() / "blocker" / "gridrush").Save(kSmallMap));
  EXPECT_EQ(CountLevel(log, LogLevel::Error), 1);
}

TEST(FilePrefsStoreTest, AFailedSaveStaysPendingInPrefsAndIsRetried) {
  TempDir dir;
  Prefs::Use(std::make_unique<FilePrefsStore>(dir.path()));
  Prefs::SetInt("UserCoins", 10);
  ASSERT_TRUE(Prefs::Save());
  // The link makes the next save fail once. The store removes it while cleaning up, so the save
  // after that can create a real temporary file.
  fs::create_symlink("/dev/full", dir.path() / "prefs.json.tmp");
  Prefs::SetInt("UserCoins", 20);
  {
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(CountLevel(log, LogLevel::Error), 1);
  }
  // The failed save must not clear the dirty state, or the retry below would find nothing to write
  // and 20 would never reach the disk.
  EXPECT_TRUE(Prefs::IsDirty());
  // exists() alone would follow a leftover link to /dev/full; symlink_status asks about the link
  // itself.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "prefs.json.tmp")));  // cleaned up
  EXPECT_TRUE(Prefs::Save());  // the disk has room again
  EXPECT_EQ(FilePrefsStore(dir.path()).Load(), (PrefMap{{"UserCoins", 20}}));
  Prefs::Use(std::make_unique<MemoryPrefsStore>());
}

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
  // literals. A null value means that the variable is cleared.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old text is copied before the change, because setenv and unsetenv may invalidate what
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which is different from being set to an empty
  // text; the destructor unsets it in the first case and writes the text back in the second.
  std::optional<std::string> old_;
};

TEST(DefaultPrefsDirectoryTest, FollowsTheDataHomeThenHomeThenTheCurrentDirectory) {
  {
    // Both variables are fixed in each block, so the result does not depend on the environment the
    // tests run in. They are restored at the end of the block.
    ScopedEnv data("XDG_DATA_HOME", "/data/home");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(DefaultPrefsDirectory(), fs::path("/data/home/gridrush"));
  }
  {
    // A relative path is not accepted as the data home, so HOME decides.
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(DefaultPrefsDirectory(), fs::path("/home/player/.local/share/gridrush"));
  }
  {
    // Set but empty counts the same as not set.
    ScopedEnv data("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(DefaultPrefsDirectory(), fs::path("/home/player/.local/share/gridrush"));
  }
  {
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // With neither variable there is no player directory, so the folder goes under the current
    // directory and has a name of its own.
    EXPECT_EQ(DefaultPrefsDirectory(), fs::current_path() / "gridrush-data");
  }
}

// A real full disk: a tiny memory file system mounted for the test (where
// this process may mount one), filled first with data and then with files
// until no inode is left. Each time the save fails with one clear line, the
// file on the disk stays whole, and the first save after room returns works.
class FullFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mountPoint_ = dir_.path() / "disk";
    fs::create_directories(mountPoint_);
    // 32 pages of room and 16 inodes: a few saves' worth.
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=128k,nr_inodes=16") != 0)
      GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror(errno) << ")";
    // Reached only when the mount worked, since GTEST_SKIP returns from SetUp. TearDown also runs
    // for a skipped test and must not unmount what was never mounted.
    mounted_ = true;
  }
  // Runs before the members are destroyed, so the file system is gone by the time dir_ deletes its
  // directory; a directory that is still a mount point cannot be removed.
  void TearDown() override {
    if (mounted_) ::umount(mountPoint_.c_str());
  }

  // Fills what is left of the disk with `count` files of `bytes` each (or
  // until the disk refuses); their names, to free them again.
  std::vector<fs::path> Fill(size_t bytes, int count) {
    std::vector<fs::path> files;
    const std::string block(4096, 'x');
    for (int i = 0; i < count; ++i) {
      const fs::path f = mountPoint_ / ("filler-" + std::to_string(i));
      FILE* out = std::fopen(f.c_str(), "wb");
      // When the inodes have run out the file cannot even be created, so it is not listed.
      if (!out) break;
      // Listed before anything is written, so a file that filled the disk halfway through is also
      // returned and can be freed.
      files.push_back(f);
      bool full = false;
      // With bytes = 0 the loop does not run and the file takes an inode but no data. Otherwise
      // each block is flushed at once, so a full disk is noticed at the block that no longer fits
      // and not only at fclose.
      for (size_t written = 0; written < bytes && !full; written += block.size())
        full = std::fwrite(block.data(), 1, block.size(), out) != block.size() || std::fflush(out) != 0;
      std::fclose(out);
      if (full) break;
    }
    return files;
  }

  // Saves once into the full disk and once after `files` are gone.
  void ExpectFailsCleanlyThenSaves(FilePrefsStore& store, const std::string& before,
                                   const std::vector<fs::path>& files) {
    ExpectSaveRefused(store, before);
    // Frees the room or the inodes again; the same store object then has to save without any
    // reset.
    for (const fs::path& f : files) fs::remove(f);
    LogCapture log;
    EXPECT_TRUE(store.Save({{"UserCoins", 99999}}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(FilePrefsStore(mountPoint_).Load(), (PrefMap{{"UserCoins", 99999}}));
  }

  TempDir dir_;
  fs::path mountPoint_;
  bool mounted_ = false;
};

TEST_F(FullFileSystemTest, NoRoomLeft) {
  FilePrefsStore store(mountPoint_);
  ASSERT_TRUE(store.Save(kSmallMap));
  const std::string before = ReadFile(store.FilePath());
  // One file of 1 MiB is asked for on a disk of 128 KiB, so it stops early and takes all the room
  // left.
  const std::vector<fs::path> files = Fill(size_t(1) << 20, 1);
  ASSERT_FALSE(files.empty());
  ExpectFailsCleanlyThenSaves(store, before, files);
}

TEST_F(FullFileSystemTest, NoInodeLeft) {
  FilePrefsStore store(mountPoint_);
  ASSERT_TRUE(store.Save(kSmallMap));
  const std::string before = ReadFile(store.FilePath());
  // 64 empty files against 16 inodes in total, some already used by the mount and the saved file.
  // The two checks below confirm that some files were created and that the disk then refused.
  const std::vector<fs::path> files = Fill(0, 64);
  ASSERT_GT(files.size(), 0u);
  ASSERT_LT(files.size(), 64u);  // the inodes ran out
  ExpectFailsCleanlyThenSaves(store, before, files);
}

}  // namespace
}  // namespace engine
