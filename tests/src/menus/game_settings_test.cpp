// The settings panel: every choice shows what is stored when the panel
// opens, and a change is stored and applied at once (the pad's steering axis
// in the input table, the frame cap through the app's handler); bad stored
// values are reported and read as the nearest allowed one.
#include "src/menus/game_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_settings.h"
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
  std::vector<std::pair<float, float>> rows;
  for (const engine::AxisDefinition& a : engine::Input::settings().axes)
    if (a.name == GameSettings::kPadSteeringAxis && a.kind == engine::AxisKind::Pad)
      rows.emplace_back(a.sensitivity, a.deadZone);
  return rows;
}

class GameSettingsTest : public menutest::MenuScreensTest {
 protected:
  // A settings panel with every widget, inactive until Open.
  SettingsPanel* Build() {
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
    std::function<engine::Ref<engine::Toggle>(SettingsPanel&)> toggle;
    std::function<void()> storeOn;
    std::function<std::string()> stored;  // the stored value's text
    std::string afterOff;
  };
  namespace s = stored;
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
  };
  for (const Case& c : cases) {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    c.storeOn();
    const std::string before = c.stored();
    SettingsPanel* panel = Build();
    Open();
    engine::Toggle* toggle = c.toggle(*panel).get();
    EXPECT_TRUE(toggle->isOn()) << c.what;
    EXPECT_EQ(c.stored(), before) << c.what << ": opening the panel stores nothing";
    toggle->SetIsOn(false);
    EXPECT_EQ(c.stored(), c.afterOff) << c.what;
    toggle->SetIsOn(true);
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
  ASSERT_FALSE(PadSteering().empty());
  SettingsPanel* panel = Build();
  Open();
  EXPECT_FLOAT_EQ(panel->padSensitivity->value(), 1.0f);
  EXPECT_FLOAT_EQ(panel->padDeadZone->value(), engine::kDefaultPadDeadZone);
  panel->padSensitivity->SetValue(1.5f);
  panel->padDeadZone->SetValue(0.3f);
  EXPECT_FLOAT_EQ(stored::PadSteerSensitivity.Get(), 1.5f);
  EXPECT_FLOAT_EQ(stored::PadDeadZone.Get(), 0.3f);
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
    float expectSensitivity, expectDeadZone;
    bool reported;
  };
  const Case cases[] = {
      {1.2f, 0.1f, 1.2f, 0.1f, false},
      {9.0f, -0.5f, GameSettings::kMaxPadSensitivity, 0.0f, true},
      {0.0f, 0.95f, GameSettings::kMinPadSensitivity, GameSettings::kMaxPadDeadZone, true},
      {std::nanf(""), std::nanf(""), 1.0f, engine::kDefaultPadDeadZone, true},
  };
  for (const Case& c : cases) {
    stored::PadSteerSensitivity.Set(c.sensitivity);
    stored::PadDeadZone.Set(c.deadZone);
    log.Clear();
    GameSettings::ApplyStored(true, true);
    for (auto [sensitivity, deadZone] : PadSteering()) {
      EXPECT_FLOAT_EQ(sensitivity, c.expectSensitivity) << c.sensitivity;
      EXPECT_FLOAT_EQ(deadZone, c.expectDeadZone) << c.deadZone;
    }
    EXPECT_EQ(log.Contains("PadSteerSensitivity") || log.Contains("PadDeadZone"), c.reported)
        << c.sensitivity;
  }
}

TEST_F(GameSettingsTest, TheFrameCapButtonStepsThroughTheChoicesAndTellsTheApp) {
  std::vector<std::optional<int>> told;
  GameSettings::SetFrameCapHandler([&told](std::optional<int> fps) { told.push_back(fps); });
  SettingsPanel* panel = Build();
  Open();
  EXPECT_EQ(panel->frameCapText->text, "Display");
  std::vector<std::string> shown;
  for (size_t i = 0; i < GameSettings::FrameCapChoices().size(); ++i) {
    panel->frameCap->Press();
    shown.push_back(panel->frameCapText->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"30 fps", "60 fps", "120 fps", "144 fps", "No limit",
                                             "Display"}));
  EXPECT_EQ(told, (std::vector<std::optional<int>>{30, 60, 120, 144, 0, std::nullopt}));
  EXPECT_FALSE(stored::MaxFps.Has()) << "the display's rate is no stored cap";
  panel->frameCap->Press();
  EXPECT_EQ(stored::MaxFps.Get(), 30);
  // A cap stored by hand that is none of the choices steps on to the first.
  stored::MaxFps.Set(75);
  panel->frameCap->Press();
  EXPECT_EQ(panel->frameCapText->text, "Display");
  GameSettings::SetFrameCapHandler(nullptr);
}

}  // namespace
}  // namespace game
