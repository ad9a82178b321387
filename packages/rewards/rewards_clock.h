// The clock the reward timers run on: the system's wall clock, in whole
// seconds since 1970 (UTC), unless a test or a scenario puts its own in place.
// Stored times are written as that number in decimal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rewards {

class RewardsClock {
 public:
  // Seconds since 1970-01-01 00:00 UTC, now.
  static std::int64_t Now();
  // Puts `now` in place of the system clock until UseSystem (tests).
  static void Override(std::function<std::int64_t()> now);
  static void UseSystem();

  // A time as the reward components store it ("1798200000").
  static std::string Format(std::int64_t seconds);
  // The time a stored text names, or nothing when it is no such number.
  static std::optional<std::int64_t> Parse(std::string_view text);
  // A wait as the timers show it: "HH:MM:SS" (hours run past 24), 0 or less
  // shows "00:00:00".
  static std::string Countdown(std::int64_t seconds);
};

}  // namespace rewards
