// The on-screen controls' layout and pictures. Canvas units are 1080 to the
// screen's height, as on the HUD; the controls sit in the bottom corners
// where thumbs rest on a phone held sideways.
#include "content/scenes/race_touch_controls.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/scenes/boost_button_hud.h"
#include "content/scenes/ui_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "packages/kit_car/touch_button.h"
#include "packages/second_car/drive_controls.h"
#include "packages/second_car/second_car_settings.h"
#include "src/cameras/minimap_camera.h"
#include "src/control/mobile_control_manager.h"
#include "src/control/swith_controlbtn.h"
#include "src/control/tilt_gauge.h"
#include "src/control/touch_button_tint.h"
#include "src/control/touch_drive_input.h"

namespace content {
namespace {

using namespace engine;
using Kind = kitcar::TouchButton::ActionKind;
using DriveAction = secondcar::DriveTouchButton::Action;

const Color kButton{0.06f, 0.07f, 0.09f, 0.45f};
const Color kHeld{1.0f, 0.55f, 0.10f, 0.80f};
const Color kEdge{1.0f, 1.0f, 1.0f, 0.55f};
const Color kIcon{1.0f, 1.0f, 1.0f, 0.92f};

// Margins from the screen's edges and the controls' sizes, canvas units.
constexpr float kMargin = 40.0f;
constexpr float kSteerSize = 220.0f;
constexpr float kSteerGap = 30.0f;
constexpr Vector2 kGasSize{190, 300};
constexpr Vector2 kBrakeSize{190, 220};
constexpr float kHandbrakeSize = 150.0f;
constexpr float kSmallSize = 96.0f;
constexpr float kWheelSize = 330.0f;
// The HUD's pause button: 96 units, 520 from the right edge, 28 from the top.
constexpr float kPauseRight = 520.0f, kPauseTop = 28.0f;
// The speedometer beside the pedals: its right edge from the screen's right.
constexpr float kSpeedometerRight = kMargin + 190.0f + 24.0f + 190.0f + 36.0f;
constexpr float kSpeedometerScale = 0.75f;
// The BOOST button above the gas pedal, below the minimap.
constexpr float kBoostBottom = 344.0f, kBoostScale = 0.68f;
// The minimap on the right edge, above the pedals (fractions of the height).
constexpr float kMinimapBottom = 0.43f, kMinimapHeight = 0.28f, kMinimapRightMargin = 28.0f / 1080.0f;

// ---- Pictures -------------------------------------------------------------------

// Icons drawn by their shape, coordinates 0..1 across the picture.
const auto Segment = &Sprite::SegmentDistance;

// A thick chevron pointing left (x, y in 0..1 of the picture).
const std::shared_ptr<Sprite>& LeftChevron() {
  static const std::shared_ptr<Sprite> s = Sprite::Drawn("ChevronLeft", 96, [](float x, float y) {
    return Segment(x, y, 0.62f, 0.80f, 0.32f, 0.50f) < 0.085f || Segment(x, y, 0.32f, 0.50f, 0.62f, 0.20f) < 0.085f;
  });
  return s;
}
const std::shared_ptr<Sprite>& RightChevron() {
  static const std::shared_ptr<Sprite> s = Sprite::Drawn("ChevronRight", 96, [](float x, float y) {
    return Segment(x, y, 0.38f, 0.80f, 0.68f, 0.50f) < 0.085f || Segment(x, y, 0.68f, 0.50f, 0.38f, 0.20f) < 0.085f;
  });
  return s;
}
// A steering wheel: rim, hub and three spokes (the top one open).
const std::shared_ptr<Sprite>& WheelPicture() {
  static const std::shared_ptr<Sprite> s = Sprite::Drawn("SteeringWheel", 160, [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0.49f && d >= 0.40f) return true;  // rim
    if (d <= 0.11f) return true;                 // hub
    return Segment(x, y, 0.5f, 0.5f, 0.08f, 0.56f) < 0.045f || Segment(x, y, 0.5f, 0.5f, 0.92f, 0.56f) < 0.045f ||
           Segment(x, y, 0.5f, 0.5f, 0.5f, 0.08f) < 0.045f;
  });
  return s;
}
// A round arrow: back on the track.
const std::shared_ptr<Sprite>& RespawnPicture() {
  static const std::shared_ptr<Sprite> s = Sprite::Drawn("Respawn", 96, [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, d = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dy, dx);
    const bool arc = d <= 0.36f && d >= 0.26f && a > -2.4f && a < 2.6f;
    const bool head = Segment(x, y, 0.30f, 0.72f, 0.10f, 0.62f) < 0.05f || Segment(x, y, 0.30f, 0.72f, 0.34f, 0.92f) < 0.05f;
    return arc || head;
  });
  return s;
}
// A camera: body with a round lens, and the viewfinder on top.
const std::shared_ptr<Sprite>& CameraPicture() {
  static const std::shared_ptr<Sprite> s = Sprite::Drawn("Camera", 96, [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.46f, d = std::sqrt(dx * dx + dy * dy);
    const bool body = x > 0.14f && x < 0.86f && y > 0.24f && y < 0.70f && d >= 0.17f;
    const bool lens = d < 0.12f;
    const bool finder = x > 0.34f && x < 0.58f && y >= 0.70f && y < 0.80f;
    return body || lens || finder;
  });
  return s;
}

// ---- Widgets ----------------------------------------------------------------------

Image* Backing(Transform* parent, const std::string& name, Vector2 size, bool round) {
  Image* image = UiFactory::CreateImage(parent, name, size, kButton);
  image->sprite = round ? Sprite::Circle() : Sprite::RoundedRect();
  image->type = round ? Image::Type::Simple : Image::Type::Sliced;
  return image;
}

// A thin light outline drawn over a button so it reads on a dark road too.
void Outline(Transform* button, Vector2 size, bool round) {
  Image* edge = UiFactory::CreateImage(button, "Edge", size, kEdge);
  edge->raycastTarget = false;
  if (round) {
    edge->sprite = Sprite::Ring();
  } else {
    // A rounded frame: a slightly smaller dark card over a light one.
    edge->sprite = Sprite::RoundedRect();
    edge->type = Image::Type::Sliced;
    edge->color = Color(1, 1, 1, 0.35f);
    Image* inner = UiFactory::CreateImage(button, "Inner", size - Vector2(10, 10), Color(0.06f, 0.07f, 0.09f, 0.25f));
    inner->sprite = Sprite::RoundedRect();
    inner->type = Image::Type::Sliced;
    inner->raycastTarget = false;
  }
}

Text* Caption(Transform* parent, const std::string& text, int size, Vector2 at, Vector2 box) {
  Text* t = UiFactory::CreateText(parent, "Label", text, size, box);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = kIcon;
  t->fontStyle = FontStyle::Bold;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->verticalOverflow = VerticalWrapMode::Overflow;
  t->raycastTarget = false;
  Place(t, Vector2(0.5f, 0.5f), at, box);
  return t;
}

void Icon(Transform* parent, const std::shared_ptr<Sprite>& sprite, Vector2 size, Vector2 at = {0, 0}) {
  Image* icon = UiFactory::CreateImage(parent, "Icon", size, kIcon);
  icon->sprite = sprite;
  icon->raycastTarget = false;
  Place(icon, Vector2(0.5f, 0.5f), at, size);
}

// A held button: its backing, outline, label or icon, and the look it takes
// while held. `anchor` and `at` place it by its pivot, which is the anchor.
GameObject* HeldButton(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                       bool round) {
  Image* back = Backing(parent, name, size, round);
  Place(back, anchor, at, size, anchor);
  Outline(back->transform(), size, round);
  auto* tint = back->gameObject()->AddComponent<game::TouchButtonTint>();
  tint->image = back;
  tint->normal = kButton;
  tint->held = kHeld;
  return back->gameObject();
}

kitcar::TouchButton* KitButton(GameObject* o, Kind kind) {
  auto* b = o->AddComponent<kitcar::TouchButton>();
  b->action = kind;
  return b;
}

void DriveButton(GameObject* o, DriveAction action) {
  o->AddComponent<secondcar::DriveTouchButton>()->action = action;
  o->AddComponent<game::DriveButtonPress>();
}

// The pedals and the handbrake in the bottom-right corner; `add` gives each
// its button component.
void Pedals(Transform* parent, const std::function<void(GameObject*, int)>& add) {
  GameObject* gas = HeldButton(parent, "Accelerate", Vector2(1, 0), Vector2(-kMargin, kMargin), kGasSize, false);
  Caption(gas->transform(), "GAS", 46, Vector2(0, -30), Vector2(180, 60));
  Icon(gas->transform(), LeftChevron(), Vector2(110, 110), Vector2(0, 70));
  gas->transform()->Find("Icon")->SetLocalEulerAngles({0, 0, -90});  // points up
  add(gas, 0);
  GameObject* brake = HeldButton(parent, "Brake", Vector2(1, 0), Vector2(-kMargin - kGasSize.x - 24, kMargin),
                                 kBrakeSize, false);
  Caption(brake->transform(), "BRAKE", 40, Vector2(0, -20), Vector2(180, 60));
  Icon(brake->transform(), LeftChevron(), Vector2(96, 96), Vector2(0, 50));
  brake->transform()->Find("Icon")->SetLocalEulerAngles({0, 0, 90});  // points down
  add(brake, 1);
  GameObject* handbrake =
      HeldButton(parent, "Handbrake", Vector2(1, 0),
                 Vector2(-kMargin - kGasSize.x - 24 - (kBrakeSize.x - kHandbrakeSize) / 2, kMargin + kBrakeSize.y + 30),
                 Vector2(kHandbrakeSize, kHandbrakeSize), true);
  Caption(handbrake->transform(), "HAND\nBRAKE", 30, Vector2(0, 0), Vector2(140, 80));
  add(handbrake, 2);
}

// The two steering buttons in the bottom-left corner.
void SteerButtons(Transform* parent, const std::function<void(GameObject*, bool right)>& add) {
  GameObject* left = HeldButton(parent, "SteerLeft", Vector2(0, 0), Vector2(kMargin, kMargin),
                                Vector2(kSteerSize, kSteerSize), true);
  Icon(left->transform(), LeftChevron(), Vector2(130, 130));
  add(left, false);
  GameObject* right = HeldButton(parent, "SteerRight", Vector2(0, 0),
                                 Vector2(kMargin + kSteerSize + kSteerGap, kMargin), Vector2(kSteerSize, kSteerSize),
                                 true);
  Icon(right->transform(), RightChevron(), Vector2(130, 130));
  add(right, true);
}

// The view switch and the respawn button, under the HUD's pause button.
void ViewAndRespawn(Transform* parent) {
  const Vector2 size(kSmallSize, kSmallSize);
  GameObject* view = HeldButton(parent, "View", Vector2(1, 1),
                                Vector2(-kPauseRight, -kPauseTop - kSmallSize - 18), size, true);
  Icon(view->transform(), CameraPicture(), Vector2(64, 64));
  KitButton(view, Kind::SwitchCamera);
  GameObject* respawn = HeldButton(parent, "Respawn", Vector2(1, 1),
                                   Vector2(-kPauseRight, -kPauseTop - 2 * (kSmallSize + 18)), size, true);
  Icon(respawn->transform(), RespawnPicture(), Vector2(64, 64));
  KitButton(respawn, Kind::Respawn);
}

// The tilt panel: a phone that turns as the device is tilted, and how to.
GameObject* TiltDisplay(Transform* parent, const std::string& name) {
  GameObject* panel = Group(parent, name);
  Image* disc = Backing(panel->transform(), "Disc", Vector2(300, 300), true);
  disc->raycastTarget = false;
  Place(disc, Vector2(0, 0), Vector2(kMargin, kMargin), Vector2(300, 300), Vector2(0, 0));
  Image* phone = UiFactory::CreateImage(disc->transform(), "Phone", Vector2(200, 104), kIcon);
  phone->sprite = Sprite::RoundedRect();
  phone->type = Image::Type::Sliced;
  phone->raycastTarget = false;
  Image* screen = UiFactory::CreateImage(phone->transform(), "Screen", Vector2(160, 80), Color(0.10f, 0.12f, 0.16f, 0.9f));
  screen->raycastTarget = false;
  Caption(disc->transform(), "TILT TO STEER", 30, Vector2(0, -110), Vector2(300, 40));
#if !defined(__ANDROID__)
  // The desktop stand-in for the phone's tilt.
  Caption(disc->transform(), "hold the right mouse button", 22, Vector2(0, 106), Vector2(300, 30));
#endif
  auto* gauge = panel->AddComponent<game::TiltGauge>();
  gauge->phone = phone->GetComponent<RectTransform>();
  return panel;
}

// The controls for a vehicle driven through PlayerControl.
GameObject* KitControls(Transform* root, game::MobileControlManager& manager) {
  GameObject* controls = Group(root, "TouchControls");
  Transform* c = controls->transform();
  GameObject* touch = Group(c, "TouchPanel");
  SteerButtons(touch->transform(),
               [](GameObject* o, bool right) { KitButton(o, right ? Kind::SteerRight : Kind::SteerLeft); });
  manager.touchPanel = touch;
  manager.tiltPanel = TiltDisplay(c, "TiltPanel");
  Pedals(c, [](GameObject* o, int i) {
    KitButton(o, i == 0 ? Kind::Accelerate : i == 1 ? Kind::Brake : Kind::Handbrake);
  });
  ViewAndRespawn(c);
  return controls;
}

// A switch between the wheel and the buttons, above the steering.
Button* SwitchButton(Transform* parent, const std::string& name, const std::string& label, int choice,
                     game::SwithControlbtn* switcher) {
  Button* b = UiFactory::CreateButton(parent, name, label, Vector2(230, 64));
  Place(b, Vector2(0, 0), Vector2(kMargin, kMargin + kWheelSize + 24), Vector2(230, 64), Vector2(0, 0));
  b->focusMode = FocusMode::None;  // a finger's, never the driving keys'
  if (Image* image = b->GetComponent<Image>()) image->color = kButton;
  b->colors.normalColor = Color(1, 1, 1, 1);
  if (Text* text = b->GetComponentInChildren<Text>(true)) {
    text->color = kIcon;
    text->fontSize = 28;
    text->fontStyle = FontStyle::Bold;
  }
  b->onClick.AddListener(switcher, &game::SwithControlbtn::SwithControl, choice);
  return b;
}

// The second car package's own controls: wheel or buttons, pedals, the
// switch between wheel and buttons, the view and respawn buttons.
GameObject* SecondCarControls(Transform* root) {
  GameObject* controls = Group(root, "SecondCarControls");
  Transform* c = controls->transform();
  auto* switcher = controls->AddComponent<game::SwithControlbtn>();

  Image* wheelBack = Backing(c, "SteeringWheel", Vector2(kWheelSize, kWheelSize), true);
  wheelBack->color = Color(0.06f, 0.07f, 0.09f, 0.30f);
  Place(wheelBack, Vector2(0, 0), Vector2(kMargin, kMargin), Vector2(kWheelSize, kWheelSize), Vector2(0, 0));
  Image* rim = UiFactory::CreateImage(wheelBack->transform(), "Rim", Vector2(kWheelSize, kWheelSize), kIcon);
  rim->sprite = WheelPicture();
  rim->raycastTarget = false;
  // The top of the rim in the accent colour, so a turn of the wheel shows.
  Image* top = UiFactory::CreateImage(rim->transform(), "Top", Vector2(26, 34), kHeld);
  top->raycastTarget = false;
  Place(top, Vector2(0.5f, 0.5f), Vector2(0, kWheelSize * 0.5f - 22.0f), Vector2(26, 34));
  wheelBack->gameObject()->AddComponent<secondcar::TouchSteeringWheel>();
  wheelBack->gameObject()->AddComponent<game::SteeringWheelDrag>()->rim = rim->GetComponent<RectTransform>();

  GameObject* buttons = Group(c, "LeftRightButtons");
  SteerButtons(buttons->transform(), [](GameObject* o, bool right) {
    DriveButton(o, right ? DriveAction::SteerRight : DriveAction::SteerLeft);
  });
  Pedals(c, [](GameObject* o, int i) {
    DriveButton(o, i == 0 ? DriveAction::Gas : i == 1 ? DriveAction::Brake : DriveAction::Handbrake);
  });
  ViewAndRespawn(c);
  GameObject* tilt = TiltDisplay(c, "TiltHint");
  tilt->GetComponent<game::TiltGauge>()->onlyWhileGyro = tilt->transform()->Find("Disc")->gameObject();

  switcher->btns = SwitchButton(c, "ToButtons", "BUTTONS", 1, switcher)->gameObject();
  switcher->steering = SwitchButton(c, "ToWheel", "WHEEL", 0, switcher)->gameObject();
  switcher->leftRightBtns = buttons;
  switcher->steeringsMain = wheelBack->gameObject();
  // The steering the package reads now shows; tilting shows neither.
  using secondcar::MobileControlKind;
  const MobileControlKind kind = secondcar::SecondCarSettings::mobileControls;
  buttons->SetActive(kind == MobileControlKind::TouchScreen);
  wheelBack->gameObject()->SetActive(kind == MobileControlKind::SteeringWheel);
  return controls;
}

// With the on-screen controls in use the bottom corners are the thumbs':
// the speedometer moves beside the pedals and the minimap keeps to the
// right edge above the pedals, whatever the screen's shape. (The HUD and the
// cameras are found once the scene is live.)
class TouchHudPlaces final : public Behaviour {
 protected:
  void Start() override {
    if (GameObject* dial = GameObject::Find("RaceUI/RacePanel/Speedometer", true)) {
      // Smaller, left of the brake pedal, clear of the car in the lower
      // third; its gear and nitro boxes hang off its left side.
      Place(dial->GetComponent<RectTransform>(), Vector2(1, 0), Vector2(-kSpeedometerRight, 28), Vector2(380, 380),
            Vector2(1, 0));
      dial->transform()->SetLocalScale({kSpeedometerScale, kSpeedometerScale, 1});
    }
    // The second-package car's BOOST button: smaller, on the right edge in
    // the gap between the gas pedal and the minimap.
    if (GameObject* boost = GameObject::Find(std::string("RaceUI/RacePanel/") + kBoostButtonName, true)) {
      Place(boost->GetComponent<RectTransform>(), Vector2(1, 0), Vector2(-(kMargin + 70.0f), kBoostBottom),
            Vector2(170, 170), Vector2(0.5f, 0));
      boost->transform()->SetLocalScale({kBoostScale, kBoostScale, 1});
    }
    if (GameObject* camera = GameObject::Find("MinimapCamera", true))
      minimap_ = camera->GetComponent<game::MinimapCamera>();
    if (GameObject* frame = GameObject::Find("RaceUI/RacePanel/MinimapFrame", true))
      frame_ = frame->GetComponent<RectTransform>();
    Update();
  }
  void Update() override {
    const float aspect = Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 16.0f / 9.0f;
    const float width = kMinimapHeight / aspect, margin = kMinimapRightMargin / aspect;
    const float left = 1.0f - margin - width;
    if (game::MinimapCamera* m = minimap_.get()) {
      m->left = left;
      m->bottom = kMinimapBottom;
      m->screenHeight = kMinimapHeight;
    }
    if (RectTransform* f = frame_.get())
      f->SetAnchors(Vector2(left, kMinimapBottom), Vector2(left + width, kMinimapBottom + kMinimapHeight));
  }

 private:
  Ref<game::MinimapCamera> minimap_;
  Ref<RectTransform> frame_;
};

}  // namespace

game::MobileControlManager* BuildTouchControls() {
  // Over the HUD (10), under the fades of the ads and menus.
  Canvas* canvas = UiFactory::CreateCanvas("MobileControls", 11);
  canvas->matchWidthOrHeight = 1.0f;
  canvas->followInterfaceScale = false;  // the player sizes these in their own screen
  GameObject* root = canvas->gameObject();
  auto* manager = root->AddComponent<game::MobileControlManager>();
  manager->touchControls = KitControls(root->transform(), *manager);
  manager->secondCarControls = SecondCarControls(root->transform());
  if (game::MobileControlManager::TouchLayoutChosen()) root->AddComponent<TouchHudPlaces>();
  return manager;
}

}  // namespace content
