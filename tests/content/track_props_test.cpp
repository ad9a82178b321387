// The props placed on our tracks: coins float between the road and the
// barrier, crowds stand behind it, cones wait on the outside verge of bends,
// jump zones span the road on the tracks that have them, and nothing stands
// on the grid. In a race the player's car sets the crowd cheering and knocks
// a cone over with a sound; an opponent's car does neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/scenes/race_scene.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_geometry.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_props.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "src/core/tags_and_layers.h"
#include "src/race/statistics.h"
#include "src/vehicles/floater.h"
#include "src/vehicles/woohoo.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

class TrackPropsTest : public testsupport::RaceSceneFixture {
 protected:
  // Where a world point lies on the track: distance along the lap of the
  // nearest centre-line sample and metres to its right.
  struct OnTrack {
    float distance, lateral;
  };
  static OnTrack Locate(const content::TrackLayout& layout, const Vector3& p) {
    const content::TrackSample* best = nullptr;
    float nearest = 1e9f;
    for (const content::TrackSample& s : layout.samples()) {
      const Vector3 d = p - s.position;
      const float flat = d.x * d.x + d.z * d.z;
      if (flat < nearest) nearest = flat, best = &s;
    }
    const Vector3 d = p - best->position;
    return {best->distance, Vector3::Dot(d, best->right)};
  }

  // The props of a track's race scene.
  Transform* LoadProps(const content::TrackDefinition& track) {
    if (!runtime.LoadSceneNow(track.scene)) return nullptr;
    GameObject* root = GameObject::Find("Track");
    return root ? root->transform()->Find("TrackProps") : nullptr;
  }
};

TEST_F(TrackPropsTest, EveryTrackIsDressedBesideItsRoadAndClearOfTheGrid) {
  int tracksWithJumps = 0;
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    const content::TrackLayout& layout = content::SharedTrackLayout(track);
    Transform* props = LoadProps(track);
    ASSERT_NE(props, nullptr);
    const float half = track.width * 0.5f, barrier = content::BarrierOffset(track);
    int tokens = 0, crowds = 0, cones = 0, jumps = 0, cheers = 0;
    for (int i = 0; i < props->childCount(); ++i) {
      GameObject* o = props->GetChild(i)->gameObject();
      const OnTrack at = Locate(layout, o->transform()->position());
      SCOPED_TRACE(o->name);
      // Nothing within the grid, between the finish line and the start line.
      const Vector3 p = o->transform()->position();
      for (const content::TrackPose& slot : layout.GridSlots()) EXPECT_GT((p - slot.position).magnitude(), 15.0f);
      if (o->GetComponent<game::Floater>()) {
        ++tokens;
        EXPECT_GT(std::abs(at.lateral), half + 0.5f);
        EXPECT_LT(std::abs(at.lateral), barrier - 0.5f);
      } else if (o->GetComponent<game::Woohoomesh>()) {
        ++cones;
        // On the verge, on the outside of a bend (a right-hand bend runs wide to the left).
        EXPECT_GT(std::abs(at.lateral), half);
        EXPECT_LT(std::abs(at.lateral), barrier);
        EXPECT_LT(at.lateral * layout.SampleAt(at.distance).curvature, 0.0f);
        EXPECT_NE(o->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(o->GetComponent<engine::AudioSource>(), nullptr);
      } else if (o->name.rfind("Crowd", 0) == 0) {
        ++crowds;
        EXPECT_GT(std::abs(at.lateral), barrier + content::kBarrierThickness);
      } else if (o->GetComponent<game::woohoo>() || o->CompareTag(game::tags::Jump)) {
        (o->CompareTag(game::tags::Jump) ? jumps : cheers)++;
        // A trigger from barrier to barrier across the road.
        auto* box = o->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_NEAR(std::abs(at.lateral), 0.0f, 0.5f);
        EXPECT_GE(box->size().x, 2.0f * barrier - 0.01f);
        if (o->GetComponent<game::woohoo>()) {
          EXPECT_NE(o->GetComponent<engine::AudioSource>(), nullptr);
        }
      }
    }
    EXPECT_GE(tokens, 6);
    EXPECT_GE(crowds, 1);
    EXPECT_EQ(cheers, crowds + 1);  // each crowd's, and the stands' by the start
    EXPECT_GE(cones, 1);
    EXPECT_EQ(jumps > 0, content::TrackHasJumps(track.scene));
    if (jumps > 0) ++tracksWithJumps;
  }
  EXPECT_GE(tracksWithJumps, 1);
}

// The HarbourOval race, its player's car put on the road just before a prop.
class TrackPropsRaceTest : public TrackPropsTest {
 protected:
  void SetUp() override {
    TrackPropsTest::SetUp();
    track = content::FindTrack("HarbourOval");
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(runtime.LoadSceneNow(track->scene));
    RunFrames(3);
    player = GameObject::FindWithTag(game::tags::Player);
    ASSERT_NE(player, nullptr);
    for (game::Statistics* s : engine::FindObjectsOfType<game::Statistics>())
      if (s->gameObject() != player) opponent = s->gameObject();
    ASSERT_NE(opponent, nullptr);
  }

  // Puts `car` `behind` metres before `d` on the lap, `lateral` metres right
  // of the centre line, moving along the road at `speed`.
  void Launch(GameObject* car, float d, float lateral, float behind, float speed) {
    const content::TrackLayout& layout = content::SharedTrackLayout(*track);
    const content::TrackPose pose = layout.PoseAt(d - behind, lateral, 0.6f);
    auto* body = car->GetComponent<engine::Rigidbody>();
    car->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    body->SetVelocity(pose.rotation * Vector3::forward * speed);
    body->SetAngularVelocity(Vector3::zero);
  }

  const content::TrackDefinition* track = nullptr;
  GameObject* player = nullptr;
  GameObject* opponent = nullptr;
};

TEST_F(TrackPropsRaceTest, ThePlayersBodyCarriesItsTagAndSetsTheCrowdCheering) {
  Transform* body = player->transform()->Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->gameObject()->tag, game::tags::Playerbody);
  GameObject* zone = GameObject::Find("CheerZone 1");
  ASSERT_NE(zone, nullptr);
  auto* cheer = zone->GetComponent<engine::AudioSource>();
  const content::TrackLayout& layout = content::SharedTrackLayout(*track);
  const float d = Locate(layout, zone->transform()->position()).distance;

  // An opponent through the zone: silence.
  Launch(opponent, d, 0.0f, 12.0f, 25.0f);
  for (int i = 0; i < 60; ++i) RunFrames(1);
  EXPECT_FALSE(cheer->isPlaying());
  // The player's car: a cheer, and the crowd hops while it lasts.
  GameObject* crowd = GameObject::Find("Crowd 1");
  ASSERT_NE(crowd, nullptr);
  const float standing = crowd->transform()->position().y;
  Launch(player, d, 0.0f, 12.0f, 25.0f);
  bool cheered = false;
  for (int i = 0; i < 60 && !cheered; ++i) {
    RunFrames(1);
    cheered = cheer->isPlaying();
  }
  EXPECT_TRUE(cheered);
  float highest = standing;
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    highest = std::max(highest, crowd->transform()->position().y);
  }
  EXPECT_GT(highest, standing + 0.2f);
  // Back on its feet once the cheer is over.
  for (int i = 0; i < 300 && cheer->isPlaying(); ++i) RunFrames(1);
  RunFrames(1);
  EXPECT_NEAR(crowd->transform()->position().y, standing, 1e-4f);
}

TEST_F(TrackPropsRaceTest, ThePlayersCarKnocksAConeOverAndItSoundsThenItRestsWhereItFell) {
  GameObject* cone = GameObject::Find("Cone 3");
  ASSERT_NE(cone, nullptr);
  auto* bump = cone->GetComponent<engine::AudioSource>();
  const content::TrackLayout& layout = content::SharedTrackLayout(*track);
  const Vector3 stood = cone->transform()->position();
  const OnTrack at = Locate(layout, stood);
  auto* body = cone->GetComponent<engine::Rigidbody>();
  RunFrames(20);  // standing on the verge, held still while no car is near
  EXPECT_LT((cone->transform()->position() - stood).magnitude(), 0.1f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(bump->isPlaying());

  Launch(player, at.distance, at.lateral, 10.0f, 15.0f);
  bool sounded = false;
  for (int i = 0; i < 60 && !sounded; ++i) {
    RunFrames(1);
    sounded = bump->isPlaying();
  }
  EXPECT_TRUE(sounded);
  RunFrames(30);
  EXPECT_GT((cone->transform()->position() - stood).magnitude(), 1.0f);
  EXPECT_FALSE(body->isKinematic());

  // Left alone where it fell, it comes to rest and is held still again.
  Launch(player, at.distance + 300.0f, 0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 600 && !body->isKinematic(); ++i) RunFrames(1);
  EXPECT_TRUE(body->isKinematic());
}

}  // namespace
