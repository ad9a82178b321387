// The game as a program: command line, content registration, the runtime and
// its systems, and the main loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs the game with the given arguments (without the program name) and
// returns the process exit code: 0 on a normal end, 2 for a bad command line
// or script.
int RunGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The game's version text, "0.1.0".
const char* Version();

}  // namespace app
