// The gridrush command line.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool listScenes = false;
  std::string scene;                 // empty: the first registered scene
  std::optional<std::uint32_t> seed;
  std::optional<long> frames;        // stop after this many frames
  std::string dataDir;               // empty: the default data folder
  std::string script;                // scenario file, one JSON object per line
  bool fullscreen = false;           // desktop fullscreen (--fullscreen; --windowed turns it off)
  std::string vsync = "on";          // "off", "on" or "adaptive"
  std::string screenshot;            // PNG of the last frame of a --frames run
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// The usage text printed by --help and after a bad option.
void PrintUsage(std::ostream& out);

}  // namespace app
