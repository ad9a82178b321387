// Tests that run the built game as a program: where it is, and a scratch
// folder of their own that goes when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/virtual_display.h"

namespace testsupport {

class GameRunTest : public ::testing::Test {
 protected:
  // A test that also runs the game without a display passes false.
  explicit GameRunTest(bool needsXvfb = true) : needsXvfb_(needsXvfb) {}

  void SetUp() override {
    const char* bin = std::getenv("GRIDRUSH_TEST_BIN_DIR");
    game = std::filesystem::path(bin ? bin : ".") / "app" / "gridrush";
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built at " << game;
    if (needsXvfb_ && !VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "gridrush-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // The build folder's place for a run's screenshots, emptied: kept after the
  // test to look at.
  std::filesystem::path ShotFolder(const std::string& name) const {
    const std::filesystem::path shots = game.parent_path().parent_path() / "screenshots" / name;
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
    return shots;
  }

  std::filesystem::path game, dir;

 private:
  bool needsXvfb_;
};

}  // namespace testsupport
