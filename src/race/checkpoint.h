// Checkpoint triggers on the track (time bonuses and speed traps) and the
// marker on their parent.
#pragma once

#include "engine/core/component.h"

namespace game {

// On each checkpoint trigger under the race manager's `checkpointContainer`.
class Checkpoint : public engine::Behaviour {
 public:
  enum class CheckpointType { Speedtrap = 0, TimeCheckpoint = 1 };

  // What the checkpoint does: measure speed, or add time to the clock.
  CheckpointType checkpointType = CheckpointType::Speedtrap;
  // Seconds a time checkpoint adds to the racer's clock.
  float timeToAdd = 10.0f;
};

// Marks the parent of the checkpoints; no fields.
class CheckpointContainer : public engine::Behaviour {};

}  // namespace game
