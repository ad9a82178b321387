// The renderer asks for nothing beyond OpenGL ES 3.0, the GL of the phones
// the game is made for. Mesa runs desktop-only shader features and calls
// without a word, so the check does not rely on it: every program the game
// links is compiled by the reference compiler (glslangValidator) as GLSL ES
// 3.00, and every GL function and constant the source tree names must be
// declared by the ES 3.0 header.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/graphics_device.h"

namespace {

namespace fs = std::filesystem;

const fs::path kEs3Header = "/usr/include/GLES3/gl3.h";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Shell(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  output->clear();
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The project's C++ sources that can reach GL.
std::vector<fs::path> Sources() {
  std::vector<fs::path> files;
  for (const char* folder : {"engine", "packages", "src", "content", "app"})
    for (const auto& e : fs::recursive_directory_iterator(fs::path(GRIDRUSH_SOURCE_DIR) / folder))
      if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
        files.push_back(e.path());
  return files;
}

TEST(Gles3ProfileTest, EveryProgramCompilesAsGlslEs300) {
  std::string out;
  if (Shell("command -v glslangValidator", &out) != 0) GTEST_SKIP() << "glslangValidator is not installed";
  const std::vector<engine::detail::ProgramSource> programs = engine::detail::AllProgramSources();
  ASSERT_GT(programs.size(), 10u);
  std::string pattern = (fs::temp_directory_path() / "gridrush-glsl-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  int n = 0;
  for (const auto& program : programs) {
    for (const auto& [stage, text] : {std::pair{"vert", program.vertex}, std::pair{"frag", program.fragment}}) {
      EXPECT_EQ(text.rfind("#version 300 es\n", 0), 0u) << program.name << " (" << stage << ")";
      const fs::path file = dir / (std::to_string(n++) + "." + stage);
      std::ofstream(file) << text;
      EXPECT_EQ(Shell("glslangValidator '" + file.string() + "'", &out), 0)
          << program.name << " (" << stage << ") is not GLSL ES 3.00:\n" << out;
    }
  }
  fs::remove_all(dir);
}

TEST(Gles3ProfileTest, EveryGlCallAndConstantIsInTheEs30Header) {
  if (!fs::exists(kEs3Header)) GTEST_SKIP() << kEs3Header << " is not installed (libgles-dev)";
  const std::string header = ReadText(kEs3Header);
  std::set<std::string> declared;
  const std::regex word(R"(\b(gl[A-Z]\w*|GL_\w+)\b)");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), word); it != std::sregex_iterator(); ++it)
    declared.insert((*it)[1]);
  // Calls (not members: `x.glFoo(`, `p->glFoo(`) and constants.
  const std::regex call(R"((^|[^.>:\w])(gl[A-Z]\w*)\s*\()");
  const std::regex constant(R"(\b(GL_[A-Z0-9_]+)\b)");
  std::map<std::string, std::string> unknown;  // name -> the first file naming it
  size_t seen = 0;
  for (const fs::path& file : Sources()) {
    const std::string text = ReadText(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      ++seen;
      if (!declared.count((*it)[2])) unknown.emplace((*it)[2], file.filename().string());
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it) {
      ++seen;
      if (!declared.count((*it)[1])) unknown.emplace((*it)[1], file.filename().string());
    }
  }
  EXPECT_GT(seen, 100u);  // the scan found the renderer
  // Our own names that only look like GL's.
  for (const char* ours : {"glVersion"}) unknown.erase(ours);
  for (const auto& [name, file] : unknown) ADD_FAILURE() << name << " (" << file << ") is not OpenGL ES 3.0";
}

// A program linked from text anywhere else would escape the shader check
// above: every place that links one must be one AllProgramSources lists.
TEST(Gles3ProfileTest, ProgramsAreLinkedOnlyWhereTheCheckKnows) {
  const std::set<std::string> known = {"graphics_device.cpp", "ui_system.cpp", "present_thread.cpp"};
  const std::regex link(R"(\bLinkProgram\s*\()");
  for (const fs::path& file : Sources()) {
    if (file.extension() != ".cpp") continue;
    const std::string text = ReadText(file);
    if (std::regex_search(text, link) || text.find("glShaderSource") != std::string::npos)
      EXPECT_TRUE(known.count(file.filename().string()))
          << file << " links a GL program: list its texts in AllProgramSources and here";
  }
}

}  // namespace
