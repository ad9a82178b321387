// The race tests' small world with the real replay manager on the race
// manager's object, and racers driven step by step with inputs that tell the
// steps apart: racer i at step n steers i + n / 1000.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "src/replay/replay_manager.h"
#include "tests/src/race/race_fixture.h"

namespace replaytest {

class ReplayTest : public racetest::RaceTest {
 protected:
  ~ReplayTest() override { engine::Time::SetTimeScale(1.0f); }

  // The steer that marks racer `index` at recorded step `step`.
  static float Mark(int index, int step) { return float(index) + 0.001f * float(step); }
  // The step a racer's steer marks (-1 when it marks none).
  static int StepOf(int index, float steer) {
    const float step = (steer - float(index)) * 1000.0f;
    return step < -0.5f ? -1 : int(std::lround(step));
  }

  // A race with the replay manager, released at once (`release`) rather
  // than by a countdown.
  void LoadRace(racetest::TrackOptions o = {}, bool release = true) {
    auto configure = o.configure;
    o.configure = [configure](game::RaceManager& r) {
      r.gameObject()->AddComponent<game::ReplayManager>();
      r.showStartingGrid = true;
      if (configure) configure(r);
    };
    LoadTrack(o);
    if (release) race()->StartRace();
  }

  game::ReplayManager* manager() const { return game::ReplayManager::instance.get(); }

  racetest::TestCar* CarOf(game::Statistics* racer) const {
    return racer->GetComponent<racetest::TestCar>();
  }

  // The racers in the replay's order.
  std::vector<game::Statistics*> Recorded() const {
    std::vector<game::Statistics*> out;
    for (const auto& record : manager()->racers)
      out.push_back(record.racer ? record.racer->GetComponent<game::Statistics>() : nullptr);
    return out;
  }

  // Records `steps` physics steps, each racer placed and steered by its mark.
  void RecordSteps(int steps) {
    const std::vector<game::Statistics*> racers = Recorded();
    for (int n = 0; n < steps; ++n) {
      for (std::size_t i = 0; i < racers.size(); ++i) {
        racetest::TestCar* car = CarOf(racers[i]);
        if (!car) continue;
        car->inputs = {0.25f, 0.5f, Mark(int(i), recorded_), 0.75f};
        racers[i]->transform()->SetPosition({float(i) * 10.0f, 0.0f, float(recorded_)});
      }
      RunFrames(1);
      ++recorded_;
    }
  }

  // The recorded step the racer at `index` was last put into, by its inputs.
  int ShownStep(int index = 0) const {
    return StepOf(index, CarOf(Recorded()[std::size_t(index)])->inputs.steer);
  }

  // Records `steps`, ends the player's race and views the replay.
  void RecordAndView(int steps) {
    RecordSteps(steps);
    race()->EndRace(1);
    manager()->ViewReplay();
  }

  int recorded_ = 0;
};

}  // namespace replaytest
