// RecordBook: the player's best on every track in every race type, kept in
// the stored preferences under the "Record." keys (stored_keys.h), apart from
// the per-track "BestTime" keys the race HUD shows.
//
// Each race type keeps what it is won by:
//   Circuit, LapKnockout, Checkpoints, Elimination: the finishing place;
//   SpeedTrap: the place and the summed speed-trap speed;
//   Drift: the drift points and their medal;
//   TimeTrial: the best timed lap (its result is the lap).
// Every type also keeps its best timed lap where its clock times laps (a clock
// that counts down holds the time left, not a lap time, so those races offer
// none).
//
// Rules of use:
// - Offer only what a race that counted brought: the race end does that
//   (race/record_keeper.h). Offer keeps each part only when it beats the
//   stored one in its own order (a lower lap time, a lower place or medal
//   number, a higher score); equal is not better.
// - A stored part that is of another type, not finite, zero or negative (or a
//   place outside 1..kMostRacers, a medal outside 1..4) reads as absent, with
//   one log line per key and run; the next real result replaces it and the
//   other parts of the record are kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/core/race_enums.h"

namespace game {

// The book's entry for one track and race type.
struct RaceRecord {
  std::optional<float> bestLap;  // seconds
  std::optional<int> place;      // 1 = first; Drift: medal 1 gold .. 4 none
  std::optional<float> score;    // SpeedTrap: summed trap speed; Drift: points
  std::string setOn;             // day it last improved, "" when unknown

  bool empty() const { return !bestLap && !place && !score; }
};

// What one race that counted brought; parts the race did not have stay empty.
struct RaceResult {
  std::optional<float> lap;
  std::optional<int> place;
  std::optional<float> score;
};

class RecordBook {
 public:
  // Most racers a standings list holds: a place beyond it is damage.
  static constexpr int kMostRacers = 100;

  // The stored record of `track` (a race scene's name) in `type`.
  static RaceRecord Read(std::string_view track, RaceType type);
  // Stores every part of `result` that `type` keeps and that beats the book;
  // stamps the day when anything improved. True when anything did.
  static bool Offer(std::string_view track, RaceType type, const RaceResult& result);

  // What a type keeps (the screen shows the rest as not applicable).
  static bool KeepsPlace(RaceType type);
  static bool KeepsScore(RaceType type);

  // The day written with an improvement; the local date by default
  // ("2026-12-25"). Tests set their own.
  static std::function<std::string()> today;

  // Texts the records screen shows.
  // A place as "1st", "2nd", "3rd", "4th", "11th", "21st".
  static std::string PlaceText(int place);
  // A drift medal: "Gold", "Silver", "Bronze", "No medal".
  static std::string MedalText(int medal);
  // The best lap as the HUD writes lap times ("01:02:50"), or "-".
  static std::string LapText(const RaceRecord& record);
  // The best result in the type's own terms, or "-": "2nd", "1st  ·  312 trap speed",
  // "Gold  ·  523,400 pts", and the lap time for a time trial.
  static std::string ResultText(RaceType type, const RaceRecord& record);
};

}  // namespace game
