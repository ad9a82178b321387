// WaypointCircuit: a closed, smoothed route through an ordered list of nodes.
// Distances are measured along the smoothed route from the first node; any
// distance (negative, or past the length) wraps around the circuit.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"

namespace engine {
class Transform;
}

namespace waypoint {

// A point on the route and the unit direction of travel there.
struct RoutePoint {
  engine::Vector3 position;
  engine::Vector3 direction = engine::Vector3::forward;
};

class WaypointCircuit : public engine::Behaviour {
 public:
  // The route's nodes in driving order; the route closes from the last to the first.
  std::vector<engine::Ref<engine::Transform>> waypoints;
  // Curve through the nodes (centripetal Catmull-Rom) rather than straight legs.
  bool smoothRoute = true;
  // Curve samples per leg when smoothing.
  int samplesPerLeg = 12;

  // Re-reads the nodes' positions and measures the route. Runs at Awake and
  // whenever the node list's size changes; call it after moving nodes.
  void CachePositionsAndDistances();

  // Total length of the closed route, metres; 0 with fewer than two nodes.
  float length();
  // The route point `distance` metres along the route (wrapped).
  RoutePoint GetRoutePoint(float distance);
  engine::Vector3 GetRoutePosition(float distance) { return GetRoutePoint(distance).position; }
  // Distance along the route at each node (the first is 0), as last measured.
  const std::vector<float>& nodeDistances();
  // Distance of the route point nearest to `position` (coarse: nearest sample).
  float GetNearestDistance(const engine::Vector3& position);

 protected:
  void Awake() override { CachePositionsAndDistances(); }

 private:
  void EnsureMeasured();
  std::vector<engine::Vector3> points_;     // sampled route, closed (last joins first)
  std::vector<float> distances_;            // distance at each sample
  std::vector<float> nodeDistances_;
  size_t measuredNodes_ = 0;
  bool smoothed_ = false;
  float length_ = 0.0f;
};

}  // namespace waypoint
