// Scenario steps of the race: probes of the race's state and of each racer's
// record, and actions that drive the player's car directly or hand it to the
// AI driver and back.
#include "app/race_steps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "packages/screen_filters/radial_blur.h"
#include "src/cameras/blur_manager.h"
#include "src/control/opponent_control.h"
#include "src/core/race_enums.h"
#include "src/race/progress_tracker.h"
#include "src/race/race_hooks.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/rank_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"

namespace app {
namespace {

using Json = Scenario::Json;

Json RacerJson(const game::Statistics& s) {
  Json out;
  out["name"] = s.racerDetails.racerName;
  out["vehicle"] = s.racerDetails.vehicleName;
  out["player"] = s.IsPlayer();
  out["rank"] = s.rank;
  out["lap"] = s.lap;
  out["checkpoint"] = s.checkpoint;
  out["currentLapTime"] = s.currentLapTime;
  out["prevLapTime"] = s.prevLapTime;
  out["bestLapTime"] = s.bestLapTime;
  out["totalRaceTime"] = s.totalRaceTime;
  out["finished"] = s.finishedRace;
  out["knockedOut"] = s.knockedOut;
  out["wrongWay"] = s.goingWrongway;
  out["speedRecord"] = s.speedRecord;
  const auto* progress = s.GetComponent<game::ProgressTracker>();
  // Below zero behind the line on the grid; reads as 0, as the results do.
  out["completion"] = progress ? std::max(0.0f, progress->raceCompletion) : 0.0f;
  const game::VehicleController controller = game::VehicleController::Find(s.gameObject());
  out["speed"] = controller.currentSpeed();
  out["speedUnit"] = std::string(controller.speedUnitName());
  const auto* driver = s.GetComponent<game::OpponentControl>();
  out["ai"] = driver && driver->enabled();
  const engine::Vector3 p = s.transform()->position();
  out["position"] = Json::array({p.x, p.y, p.z});
  return out;
}

// The racer a step names: "racer" is "player" (the default), a racer's name,
// or "position" its place in the standings (1 = leading).
game::Statistics* NamedRacer(const Json& step) {
  if (step.contains("position")) {
    const int wanted = step["position"].get<int>();
    for (game::Statistics* s : game::AllRacers())
      if (s->rank == wanted) return s;
    return nullptr;
  }
  const std::string who = step.value("racer", std::string("player"));
  if (who == "player") return game::PlayerRacer();
  for (game::Statistics* s : game::AllRacers())
    if (s->racerDetails.racerName == who) return s;
  return nullptr;
}

std::string CheckRacer(const Json& step) {
  if (step.contains("racer") && (!step["racer"].is_string() || step["racer"].get<std::string>().empty()))
    return "\"racer\" is \"player\" or a racer's name";
  if (step.contains("position") && (!step["position"].is_number_integer() || step["position"].get<int>() < 1))
    return "\"position\" is a place in the standings, 1 or more";
  return {};
}

// The countdown number on the screen: none in the silent second before the
// first number (the count starts one above it), none after "GO".
int ShownCountdown(const game::RaceManager& race) {
  const int n = race.countdownNumber();
  return race.countdownRunning() && n >= 1 && n <= race.countdownFrom ? n : 0;
}

}  // namespace

void RegisterRaceSteps(Scenario& s) {
  s.RegisterProbe("race", {nullptr, [](const Json&) {
                             game::RaceManager* race = game::RaceManager::instance.get();
                             if (!race) return Json{{"found", false}};
                             Json out{{"found", true}};
                             out["raceType"] = std::string(game::RaceTypeName(race->_raceType));
                             out["state"] = std::string(game::RaceStateName(race->_raceState));
                             out["started"] = race->raceStarted;
                             out["completed"] = race->raceCompleted;
                             out["totalLaps"] = race->totalLaps;
                             out["totalRacers"] = race->totalRacers;
                             out["countdown"] = ShownCountdown(*race);
                             out["eliminationCounter"] = race->eliminationCounter;
                             if (game::RankManager* ranks = game::RankManager::instance.get())
                               out["currentRacers"] = ranks->currentRacers;
                             return out;
                           }});
  s.RegisterProbe("racer", {CheckRacer, [](const Json& step) {
                              game::Statistics* racer = NamedRacer(step);
                              if (!racer) return Json{{"found", false}};
                              Json out = RacerJson(*racer);
                              out["found"] = true;
                              return out;
                            }});
  s.RegisterProbe("racers", {nullptr, [](const Json&) {
                               Json list = Json::array();
                               for (game::Statistics* racer : game::AllRacers()) list.push_back(RacerJson(*racer));
                               return Json{{"racers", list}};
                             }});

  // Writes the player's controller inputs; the player's own input is switched
  // off so that they stay until the next "drive" (with the AI off too).
  s.RegisterAction("drive", {[](const Json& step) -> std::string {
                               for (const char* f : {"throttle", "brake", "steer", "handbrake"})
                                 if (step.contains(f) && !step[f].is_number())
                                   return std::string("\"") + f + "\" must be a number";
                               return {};
                             },
                             [](const Json& step) {
                               game::Statistics* player = game::PlayerRacer();
                               if (!player) return;
                               if (auto* input = game::AsBehaviour(
                                       game::FindHookOn<game::PlayerDriver>(player->gameObject())))
                                 input->SetEnabled(false);
                               game::VehicleController c = game::VehicleController::Find(player->gameObject());
                               // A second-package car drives from written inputs only while AI-driven.
                               c.SetAiDriven(true);
                               c.SetInputs(step.value("throttle", 0.0f), step.value("brake", 0.0f),
                                           step.value("steer", 0.0f), step.value("handbrake", 0.0f));
                             }});
  // Hands the player's car to the AI driver ("on": true) or back to the player.
  s.RegisterAction("autodrive", {[](const Json& step) -> std::string {
                                   if (!step.contains("on") || !step["on"].is_boolean())
                                     return "needs \"on\" (true or false)";
                                   return {};
                                 },
                                 [](const Json& step) {
                                   game::Statistics* player = game::PlayerRacer();
                                   if (!player) return;
                                   if (step["on"].get<bool>())
                                     player->AIMode();
                                   else
                                     player->PlayerMode();
                                 }});
  // Switches the boost's radial blur on the player camera on ("on": true) or
  // off, whatever the boost does, so that a run can be timed with it shown.
  s.RegisterAction("blur", {[](const Json& step) -> std::string {
                              if (!step.contains("on") || !step["on"].is_boolean())
                                return "needs \"on\" (true or false)";
                              return {};
                            },
                            [](const Json& step) {
                              game::BlurManager* boost = game::BlurManager::instance.get();
                              if (!boost || !boost->camera) return;
                              if (auto* blur = boost->camera->GetComponent<screenfilters::RadialBlur>())
                                blur->SetEnabled(step["on"].get<bool>());
                            }});
}

}  // namespace app
