// The build settings text: any bytes. Parsing either gives settings or says
// what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/build_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!game::BuildSettings::Parse(text, error) && error.empty()) std::abort();
  return 0;
}
