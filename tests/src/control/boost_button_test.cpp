// The HUD's boost button for a second-package car: touch, the nitro key and
// the pad's nitro button press the package's touch button only while the
// player's car is of that package; other code's presses in between survive.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_controller.h"
#include "src/control/boost_button.h"
#include "tests/src/control/player_input_fixture.h"

namespace controltest {
namespace {

using engine::KeyCode;
using Action = secondcar::DriveTouchButton::Action;

class BoostButtonTest : public PlayerInputTest {
 protected:
  void SetUp() override {
    PlayerInputTest::SetUp();
    Load({});
    GameObject* object = GameObject::Create("BoostButton");
    touch = object->AddComponent<secondcar::DriveTouchButton>();
    touch->action = Action::Nitro;
    boost = object->AddComponent<game::BoostButton>();
    face = GameObject::Create("Face");
    face->transform()->SetParent(object->transform(), false);
    face->AddComponent<engine::Image>();
    face->SetActive(false);
    boost->face = face;
    secondCar = GameObject::Create("Viper")->AddComponent<secondcar::SecondCarController>();
  }
  void TearDown() override {
    secondcar::SecondCarController::currentPlayer = nullptr;
    PlayerInputTest::TearDown();
  }
  void PlayerDrivesSecondCar(bool yes) {
    secondcar::SecondCarController::currentPlayer = yes ? secondCar : nullptr;
  }
  void Touch(bool down) {
    engine::PointerEventData data;
    if (down)
      boost->OnPointerDown(data);
    else
      boost->OnPointerUp(data);
  }

  using GameObject = engine::GameObject;
  secondcar::DriveTouchButton* touch = nullptr;
  game::BoostButton* boost = nullptr;
  GameObject* face = nullptr;
  secondcar::SecondCarController* secondCar = nullptr;
};

TEST_F(BoostButtonTest, TouchKeyAndPadPressItOnlyForASecondPackageCar) {
  struct Source {
    const char* name;
    std::function<void(bool)> hold;
  };
  const std::vector<Source> sources = {
      {"touch", [this](bool on) { Touch(on); }},
      {"nitro key",
       [this](bool on) { on ? script->PressKey(KeyCode::LeftShift) : script->ReleaseKey(KeyCode::LeftShift); }},
      {"pad nitro button", [this](bool on) { script->SetPadButton(int(engine::PadButton::A), on); }},
  };
  for (const Source& s : sources) {
    for (bool second : {false, true}) {
      PlayerDrivesSecondCar(second);
      Frame();
      EXPECT_EQ(face->activeSelf(), second) << s.name;
      s.hold(true);
      Frame();
      EXPECT_EQ(touch->pressed, second) << s.name << (second ? " on a second-package car" : " on a kit car");
      EXPECT_EQ(secondcar::DriveTouchButton::AnyPressed(Action::Nitro), second) << s.name;
      s.hold(false);
      Frame();
      EXPECT_FALSE(touch->pressed) << s.name << " let go";
    }
  }
}

TEST_F(BoostButtonTest, ItWritesThePressOnlyWhenItStartsOrEnds) {
  PlayerDrivesSecondCar(true);
  Frame();
  touch->pressed = true;  // raised elsewhere (a key of the blur's own)
  RunFrames(3);
  EXPECT_TRUE(touch->pressed) << "not overwritten while nothing of its own changes";
  Touch(true);
  Frame();
  touch->pressed = false;  // lowered elsewhere while the finger stays
  RunFrames(3);
  EXPECT_FALSE(touch->pressed);
  Touch(false);
  Frame();
  EXPECT_FALSE(touch->pressed);

  // The car leaving the second package lets a held button go.
  Touch(true);
  Frame();
  ASSERT_TRUE(touch->pressed);
  PlayerDrivesSecondCar(false);
  Frame();
  EXPECT_FALSE(touch->pressed);
  EXPECT_FALSE(face->activeSelf());
}

}  // namespace
}  // namespace controltest
