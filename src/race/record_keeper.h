// RecordKeeper: hands the player's race to the record book (menus/race_records.h)
// when it counts, in the race type's own terms. The race manager and the
// racer's statistics call it at the moments a result is settled:
// - the player finishes (EndRace): the place (Drift: the medal of the final
//   points), the best lap where the clock times laps, the speed-trap sum or
//   the drift points;
// - the player is knocked out where the type ranks it (LapKnockout,
//   Elimination): the place the player went out in; a timed-out checkpoint
//   race has no place and writes nothing;
// - a time trial, which never ends by itself, offers each lap as it closes.
// A race left from the pause panel reaches none of these and writes nothing.
#pragma once

namespace game {

class RaceManager;
class Statistics;

namespace RecordKeeper {

// The player's race ended finished, with the position the race paid for.
void PlayerFinished(const RaceManager& race, const Statistics& player, int rank);
// The player was knocked out of the race.
void PlayerKnockedOut(const RaceManager& race, const Statistics& player);
// The player closed a lap (its clock is the racer's previous-lap clock).
void PlayerLapClosed(const RaceManager& race, const Statistics& player);

}  // namespace RecordKeeper
}  // namespace game
