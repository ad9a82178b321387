// A stored ghost file: any bytes. A file that reads must write back to the
// same bytes. A fuzzer's changes almost never keep the checksum right, so
// each input is also read with its checksum mended: that reaches the checks
// behind it (names, lap time, frame count, numbers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/replay/ghost_store.h"

namespace {

// CRC-32 as the file's last four bytes hold it (the zip polynomial, reflected).
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void ReadBack(std::string_view bytes) {
  std::string problem;
  const auto ghost = game::GhostStore::Decode(bytes, "HarbourOval", "Comet", &problem);
  if (!ghost) {
    if (problem.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (game::GhostStore::Encode(*ghost) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadBack(bytes);
  if (bytes.size() >= 4) {
    const std::uint32_t crc = Crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + size_t(i)] = char((crc >> (8 * i)) & 0xFF);
    ReadBack(bytes);
  }
  return 0;
}
