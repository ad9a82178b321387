// The reward timers' clock and the texts of stored times and waits.
#include "packages/rewards/rewards_clock.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace rewards {
namespace {

// Supplies the time that reward timers compare, and turns times into stored and displayed text.
// Now asks the replacement function held here first and reads the system clock when it is empty.
// Format and Parse are inverses, so a stored time reads back as the same number.
std::function<std::int64_t()>& OverrideNow() {
  static std::function<std::int64_t()> now;
  return now;
}

}  // namespace

std::int64_t RewardsClock::Now() {
  if (OverrideNow()) return OverrideNow()();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void RewardsClock::Override(std::function<std::int64_t()> now) { OverrideNow() = std::move(now); }
void RewardsClock::UseSystem() { OverrideNow() = nullptr; }

std::string RewardsClock::Format(std::int64_t seconds) { return std::to_string(seconds); }

std::optional<std::int64_t> RewardsClock::Parse(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first unusable character, so the end check is what refuses "12a".
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

std::string RewardsClock::Countdown(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  // Example: 90061 s gives 25 hours, 1501 % 60 = 1 minute and 1 second, "25:01:01".
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace rewards
