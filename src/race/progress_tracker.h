// ProgressTracker: how far along the circuit a racer has come (distance and
// completion percentage), and the racer's progress marker, an empty object
// running ahead of the vehicle that statistics and the AI driver steer by.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"
#include "packages/waypoint/waypoint_circuit.h"

namespace engine {
class GameObject;
}

namespace game {

class Statistics;

// A point of the route: where it is and the unit direction of travel there.
using RoutePoint = waypoint::RoutePoint;

class ProgressTracker : public engine::Behaviour {
 public:
  ProgressTracker() = default;
  ProgressTracker(const ProgressTracker&) = default;

  // The progress marker ("pt", renamed "<racer name> Progress Tracker" at start).
  engine::Ref<engine::GameObject> target;
  // Distance along the route credited to the racer; not wrapped.
  float progressDistance = 0.0f;
  // Share of the race done, percent with two decimals; 100 once finished.
  float raceCompletion = 0.0f;

  // The route point at `progressDistance` as of the last update.
  const RoutePoint& progressPoint() const { return _progressPoint; }
  // The smoothed speed, distance per second (probes and tests).
  float smoothedSpeed() const { return speed; }
  // One lap of the route in metres; 0 when the scene has no route, so that no
  // progress can be measured.
  float routeLength() const;

 protected:
  // Creates the marker, finds the route and the racer's statistics.
  void Awake() override;
  void Start() override;
  void Update() override;
  // Destroys the marker.
  void OnDestroy() override;

 private:
  // The scene's route.
  engine::Ref<waypoint::WaypointCircuit> circuit;
  float lookAheadForTargetOffset = 20.0f;
  float lookAheadForTargetFactor = 0.1f;
  float lookAheadForSpeedOffset = 20.0f;
  float lookAheadForSpeedFactor = 0.5f;
  engine::Ref<Statistics> _statistics;
  engine::Vector3 lastPosition;
  float speed = 0.0f;
  RoutePoint _progressPoint;
};

}  // namespace game
