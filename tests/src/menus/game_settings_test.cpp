// The settings panel: every choice shows what is stored when the panel
// opens, and a change is stored and applied at once (the pad's steering axis
// in the input table, the frame cap through the app's handler); bad stored
// values are reported and read as the nearest allowed one (or, for the
// comforts, as their default).
#include "src/menus/game_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_settings.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/menus/settings_panel.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/menu_screens_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// The pad steering rows of the input table (sensitivity, dead zone).
std::vector<std::pair<float, float>> PadSteering() {
  // The pairs are copies, so a test has to call this again after a change to see the new values.
  std::vector<std::pair<float, float>> rows;
  for (const engine::AxisDefinition& a : engine::Input::settings().axes)
    if (a.name == GameSettings::kPadSteeringAxis && a.kind == engine::AxisKind::Pad)
      rows.emplace_back(a.sensitivity, a.deadZone);
  return rows;
}

// Builds a settings panel with plain widgets and opens it against whatever the test has stored.
// Build only creates and wires the widgets; Open activates the screen and runs a frame, so stored
// values must be set before Open to be shown. Log capture and frames come from the base fixture.
class GameSettingsTest : public menutest::MenuScreensTest {
 protected:
  // A settings panel with every widget, inactive until Open.
  SettingsPanel* Build() {
    // Overwritten by each Build, so Open and the tests act on the newest panel when a test builds
    // several.
    screen = Panel("SettingsPanel");
    Transform* t = screen->transform();
    auto* panel = screen->AddComponent<SettingsPanel>();
    panel->autoAcceleration = engine::UiFactory::CreateToggle(t, "Auto", "Auto");
    panel->fullscreen = engine::UiFactory::CreateToggle(t, "Fullscreen", "Fullscreen");
    panel->vsync = engine::UiFactory::CreateToggle(t, "VSync", "VSync");
    panel->pauseOnFocusLoss = engine::UiFactory::CreateToggle(t, "Pause", "Pause");
    panel->frameCap = engine::UiFactory::CreateButton(t, "Cap", "");
    panel->frameCapText = engine::UiFactory::CreateText(t, "CapText", "");
    panel->padSensitivity = engine::UiFactory::CreateSlider(t, "Sensitivity");
    panel->padSensitivityText = engine::UiFactory::CreateText(t, "SensitivityText", "");
    panel->padDeadZone = engine::UiFactory::CreateSlider(t, "DeadZone");
    panel->padDeadZoneText = engine::UiFactory::CreateText(t, "DeadZoneText", "");
    panel->padRumble = engine::UiFactory::CreateToggle(t, "Rumble", "Rumble");
    panel->interfaceScale = engine::UiFactory::CreateSlider(t, "Scale");
    panel->interfaceScaleText = engine::UiFactory::CreateText(t, "ScaleText", "");
    panel->colourSafeHud = engine::UiFactory::CreateToggle(t, "ColourSafe", "ColourSafe");
    return panel;
  }
  void Open() {
    screen->SetActive(true);
    RunFrames(1);
  }
  using Transform = engine::Transform;
  GameObject* screen = nullptr;
};

TEST_F(GameSettingsTest, TogglesShowTheStoredChoicesAndStoreAChangeAtOnce) {
  struct Case {
    const char* what;
    // A getter rather than a pointer, because the panel is built anew for each case after this
    // table is made.
    std::function<engine::Ref<engine::Toggle>(SettingsPanel&)> toggle;
    // Brings the store to a state that reads as on. For pause on focus loss and the rumble that
    // means deleting the key, since both are on when nothing is stored.
    std::function<void()> storeOn;
    std::function<std::string()> stored;  // the stored value's text
    std::string afterOff;
  };
  namespace s = stored;
  // The inner lambda copies the key, so it does not depend on the parameter after this call
  // returns. Together with number below it turns text and integer settings into strings that one
  // table can compare.
  const auto text = [](const s::StringKey& k) { return [k] { return k.Get(); }; };
  const auto number = [](const s::IntKey& k) { return [k] { return std::to_string(k.Get()); }; };
  const Case cases[] = {
      {"auto acceleration", [](SettingsPanel& p) { return p.autoAcceleration; },
       [] { s::AutoAcceleration.Set(s::kAutoAccelerationOn); }, text(s::AutoAcceleration), "False"},
      {"fullscreen", [](SettingsPanel& p) { return p.fullscreen; },
       [] { s::DisplayFullscreen.Set(1); }, number(s::DisplayFullscreen), "0"},
      {"vsync", [](SettingsPanel& p) { return p.vsync; }, [] { s::DisplayVSync.Set("adaptive"); },
       text(s::DisplayVSync), "off"},
      {"pause on focus loss", [](SettingsPanel& p) { return p.pauseOnFocusLoss; },
       [] { s::PauseOnFocusLoss.Delete(); }, number(s::PauseOnFocusLoss), "0"},
      {"pad rumble (on when never chosen)", [](SettingsPanel& p) { return p.padRumble; },
       [] { s::PadRumble.Delete(); }, number(s::PadRumble), "0"},
      {"colour-safe HUD", [](SettingsPanel& p) { return p.colourSafeHud; },
       [] { s::ColourSafeHud.Set(1); }, number(s::ColourSafeHud), "0"},
  };
  for (const Case& c : cases) {
    // A fresh store per case, so only this case's storeOn decides what the panel reads.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    c.storeOn();
    // Taken before the panel exists, so a value changed merely by opening the panel shows up in
    // the comparison below.
    const std::string before = c.stored();
    SettingsPanel* panel = Build();
    Open();
    engine::Toggle* toggle = c.toggle(*panel).get();
    EXPECT_TRUE(toggle->isOn()) << c.what;
    EXPECT_EQ(c.stored(), before) << c.what << ": opening the panel stores nothing";
    toggle->SetIsOn(false);
    EXPECT_EQ(c.stored(), c.afterOff) << c.what;
    toggle->SetIsOn(true);
    // Only required to differ from the off value, because on has no common form: VSync starts as
    // "adaptive" here, while the display setting is a number.
    EXPECT_NE(c.stored(), c.afterOff) << c.what;
    // Shown again later, the panel reads the store afresh.
    screen->SetActive(false);
    toggle->SetIsOnWithoutNotify(true);
    c.toggle(*panel)->SetIsOn(false);
    Open();
    EXPECT_FALSE(toggle->isOn()) << c.what;
  }
}

TEST_F(GameSettingsTest, PadSteeringSlidersStoreAndRetuneTheInputTablesSteeringAxisAtOnce) {
  // Without a matching row the loop below would check nothing and still pass.
  ASSERT_FALSE(PadSteering().empty());
  SettingsPanel* panel = Build();
  Open();
  EXPECT_FLOAT_EQ(panel->padSensitivity->value(), 1.0f);
  EXPECT_FLOAT_EQ(panel->padDeadZone->value(), engine::kDefaultPadDeadZone);
  panel->padSensitivity->SetValue(1.5f);
  panel->padDeadZone->SetValue(0.3f);
  EXPECT_FLOAT_EQ(stored::PadSteerSensitivity.Get(), 1.5f);
  EXPECT_FLOAT_EQ(stored::PadDeadZone.Get(), 0.3f);
  // The input table is read again here with no restart or extra frame in between, which is what
  // proves the sliders retune it at once.
  for (auto [sensitivity, deadZone] : PadSteering()) {
    EXPECT_FLOAT_EQ(sensitivity, 1.5f);
    EXPECT_FLOAT_EQ(deadZone, 0.3f);
  }
  EXPECT_EQ(panel->padSensitivityText->text, "1.50x");
  EXPECT_EQ(panel->padDeadZoneText->text, "30%");
  // The other pad axes keep theirs.
  for (const engine::AxisDefinition& a : engine::Input::settings().axes)
    if (a.name == "LeftAnalogVertical") EXPECT_FLOAT_EQ(a.deadZone, engine::kDefaultPadDeadZone);
}

TEST_F(GameSettingsTest, StoredPadValuesOutOfRangeAreReportedAndReadAsTheNearestAllowed) {
  struct Case {
    float sensitivity, deadZone;
    // What the input table should hold afterwards; the first row is in range and comes through
    // unchanged.
    float expectSensitivity, expectDeadZone;
    bool reported;
  };
  // Values outside the range move to the nearer end: 9.0 drops to the largest sensitivity and 0.0
  // rises to the smallest, while a dead zone of -0.5 becomes 0 and 0.95 the maximum. NaN has no
  // nearest value, so it falls back to the defaults, 1.0 and kDefaultPadDeadZone.
  const Case cases[] = {
      {1.2f, 0.1f, 1.2f, 0.1f, false},
      {9.0f, -0.5f, GameSettings::kMaxPadSensitivity, 0.0f, true},
      {0.0f, 0.95f, GameSettings::kMinPadSensitivity, GameSettings::kMaxPadDeadZone, true},
      {std::nanf(""), std::nanf(""), 1.0f, engine::kDefaultPadDeadZone, true},
  };
  for (const Case& c : cases) {
    // Written straight to the store, so no slider limits the value first and the range check has
    // to happen on reading.
    stored::PadSteerSensitivity.Set(c.sensitivity);
    stored::PadDeadZone.Set(c.deadZone);
    // Cleared after storing, so only what ApplyStored reports is counted.
    log.Clear();
    GameSettings::ApplyStored(true, true);
    for (auto [sensitivity, deadZone] : PadSteering()) {
      EXPECT_FLOAT_EQ(sensitivity, c.expectSensitivity) << c.sensitivity;
      EXPECT_FLOAT_EQ(deadZone, c.expectDeadZone) << c.deadZone;
    }
    // Either key's name will do, because in each reported row both values are bad.
    EXPECT_EQ(log.Contains("PadSteerSensitivity") || log.Contains("PadDeadZone"), c.reported)
        << c.sensitivity;
  }
}

// Puts the canvases' interface scale back however a test ends.
struct InterfaceScaleGuard {
  // The scale belongs to the Canvas class and not to one canvas, so a leftover value would resize
  // the canvases of later tests.
  ~InterfaceScaleGuard() { engine::Canvas::SetInterfaceScale(1.0f); }
};

TEST_F(GameSettingsTest, TheScaleSliderStepsByTenPercentAndResizesTheCanvasesAtOnce) {
  // Declared first so that its destructor restores the scale on each way out of the test, a failed
  // assertion included.
  InterfaceScaleGuard guard;
  // A canvas outside the settings panel that exists before the slider moves, to show that the
  // scale reaches canvases already on screen.
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas("SomeMenu");
  RunFrames(1);
  // The factor at 100 %, measured rather than assumed; the steps are checked as a ratio to it, so
  // 150 must give 1.5 times this value.
  const float normal = canvas->scaleFactor();
  SettingsPanel* panel = Build();
  Open();
  EXPECT_FLOAT_EQ(panel->interfaceScale->value(), 10.0f) << "100 % when never chosen";
  EXPECT_EQ(panel->interfaceScaleText->text, "100%");
  struct Step {
    // The slider counts in tens of percent: 8 is stored as 80, and 15 as 150.
    float slider;
    int stored;
    const char* shown;
  } steps[] = {{15, 150, "150%"}, {8, 80, "80%"}, {12, 120, "120%"}};
  for (const Step& step : steps) {
    panel->interfaceScale->SetValue(step.slider);
    EXPECT_EQ(stored::InterfaceScale.Get(), step.stored);
    EXPECT_EQ(panel->interfaceScaleText->text, step.shown);
    EXPECT_NEAR(canvas->scaleFactor(), normal * float(step.stored) / 100.0f, 1e-4f) << step.shown;
  }
  // Past the ends the slider stops at 80 and 150.
  panel->interfaceScale->SetValue(30.0f);
  EXPECT_EQ(stored::InterfaceScale.Get(), 150);
  // A stored scale is what the next start applies.
  engine::Canvas::SetInterfaceScale(1.0f);
  // The live scale was just put back to 1, so the 1.5 checked next can only come from the stored
  // 150.
  GameSettings::ApplyStored(true, true);
  EXPECT_FLOAT_EQ(engine::Canvas::interfaceScale(), 1.5f);
}

TEST_F(GameSettingsTest, BadStoredComfortsAreReportedAndReadAsTheirDefaults) {
  InterfaceScaleGuard guard;
  using engine::Prefs;
  // Each row gives the expected result of all three comforts, so a bad value in one is also shown
  // to leave the other two at their defaults.
  struct Case {
    const char* key;
    // Writes through Prefs with the raw key name, which lets a row store the wrong type, such as a
    // string where a number belongs.
    std::function<void()> store;
    bool reported;
    bool rumble;
    // The allowed range is 80 to 150. Unlike the pad values, a scale just outside it does not move
    // to the nearest end: 79 and 151 both read as 100.
    int scale;
    bool colourSafe;
  } cases[] = {
      {"nothing stored", [] {}, false, true, 100, false},
      {"PadRumble", [] { Prefs::SetInt("PadRumble", 0); }, false, false, 100, false},
      {"PadRumble", [] { Prefs::SetInt("PadRumble", 2); }, true, true, 100, false},
      {"PadRumble", [] { Prefs::SetString("PadRumble", "off"); }, true, true, 100, false},
      {"InterfaceScale", [] { Prefs::SetInt("InterfaceScale", 130); }, false, true, 130, false},
      {"InterfaceScale", [] { Prefs::SetInt("InterfaceScale", 79); }, true, true, 100, false},
      {"InterfaceScale", [] { Prefs::SetInt("InterfaceScale", 151); }, true, true, 100, false},
      {"InterfaceScale", [] { Prefs::SetFloat("InterfaceScale", 1.2f); }, true, true, 100, false},
      {"ColourSafeHud", [] { Prefs::SetInt("ColourSafeHud", 1); }, false, true, 100, true},
      {"ColourSafeHud", [] { Prefs::SetInt("ColourSafeHud", -1); }, true, true, 100, false},
      {"ColourSafeHud", [] { Prefs::SetString("ColourSafeHud", "yes"); }, true, true, 100, false},
  };
  for (const Case& c : cases) {
    // Drops the previous row's value; otherwise a bad rumble value would still be there when the
    // scale rows run.
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    c.store();
    // Cleared after the store is filled, so only reports made while reading count.
    log.Clear();
    EXPECT_EQ(GameSettings::PadRumble(), c.rumble) << c.key;
    EXPECT_EQ(GameSettings::InterfaceScalePercent(), c.scale) << c.key;
    EXPECT_EQ(GameSettings::ColourSafeHud(), c.colourSafe) << c.key;
    EXPECT_EQ(log.Contains(c.key), c.reported) << c.key;
    GameSettings::ApplyStored(true, true);
    // Percent becomes a factor: a stored 130 must give 1.3, and a refused 79 gives 1.0.
    EXPECT_FLOAT_EQ(engine::Canvas::interfaceScale(), float(c.scale) / 100.0f) << c.key;
  }
}

TEST_F(GameSettingsTest, SwitchingTheRumbleOffStopsThePadAtOnce) {
  engine::ScriptedInputBackend* script = engine::Input::scriptedBackend();
  ASSERT_NE(script, nullptr);
  // Forgets rumbles recorded earlier, so the single one expected below is the one SetPadRumble
  // sends.
  script->ClearRumbles();
  GameSettings::SetPadRumble(false);
  ASSERT_EQ(script->rumbles().size(), 1u);
  // Stopping the pad is itself a rumble command, with zero strength on both the low and the high
  // part.
  EXPECT_EQ(script->rumbles()[0].low + script->rumbles()[0].high, 0.0f);
  EXPECT_FALSE(GameSettings::PadRumble());
  GameSettings::SetPadRumble(true);
  EXPECT_TRUE(GameSettings::PadRumble());
}

TEST_F(GameSettingsTest, TheFrameCapButtonStepsThroughTheChoicesAndTellsTheApp) {
  std::vector<std::optional<int>> told;
  // The handler writes into a local vector by reference, so it must not stay installed after this
  // test; the last line takes it out.
  GameSettings::SetFrameCapHandler([&told](std::optional<int> fps) { told.push_back(fps); });
  SettingsPanel* panel = Build();
  Open();
  EXPECT_EQ(panel->frameCapText->text, "Display");
  std::vector<std::string> shown;
  // One press per choice makes exactly one full round, so the last text is again the "Display" it
  // started with.
  for (size_t i = 0; i < GameSettings::FrameCapChoices().size(); ++i) {
    panel->frameCap->Press();
    shown.push_back(panel->frameCapText->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"30 fps", "60 fps", "120 fps", "144 fps", "No limit",
                                             "Display"}));
  // What the app is told differs from what is shown at two stops: no limit is passed as 0, and the
  // display's own rate as an empty optional.
  EXPECT_EQ(told, (std::vector<std::optional<int>>{30, 60, 120, 144, 0, std::nullopt}));
  EXPECT_FALSE(stored::MaxFps.Has()) << "the display's rate is no stored cap";
  // Starts a second round: after the display's rate comes 30 again, and this time a cap is stored.
  panel->frameCap->Press();
  EXPECT_EQ(stored::MaxFps.Get(), 30);
  // A cap stored by hand that is none of the choices steps on to the first.
  stored::MaxFps.Set(75);
  // The press works from the stored 75 and not from the 30 shown before, which would have led on
  // to 60 fps. The first choice is the display's rate, hence the text below.
  panel->frameCap->Press();
  EXPECT_EQ(panel->frameCapText->text, "Display");
  GameSettings::SetFrameCapHandler(nullptr);
}

}  // namespace
}  // namespace game
