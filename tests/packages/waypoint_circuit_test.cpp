// The waypoint circuit: route points, total length and wrapping of distances,
// on straight legs and on the smoothed curve.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "packages/waypoint/waypoint_circuit.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using waypoint::WaypointCircuit;

// Checks how a closed route turns a distance into a position and direction, using a rectangle
// whose answers can be worked out by hand. MakeRectangle builds the circuit with straight or
// smoothed legs and caches its distances, and the tests then query points on, before and beyond
// the first lap.
class WaypointCircuitTest : public testsupport::EngineTest {
 protected:
  // A 100 x 50 rectangle driven anticlockwise from the origin.
  WaypointCircuit* MakeRectangle(bool smooth) {
    GameObject* go = GameObject::Create("Circuit");
    auto* circuit = go->AddComponent<WaypointCircuit>();
    circuit->smoothRoute = smooth;
    // The legs in this order are 100, 50, 100 and 50 long, the last one closing the loop, so the
    // nodes lie at 0, 100, 150 and 250.
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(100, 0, 50), Vector3(0, 0, 50)}) {
      GameObject* node = GameObject::Create("Node");
      node->transform()->SetParent(go->transform(), false);
      node->transform()->SetPosition(p);
      circuit->waypoints.push_back(node->transform());
    }
    // The distances depend on the node list and positions, so they are cached after the last node
    // is in place.
    circuit->CachePositionsAndDistances();
    return circuit;
  }
};

TEST_F(WaypointCircuitTest, StraightLegsGiveThePerimeterAndPointsAlongIt) {
  WaypointCircuit* c = MakeRectangle(false);
  EXPECT_FLOAT_EQ(c->length(), 300.0f);
  ASSERT_EQ(c->nodeDistances().size(), 4u);
  EXPECT_FLOAT_EQ(c->nodeDistances()[2], 150.0f);
  struct Case {
    float distance;
    Vector3 position;
    Vector3 direction;
  } cases[] = {{0, {0, 0, 0}, {1, 0, 0}},        {40, {40, 0, 0}, {1, 0, 0}},
               {125, {100, 0, 25}, {0, 0, 1}},   {200, {50, 0, 50}, {-1, 0, 0}},
               {275, {0, 0, 25}, {0, 0, -1}},    {340, {40, 0, 0}, {1, 0, 0}},
               {-25, {0, 0, 25}, {0, 0, -1}},    {900 + 125, {100, 0, 25}, {0, 0, 1}}};
  // Distances wrap at 300 in both directions: 340 becomes 40, -25 becomes 275, and 1025 is three
  // laps plus 125, which is 25 along the second leg.
  for (const Case& k : cases) {
    const waypoint::RoutePoint p = c->GetRoutePoint(k.distance);
    EXPECT_NEAR((p.position - k.position).magnitude(), 0.0f, 1e-3f) << k.distance;
    EXPECT_NEAR((p.direction - k.direction).magnitude(), 0.0f, 1e-3f) << k.distance;
  }
}

TEST_F(WaypointCircuitTest, TheSmoothedRoutePassesTheNodesAndWraps) {
  WaypointCircuit* c = MakeRectangle(true);
  const float length = c->length();
  EXPECT_GT(length, 300.0f) << "the curve swings out between the corners";
  EXPECT_LT(length, 330.0f);
  for (size_t i = 0; i < 4; ++i) {
    const Vector3 node = c->waypoints[i]->position();
    EXPECT_NEAR((c->GetRoutePosition(c->nodeDistances()[i]) - node).magnitude(), 0.0f, 1e-3f);
  }
  // The samples start before zero and run to almost two laps, so wrapping is tested from both
  // sides.
  for (float d = -50.0f; d < 2.0f * length; d += 7.3f) {
    const waypoint::RoutePoint p = c->GetRoutePoint(d);
    EXPECT_NEAR(p.direction.magnitude(), 1.0f, 1e-4f);
    const waypoint::RoutePoint wrapped = c->GetRoutePoint(d + length);
    EXPECT_NEAR((wrapped.position - p.position).magnitude(), 0.0f, 1e-2f) << d;
    // Consecutive points are about as far apart as their distances.
    const Vector3 ahead = c->GetRoutePosition(d + 1.0f);
    // The straight gap between two points one unit apart on the route may differ from 1 by at most
    // 5 percent.
    EXPECT_NEAR((ahead - p.position).magnitude(), 1.0f, 0.05f) << d;
  }
}

TEST_F(WaypointCircuitTest, FewerThanTwoNodesHaveNoLength) {
  GameObject* go = GameObject::Create("Circuit");
  auto* c = go->AddComponent<WaypointCircuit>();
  EXPECT_FLOAT_EQ(c->length(), 0.0f);
  EXPECT_TRUE(c->GetRoutePosition(10) == Vector3::zero);
  GameObject* node = GameObject::Create("Node");
  node->transform()->SetPosition({5, 0, 5});
  // The node is added without a call to CachePositionsAndDistances, so the queries below have to
  // notice the change themselves.
  c->waypoints.push_back(node->transform());
  EXPECT_FLOAT_EQ(c->length(), 0.0f);
  EXPECT_TRUE(c->GetRoutePosition(10) == Vector3(5, 0, 5)) << "the list change is picked up";
}

}  // namespace
