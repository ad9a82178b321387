// Number texts of race messages and rewards.
#pragma once

#include <string>

namespace game {

// Whole number with thousands separators: 1500 -> "1,500", -2000000 -> "-2,000,000".
std::string FormatThousands(long long value);
// A float as the shortest decimal text that reads back as the same value,
// without a trailing ".0": 87.5 -> "87.5", 180 -> "180".
std::string FormatDecimal(float value);

}  // namespace game
