// TimeTrialConfig: the run-up of a time trial. The player's vehicle starts
// behind the start line with the race not yet started; it rolls to the line
// (driven by the computer when the race manager's `timeTrialAutoDrive` is
// set, otherwise by the player), and crossing the line starts the clocks, the
// race and the lap ghost's recording. The run-up is never timed and never
// counts as a lap.
//
// Lifecycle: added to the player's vehicle when a time trial spawns it.
// Start switches the race to Racing, shows the player camera and lets the
// vehicle move; the first finish-line crossing starts the timed run; one
// second later the countdown line is cleared and the component removes
// itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
}

namespace game {

class TimeTrialConfig : public engine::Behaviour {
 public:
  TimeTrialConfig() = default;
  TimeTrialConfig(const TimeTrialConfig&) = default;

  // The timed run has begun (the line was crossed).
  bool started() const { return runningRoutine; }

 protected:
  void Start() override;
  // A collider tagged "FinishLine" or "Finish": the timed run starts (once).
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine StartTimedRun();

  // The start routine has begun.
  bool runningRoutine = false;
};

// Lets the race manager add a TimeTrialConfig to the player's vehicle.
void InstallTimeTrialConfig();

}  // namespace game
