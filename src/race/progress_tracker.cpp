// ProgressTracker: the progress marker and the racer's distance and completion
// along the circuit.
#include "src/race/progress_tracker.h"

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/race/race_manager.h"
#include "src/race/statistics.h"

namespace game {

namespace {
// How far the progress point may run ahead of the vehicle before it is pulled back.
constexpr float kBehindTolerance = 5.0f;
}  // namespace

void ProgressTracker::Awake() {
  target = engine::GameObject::Create("pt");
  circuit = engine::FindObjectOfType<waypoint::WaypointCircuit>();
  _statistics = GetComponent<Statistics>();
  // Statistics holds the same marker object, so the pose Update gives the marker is what its
  // readers see.
  if (_statistics) _statistics->target = target;
}

void ProgressTracker::Start() {
  if (target && _statistics)
    target->name = _statistics->racerDetails.racerName + " Progress Tracker";
}

float ProgressTracker::routeLength() const {
  waypoint::WaypointCircuit* route = circuit.get();
  return route ? route->length() : 0.0f;
}

void ProgressTracker::OnDestroy() {
  if (target) engine::Destroy(target.get());
}

void ProgressTracker::Update() {
  RaceManager* race = RaceManager::instance.get();
  waypoint::WaypointCircuit* route = circuit.get();
  if (!race || !route) return;

  const float dt = engine::Time::deltaTime();
  const engine::Vector3 position = transform()->position();
  // The step time is also the blend weight, so the speed follows jumps gradually. A frame of zero
  // length is left out, as it would divide by zero.
  if (dt > 0.0f)
    speed = engine::Mathf::Lerp(speed, (lastPosition - position).magnitude() / dt, dt);

  if (engine::GameObject* marker = target.get()) {
    // At a speed of 30 the marker sits 20 + 0.1 * 30 = 23 ahead of the credited distance, but
    // faces the way the route runs 20 + 0.5 * 30 = 35 ahead.
    const RoutePoint ahead = route->GetRoutePoint(progressDistance + lookAheadForTargetOffset +
                                                  lookAheadForTargetFactor * speed);
    const RoutePoint heading = route->GetRoutePoint(progressDistance + lookAheadForSpeedOffset +
                                                    lookAheadForSpeedFactor * speed);
    marker->transform()->SetPositionAndRotation(
        ahead.position, engine::Quaternion::LookRotation(heading.direction, engine::Vector3::up));
  }

  _progressPoint = route->GetRoutePoint(progressDistance);
  const engine::Vector3 delta = _progressPoint.position - position;
  // Negative once the vehicle has passed the point: 4 past it adds 2 to the distance. A point 6
  // ahead takes 3 off, and one 0 to 5 ahead changes nothing, which keeps the distance from
  // flickering.
  const float along = engine::Vector3::Dot(delta, _progressPoint.direction);
  if (along < 0.0f)
    progressDistance += delta.magnitude() * 0.5f;
  else if (along > kBehindTolerance)
    progressDistance -= delta.magnitude() * 0.5f;
  lastPosition = position;

  const Statistics* stats = _statistics.get();
  // A finished racer shows 100 whatever its distance, while a knocked-out one keeps the share it
  // had reached.
  if (stats && stats->finishedRace) {
    raceCompletion = 100.0f;
  } else if (!(stats && stats->knockedOut)) {
    const float raceLength = route->length() * float(race->totalLaps);
    if (raceLength > 0.0f) raceCompletion = progressDistance / raceLength * 100.0f;
  }
  // Two decimals are kept by rounding in hundredths: 33.337 becomes 3334, then 33.34.
  raceCompletion = engine::Mathf::Round(raceCompletion * 100.0f) / 100.0f;
}

}  // namespace game
