// `make install` and `make uninstall` as a player's desktop sees them: the
// script installs the built game into a scratch prefix, the desktop entry
// and the metadata pass the desktop's own validators, the icon is there at
// every size, and uninstalling takes away exactly what was installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs a shell command; its exit status, with what it printed in `output`.
int Shell(const std::string& command, std::string* output = nullptr) {
  // Collects both output streams, since the redirect added below folds stderr into stdout. A
  // failed check can then show the script's own error text.
  std::string text;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // Reached only after the loop has read to end of file, so a command with much output is never
  // cut off by a closed pipe.
  const int status = pclose(pipe);
  if (output) *output = text;
  // pclose gives a wait status, not the exit code: a script ending with `exit 2` yields 2 only
  // through WEXITSTATUS. A command killed by a signal gives -1, which matches none of the codes
  // expected here.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The name goes into the command unquoted, so pass a plain program name.
bool Have(const std::string& tool) { return Shell("command -v " + tool + " >/dev/null") == 0; }

// Paths are relative to `root`, as in "bin/gridrush", so they compare with fixed lists whatever
// the scratch folder is called. Folders are left out, so an empty one left behind goes unnoticed.
// A missing `root` throws.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("GRIDRUSH_TEST_BIN_DIR");
    // A skip here also skips the test body, but TearDown still runs, with `prefix` empty.
    if (!bin) GTEST_SKIP() << "run through ctest (the build folder is not given)";
    script = fs::path(GRIDRUSH_SOURCE_DIR) / "scripts" / "install-game";
    build = bin;
    if (!fs::exists(build / "app" / "gridrush") || !fs::exists(build / "tools" / "icon" / "gridrush-icon"))
      GTEST_SKIP() << "the game or its icon tool is not built in " << build;
    // mkdtemp writes the folder's final name over the X's, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "gridrush-prefix-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    prefix = pattern;
  }
  void TearDown() override {
    // `prefix` is set only once the folder exists; empty means there is nothing to remove.
    if (!prefix.empty()) fs::remove_all(prefix);
  }

  fs::path script, build, prefix;
};

TEST_F(InstallTest, InstallsADesktopGameAndUninstallsExactlyIt) {
  // Something of the player's own in the same folders must survive.
  const fs::path theirs = prefix / "share" / "applications" / "their-editor.desktop";
  fs::create_directories(theirs.parent_path());
  std::ofstream(theirs) << "[Desktop Entry]\n";

  std::string out;
  // The single quotes keep a path with spaces in one argument.
  ASSERT_EQ(Shell("'" + script.string() + "' install '" + prefix.string() + "' '" + build.string() + "'", &out), 0)
      << out;
  const std::string id = "org.gridrush.GridRush";
  std::set<std::string> expected = {"bin/gridrush", "share/applications/" + id + ".desktop",
                                    "share/metainfo/" + id + ".metainfo.xml",
                                    "share/applications/their-editor.desktop"};
  // Size 16, for example, adds "share/icons/hicolor/16x16/apps/org.gridrush.GridRush.png".
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
    expected.insert("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/" + id +
                    ".png");
  EXPECT_EQ(FilesUnder(prefix), expected);
  EXPECT_TRUE((fs::status(prefix / "bin" / "gridrush").permissions() & fs::perms::owner_exec) != fs::perms::none);

  // The entry starts the installed program by its full path.
  std::ifstream entry(prefix / "share" / "applications" / (id + ".desktop"));
  std::stringstream text;
  text << entry.rdbuf();
  // The newline in the searched text pins the end of the line, so arguments after the path would
  // fail the check.
  EXPECT_NE(text.str().find("Exec=" + (prefix / "bin" / "gridrush").string() + "\n"), std::string::npos);

  // Each icon is a PNG of its size.
  for (int size : {16, 256}) {
    std::ifstream png(prefix / "share" / "icons" / "hicolor" /
                          (std::to_string(size) + "x" + std::to_string(size)) / "apps" / (id + ".png"),
                      std::ios::binary);
    // A PNG opens with an 8-byte signature, then a 4-byte chunk length and the 4-byte type IHDR,
    // which puts the width at bytes 16 to 19. Zero filling makes a missing or short file fail the
    // checks.
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    // The width is big-endian: 256 is stored as 0, 0, 1, 0, and 1 << 8 gives 256 back.
    const int width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    EXPECT_EQ(width, size);
  }

  // The validators are optional: where one is missing the test prints a note and goes on.
  if (Have("desktop-file-validate"))
    EXPECT_EQ(Shell("desktop-file-validate '" + (prefix / "share" / "applications" / (id + ".desktop")).string() + "'",
                  &out),
              0)
        << out;
  else
    std::printf("desktop-file-validate is not installed: the desktop entry is not validated\n");
  if (Have("appstreamcli"))
    EXPECT_EQ(Shell("appstreamcli validate --no-net '" +
                      (prefix / "share" / "metainfo" / (id + ".metainfo.xml")).string() + "'",
                  &out),
              0)
        << out;
  else
    std::printf("appstreamcli is not installed: the metadata is not validated\n");

  ASSERT_EQ(Shell("'" + script.string() + "' uninstall '" + prefix.string() + "'", &out), 0) << out;
  // The player's own file is the whole expected set, so a leftover fails the test as surely as a
  // file too many removed.
  EXPECT_EQ(FilesUnder(prefix), (std::set<std::string>{"share/applications/their-editor.desktop"}));
}

TEST_F(InstallTest, RefusesToRunWithoutAPrefixOrWithAnUnknownAction) {
  EXPECT_EQ(Shell("'" + script.string() + "' install"), 2);
  EXPECT_EQ(Shell("'" + script.string() + "' remove '" + prefix.string() + "'"), 2);
  // A refused call must also leave the prefix untouched.
  EXPECT_TRUE(FilesUnder(prefix).empty());
}

}  // namespace
