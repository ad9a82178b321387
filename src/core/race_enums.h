// The race's shared enumerations: the kind of race, its state, the AI difficulty
// and the spawn and timer modes, with the names under which they are stored.
//
// The numeric values are fixed (scenes and saved data hold them); names are
// matched exactly: no case folding, no trimming.
#pragma once

#include <optional>
#include <string_view>

namespace game {

// The kind of race; stored by name under "RaceType".
enum class RaceType {
  Circuit = 0,
  LapKnockout = 1,
  TimeTrial = 2,
  SpeedTrap = 3,
  Checkpoints = 4,
  Elimination = 5,
  Drift = 6,
};
inline constexpr int kRaceTypeCount = 7;

// "Circuit", "LapKnockout", ...: the enumerator's own spelling, as stored. An
// out-of-range value gives "".
std::string_view RaceTypeName(RaceType type);
// The race type named exactly `name`, or nothing.
std::optional<RaceType> ParseRaceType(std::string_view name);

// Where a race stands; every change goes through the race manager.
enum class RaceState {
  StartingGrid = 0,
  Racing = 1,
  Paused = 2,
  Complete = 3,
  KnockedOut = 4,
  Replay = 5,
};
inline constexpr int kRaceStateCount = 6;

// "StartingGrid", "Racing", ...; "" for an out-of-range value.
std::string_view RaceStateName(RaceState state);
// The race state named exactly `name`, or nothing.
std::optional<RaceState> ParseRaceState(std::string_view name);

// Difficulty of the AI drivers. `Meduim` is the enumerator's established spelling;
// its stored text is "Medium". Custom keeps each driver's own settings and has no
// stored text.
enum class AiDifficulty {
  Custom = 0,
  Easy = 1,
  Meduim = 2,
  Hard = 3,
};

// "Easy", "Medium" or "Hard" as stored under "AiDifficulty"; "" for Custom.
std::string_view AiDifficultyText(AiDifficulty difficulty);
// "Easy", "Medium" or "Hard" exactly; anything else (including "Custom" and
// "Meduim") gives nothing.
std::optional<AiDifficulty> ParseAiDifficulty(std::string_view text);

// Whether the player's grid slot is drawn at random or taken as configured.
enum class PlayerSpawnPosition { Randomized = 0, Selected = 1 };

// How opponent vehicles are taken from the race's list of opponent templates.
enum class AISpawnType { Randomized = 0, Order = 1 };

// Whether the lap clocks count up or down.
enum class TimerType { CountUp = 0, CountDown = 1 };

}  // namespace game
