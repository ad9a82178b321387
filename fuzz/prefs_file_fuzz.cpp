// The preferences file as the game reads it from the data folder: any bytes
// at all. A text that reads must write back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/prefs/prefs_file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::PrefsFileContents read = engine::DecodePrefsFile(text);
  if (!read.values) return 0;
  const std::string written = engine::EncodePrefsFile(*read.values);
  const engine::PrefsFileContents again = engine::DecodePrefsFile(written);
  if (!again.values || engine::EncodePrefsFile(*again.values) != written) std::abort();
  return 0;
}
