// The tracks' reflective surfaces in their race scenes: flat mirrors on the
// water layer that only the race's own cameras draw, puddles on the road, and
// the docks' ford, which the cars drive through on water.
#include "content/tracks/wet_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/tracks/track_catalog.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/cameras/camera_manager.h"
#include "src/cameras/reflection.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

using WetSurfacesTest = testsupport::RaceSceneFixture;

const content::TrackDefinition* TrackNamed(const std::string& scene) {
  for (const content::TrackDefinition& t : content::Tracks())
    if (t.scene == scene) return &t;
  return nullptr;
}

TEST_F(WetSurfacesTest, EveryReflectiveSurfaceIsAFlatMirrorOnTheWaterLayerThatOnlyTheRaceViewDraws) {
  int tracksWithSurfaces = 0;
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    ASSERT_TRUE(runtime.LoadSceneNow(track.scene));
    const auto mirrors = engine::FindObjectsOfType<game::Reflection>();
    const content::WetSurfacePlan plan = content::WetSurfacesOf(track);
    EXPECT_EQ(mirrors.size(), plan.wetPatches.size() + (plan.ford >= 0 ? 1 : 0) + (plan.harbour ? 1 : 0));
    if (!mirrors.empty()) ++tracksWithSurfaces;
    const std::uint32_t water = 1u << unsigned(content::kWaterLayer);
    for (game::Reflection* mirror : mirrors) {
      SCOPED_TRACE(mirror->gameObject()->name);
      EXPECT_EQ(mirror->gameObject()->layer(), content::kWaterLayer);
      EXPECT_NEAR(Vector3::Dot(mirror->transform()->up(), Vector3::up), 1.0f, 1e-5f);
      EXPECT_EQ(mirror->reflectionQuality, game::Reflection::ReflectionQuality::Low);
      // Still some way ahead, a surface draws a fresh picture every second frame.
      EXPECT_GT(mirror->halfRateScreenShare, mirror->minScreenShare);
      // Neither the minimap's stand-ins nor the interface are worth mirroring.
      EXPECT_EQ(mirror->m_ReflectLayers & (1u << unsigned(content::MinimapLayer())), 0u);
      EXPECT_EQ(mirror->m_ReflectLayers & engine::LayerMask::GetMask({"UI"}), 0u);
      // The cars go over every surface but the open water, which mirrors the sky.
      if (mirror->gameObject()->name != "Harbour")
        EXPECT_NE(mirror->m_ReflectLayers & engine::LayerMask::GetMask({"Default"}), 0u);
      EXPECT_EQ(mirror->m_ReflectLayers & engine::LayerMask::GetMask({"Scenery"}), 0u);
      // The mirror lies in its surface: every point drawn is on the plane.
      auto* surface = mirror->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(surface, nullptr);
      EXPECT_LT(surface->bounds().size().y, 1e-3f);
      EXPECT_NEAR(surface->bounds().center.y, mirror->transform()->position().y, 1e-3f);
      EXPECT_TRUE(surface->sharedMaterial()->HasProperty("_ReflectionTex"));
    }
    // The race view draws the water; the minimap leaves it out, so it never
    // makes reflections of its own.
    game::CameraManager* cameras = game::CameraManager::instance.get();
    ASSERT_TRUE(cameras && cameras->playerCamera && cameras->minimapCamera);
    EXPECT_NE(cameras->playerCamera->cullingMask & water, 0u);
    EXPECT_EQ(cameras->minimapCamera->cullingMask & water, 0u);
  }
  EXPECT_GE(tracksWithSurfaces, 2);
}

TEST_F(WetSurfacesTest, PuddlesLieOnTheRoadJustOverThePaint) {
  const content::TrackDefinition* track = TrackNamed("HarbourOval");
  ASSERT_NE(track, nullptr);
  ASSERT_TRUE(runtime.LoadSceneNow(track->scene));
  const content::TrackLayout& layout = content::SharedTrackLayout(*track);
  int patches = 0;
  for (game::Reflection* mirror : engine::FindObjectsOfType<game::Reflection>()) {
    if (mirror->gameObject()->name.rfind("WetPatch", 0) != 0) continue;
    ++patches;
    const engine::Bounds b = mirror->GetComponent<engine::MeshRenderer>()->bounds();
    // Over the road, within its width of the centre line.
    float nearest = 1e9f;
    for (float d = 0; d < layout.length(); d += 1.0f) {
      Vector3 gap = layout.SampleAt(d).position - b.center;
      gap.y = 0;
      nearest = std::min(nearest, gap.magnitude());
    }
    EXPECT_LT(nearest, track->width * 0.5f);
    EXPECT_GT(b.center.y - layout.SampleAt(0).position.y, 0.015f);  // the paint's lift
    EXPECT_LT(b.center.y - layout.SampleAt(0).position.y, 0.05f);
  }
  EXPECT_EQ(patches, int(content::WetSurfacesOf(*track).wetPatches.size()));
}

TEST_F(WetSurfacesTest, TheDocksFordIsWaterTheCarsDriveThrough) {
  const content::TrackDefinition* track = TrackNamed("DocksideDrift");
  ASSERT_NE(track, nullptr);
  ASSERT_TRUE(runtime.LoadSceneNow(track->scene));
  RunFrames(2);
  GameObject* ford = GameObject::Find(content::kFordName);
  ASSERT_NE(ford, nullptr);
  EXPECT_EQ(ford->layer(), content::kWaterLayer);
  EXPECT_NE(ford->GetComponent<game::Reflection>(), nullptr);

  const content::TrackLayout& layout = content::SharedTrackLayout(*track);
  const float at = content::WetSurfacesOf(*track).ford;
  const content::TrackSample middle = layout.SampleAt(at);
  struct Case {
    float along, across;
    const char* material;
  } cases[] = {{0, 0, content::kWaterMaterialName},
               {5, track->width * 0.4f, content::kWaterMaterialName},
               {-5, -track->width * 0.4f, content::kWaterMaterialName},
               {20, 0, track->roadSurface.c_str()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.along);
    const content::TrackSample s = layout.SampleAt(at + c.along);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(s.position + s.right * c.across + Vector3::up * 2.0f, Vector3::down, hit, 5.0f));
    ASSERT_TRUE(hit.collider && hit.collider->sharedMaterial());
    EXPECT_EQ(hit.collider->sharedMaterial()->name, c.material);
    // Wheels roll barely over the road, under the water's surface.
    EXPECT_NEAR(hit.point.y, s.position.y, 0.02f);
    EXPECT_LT(hit.point.y, ford->transform()->position().y);
  }
  EXPECT_GT(ford->transform()->position().y - middle.position.y, 0.04f);
}

}  // namespace
