// The race scenes: one per track under the track's scene name, holding the
// race's managers wired to the track, and a race that spawns from the stored
// choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "content/content.h"
#include "content/scenes/race_scene.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_catalog.h"
#include "content/tracks/track_geometry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "src/vehicles/wheels.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "src/race/brakezone.h"
#include "src/race/checkpoint.h"
#include "src/race/data_loader.h"
#include "src/race/race_finish_controller.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race/rank_manager.h"
#include "src/race/sound_manager.h"
#include "src/race/statistics.h"
#include "src/vehicles/vehicle_controller.h"
#include "tests/content/race_scene_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;

using RaceSceneTest = testsupport::RaceSceneFixture;

// No frame is run between loading a scene and checking it, so everything asked for here must
// already stand when LoadSceneNow returns. The loop loads one race after another into the same
// runtime, and the managers are looked up afresh for each track.
TEST_F(RaceSceneTest, EveryTrackHasARaceSceneWiredToIt) {
  for (const content::TrackDefinition& track : content::Tracks()) {
    SCOPED_TRACE(track.scene);
    ASSERT_TRUE(engine::SceneManager::IsRegistered(track.scene));
    ASSERT_TRUE(runtime.LoadSceneNow(track.scene));
    game::RaceManager* race = game::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->loadRacePreferences);
    EXPECT_NE(race->GetComponent<game::DataLoader>(), nullptr);
    EXPECT_EQ(race->raceRewards.size(), 3u);
    EXPECT_GT(race->raceRewards[0].currency, race->raceRewards[2].currency);
    EXPECT_GE(race->opponentCars.size(), 3u);
    ASSERT_TRUE(race->playerCar);
    EXPECT_EQ(race->playerCar->tag, "Player");
    // These are ASSERTs because the path, spawn point and checkpoint containers are dereferenced
    // further down. The time trial's start point only has to exist.
    for (auto* container : {race->pathContainer.get(), race->spawnpointContainer.get(),
                            race->checkpointContainer.get(), race->timeTrialStartPoint.get()})
      ASSERT_NE(container, nullptr);
    EXPECT_EQ(race->spawnpointContainer->transform()->childCount(), track.gridSlots);
    EXPECT_NE(race->checkpointContainer->GetComponent<game::CheckpointContainer>(), nullptr);
    EXPECT_GE(game::ObjectsBelow(race->pathContainer.get()).size(), 50u);

    // Checkpoints as the track file lists them.
    engine::Transform* checkpoints = race->checkpointContainer->transform();
    // The counts must agree before the loop starts, because the child index is also used to index
    // track.checkpoints. With one child too many the loop would read past the end of that vector.
    ASSERT_EQ(checkpoints->childCount(), int(track.checkpoints.size()));
    for (int i = 0; i < checkpoints->childCount(); ++i) {
      auto* c = checkpoints->GetChild(i)->gameObject()->GetComponent<game::Checkpoint>();
      ASSERT_NE(c, nullptr);
      // The i-th child is held against the i-th entry, so the order counts as well as the number.
      // The added time is compared only for time checkpoints; for the other kinds it is enough
      // that the scene does not call them time checkpoints.
      const bool time = track.checkpoints[size_t(i)].kind == content::TrackCheckpoint::Kind::TimeCheckpoint;
      EXPECT_EQ(c->checkpointType == game::Checkpoint::CheckpointType::TimeCheckpoint, time);
      if (time) EXPECT_EQ(c->timeToAdd, track.checkpoints[size_t(i)].timeToAdd);
    }
    GameObject* finish = GameObject::FindWithTag("FinishLine");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->GetComponent<game::RaceFinishController>(), nullptr) << "laps end the race";
    auto zones = engine::FindObjectsOfType<game::Brakezone>();
    EXPECT_FALSE(zones.empty());
    for (auto* z : zones) {
      // The bounds are wide, but they catch a slow corner given in the wrong unit: 50 km/h written
      // as 13.9 m/s would fall below 15.
      EXPECT_GT(z->targetSpeed, 15.0f) << "km/h";
      EXPECT_LT(z->targetSpeed, 250.0f) << "km/h";
    }
    // A track that lists no pickups must have no triggers either, since the two counts have to be
    // equal.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("NitroTrigger").size(), track.nitroPickups.size());

    // The other managers and the places of the HUD and the cameras.
    EXPECT_NE(game::RankManager::instance.get(), nullptr);
    game::SoundManager* sound = game::SoundManager::instance.get();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->defaultSounds.countdownSound && sound->defaultSounds.startRaceSound &&
                sound->defaultSounds.checkpointSound && sound->defaultSounds.speedTrapSound);
    EXPECT_GE(sound->backgroundMusic.size(), 2u);
    EXPECT_NE(GameObject::Find("RaceUI"), nullptr);
    EXPECT_NE(GameObject::Find("CameraManager/CameraPoints"), nullptr);
  }
}

// The choices go into the store before the scene loads, and two frames run before the racers are
// counted. The fixture's SetUp gives each test an empty store in memory, so choices made here do
// not reach the next test.
TEST_F(RaceSceneTest, TheRaceSpawnsFromTheStoredChoices) {
  engine::Prefs::SetString("PlayerVehicle", "Viper");
  engine::Prefs::SetInt("Opponents", 3);
  engine::Prefs::SetString("RaceType", "Checkpoints");
  engine::Prefs::SetString("AiDifficulty", "Easy");
  ASSERT_TRUE(runtime.LoadSceneNow("RidgeLoop"));
  RunFrames(2);
  game::RaceManager* race = game::RaceManager::instance.get();
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(race->_raceType, game::RaceType::Checkpoints);
  const auto racers = game::AllRacers();
  // Three stored opponents and the player make four.
  ASSERT_EQ(racers.size(), 4u);
  game::Statistics* player = game::PlayerRacer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->gameObject()->name, "Viper");
  EXPECT_EQ(player->racerDetails.vehicleName, "Viper");
  // A checkpoint race counts the track's time checkpoints.
  int time = 0;
  // Each comparison adds 1 or 0, so this counts the time checkpoints alone. The player's list must
  // have that length, not the length of the track's whole checkpoint list.
  for (const auto& c : content::FindTrack("RidgeLoop")->checkpoints)
    time += c.kind == content::TrackCheckpoint::Kind::TimeCheckpoint;
  EXPECT_EQ(int(player->checkpoints.size()), time);
  for (game::Statistics* s : racers) {
    EXPECT_FALSE(s->racerDetails.racerName.empty());
    // Instantiated copies get "(Clone)" added to their names. The spawned cars must have lost it,
    // the player's included, as the comparison with "Viper" above also needs.
    EXPECT_EQ(s->gameObject()->name.find("(Clone)"), std::string::npos);
  }
}

TEST_F(RaceSceneTest, ThePlayerRidesTheMotorbikeWhenChosenAndItWaitsForTheStart) {
  engine::Prefs::SetString("PlayerVehicle", "Arrow");
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(2);
  game::Statistics* player = game::PlayerRacer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->racerDetails.vehicleName, "Arrow");
  // This one handle is asked again after the start, so canDrive() has to answer from the live
  // vehicle and not from what held when it was found.
  const game::VehicleController bike = game::VehicleController::Find(player->gameObject());
  ASSERT_EQ(bike.kind(), game::ControllerKind::Motorbike);
  EXPECT_EQ(bike.speedUnitName(), "KPH");
  EXPECT_FALSE(bike.canDrive()) << "held on the grid";
  // The opponents' bike is in the default pack.
  int bikes = 0;
  for (game::Statistics* s : game::AllRacers())
    bikes += game::VehicleController::Find(s->gameObject()).kind() == game::ControllerKind::Motorbike;
  // The player's own Arrow is among the racers, so two means one bike among the opponents. The
  // number of opponents is not stored here, so the count rests on the defaults and changes with
  // them.
  EXPECT_EQ(bikes, 2);
  game::RaceManager* race = game::RaceManager::instance.get();
  // At most 600 frames of 1/60 s, ten seconds of race time, so a countdown that never ends fails
  // at the ASSERT instead of hanging the run.
  for (int i = 0; i < 600 && !race->raceStarted; ++i) RunFrames(1, 1.0 / 60);
  ASSERT_TRUE(race->raceStarted);
  // No frame runs between seeing raceStarted and this check, so the bike must be released no later
  // than the frame that sets the flag.
  EXPECT_TRUE(bike.canDrive()) << "released at the start with everyone else";
}

// A car standing half on a kerb: the wheels over the kerb read the kerb's
// surface at their contact (its rumble, its puffs, marks allowed, no
// penalty), those beside it the road's.
TEST_F(RaceSceneTest, WheelsOnAKerbTakeTheKerbsSurface) {
  engine::Prefs::SetString("RaceType", "TimeTrial");  // driven alone
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  RunFrames(2);
  const content::TrackDefinition& track = *content::FindTrack("HarbourOval");
  const auto& layout = content::SharedTrackLayout(track);
  const auto kerbs = content::KerbStretches(layout);
  ASSERT_FALSE(kerbs.empty());
  // The sample is taken halfway along the first kerb stretch, as far as possible from both its
  // ends: a stretch from 40 to 60 would be sampled at 50.
  const auto at = layout.SampleAt((kerbs.front().first + kerbs.front().second) * 0.5f);
  game::Statistics* player = game::PlayerRacer();
  ASSERT_NE(player, nullptr);
  auto* body = player->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  const auto wheels = player->GetComponentsInChildren<game::Wheels>();
  ASSERT_EQ(wheels.size(), 4u);
  // Put the car down with its right-hand wheels on the middle of the kerb.
  float halfTrack = 0;
  // The largest sideways offset in the car's own space is that of the right-hand wheels. The
  // left-hand ones have a negative x and never beat the starting 0.
  for (const game::Wheels* w : wheels) halfTrack = std::max(halfTrack, player->transform()->InverseTransformPoint(w->transform()->position()).x);
  // The right-hand wheels land on the road's edge, half the width from the centre line. On a road
  // 12 wide with halfTrack 0.8 the car's origin goes 5.2 to the right, its right wheels to 6.0 and
  // its left ones to 4.4, well on the road. The 0.6 of height lets the car drop onto its wheels
  // instead of starting inside the ground.
  const engine::Vector3 place = at.position + at.right * (track.width * 0.5f - halfTrack) + engine::Vector3::up * 0.6f;
  const engine::Quaternion heading = engine::Quaternion::LookRotation(at.forward, engine::Vector3::up);
  player->transform()->SetPositionAndRotation(place, heading);
  // Any speed or spin from before the move would carry the car off the spot while it settles
  // during the next 40 frames.
  body->SetVelocity(engine::Vector3());
  body->SetAngularVelocity(engine::Vector3());
  RunFrames(40);
  int sounding = 0;
  for (const game::Wheels* w : wheels) {
    const bool right = player->transform()->InverseTransformPoint(w->transform()->position()).x > 0;
    SCOPED_TRACE(right ? "right" : "left");
    EXPECT_EQ(w->currentPhysicMaterial, right ? std::string(content::kKerbMaterialName) : track.roadSurface);
    EXPECT_TRUE(w->useSkidmarks);
    EXPECT_FALSE(w->wheelOnPenaltySurface);
    if (w->skidAudioSource) {  // the rear wheels carry the car's skid sounds
      ++sounding;
      ASSERT_TRUE(w->skidAudioSource->clip);
      EXPECT_EQ(w->skidAudioSource->clip->name() == "Kerb rumble", right);
    }
    ASSERT_TRUE(w->particleToEmit);
    // Each wheel emits from an instantiated copy, hence the "(Clone)" in the name. A wheel on the
    // road may use any other emitter, but not this one.
    EXPECT_EQ(w->particleToEmit->gameObject()->name == "KerbPuffs(Clone)", right);
  }
  // Without this count a car with no skid sources at all would pass, because the block that checks
  // the clip would never run.
  EXPECT_EQ(sounding, 2);
}

// The order of Tracks() is the order of pay: each track's first prize must be strictly above that
// of the track before it, so two equal neighbours fail. The unlocks are checked on the first
// track's rewards. No scene is loaded, hence the plain TEST.
TEST(RaceRewardsTest, LaterTracksPayMoreForThePodiumOnly) {
  const auto& tracks = content::Tracks();
  for (size_t i = 1; i < tracks.size(); ++i)
    EXPECT_GT(content::RaceRewardsFor(tracks[i])[0].currency, content::RaceRewardsFor(tracks[i - 1])[0].currency);
  for (const auto& r : content::RaceRewardsFor(tracks.front())) {
    EXPECT_TRUE(r.vehicleUnlock.empty());
    EXPECT_TRUE(r.trackUnlock.empty());
  }
}

}  // namespace
