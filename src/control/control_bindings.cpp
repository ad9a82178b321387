// Storing and applying the player's keys and pad buttons.
#include "src/control/control_bindings.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/game_pad.h"
#include "engine/input/input.h"
#include "engine/input/input_settings.h"
#include "src/control/input_manager.h"
#include "src/menus/stored_keys.h"

namespace game {
namespace {

using engine::KeyCode;

// One action's fixed facts. The name is the suffix of its stored entries, so renaming one orphans
// what players have saved. The key and pad button are the defaults that StoreKey and StorePad
// compare a choice with.
struct ActionInfo {
  const char* name;
  const char* label;
  KeyCode key;
  // Nothing for actions that live on a trigger or the stick.
  std::optional<int> padButton;
  const char* padDefaultText;  // what the pad does without a button
};

// One row per action, in DriveAction order.
const ActionInfo kInfo[kDriveActionCount] = {
    {"Accelerate", "Accelerate", KeyCode::UpArrow, std::nullopt, "RT"},
    {"Brake", "Brake and reverse", KeyCode::DownArrow, std::nullopt, "LT"},
    {"Left", "Steer left", KeyCode::LeftArrow, std::nullopt, "Stick left"},
    {"Right", "Steer right", KeyCode::RightArrow, std::nullopt, "Stick right"},
    {"Handbrake", "Handbrake", KeyCode::Space, int(engine::PadButton::B), ""},
    {"Nitro", "Nitro", KeyCode::LeftShift, int(engine::PadButton::A), ""},
    {"Respawn", "Back on the track", KeyCode::Return, int(engine::PadButton::Y), ""},
    {"Pause", "Pause", KeyCode::Escape, int(engine::PadButton::Start), ""},
    {"Camera", "Switch view", KeyCode::V, int(engine::PadButton::Back), ""},
};

// Indexes by the enum's value, so a new DriveAction needs its row at the same position in kInfo,
// and kDriveActionCount and kDriveActions must grow with it.
const ActionInfo& Info(DriveAction a) { return kInfo[int(a)]; }

// Both the stored word for "no button" and the text shown for it. It has to be written out,
// because a missing entry means the default.
constexpr char kNoButton[] = "None";
// The input table's rows of the pad buttons bound to the button actions.
constexpr char kPadRowPrefix[] = "PadBinding.";

// For example "PadBinding.Nitro". ApplyToInputTable adds rows under these names and ApplyTo writes
// the same names into the race's map, so both must build them here.
std::string PadRowName(DriveAction a) { return std::string(kPadRowPrefix) + Info(a).name; }

// The pad's own row names of the button actions at their defaults.
const char* DefaultPadRow(DriveAction a) {
  // The names ApplyTo puts in the map when a button action is on its default; it never asks for
  // the trigger and stick actions, which get an empty name.
  switch (a) {
    case DriveAction::Handbrake:
      return "B";
    case DriveAction::Nitro:
      return "A";
    case DriveAction::Respawn:
      return "Y";
    case DriveAction::Pause:
      return "Start";
    case DriveAction::Camera:
      return "Back";
    default:
      return "";
  }
}

// The default is stored as no entry at all, so Has() means "the player chose something else".
// Putting Nitro back on LeftShift deletes its entry, and ApplyTo then leaves the map's nitro key
// alone.
void StoreKey(DriveAction a, KeyCode key) {
  const auto k = stored::KeyBinding(Info(a).name);
  if (key == Info(a).key)
    k.Delete();
  else
    k.Set(engine::KeyCodeName(key));
}

void StorePad(DriveAction a, std::optional<int> button) {
  const auto k = stored::PadBinding(Info(a).name);
  // Compares optionals: nothing equals nothing, so Accelerate without a button is its default and
  // its entry is deleted. The word for "no button" is thus stored only for actions that have a
  // default button.
  if (button == Info(a).padButton)
    k.Delete();
  else if (button)
    k.Set(engine::KeyCodeName(engine::JoystickButtonKey(*button)));
  else
    k.Set(kNoButton);
}

// Relies on the joystick codes being consecutive: JoystickButton0 gives 0, JoystickButton19 gives
// 19.
int PadNumber(KeyCode key) { return int(key) - int(KeyCode::JoystickButton0); }

}  // namespace

std::string_view ControlBindings::ActionName(DriveAction a) { return Info(a).name; }
std::string_view ControlBindings::ActionLabel(DriveAction a) { return Info(a).label; }
KeyCode ControlBindings::DefaultKey(DriveAction a) { return Info(a).key; }
std::optional<int> ControlBindings::DefaultPadButton(DriveAction a) { return Info(a).padButton; }

// A range over the enum's order, so a code inserted between A and RightAlt becomes bindable too.
bool ControlBindings::IsBindableKey(KeyCode key) {
  return key >= KeyCode::A && key <= KeyCode::RightAlt;
}

// Reading can also write: an entry that is unreadable or not bindable is deleted, which is why the
// warning comes once and later calls quietly return the default.
KeyCode ControlBindings::Key(DriveAction a) {
  const auto k = stored::KeyBinding(Info(a).name);
  if (!k.Has()) return Info(a).key;
  const std::string text = k.Get();
  const auto key = engine::ParseKeyCode(text);
  if (key && IsBindableKey(*key)) return *key;
  engine::Log::Warning("The stored \"" + k.name() + "\" names no key ('" + text + "'): using " +
                       std::string(engine::KeyCodeName(Info(a).key)));
  k.Delete();
  return Info(a).key;
}

std::optional<int> ControlBindings::PadButton(DriveAction a) {
  const auto k = stored::PadBinding(Info(a).name);
  if (!k.Has()) return Info(a).padButton;
  const std::string text = k.Get();
  // Tested before parsing; otherwise a deliberate "no button" would be reported as a bad entry,
  // deleted and replaced by the default.
  if (text == kNoButton) return std::nullopt;
  const auto key = engine::ParseKeyCode(text);
  if (key && *key >= KeyCode::JoystickButton0 && *key <= KeyCode::JoystickButton19)
    return PadNumber(*key);
  engine::Log::Warning("The stored \"" + k.name() + "\" names no pad button ('" + text +
                       "'): using the default");
  k.Delete();
  return Info(a).padButton;
}

// Swaps through the stored entries. With the defaults, binding Nitro to Space gives Handbrake
// LeftShift and then stores Space for Nitro. Only the input table is refreshed here; a race's map
// changes when ApplyTo runs on it.
void ControlBindings::BindKey(DriveAction action, KeyCode key) {
  if (!IsBindableKey(key)) {
    engine::Log::Warning("A driving action can't take " + std::string(engine::KeyCodeName(key)));
    return;
  }
  // Read before anything is stored, since it is what the other action receives.
  const KeyCode old = Key(action);
  if (old == key) return;
  for (DriveAction other : kDriveActions)
    if (other != action && Key(other) == key) StoreKey(other, old);
  StoreKey(action, key);
  ApplyToInputTable();
}

// With the defaults, Nitro taking B hands A to Handbrake. Accelerate taking A has no old button to
// hand over, and A is Nitro's own default, so Nitro is stored as having none. A number out of
// range is ignored without a message.
void ControlBindings::BindPadButton(DriveAction action, int button) {
  if (button < 0 || button >= engine::kPadButtonCount) return;
  const std::optional<int> old = PadButton(action);
  if (old == button) return;
  for (DriveAction other : kDriveActions) {
    // An action without a button never matches, because an empty optional differs from every
    // number.
    if (other == action || PadButton(other) != button) continue;
    // The other action takes this one's old button; without one, its own
    // default when that is free, else none (triggers and stick still work).
    std::optional<int> given = old;
    if (!given && Info(other).padButton != button) given = Info(other).padButton;
    StorePad(other, given);
  }
  StorePad(action, button);
  ApplyToInputTable();
}

// With no entries left, ApplyTo finds nothing chosen and changes nothing in a map it is given.
void ControlBindings::ResetToDefaults() {
  for (DriveAction a : kDriveActions) {
    stored::KeyBinding(Info(a).name).Delete();
    stored::PadBinding(Info(a).name).Delete();
  }
  ApplyToInputTable();
}

std::string ControlBindings::KeyText(KeyCode key) {
  switch (key) {
    case KeyCode::UpArrow:
      return "Up";
    case KeyCode::DownArrow:
      return "Down";
    case KeyCode::LeftArrow:
      return "Left";
    case KeyCode::RightArrow:
      return "Right";
    case KeyCode::LeftShift:
      return "Left Shift";
    case KeyCode::RightShift:
      return "Right Shift";
    case KeyCode::LeftControl:
      return "Left Ctrl";
    case KeyCode::RightControl:
      return "Right Ctrl";
    case KeyCode::LeftAlt:
      return "Left Alt";
    case KeyCode::RightAlt:
      return "Right Alt";
    default:
      break;
  }
  // Digits are shown bare: Alpha3 lies 3 past Alpha0, so it gives '0' + 3, "3".
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return std::string(1, char('0' + int(key) - int(KeyCode::Alpha0)));
  return std::string(engine::KeyCodeName(key));
}

// Accelerate shows "RT" without a button and "A / RT" with A bound. A button action has an empty
// default text, so it shows the button alone or the word for none.
std::string ControlBindings::PadText(DriveAction a) {
  const std::optional<int> button = PadButton(a);
  if (!button) return *Info(a).padDefaultText ? Info(a).padDefaultText : kNoButton;
  if (*button < engine::kNamedPadButtonCount) {
    const std::string name(engine::PadButtonName(engine::PadButton(*button)));
    // A button bound to a trigger or stick action works besides it.
    return *Info(a).padDefaultText ? name + " / " + Info(a).padDefaultText : name;
  }
  return "Button " + std::to_string(*button);
}

// Edits a copy of the table and hands it back whole at the end. Removing its own earlier rows
// first lets it run after every change without piling up duplicates.
void ControlBindings::ApplyToInputTable() {
  engine::InputSettings table = engine::Input::settings();
  // The rows this function added last time go first.
  auto& axes = table.axes;
  axes.erase(std::remove_if(axes.begin(), axes.end(),
                            [](const engine::AxisDefinition& d) {
                              // True when the name starts with the prefix.
                              if (d.name.rfind(kPadRowPrefix, 0) == 0) return true;
                              // Extra buttons for throttle, brake and steering share their row
                              // names with the triggers and stick, so they are told apart by
                              // shape: a pad row with a button and no axis. The analog rows stay.
                              // A plain button row added elsewhere under these three names would
                              // be removed as well.
                              const bool driveAxis = d.name == "RT" || d.name == "LT" ||
                                                     d.name == "LeftAnalogHorizontal";
                              return driveAxis && d.kind == engine::AxisKind::Pad && d.padButton &&
                                     !d.padAxis;
                            }),
             axes.end());

  // Keys bound to an action are nobody's alternative.
  std::vector<KeyCode> bound;
  for (DriveAction a : kDriveActions) bound.push_back(Key(a));
  // With Nitro on W, the throttle's alternative becomes None, so W does not also accelerate. The
  // letters are constants passed in on each run, so W returns once nothing is bound to it.
  const auto alt = [&bound](KeyCode k) {
    return std::find(bound.begin(), bound.end(), k) == bound.end() ? k : KeyCode::None;
  };
  for (engine::AxisDefinition& d : axes) {
    // Rows of the same name for other devices keep their settings.
    if (d.kind != engine::AxisKind::Key) continue;
    if (d.name == "Vertical") {
      d.positiveKey = Key(DriveAction::Accelerate);
      d.negativeKey = Key(DriveAction::Brake);
      d.altPositiveKey = alt(KeyCode::W);
      d.altNegativeKey = alt(KeyCode::S);
    } else if (d.name == "Horizontal") {
      d.positiveKey = Key(DriveAction::Right);
      d.negativeKey = Key(DriveAction::Left);
      d.altPositiveKey = alt(KeyCode::D);
      d.altNegativeKey = alt(KeyCode::A);
    } else if (d.name == "Jump") {
      // The handbrake's key reaches the race through this row, which is why ApplyTo has no
      // handbrake key in its list.
      d.positiveKey = Key(DriveAction::Handbrake);
    }
  }

  // Pad buttons: beside the triggers and the stick, and the button actions' rows.
  const auto padRow = [](std::string name, int button, bool invert) {
    engine::AxisDefinition d = engine::AxisDefinition::PadButtonInput(std::move(name), button);
    d.invert = invert;
    return d;
  };
  // Left and Right feed one axis, so Left's row is inverted to push it the opposite way. With no
  // pad choices stored, these four actions have no button and add no rows.
  const struct {
    DriveAction action;
    const char* row;
    bool invert;
  } driveRows[] = {{DriveAction::Accelerate, "RT", false},
                   {DriveAction::Brake, "LT", false},
                   {DriveAction::Left, "LeftAnalogHorizontal", true},
                   {DriveAction::Right, "LeftAnalogHorizontal", false}};
  for (const auto& r : driveRows)
    if (auto b = PadButton(r.action)) axes.push_back(padRow(r.row, *b, r.invert));
  for (DriveAction a : {DriveAction::Handbrake, DriveAction::Nitro, DriveAction::Respawn,
                        DriveAction::Pause, DriveAction::Camera})
    if (auto b = PadButton(a)) axes.push_back(padRow(PadRowName(a), *b, false));
  engine::Input::SetSettings(std::move(table));
}

void ControlBindings::ApplyTo(InputManager& map) {
  // Only what the player chose: a map a scene built with keys of its own
  // keeps them otherwise.
  const auto keyChosen = [](DriveAction a) { return stored::KeyBinding(Info(a).name).Has(); };
  // An entry that PadButton rejects still counts as chosen at this point; PadButton then returns
  // the default, and the map gets the default row's name.
  const auto padChosen = [](DriveAction a) { return stored::PadBinding(Info(a).name).Has(); };
  InputManager::KeyboardInput& k = map.keyboardInput;
  // Throttle, brake, steering and handbrake keys are absent because they act through the input
  // table's axes.
  const struct {
    DriveAction action;
    KeyCode* key;
  } keys[] = {{DriveAction::Nitro, &k.nitroKey},
              {DriveAction::Respawn, &k.respawnKey},
              {DriveAction::Pause, &k.pauseKey},
              {DriveAction::Camera, &k.switchCamera}};
  for (const auto& e : keys)
    if (keyChosen(e.action)) *e.key = Key(e.action);
  InputManager::XboxControllerInput& x = map.xboxControllerInput;
  const struct {
    DriveAction action;
    std::string* name;
  } buttons[] = {{DriveAction::Handbrake, &x.handbrakeButton},
                 {DriveAction::Nitro, &x.nitroButton},
                 {DriveAction::Respawn, &x.respawnButton},
                 {DriveAction::Pause, &x.pauseButton},
                 {DriveAction::Camera, &x.switchCamera}};
  // A chosen button has a row of its own in the input table (none: a row
  // that is never held).
  for (const auto& e : buttons)
    if (padChosen(e.action))
      *e.name = PadButton(e.action) == Info(e.action).padButton ? DefaultPadRow(e.action)
                                                                : PadRowName(e.action);
}

}  // namespace game
