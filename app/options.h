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
  bool noAds = false;                // no ad overlays; rewarded videos pay at once
  // Every frame steps 1/60 s of game time however long it takes to draw, so
  // a scripted windowed run plays the same on a busy machine as on a quiet one.
  bool fixedStep = false;
  bool showFps = false;              // the frames-per-second counter over every scene
  bool touch = false;                // races with the on-screen controls (mouse as a finger)
  std::string scene;                 // empty: the first registered scene
  std::optional<std::uint32_t> seed;
  std::optional<long> frames;        // stop after this many frames
  std::string dataDir;               // empty: the default data folder
  std::string script;                // scenario file, one JSON object per line
  bool fullscreen = false;           // desktop fullscreen (--fullscreen; --windowed turns it off)
  bool displayGiven = false;         // --fullscreen or --windowed given (wins over the stored choice)
  std::string vsync = "on";          // "off", "on" or "adaptive"
  // "auto": OpenGL ES 3.0 when the driver offers it, else desktop GL 3.3;
  // "es" or "desktop": that one only (to compare the two).
  std::string gl = "auto";
  bool vsyncGiven = false;           // --vsync given (wins over the stored choice)
  // Most frames a second a window shows; 0 = no limit. Unset: the stored
  // "MaxFps", else the display's refresh rate.
  std::optional<int> maxFps;
  std::string screenshot;            // PNG of the last frame of a --frames run
  // A race run to its end with the player's car driven by the computer
  // (any of these makes one; the scene must be a race scene).
  std::string raceType;              // a race type's name
  std::optional<int> opponents;      // opponents on the grid
  std::string vehicle;               // the player's vehicle
  std::string difficulty;            // "Easy", "Medium" or "Hard"
  bool raceToEnd = false;            // wait for every racer, not only the player
  std::optional<int> laps;           // timed laps of a time trial
  bool race() const {
    return !raceType.empty() || opponents || !vehicle.empty() || !difficulty.empty() || raceToEnd || laps;
  }
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// The vehicles the player can drive, as "Comet, Falcon, Viper".
std::string VehicleList();

// The usage text printed by --help and after a bad option.
void PrintUsage(std::ostream& out);

}  // namespace app
