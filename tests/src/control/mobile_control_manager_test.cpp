// The on-screen controls of a vehicle driven through PlayerControl: the
// stored steering kind and its panel, the buttons wired into the input map,
// the desktop race switched to touch, and nothing of it when not chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/kit_car/touch_button.h"
#include "src/cameras/child_camera_position.h"
#include "src/control/mobile_control_manager.h"
#include "src/menus/stored_keys.h"
#include "tests/src/control/player_input_fixture.h"

namespace controltest {
namespace {

using engine::GameObject;
using Kind = kitcar::TouchButton::ActionKind;
using MobileSteer = PlayerControl::MobileSteerType;
namespace stored = game::stored;

// What one test case varies in the scene that LoadTouch builds. The defaults give a phone's car
// that is there from the start, with no race manager.
struct TouchWorld {
  Types inputType = Types::Mobile;
  // With a race manager the scene also gets a node, and LoadTouch puts the race into its running
  // state. Respawning and hiding the controls are tested with it.
  bool raceManager = false;
  // The player's car appears a frame after the controls started, as a race
  // manager spawns it.
  bool carLater = false;
};

// Spawns the player's car in its first frame.
class LateSpawner : public engine::Behaviour {
 public:
  std::function<void()> spawn;

 protected:
  void Update() override {
    // The exchange empties spawn before calling it, so later frames find nothing to run and the
    // car is made only once.
    if (spawn) std::exchange(spawn, nullptr)();
  }
};

class MobileControlsTest : public PlayerInputTest {
 protected:
  // The controls in use, as on a phone (the desktop's choice has its own case).
  void SetUp() override {
    PlayerInputTest::SetUp();
    // The choice is static and outlives a test, so TearDown sets it back to false for whatever
    // runs next.
    game::MobileControlManager::SetTouchFromCommandLine(true);
  }
  void TearDown() override {
    game::MobileControlManager::SetTouchFromCommandLine(false);
    PlayerInputTest::TearDown();
  }

  // Makes a touch button of the given kind below parent. The kind is what the wiring goes by; the
  // name only serves to find the object.
  kitcar::TouchButton* Button(engine::Transform* parent, const char* name, Kind kind) {
    kitcar::TouchButton* b = TouchButton(name);
    b->transform()->SetParent(parent, false);
    b->action = kind;
    return b;
  }

  // Registers a scene built from w, loads it and runs its first frames, so that on return the
  // controls have started and the car exists. Each call replaces the objects the member pointers
  // name, so a test may load several times but must not keep pointers from an earlier load.
  void LoadTouch(const TouchWorld& w) {
    engine::SceneManager::Register("TouchWorld", [this, w](engine::Scene&) {
      GameObject* map = GameObject::Create("InputManager");
      map->AddComponent<game::InputManager>();
      if (w.raceManager) {
        GameObject::Create("RaceManager")->AddComponent<game::RaceManager>();
        node = GameObject::Create("Node");
        node->transform()->SetPosition({5, 0, 40});
      }
      GameObject::Create("PlayerCamera")->AddComponent<game::PlayerCamera>();

      GameObject* root = GameObject::Create("MobileControls");
      manager = root->AddComponent<game::MobileControlManager>();
      GameObject* controls = GameObject::Create("TouchControls");
      controls->transform()->SetParent(root->transform(), false);
      GameObject* touch = GameObject::Create("TouchPanel");
      touch->transform()->SetParent(controls->transform(), false);
      GameObject* tilt = GameObject::Create("TiltPanel");
      tilt->transform()->SetParent(controls->transform(), false);
      left = Button(touch->transform(), "SteerLeft", Kind::SteerLeft);
      right = Button(touch->transform(), "SteerRight", Kind::SteerRight);
      gas = Button(controls->transform(), "Accelerate", Kind::Accelerate);
      brake = Button(controls->transform(), "Brake", Kind::Brake);
      handbrake = Button(controls->transform(), "Handbrake", Kind::Handbrake);
      view = Button(controls->transform(), "View", Kind::SwitchCamera);
      respawn = Button(controls->transform(), "Respawn", Kind::Respawn);
      // A second accelerate button on an object switched off in the scene.
      GameObject* spareHolder = GameObject::Create("Spare");
      spareHolder->transform()->SetParent(controls->transform(), false);
      spare = Button(spareHolder->transform(), "SpareAccelerate", Kind::Accelerate);
      // Only the holder is switched off. The spare button stays active in itself but not in the
      // hierarchy, which is the case the wiring test needs.
      spareHolder->SetActive(false);
      manager->touchControls = controls;
      manager->touchPanel = touch;
      manager->tiltPanel = tilt;

      // w is captured by value because the late spawner calls this after the scene's builder has
      // returned.
      auto makeCar = [this, w] {
        car = GameObject::Create("Car");
        car->tag = game::tags::Player;
        car->AddComponent<StandInKitCar>();
        car->AddComponent<game::Statistics>();
        GameObject* bonnet = GameObject::Create("BonnetView");
        bonnet->transform()->SetParent(car->transform(), false);
        bonnet->AddComponent<game::ChildCameraPosition>();
        car->AddComponent<StandInAi>()->SetEnabled(false);
        control = car->AddComponent<PlayerControl>();
        // Set while the car is being built, so a desktop case starts as Desktop and a later change
        // to Mobile must come from the controls.
        control->inputType = w.inputType;
      };
      if (w.carLater)
        GameObject::Create("Spawner")->AddComponent<LateSpawner>()->spawn = makeCar;
      else
        makeCar();
    });
    engine::LogCapture log;
    ASSERT_TRUE(runtime.LoadSceneNow("TouchWorld"));
    // A late car is made in the spawner's first update, so further frames are run for the controls
    // to find it.
    RunFrames(w.carLater ? 3 : 1);
    if (w.raceManager) {
      // The race is set running only after the first frames, so a test needs one more frame before
      // the controls react to this state.
      race()->_raceState = game::RaceState::Racing;
      race()->raceStarted = true;
      car->GetComponent<game::Statistics>()->lastPassedNode = node;
    }
  }

  // True only if the object and its parents are all active. The search includes inactive objects,
  // and a name that is not found counts as not shown.
  bool Shown(const char* name) const {
    GameObject* o = GameObject::Find(std::string("MobileControls/TouchControls/") + name, true);
    return o && o->activeInHierarchy();
  }

  // Sends press, release and click with no frame between, so the button's effect has to come from
  // the events themselves and not from a pressed state polled each frame.
  static void Tap(kitcar::TouchButton* b) {
    engine::PointerEventData data;
    b->OnPointerDown(data);
    b->OnPointerUp(data);
    b->OnPointerClick(data);
  }

  game::MobileControlManager* manager = nullptr;
  kitcar::TouchButton *left = nullptr, *right = nullptr, *gas = nullptr, *brake = nullptr, *handbrake = nullptr,
                      *view = nullptr, *respawn = nullptr, *spare = nullptr;
};

// ---- The stored steering kind ------------------------------------------------------

TEST_F(MobileControlsTest, AFirstLaunchStoresTouchAndShowsTheTouchPanel) {
  ASSERT_FALSE(stored::MobileControlType.Has());
  LoadTouch({});
  EXPECT_EQ(engine::Prefs::Get("MobileControlType"), engine::PrefValue(std::string("Touch")));
  EXPECT_TRUE(Shown("TouchPanel"));
  EXPECT_FALSE(Shown("TiltPanel"));
  EXPECT_EQ(control->mobileSteerType, MobileSteer::TouchSteer);

  Hold(right, true);
  Hold(gas, true);
  // The tilt of 0.7 differs from the button's full 1.0, so the steering value checked below shows
  // which of the two was used.
  script->SetAcceleration({0.7f, 0, -1});  // tilting does nothing now
  Frame();
  EXPECT_FLOAT_EQ(kit().steer, 1.0f);
  EXPECT_FLOAT_EQ(kit().throttle, 1.0f);
}

TEST_F(MobileControlsTest, AStoredTiltHidesTheTouchPanelAndSteersByTheAccelerometer) {
  // Stored before loading, because the controls take up the steering kind when they start.
  stored::MobileControlType.Set(stored::kMobileControlTilt);
  LoadTouch({});
  EXPECT_FALSE(Shown("TouchPanel"));
  EXPECT_TRUE(Shown("TiltPanel"));
  EXPECT_EQ(control->mobileSteerType, MobileSteer::TiltToSteer);

  script->SetAcceleration({-0.35f, 0, -1});
  Hold(gas, true);
  Frame();
  EXPECT_FLOAT_EQ(kit().steer, -0.35f);
  EXPECT_FLOAT_EQ(kit().throttle, 1.0f);
}

TEST_F(MobileControlsTest, AStoredKindOfAnotherTextChangesNothing) {
  engine::Prefs::SetString("MobileControlType", "Sideways");
  LoadTouch({});
  EXPECT_TRUE(Shown("TouchPanel"));
  EXPECT_TRUE(Shown("TiltPanel"));
  EXPECT_EQ(control->mobileSteerType, MobileSteer::TiltToSteer);  // PlayerControl's own default
  EXPECT_EQ(engine::Prefs::GetString("MobileControlType"), "Sideways");
}

// ---- Wiring ------------------------------------------------------------------------------

TEST_F(MobileControlsTest, ActiveButtonsAreWiredByKindAndInactiveOnesAreNot) {
  for (bool carLater : {false, true}) {
    SCOPED_TRACE(carLater ? "car spawned after the controls started" : "car there from the start");
    LoadTouch({.carLater = carLater});
    const game::InputManager::MobileInput& wired = map()->mobileInput;
    EXPECT_EQ(wired.accelerate.get(), gas) << "not the spare one on the inactive object";
    EXPECT_EQ(wired.brake.get(), brake);
    EXPECT_EQ(wired.handBrake.get(), handbrake);
    EXPECT_EQ(wired.steerLeft.get(), left);
    EXPECT_EQ(wired.steerRight.get(), right);
    // No button of the nitro kind is in the scene, so its slot stays empty.
    EXPECT_EQ(wired.nitro.get(), nullptr);
    EXPECT_EQ(manager->playerControl.get(), control);
  }
}

TEST_F(MobileControlsTest, TheViewAndRespawnButtonsSwitchTheCameraAndPutTheCarBack) {
  LoadTouch({.raceManager = true});
  game::PlayerCamera* cam = camera();
  ASSERT_NE(cam, nullptr);
  // The one mount point is the car's BonnetView. Index -1 is the chase view, so a single tap goes
  // from -1 to 0.
  ASSERT_EQ(cam->mountPoints().size(), 1u);
  ASSERT_EQ(cam->index, -1);  // the chase view
  Tap(view);
  EXPECT_EQ(cam->index, 0);

  // This is about 78 m from the node at (5, 0, 40), so ending within 3 m of it can only come from
  // the respawn.
  car->transform()->SetPosition({-30, 0, -30});
  Tap(respawn);
  RunFrames(2);
  EXPECT_LT(engine::Vector3::Distance(car->transform()->position(), node->transform()->position()), 3.0f);
}

// ---- The desktop -------------------------------------------------------------------------

TEST_F(MobileControlsTest, ADesktopRaceTurnsToTouchOnlyWhenChosen) {
  struct Case {
    const char* name;
    bool stored, commandLine, expectTouch;
  };
  for (const Case& c : {Case{"not chosen", false, false, false}, Case{"chosen in the settings", true, false, true},
                        Case{"asked for on the command line", false, true, true}}) {
    SCOPED_TRACE(c.name);
    // Loading stores a steering kind and an earlier case may have stored the touch choice, so each
    // case starts from empty preferences.
    engine::Prefs::DeleteAll();
    if (c.stored) stored::TouchControls.Set(1);
    // Also overrides the true that SetUp gave, without which the first two cases would not test
    // the desktop's own choice.
    game::MobileControlManager::SetTouchFromCommandLine(c.commandLine);
    LoadTouch({.inputType = Types::Desktop});
    EXPECT_EQ(control->inputType, c.expectTouch ? Types::Mobile : Types::Desktop);
    EXPECT_EQ(GameObject::Find("MobileControls/TouchControls", true)->activeSelf(), c.expectTouch);
    EXPECT_EQ(map()->mobileInput.accelerate.get(), c.expectTouch ? gas : nullptr);
    if (c.expectTouch) {
      EXPECT_EQ(control->mobileSteerType, MobileSteer::TouchSteer);
      Hold(gas, true);
      Hold(left, true);
      Frame();
      EXPECT_FLOAT_EQ(kit().throttle, 1.0f);
      EXPECT_FLOAT_EQ(kit().steer, -1.0f);
    } else {
      // The keys drive as ever.
      script->PressKey(engine::KeyCode::UpArrow);
      // The key gets 30 frames to bring the throttle to full, where a touch button is checked
      // after one.
      RunFrames(30);
      EXPECT_FLOAT_EQ(kit().throttle, 1.0f);
      // Released so that the key is not still down in the cases that follow.
      script->ReleaseKey(engine::KeyCode::UpArrow);
    }
  }
}

TEST_F(MobileControlsTest, TheControlsShowOnlyWhileTheRaceRuns) {
  LoadTouch({.raceManager = true});
  // LoadTouch set the race running after its last frame; this frame lets the controls see it.
  Frame();
  EXPECT_TRUE(Shown("Accelerate"));
  Hold(gas, true);
  race()->_raceState = game::RaceState::Paused;
  Frame();
  EXPECT_FALSE(Shown("Accelerate"));
  EXPECT_FALSE(gas->pressed) << "a finger on a hidden button lets go";
  race()->_raceState = game::RaceState::Racing;
  Frame();
  EXPECT_TRUE(Shown("Accelerate"));
  EXPECT_EQ(map()->mobileInput.accelerate.get(), gas) << "still wired";
}

}  // namespace
}  // namespace controltest
