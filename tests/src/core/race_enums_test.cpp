// Stored names of the race enumerations: every value round-trips, and texts that
// are almost right are refused.
#include "src/core/race_enums.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace game {
namespace {

// Pins the number and the text of the race enumerations, and checks that parsing a text gives back
// the value it came from. The tables spell out both by hand, so reordering or renaming an
// enumerator fails here instead of silently changing what stored data means. Parsing returns an
// optional and accepts exact texts only; naming a value without a text gives an empty one. The
// tests share no state and can run in any order.
TEST(RaceEnumsTest, EveryValueHasItsNameAndNumber) {
  struct Case {
    RaceType type;
    int value;
    std::string_view name;
  };
  const Case cases[] = {
      {RaceType::Circuit, 0, "Circuit"},
      {RaceType::LapKnockout, 1, "LapKnockout"},
      {RaceType::TimeTrial, 2, "TimeTrial"},
      {RaceType::SpeedTrap, 3, "SpeedTrap"},
      {RaceType::Checkpoints, 4, "Checkpoints"},
      {RaceType::Elimination, 5, "Elimination"},
      {RaceType::Drift, 6, "Drift"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.type), c.value) << c.name;
    EXPECT_EQ(RaceTypeName(c.type), c.name);
    EXPECT_EQ(ParseRaceType(c.name), c.type) << c.name;
  }

  struct StateCase {
    RaceState state;
    int value;
    std::string_view name;
  };
  const StateCase states[] = {
      {RaceState::StartingGrid, 0, "StartingGrid"},
      {RaceState::Racing, 1, "Racing"},
      {RaceState::Paused, 2, "Paused"},
      {RaceState::Complete, 3, "Complete"},
      {RaceState::KnockedOut, 4, "KnockedOut"},
      {RaceState::Replay, 5, "Replay"},
  };
  for (const StateCase& c : states) {
    EXPECT_EQ(static_cast<int>(c.state), c.value) << c.name;
    EXPECT_EQ(RaceStateName(c.state), c.name);
    EXPECT_EQ(ParseRaceState(c.name), c.state) << c.name;
  }
}

// Custom has no text, so it cannot be written and read back. The enumerator Meduim is stored as
// "Medium": the spelling in the code and the stored one differ and must not be mixed up.
TEST(RaceEnumsTest, AiDifficultyIsStoredAsEasyMediumHard) {
  EXPECT_EQ(static_cast<int>(AiDifficulty::Custom), 0);
  EXPECT_EQ(static_cast<int>(AiDifficulty::Meduim), 2);
  EXPECT_EQ(AiDifficultyText(AiDifficulty::Custom), "");
  EXPECT_EQ(AiDifficultyText(AiDifficulty::Easy), "Easy");
  EXPECT_EQ(AiDifficultyText(AiDifficulty::Meduim), "Medium");
  EXPECT_EQ(AiDifficultyText(AiDifficulty::Hard), "Hard");
  EXPECT_EQ(ParseAiDifficulty("Easy"), AiDifficulty::Easy);
  EXPECT_EQ(ParseAiDifficulty("Medium"), AiDifficulty::Meduim);
  EXPECT_EQ(ParseAiDifficulty("Hard"), AiDifficulty::Hard);
}

TEST(RaceEnumsTest, AlmostRightTextsAreRefused) {
  // The near misses cover letter case, spaces at either end or inside, an underscore, a trailing
  // newline, and numbers: "0" is refused although Circuit has the value 0.
  const std::string_view raceTypes[] = {
      "",           "circuit", "CIRCUIT", " Circuit", "Circuit ", "Lap Knockout",
      "Time_Trial", "Drift\n", "0",       "6",        "RaceType",
  };
  for (std::string_view text : raceTypes) {
    EXPECT_EQ(ParseRaceType(text), std::nullopt) << "'" << text << "'";
  }
  const std::string_view raceStates[] = {"", "racing", "Starting Grid", "Replay ", "5"};
  for (std::string_view text : raceStates) {
    EXPECT_EQ(ParseRaceState(text), std::nullopt) << "'" << text << "'";
  }
  // "Custom" and "Meduim" are names of enumerators but not stored texts, so both are refused here.
  const std::string_view difficulties[] = {
      "", "Custom", "Meduim", "medium", "HARD", " Easy", "Hard ", "1", "Normal",
  };
  for (std::string_view text : difficulties) {
    EXPECT_EQ(ParseAiDifficulty(text), std::nullopt) << "'" << text << "'";
  }
}

// The casts make values that no enumerator has, both past the end and below zero. The lookups must
// answer with an empty text and not index outside a table.
TEST(RaceEnumsTest, OutOfRangeValuesHaveNoName) {
  EXPECT_EQ(RaceTypeName(static_cast<RaceType>(kRaceTypeCount)), "");
  EXPECT_EQ(RaceStateName(static_cast<RaceState>(-1)), "");
  EXPECT_EQ(AiDifficultyText(static_cast<AiDifficulty>(4)), "");
}

}  // namespace
}  // namespace game
