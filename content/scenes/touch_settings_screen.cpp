// The on-screen controls' settings screen: rows of option buttons, the kept
// option of each row outlined in the accent colour.
#include "content/scenes/touch_settings_screen.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/control/setting_controller.h"
#include "src/menus/touch_settings_panel.h"

namespace content {
namespace {

using namespace engine;
using namespace content::menu;

// With the 340 step between the columns, 300-wide buttons leave 40 between them. Their frames are
// 316 wide and leave 24, so a wider option needs a wider step too.
constexpr Vector2 kOption{300, 80};

// An option button with its highlight, a frame in the accent colour behind it.
Button* Option(Transform* card, const std::string& name, const std::string& label, Vector2 at,
               GameObject** glow) {
  // A null `glow` means the option gets no frame. The frame has to be created before the button:
  // later siblings lie on top, so the other order would cover the label.
  if (glow) {
    // The extra 16 on each axis shows as a rim of 8 on every side of the button, a frame of 316 by
    // 96.
    Image* frame = UiFactory::CreateImage(card, name + "Glow", kOption + Vector2(16, 16), kAccent);
    frame->sprite = Sprite::RoundedRect();
    frame->type = Image::Type::Sliced;
    // The rim reaches past the button, so it must not catch presses meant for what lies around it.
    frame->raycastTarget = false;
    Place(frame, Vector2(0.5f, 0.5f), at, kOption + Vector2(16, 16));
    *glow = frame->gameObject();
  }
  return MenuButton(card, name, label, at, kOption);
}

}  // namespace

// Two components on the screen's root share the work: the panel takes the toggle and the upper
// row, the setting controller the lower row. The buttons only call them, and the frames are handed
// over for them to switch. `back` is assigned here, so the caller can use it only after the call.
Screen TouchControlsScreen(Transform* root, Button*& back) {
  Screen s = MakeScreen(root, "TouchControlsPanel", Vector2(1300, 800), Color(0, 0, 0, 0.55f), Vector2(0, -90));
  Transform* c = s.card;
  auto* panel = s.root->AddComponent<game::TouchSettingsPanel>();
  auto* wheelCars = s.root->AddComponent<game::SettingController>();
  Label(c, "Heading", "Touch controls", 56, Vector2(0, 330), Vector2(1000, 80), Color::white, true);

  RowLabel(c, "DesktopLabel", "Use them in races here", Vector2(-560, 230), 520);
  panel->useOnDesktop = MenuToggle(c, "DesktopToggle", Vector2(-20, 230));
  Label(c, "DesktopHint", "The mouse is a finger; hold the right button to tilt.", 28, Vector2(0, 170),
        Vector2(1200, 44), kDim);

  Label(c, "CarsHeading", "CARS AND THE MOTORBIKE", 30, Vector2(0, 95), Vector2(1100, 40), kAccent, true);
  // Option fills these in, so they can be handed to the panel only after both calls.
  GameObject* touchGlow = nullptr;
  GameObject* tiltGlow = nullptr;
  Button* arrows = Option(c, "TouchSteerButton", "Arrow buttons", Vector2(-170, 25), &touchGlow);
  Button* tilt = Option(c, "TiltSteerButton", "Tilt", Vector2(170, 25), &tiltGlow);
  arrows->onClick.AddListener(panel, &game::TouchSettingsPanel::TouchSteering);
  tilt->onClick.AddListener(panel, &game::TouchSettingsPanel::TiltSteering);
  panel->touchGlow = touchGlow;
  panel->tiltGlow = tiltGlow;

  Label(c, "WheelCarsHeading", "STEERING-WHEEL CARS (VIPER)", 30, Vector2(0, -75), Vector2(1100, 40), kAccent,
        true);
  GameObject* wheelGlow = nullptr;
  GameObject* buttonsGlow = nullptr;
  Button* wheel = Option(c, "SteeringWheelButton", "Steering wheel", Vector2(-340, -145), &wheelGlow);
  Button* buttons = Option(c, "LeftRightButton", "Left / right", Vector2(0, -145), &buttonsGlow);
  // Null asks for no frame here, so the controller receives just the two frames of its other
  // options.
  Button* wheelTilt = Option(c, "WheelTiltButton", "Tilt", Vector2(340, -145), nullptr);
  wheel->onClick.AddListener(wheelCars, &game::SettingController::StreeingControls);
  buttons->onClick.AddListener(wheelCars, &game::SettingController::ButtonControls);
  wheelTilt->onClick.AddListener(wheelCars, &game::SettingController::TiltControls);
  wheelCars->streeingGlow = wheelGlow;
  wheelCars->buttonsGlow = buttonsGlow;
  // This line stands under the wheel cars' row but is held by the panel, not by the controller
  // that the row's buttons call.
  panel->wheelCarsNow = Label(c, "WheelCarsNow", "", 28, Vector2(0, -215), Vector2(1100, 44), kDim);

  back = MenuButton(c, "TouchControlsBack", "Back", Vector2(0, -320), Vector2(420, 86), true);
  back->isBack = true;
  s.scope->defaultFocus = panel->useOnDesktop.get();

  // Rows by hand: the toggle, the two steering kinds, the three wheel-car
  // options, Back.
  const auto link = [](Selectable* from, MoveDirection way, Selectable* to) {
    // The direction's value is the array index. A link goes one way, so a pair of neighbours needs
    // two calls.
    from->focusNeighbours[int(way)] = to;
  };
  Selectable* toggle = panel->useOnDesktop.get();
  link(toggle, MoveDirection::Down, arrows);
  for (Selectable* b : std::vector<Selectable*>{arrows, tilt}) {
    link(b, MoveDirection::Up, toggle);
    // Three options lie below two: the arrows lead down to the wheel, tilt to the middle option.
    link(b, MoveDirection::Down, b == arrows ? static_cast<Selectable*>(wheel) : buttons);
  }
  link(arrows, MoveDirection::Right, tilt);
  link(tilt, MoveDirection::Left, arrows);
  for (Selectable* b : std::vector<Selectable*>{wheel, buttons, wheelTilt}) {
    // The reverse of the links above, with the third option also going up to tilt. From there,
    // down leads to the middle option, not back to the third.
    link(b, MoveDirection::Up, b == wheel ? static_cast<Selectable*>(arrows) : tilt);
    link(b, MoveDirection::Down, back);
  }
  link(wheel, MoveDirection::Right, buttons);
  link(buttons, MoveDirection::Left, wheel);
  link(buttons, MoveDirection::Right, wheelTilt);
  link(wheelTilt, MoveDirection::Left, buttons);
  // Back is reached from all three options but returns to the middle one, whichever the player
  // came from.
  link(back, MoveDirection::Up, buttons);
  return s;
}

}  // namespace content
