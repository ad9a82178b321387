// The props that dress a track: floaters spin and bob on the physics clock,
// the cheering trigger answers the player's body only, an obstacle sounds when
// the player's car hits it, and the light switch works on the lights that
// were there when it collected them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "src/core/tags_and_layers.h"
#include "src/vehicles/floater.h"
#include "src/vehicles/light_manager.h"
#include "src/vehicles/woohoo.h"
#include "tests/support/physics_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// ---------------------------------------------------------------- Floater

class FloaterTest : public testsupport::EngineTest {};

TEST_F(FloaterTest, BobsOncePerTwoSecondsOverFrequencyAboutItsStartAndSpinsAboutWorldUp) {
  struct Case {
    float frequency, amplitude, degreesPerSecond;
  };
  for (const Case c : {Case{1.0f, 0.5f, 15.0f}, Case{2.0f, 0.25f, 90.0f}, Case{0.5f, 1.0f, -30.0f}}) {
    SCOPED_TRACE(c.frequency);
    GameObject* token = GameObject::Create("Token");
    token->transform()->SetPosition({3, 2, -4});
    // Tipped over: the spin is still about the world's up axis.
    token->transform()->SetRotation(engine::Quaternion::Euler(30, 0, 0));
    auto* f = token->AddComponent<Floater>();
    f->frequency = c.frequency;
    f->amplitude = c.amplitude;
    f->degreesPerSecond = c.degreesPerSecond;
    const Vector3 axisBefore = token->transform()->up();

    // Heights for four periods, drawn at 60 frames a second: between
    // physics steps the height holds, as it follows the physics clock.
    const float period = 2.0f / c.frequency;
    std::vector<float> heights, clock;
    const int frames = int(std::lround(4.0f * period * 60.0f));
    for (int i = 0; i < frames; ++i) {
      RunFrames(1, 1.0 / 60.0);
      heights.push_back(token->transform()->position().y);
      clock.push_back(engine::Time::fixedTime());
    }
    EXPECT_EQ(f->posOffset, Vector3(3, 2, -4));
    // Only the height moves, within the amplitude.
    EXPECT_FLOAT_EQ(token->transform()->position().x, 3.0f);
    EXPECT_FLOAT_EQ(token->transform()->position().z, -4.0f);
    float high = -1e9f, low = 1e9f;
    for (size_t i = 0; i < heights.size(); ++i) {
      EXPECT_NEAR(heights[i], 2.0f + std::sin(clock[i] * engine::Mathf::PI * c.frequency) * c.amplitude, 1e-4f);
      high = std::max(high, heights[i]);
      low = std::min(low, heights[i]);
    }
    EXPECT_NEAR(high, 2.0f + c.amplitude, 0.02f * c.amplitude);
    EXPECT_NEAR(low, 2.0f - c.amplitude, 0.02f * c.amplitude);
    // One period after any moment it is back at the same height; half a period after, mirrored.
    int compared = 0;
    for (size_t i = 0; i < heights.size(); ++i)
      for (size_t j = i; j < heights.size(); ++j) {
        const float later = clock[j] - clock[i];
        if (std::abs(later - period) < 1e-3f) {
          EXPECT_NEAR(heights[j], heights[i], 1e-3f);
          ++compared;
        } else if (std::abs(later - period * 0.5f) < 1e-3f) {
          EXPECT_NEAR(heights[j] - 2.0f, -(heights[i] - 2.0f), 1e-3f);
        }
      }
    EXPECT_GT(compared, 10);
    // Turned about world up by the spin rate times the time elapsed (the tilt stays).
    const float seconds = float(frames) / 60.0f;
    const Vector3 axisAfter = token->transform()->up();
    EXPECT_NEAR(axisAfter.y, axisBefore.y, 1e-4f);
    const float turned = engine::Vector3::SignedAngle({axisBefore.x, 0, axisBefore.z}, {axisAfter.x, 0, axisAfter.z}, Vector3::up);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, turned), engine::Mathf::DeltaAngle(0.0f, c.degreesPerSecond * seconds), 0.5f);
    engine::Destroy(token);
    RunFrames(1);
  }
}

// ---------------------------------------------------------------- Sound props

class SoundPropsTest : public testsupport::PhysicsTest {
 protected:
  SoundPropsTest() { world.SetGravity(Vector3::zero); }

  static engine::AudioSource* Source(GameObject* o) {
    auto* source = o->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = engine::AudioClip::Create("Cheer", std::vector<float>(44100 * 3, 0.1f));
    return source;
  }

  // A car: a body on its root, tagged `rootTag`, and its collider on a child "Body" tagged `bodyTag`.
  GameObject* Car(const std::string& rootTag, const std::string& bodyTag, Vector3 at) {
    GameObject* root = GameObject::Create("Car");
    root->tag = rootTag;
    root->transform()->SetPosition(at);
    root->AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
    GameObject* body = GameObject::Create("Body");
    body->tag = bodyTag;
    body->transform()->SetParent(root->transform(), false);
    body->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.0f, 4.2f});
    return root;
  }

  void DriveThrough(GameObject* car, float speed = 15.0f, int steps = 150) {
    car->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, speed});
    Steps(steps);
  }
};

TEST_F(SoundPropsTest, TheCrowdCheersForThePlayersBodyAlone) {
  struct Case {
    const char* what;
    std::string rootTag, bodyTag;
    bool cheers;
  };
  const Case cases[] = {
      {"the player's car, its body tagged", tags::Player, tags::Playerbody, true},
      {"the player's car without the body's tag", tags::Player, tags::Untagged, false},
      {"an opponent", tags::Untagged, tags::Untagged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* stand = GameObject::Create("Stand");
    stand->transform()->SetPosition({0, 0, 20.0f});
    auto* box = stand->AddComponent<engine::BoxCollider>();
    box->SetSize({14, 4, 6});
    box->SetIsTrigger(true);
    engine::AudioSource* cheer = Source(stand);
    stand->AddComponent<woohoo>();
    GameObject* car = Car(c.rootTag, c.bodyTag, {0, 0, 0});
    Steps(2);
    EXPECT_FALSE(cheer->isPlaying());
    DriveThrough(car, 15.0f, 110);  // in at about 1 s, out again before 3 s
    EXPECT_EQ(cheer->isPlaying(), c.cheers);
    engine::Destroy(stand);
    engine::Destroy(car);
    Steps(1);
  }
}

TEST_F(SoundPropsTest, AnObstacleSoundsWhenThePlayersCarHitsIt) {
  for (const std::string& tag : {std::string(tags::Player), std::string(tags::Untagged)}) {
    SCOPED_TRACE(tag);
    // A light cone standing in the car's way.
    GameObject* cone = GameObject::Create("Cone");
    cone->transform()->SetPosition({0, 0, 8.0f});
    cone->AddComponent<engine::Rigidbody>()->SetMass(4.0f);
    cone->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.7f, 0.4f});
    engine::AudioSource* bump = Source(cone);
    cone->AddComponent<Woohoomesh>();
    GameObject* car = Car(tag, tags::Untagged, {0, 0, 0});
    Steps(2);
    EXPECT_FALSE(bump->isPlaying());
    DriveThrough(car, 12.0f, 60);
    EXPECT_EQ(bump->isPlaying(), tag == tags::Player);
    engine::Destroy(cone);
    engine::Destroy(car);
    Steps(1);
  }
}

TEST_F(SoundPropsTest, WithoutAnAudioSourceThePropsStaySilentAndDoNoHarm) {
  GameObject* stand = GameObject::Create("Stand");
  stand->transform()->SetPosition({0, 0, 10.0f});
  auto* box = stand->AddComponent<engine::BoxCollider>();
  box->SetSize({14, 4, 6});
  box->SetIsTrigger(true);
  auto* cheer = stand->AddComponent<woohoo>();
  GameObject* cone = GameObject::Create("Cone");
  cone->transform()->SetPosition({0, 0, 20.0f});
  cone->AddComponent<engine::Rigidbody>()->SetMass(4.0f);
  cone->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.7f, 0.4f});
  auto* bump = cone->AddComponent<Woohoomesh>();
  DriveThrough(Car(tags::Player, tags::Playerbody, {0, 0, 0}), 15.0f, 120);
  EXPECT_EQ(cheer->Soundwoohoo.get(), nullptr);
  EXPECT_EQ(bump->Soundwoohoo.get(), nullptr);
}

// ---------------------------------------------------------------- Lights

class LightManagerTest : public testsupport::EngineTest {
 protected:
  GameObject* Lamp(const char* name) {
    GameObject* o = GameObject::Create(name);
    o->tag = tags::CarLights;
    return o;
  }
};

TEST_F(LightManagerTest, CollectsTheLightsAfterASecondAndAHalfSwitchesThemOffAndThenOnAndOffByButton) {
  GameObject* first = Lamp("HeadLightsA");
  GameObject* second = Lamp("HeadLightsB");
  GameObject* other = GameObject::Create("StreetLamp");  // not tagged: never switched
  auto* manager = GameObject::Create("LightManager")->AddComponent<LightManager>();

  RunFrames(70);  // 1.4 s: not yet collected
  EXPECT_TRUE(manager->lights.empty());
  EXPECT_TRUE(first->activeSelf());
  RunFrames(10);  // past 1.5 s
  ASSERT_EQ(manager->lights.size(), 2u);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());

  // A light that appears after the collection is left alone, and one
  // destroyed since is skipped.
  GameObject* late = Lamp("GhostHeadLights");
  engine::Destroy(second);
  RunFrames(1);
  manager->TurnLightsOn();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(late->activeSelf());
  late->SetActive(false);
  manager->TurnLightsOn();
  EXPECT_FALSE(late->activeSelf());
  manager->TurnLightsOff();
  EXPECT_FALSE(first->activeSelf());
  late->SetActive(true);
  manager->TurnLightsOff();
  EXPECT_TRUE(late->activeSelf());
  EXPECT_TRUE(other->activeSelf());

  // Collected once only: nothing switches them back by itself later.
  manager->TurnLightsOn();
  RunFrames(200);
  EXPECT_TRUE(first->activeSelf());
}

}  // namespace
}  // namespace game
