// Names of the race enumerations.
#include "src/core/race_enums.h"

#include <array>
#include <cstddef>

namespace game {
namespace {

// Translates the race enumerations to their stored names and back. Both directions share one array
// per enumeration, indexed by the enumerator's value, so the order of the names must follow the
// values. A name missing at the end would still compile and leave an empty entry.
constexpr std::array<std::string_view, kRaceTypeCount> kRaceTypeNames = {
    "Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift",
};

constexpr std::array<std::string_view, kRaceStateCount> kRaceStateNames = {
    "StartingGrid", "Racing", "Paused", "Complete", "KnockedOut", "Replay",
};

// Indexed by the enumerator's value; Custom has no text.
constexpr std::array<std::string_view, 4> kAiDifficultyTexts = {"", "Easy", "Medium", "Hard"};

template <typename Enum, std::size_t N>
std::string_view NameOf(Enum value, const std::array<std::string_view, N>& names) {
  // A negative value turns into a very large index, so the one comparison below rejects it as
  // well.
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view();
}

// Empty texts never match: an empty stored string is not a value.
template <typename Enum, std::size_t N>
std::optional<Enum> Find(std::string_view text, const std::array<std::string_view, N>& names) {
  if (text.empty()) return std::nullopt;
  // The position of the exact match becomes the enumerator: "Drift" sits at 6, which is
  // RaceType::Drift.
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view RaceTypeName(RaceType type) { return NameOf(type, kRaceTypeNames); }

std::optional<RaceType> ParseRaceType(std::string_view name) {
  return Find<RaceType>(name, kRaceTypeNames);
}

std::string_view RaceStateName(RaceState state) { return NameOf(state, kRaceStateNames); }

std::optional<RaceState> ParseRaceState(std::string_view name) {
  return Find<RaceState>(name, kRaceStateNames);
}

std::string_view AiDifficultyText(AiDifficulty difficulty) {
  return NameOf(difficulty, kAiDifficultyTexts);
}

// "Medium" is found at index 2 and so gives Meduim.
std::optional<AiDifficulty> ParseAiDifficulty(std::string_view text) {
  return Find<AiDifficulty>(text, kAiDifficultyTexts);
}

}  // namespace game
