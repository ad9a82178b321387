// One finger on the screen as the game sees it during a frame.
#pragma once

#include "engine/core/vector.h"

namespace engine {

// Life of a touch across frames: Began in the first frame it is seen, then
// Moved (position changed since the previous frame) or Stationary, then Ended
// (lifted) or Canceled (taken away by the system) for exactly one frame, after
// which it is gone. A touch that begins and ends between two frames reads
// Began in the first frame and Ended in the next.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  // Stable for the life of the touch; the backend may reuse it afterwards.
  int fingerId = 0;
  // Pixels, origin at the bottom-left corner of the screen.
  Vector2 position{};
  // Pixels moved since the previous frame (zero in the Began frame).
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
  // 1 for a single tap; 2, 3, ... when it began within kMultiTapSeconds and
  // kMultiTapPixels of where the previous touch ended.
  int tapCount = 1;
};

inline constexpr float kMultiTapSeconds = 0.3f;
inline constexpr float kMultiTapPixels = 50.0f;

}  // namespace engine
