// The cinematic camera: the closest trackside point (the earlier one on a
// tie), looking at the player, zooming by distance.
#include "tests/src/cameras/camera_fixture.h"

namespace {

using cameratest::CameraTest;
using engine::Vector3;

class CinematicCameraTest : public CameraTest {
 protected:
  // Camera points under one parent, in this order.
  void BuildWithPoints(std::vector<Vector3> points) {
    Build({}, [this, points] {
      engine::GameObject* parent = engine::GameObject::Create("CameraPoints");
      parent->transform()->SetPosition({0, 0, 500});  // never a point itself
      for (size_t i = 0; i < points.size(); ++i) {
        engine::GameObject* p = engine::GameObject::Create("CameraPoint " + std::to_string(i + 1));
        p->transform()->SetParent(parent->transform(), false);
        p->transform()->SetPosition(points[i]);
      }
      cut->CameraPositionsParent = parent->transform();
    });
  }
};

TEST_F(CinematicCameraTest, StandsAtTheClosestPointTheEarlierOnATieAndLooksAtThePlayer) {
  // The car at the origin: points 2 and 3 are equally close.
  BuildWithPoints({{0, 5, 40}, {12, 5, 0}, {-12, 5, 0}, {0, 5, -30}});
  Frames(2);
  ASSERT_EQ(cut->cameraPositions.size(), 4u);
  ASSERT_NE(cut->currentPosition(), nullptr);
  EXPECT_EQ(cut->currentPosition()->gameObject()->name, "CameraPoint 2");
  EXPECT_EQ(cinematic->transform()->position(), Vector3(12, 5, 0));
  const Vector3 toCar = (car->transform()->position() - cinematic->transform()->position()).normalized();
  EXPECT_GT(Vector3::Dot(cinematic->transform()->forward(), toCar), 0.9999f);

  // The car drives towards the last point: the camera cuts there.
  car->transform()->SetPosition({0, 0, -25});
  Frames(1);
  EXPECT_EQ(cut->currentPosition()->gameObject()->name, "CameraPoint 4");
}

TEST_F(CinematicCameraTest, ZoomsInOnANearCarLessOnAFarOne) {
  struct Case {
    float distance, fov;
  };
  for (const Case c : {Case{5, 30}, Case{30, 30}, Case{60, 45}, Case{120, 52.5f}, Case{1e5f, 59.99f}})
    EXPECT_NEAR(game::CinematicCamera::ZoomFor(c.distance), c.fov, 0.01f) << c.distance;

  BuildWithPoints({{0, 0, 60}});
  cinematic->fieldOfView = 60.0f;
  Frames(2);
  // Each frame the lens moves towards its aim by the frame's real time.
  const float before = cinematic->fieldOfView;
  Frames(1, 0.1);
  EXPECT_NEAR(cinematic->fieldOfView, before + (45.0f - before) * 0.1f, 1e-3f);
  Frames(200, 0.05);
  EXPECT_NEAR(cinematic->fieldOfView, 45.0f, 0.05f);
}

TEST_F(CinematicCameraTest, WithoutAPlayerOrPointsItStaysWhereItIs) {
  BuildWithPoints({});
  cinematic->transform()->SetPosition({1, 2, 3});
  Frames(3);
  EXPECT_EQ(cinematic->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
