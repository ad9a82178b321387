// Number texts of race messages and rewards.
#include "src/race/race_text.h"

#include <charconv>
#include <cmath>

namespace game {

std::string FormatThousands(long long value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic stays defined for the smallest long long, where -value would
  // overflow.
  unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma precedes a digit when the count of digits left is a multiple of three: in 1500,
    // three remain at i = 1, giving 1,500.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string FormatDecimal(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";  // also for -0
  // Fixed notation writes out all zeros, but even the tiniest floats take only about 50
  // characters.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

}  // namespace game
