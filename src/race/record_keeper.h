// RecordKeeper: hands the player's race to the record book (menus/race_records.h)
// when it counts, in the race type's own terms. The race calls it at the
// moments a result is settled:
// - the player finishes: the place the race pays for (Drift: the medal of the
//   points), the best lap where the clock times laps, the speed-trap sum or
//   the drift points;
// - a drift event's scorer has banked the drift that ran over the line (a
//   frame after the finish): the final points and their medal;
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

// The player finished in position `rank` (the one the race pays for).
void PlayerFinished(const RaceManager& race, const Statistics& player, int rank);
// A drift event's points are final for the finished `player`.
void FinalDriftPoints(const Statistics& player);
// The player was knocked out of the race.
void PlayerKnockedOut(const RaceManager& race, const Statistics& player);
// The player closed a lap (its clock is the racer's previous-lap clock).
void PlayerLapClosed(const RaceManager& race, const Statistics& player);

}  // namespace RecordKeeper
}  // namespace game
