// The comforts as the game builds them: the settings' More settings page is
// reached, walked and left with the pad alone, its scale resizes the menu at
// once, and a race HUD at the largest scale in the colour-safe palette keeps
// every card on the screen and the standings clear of the minimap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "content/scenes/race_hud.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "src/core/hud_palette.h"
#include "src/menus/game_settings.h"
#include "src/menus/main_menu_manager.h"
#include "src/menus/menu_ads.h"
#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "src/race/race_scene.h"
#include "src/race_ui/race_ui.h"
#include "tests/content/race_scene_fixture.h"

namespace {

using engine::GameObject;

constexpr int kPadA = 0, kPadB = 1, kDPadUp = 10, kDPadDown = 11, kDPadLeft = 12, kDPadRight = 13;

class ComfortSettingsTest : public testsupport::DrivenRaceSceneFixture {
 protected:
  void SetUp() override {
    DrivenRaceSceneFixture::SetUp();
    engine::EventSystem::Reset();
    runtime.AddSystem(&ui);
    game::MenuAds::SetListenerForTests([](std::string_view) {});
  }
  void TearDown() override {
    game::MenuAds::SetListenerForTests(nullptr);
    runtime.RemoveSystem(&ui);
    engine::Canvas::SetInterfaceScale(1.0f);
    DrivenRaceSceneFixture::TearDown();
  }
  engine::ScriptedInputBackend& pad() { return *engine::Input::scriptedBackend(); }
  void Press(int button) {
    pad().SetPadButton(button, true);
    RunFrames(1);
    pad().SetPadButton(button, false);
    RunFrames(2);
  }
  static std::string Selected() {
    GameObject* o = engine::EventSystem::currentSelectedGameObject();
    return o ? o->name : "";
  }
  static bool Shown(std::string_view name) {
    GameObject* o = GameObject::Find(name, true);
    return o && o->activeInHierarchy();
  }
  // The object's rectangle on the screen (pixels): min and max corners.
  static std::pair<engine::Vector2, engine::Vector2> OnScreen(GameObject* o) {
    engine::Vector2 c[4];
    o->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    return {c[0], c[2]};
  }

  engine::UiSystem ui;
};

TEST_F(ComfortSettingsTest, ThePadWalksEverySettingsRowToTheMoreSettingsPageAndBack) {
  ASSERT_TRUE(runtime.LoadSceneNow("Menu"));
  RunFrames(3);
  game::MainMenuManager::Instance->SettingBtn();
  RunFrames(2);
  ASSERT_TRUE(Shown("SettingsPanel"));
  // Each step: the pad button pressed, then the widget with the focus.
  struct Step {
    int button;
    const char* selected;
  };
  const Step walk[] = {
      {kDPadDown, "AutoAccelerationToggle"}, {kDPadDown, "PauseOnFocusLossToggle"},
      {kDPadDown, "ControlsButton"},         {kDPadDown, "TouchButton"},
      {kDPadDown, "ComfortsButton"},         {kDPadRight, "SettingsBack"},
      {kDPadUp, "PadDeadZoneSlider"},        {kDPadUp, "PadSensitivitySlider"},
      {kDPadUp, "FrameCapButton"},           {kDPadUp, "VSyncToggle"},
      {kDPadUp, "FullscreenToggle"},         {kDPadLeft, "MusicSlider"},
  };
  EXPECT_EQ(Selected(), "MusicSlider");
  for (const Step& step : walk) {
    Press(step.button);
    EXPECT_EQ(Selected(), step.selected);
  }
  for (int i = 0; i < 5; ++i) Press(kDPadDown);
  ASSERT_EQ(Selected(), "ComfortsButton");

  // The page opens on the rumble, goes down through its rows to Back, and
  // both its Back and the pad's B return to the settings.
  for (int leave : {kPadA, kPadB}) {
    Press(kPadA);
    ASSERT_TRUE(Shown("ComfortsPanel"));
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_EQ(Selected(), "PadRumbleToggle");
    for (const char* next : {"InterfaceScaleSlider", "ColourSafeHudToggle", "ComfortsBack"}) {
      Press(kDPadDown);
      EXPECT_EQ(Selected(), next);
    }
    Press(leave);
    EXPECT_TRUE(Shown("SettingsPanel")) << leave;
    EXPECT_FALSE(Shown("ComfortsPanel")) << leave;
    // The settings open afresh on their first row.
    EXPECT_EQ(Selected(), "MusicSlider");
    for (int i = 0; i < 5; ++i) Press(kDPadDown);
    ASSERT_EQ(Selected(), "ComfortsButton");
  }

  // The rumble switched off with A, the scale stepped down with left:
  // stored, and the menu smaller at once.
  engine::Canvas* menuCanvas = GameObject::Find("MenuCanvas")->GetComponent<engine::Canvas>();
  const float before = menuCanvas->scaleFactor();
  Press(kPadA);
  Press(kPadA);
  EXPECT_FALSE(game::GameSettings::PadRumble());
  Press(kDPadDown);
  Press(kDPadLeft);
  Press(kDPadLeft);
  EXPECT_EQ(game::stored::InterfaceScale.Get(), 80);
  EXPECT_NEAR(menuCanvas->scaleFactor(), before * 0.8f, 1e-4f);
  EXPECT_EQ(GameObject::Find("InterfaceScaleValue")->GetComponent<engine::Text>()->text, "80%");
  // Above 100 % the menu keeps its size where its layout would not fit.
  game::GameSettings::SetInterfaceScalePercent(150);
  EXPECT_NEAR(menuCanvas->scaleFactor(), before, 1e-4f);
}

TEST_F(ComfortSettingsTest,
       AtTheLargestScaleTheColourSafeHudKeepsEveryCardOnScreenAndTheStandingsClear) {
  game::GameSettings::SetInterfaceScalePercent(150);
  game::GameSettings::SetColourSafeHud(true);
  ASSERT_TRUE(runtime.LoadSceneNow("HarbourOval"));
  game::RaceManager* race = game::RaceManager::instance.get();
  for (int i = 0; i < 600 && !race->raceStarted; ++i) RunFrames(1);
  ASSERT_TRUE(race->raceStarted);
  RunFrames(30);
  game::RaceUI* hud = game::RaceUI::instance.get();
  ASSERT_NE(hud, nullptr);
  engine::Canvas* canvas = hud->GetComponent<engine::Canvas>();
  const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
  EXPECT_NEAR(canvas->scaleFactor(), 1.5f * h / 1080.0f, 1e-4f);

  // The colour-safe palette: the wrong-way plate, the player's row in bold.
  EXPECT_EQ(hud->racingUI.wrongwayImage->color,
            game::HudPaletteFor(game::HudPaletteKind::ColourSafe).wrongWay);
  bool playerRowBold = false;
  for (const game::RacerInfoUI& row : hud->racingUI.inRaceStandings)
    if (row.name && row.name->color == hud->racingUI.playerColor)
      playerRowBold = row.name->fontStyle == engine::FontStyle::Bold;
  EXPECT_TRUE(playerRowBold);

  // The standings end above the minimap.
  float lowest = h;
  for (const game::RacerInfoUI& row : hud->racingUI.inRaceStandings) {
    GameObject* strip = row.position->transform()->parent()->gameObject();
    if (strip->activeInHierarchy()) lowest = std::min(lowest, OnScreen(strip).first.y);
  }
  EXPECT_GT(lowest, h * content::kMinimapTop);

  // Each card, shown in turn, is whole on the screen (the replay's strip too).
  struct Card {
    const char* panel;
    const char* card;
  };
  for (const auto& [panel, card] : {Card{"StartingGridPanel", "Card"}, Card{"PausePanel", "Card"},
                                    Card{"FailPanel", "Card"}, Card{"RaceCompletePanel", "Card"},
                                    Card{"ReplayPanel", "ReplayStrip"}}) {
    GameObject* root = GameObject::Find(panel, true);
    ASSERT_NE(root, nullptr) << panel;
    const bool was = root->activeSelf();
    root->SetActive(true);
    RunFrames(2);
    ASSERT_NE(root->transform()->Find(card), nullptr) << panel;
    const auto [lo, hi] = OnScreen(root->transform()->Find(card)->gameObject());
    EXPECT_GE(lo.x, 0.0f) << panel;
    EXPECT_GE(lo.y, 0.0f) << panel;
    EXPECT_LE(hi.x, w) << panel;
    EXPECT_LE(hi.y, h) << panel;
    root->SetActive(was);
  }
  // The corner blocks stay in their corners, apart.
  engine::Transform* panel = hud->racePanel->transform();
  ASSERT_NE(panel->Find("Position"), nullptr);
  ASSERT_NE(panel->Find("Times"), nullptr);
  const auto [posLo, posHi] = OnScreen(panel->Find("Position")->gameObject());
  const auto [timesLo, timesHi] = OnScreen(panel->Find("Times")->gameObject());
  EXPECT_NEAR(posLo.x, 28.0f * canvas->scaleFactor(), 1.0f);
  EXPECT_NEAR(timesHi.x, w - 28.0f * canvas->scaleFactor(), 1.0f);
  EXPECT_LT(posHi.x, timesLo.x);
}

}  // namespace
