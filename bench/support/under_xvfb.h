// Benchmarks that draw in a window start themselves again under Xvfb when
// there is no display (a 24-bit screen, as the software renderer needs).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// Restarts this program under xvfb-run when there is no display; returns only
// if it did not. Without xvfb-run, SDL's offscreen driver draws instead
// (`name` says so on stdout).
inline void UnderXvfbIfNeeded(int argc, char** argv, const char* name) {
  if (std::getenv("DISPLAY") || std::getenv("GRIDRUSH_BENCH_NO_XVFB")) return;
  setenv("GRIDRUSH_BENCH_NO_XVFB", "1", 1);
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::printf("%s: no display and no xvfb-run: drawing offscreen\n", name);
    return;
  }
  std::vector<char*> args;
  std::string screen = "-screen 0 1280x720x24";
  args.push_back(const_cast<char*>("xvfb-run"));
  args.push_back(const_cast<char*>("-a"));
  args.push_back(const_cast<char*>("-s"));
  args.push_back(screen.data());
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  setenv("SDL_VIDEODRIVER", "offscreen", 1);  // exec failed: draw offscreen
}

}  // namespace bench
