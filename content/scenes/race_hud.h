// The race scene's head-up display and panels, laid out for 16:9 and scaled
// by the screen's height: position and lap top left with the standings under
// them, the times top right, the speedometer bottom right, the countdown and
// messages in the centre, and the pause, fail, results, grid and replay
// panels. The bottom-left corner is left to the minimap, framed while racing.
#pragma once

namespace game {
class RaceUI;
}

namespace content {

// The minimap's corner, as fractions of the screen from the bottom left; the
// race cameras draw the minimap there.
inline constexpr float kMinimapLeft = 0.015f, kMinimapRight = 0.184f;
inline constexpr float kMinimapBottom = 0.03f, kMinimapTop = 0.33f;
// Rows of the standings, grid and results lists (the largest grid).
inline constexpr int kRacerRows = 8;

// Creates the object "RaceUI" with its canvas, every widget and the RaceUI
// component wired to them, and starts it. Objects the scenario tests reach by
// name: "RaceUI/RacePanel/Position/Rank", ".../Lap", "RaceUI/PausePanel",
// buttons "Resume", "Restart", "Exit", "NextLevel", "Home", "SkipLevel",
// "FinishedText", "Countdown", "RaceInfo".
game::RaceUI* BuildRaceHud();

}  // namespace content
