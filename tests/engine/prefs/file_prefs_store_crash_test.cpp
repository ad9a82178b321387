// A game killed at any moment while saving must come back with a whole map, never
// older than the last save it finished. A child process saves generation after
// generation and reports each finished save through a pipe; the parent kills it
// at random moments and loads what is on the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/file_prefs_store.h"
#include "tests/engine/prefs/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 200;
constexpr int kEntriesPerType = 40;
// After the child's first finished save the parent waits up to this long before
// killing it: long enough for several more saves, so the kill lands anywhere in one.
constexpr int kMaxLifeMicroseconds = 12000;

// Every value of the map names its generation, so a mix of two saves shows.
PrefMap MapOfGeneration(int generation) {
  PrefMap values;
  values["generation"] = generation;
  for (int i = 0; i < kEntriesPerType; ++i) {
    const std::string n = std::to_string(i);
    values["int." + n] = generation * 100 + i;
    values["float." + n] = float(generation) + float(i) / 64.0f;
    values["string." + n] = "gen " + std::to_string(generation) + " entry " + n +
                            " \"quoted\"\nand a long tail to make the file span many blocks " +
                            std::string(60, char('a' + i % 26));
  }
  return values;
}

// The child: saves generations from `first` upwards and writes each finished
// one to `reportFd`, until it is killed (or the parent is gone).
[[noreturn]] void SaveForever(const fs::path& directory, int first, int reportFd) {
  ::signal(SIGPIPE, SIG_IGN);
  FilePrefsStore store(directory);
  for (int generation = first;; ++generation) {
    if (!store.Save(MapOfGeneration(generation))) ::_exit(2);
    const std::int32_t report = generation;
    // A write of 4 bytes to a pipe is atomic: the parent sees it whole or not at all.
    if (::write(reportFd, &report, sizeof report) != sizeof report) ::_exit(0);
  }
}

TEST(FilePrefsStoreCrashTest, AKillAtAnyMomentLeavesTheLastFinishedSaveOrANewerOne) {
  prefstest::TempDir dir;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> life(0, kMaxLifeMicroseconds);
  LogCapture log;

  int loadedGeneration = 0;  // generation on the disk after the last round
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(dir.path(), loadedGeneration + 1, fds[1]);
    }
    ::close(fds[1]);
    // Wait for one finished save, so that every round moves the disk on.
    std::int32_t report = 0;
    const bool firstSaveDone = ::read(fds[0], &report, sizeof report) == sizeof report;
    if (firstSaveDone) ::usleep(useconds_t(life(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(firstSaveDone) << "the child could not save: status " << status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: status " << status;

    int lastReported = report;
    while (::read(fds[0], &report, sizeof report) == sizeof report) lastReported = report;
    ::close(fds[0]);

    const PrefMap loaded = FilePrefsStore(dir.path()).Load();
    const auto generation = loaded.find("generation");
    ASSERT_NE(generation, loaded.end());
    const int found = std::get<int>(generation->second);
    ASSERT_EQ(loaded, MapOfGeneration(found)) << "a mix of two saves";
    ASSERT_GE(found, lastReported) << "a finished save was lost";
    loadedGeneration = found;
  }

  EXPECT_TRUE(log.lines().empty()) << "no file was ever found damaged";
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
  }
  EXPECT_GE(loadedGeneration, kRounds);  // every round finished at least one save
}

}  // namespace
}  // namespace engine
