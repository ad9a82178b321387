// A scenario script (`--script`): any bytes, read with every step the game
// knows. Loading either accepts it or names the line that is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/race_steps.h"
#include "app/scenario.h"
#include "app/timing_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ostringstream out;
  app::Scenario scenario(out);
  app::RegisterStandardSteps(scenario);
  app::RegisterRaceSteps(scenario);
  app::RegisterTimingSteps(scenario);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  if (!scenario.Load(in, error) && error.empty()) std::abort();  // a refusal always says why
  return 0;
}
