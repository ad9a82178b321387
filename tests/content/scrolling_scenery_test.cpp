// Scenery that moves in the race scenes: the docks' water drifting by and
// the running sign under every start gantry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/tracks/track_catalog.h"
#include "content/tracks/wet_surfaces.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "src/cameras/camera_manager.h"
#include "src/cameras/move_texture.h"
#include "src/cameras/reflection.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

using ScrollingSceneryTest = testsupport::RaceSceneFixture;

// Metres of the surface that one picture covers along its width and its
// height, from two corners of the mesh that differ in one coordinate only.
Vector2 MetresPerPicture(const engine::Mesh& mesh) {
  Vector2 metres(0, 0);
  const auto& p = mesh.vertices();
  const auto& uv = mesh.uv();
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) {
      const Vector2 d(uv[j].x - uv[i].x, uv[j].y - uv[i].y);
      const float length = (p[j] - p[i]).magnitude();
      if (std::abs(d.y) < 1e-6f && std::abs(d.x) > 1e-3f) metres.x = length / std::abs(d.x);
      if (std::abs(d.x) < 1e-6f && std::abs(d.y) > 1e-3f) metres.y = length / std::abs(d.y);
    }
  return metres;
}

// The scrolling texture on `o`, checked to repeat, and how far it moves.
Vector2 DriftOf(GameObject* o, const game::MoveTexture& scroll) {
  auto* renderer = o->GetComponent<engine::MeshRenderer>();
  EXPECT_NE(renderer, nullptr);
  if (!renderer) return {};
  const auto texture = renderer->sharedMaterial()->mainTexture();
  EXPECT_NE(texture, nullptr);
  if (texture) EXPECT_EQ(texture->wrapMode, engine::TextureWrapMode::Repeat) << "it must wrap round as it runs";
  const Vector2 metres = MetresPerPicture(*o->GetComponent<engine::MeshFilter>()->sharedMesh);
  return {scroll.scrollX * metres.x, scroll.scrollY * metres.y};
}

TEST_F(ScrollingSceneryTest, TheDocksWaterDriftsLikeAGentleCurrentAndStillMirrors) {
  ASSERT_TRUE(runtime.LoadSceneNow("DocksideDrift"));
  RunFrames(2);
  for (const char* name : {content::kFordName, "Harbour"}) {
    SCOPED_TRACE(name);
    GameObject* water = GameObject::Find(name);
    ASSERT_NE(water, nullptr);
    auto* scroll = water->GetComponent<game::MoveTexture>();
    ASSERT_NE(scroll, nullptr);
    // Metres a second: a stream's pace, not the default that races past.
    const Vector2 drift = DriftOf(water, *scroll);
    const float pace = std::hypot(drift.x, drift.y);
    EXPECT_GT(pace, 0.1f);
    EXPECT_LT(pace, 1.0f);
    EXPECT_LT(std::abs(drift.y), std::abs(drift.x)) << "it flows one way, wandering a little";
    EXPECT_NE(water->GetComponent<game::Reflection>(), nullptr);
    EXPECT_TRUE(water->GetComponent<engine::MeshRenderer>()->sharedMaterial()->HasProperty("_ReflectionTex"));
  }
  // The ford's stream crosses the road rather than running along it.
  GameObject* ford = GameObject::Find(content::kFordName);
  const Vector3 flow = ford->transform()->TransformDirection(Vector3::right);
  const Vector3 road = ford->transform()->forward();
  EXPECT_LT(std::abs(Vector3::Dot(flow, road)), 0.1f);
}

TEST_F(ScrollingSceneryTest, EveryStartGantryHasARunningSignFacingTheGrid) {
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    ASSERT_TRUE(runtime.LoadSceneNow(track.scene));
    // The countdown has begun: the chase camera behind the player's car on the grid.
    RunFrames(90, 1.0 / 60.0);
    GameObject* sign = GameObject::Find("RunningSign");
    ASSERT_NE(sign, nullptr);
    auto* scroll = sign->GetComponent<game::MoveTexture>();
    ASSERT_NE(scroll, nullptr);
    const Vector2 drift = DriftOf(sign, *scroll);
    EXPECT_GT(drift.x, 0.3f) << "it runs";
    EXPECT_LT(drift.x, 2.5f) << "slowly enough to read";
    EXPECT_EQ(drift.y, 0.0f);
    EXPECT_GT(sign->GetComponent<engine::MeshRenderer>()->material()->mainTextureOffset().x, 0.0f)
        << "it has moved since the scene started";

    engine::Camera* camera = game::CameraManager::instance->playerCamera.get();
    ASSERT_TRUE(camera && camera->enabled());
    const Vector3 centre = sign->GetComponent<engine::MeshRenderer>()->bounds().center;
    const Vector3 seen = camera->WorldToViewportPoint(centre);
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_GT(seen.x, 0.1f);
    EXPECT_LT(seen.x, 0.9f);
    EXPECT_GT(seen.y, 0.5f) << "high over the road";
    EXPECT_LT(seen.y, 1.0f);
    const engine::Mesh& mesh = *sign->GetComponent<engine::MeshFilter>()->sharedMesh;
    const Vector3 facing = sign->transform()->TransformDirection(mesh.normals().front());
    EXPECT_LT(Vector3::Dot(facing, centre - camera->transform()->position()), 0.0f) << "its face turned to the grid";
  }
}

}  // namespace
