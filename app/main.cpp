// gridrush: the game's executable.
#include <iostream>
#include <string>
#include <vector>

#include "app/game_app.h"

// Passes the arguments after the program name to RunGame and returns its exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::RunGame(args, std::cout, std::cerr);
}
