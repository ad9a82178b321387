// The splash screen and the main menu as the game builds them: their build
// order, a first launch played with a game pad alone from the privacy terms
// to the main menu, the back button on every menu screen, and the focus
// every screen starts with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "src/menus/main_menu_manager.h"
#include "src/menus/menu_ads.h"
#include "src/menus/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

constexpr int kPadA = 0, kPadB = 1, kDPadRight = 13;

class MenuScenesTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::Input::Reset();
    engine::EventSystem::Reset();
    content::RegisterAll();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    game::MenuAds::SetListenerForTests([](std::string_view) {});
  }
  void TearDown() override {
    game::MenuAds::SetListenerForTests(nullptr);
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
    engine::Input::Reset();
    engine::AudioListener::volume = 1.0f;
  }

  std::string SceneName() const { return engine::SceneManager::GetActiveScene()->name(); }
  engine::ScriptedInputBackend& pad() { return *engine::Input::scriptedBackend(); }
  // One press of a pad button, held for a frame.
  void Press(int button) {
    pad().SetPadButton(button, true);
    RunFrames(1);
    pad().SetPadButton(button, false);
    RunFrames(2);
  }
  void Tap(KeyCode key) {
    pad().TapKey(key);
    RunFrames(2);
  }
  std::string Selected() const {
    GameObject* o = engine::EventSystem::currentSelectedGameObject();
    return o ? o->name : "";
  }
  bool Shown(std::string_view name) const {
    GameObject* o = GameObject::Find(name, true);
    return o && o->activeInHierarchy();
  }
  // Runs frames until `scene` is active (at most `seconds` of them).
  void RunUntilScene(const std::string& scene, float seconds) {
    for (int i = 0; i < int(seconds * 50) && SceneName() != scene; ++i) RunFrames(1);
  }

  engine::InputSystem input;
  engine::UiSystem ui;
};

TEST_F(MenuScenesTest, TheGameOpensOnTheSplashSceneAndTheMainMenuIsBuildIndexOne) {
  EXPECT_STREQ(content::StartScene(), "Splash");
  const auto scenes = engine::SceneManager::registeredScenes();
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].name, "Splash");
  EXPECT_EQ(scenes[1].name, "Menu");
}

TEST_F(MenuScenesTest, APlayerWithOnlyAPadGetsFromTheFirstLaunchToTheMainMenu) {
  pad().SetPadConnected(true);
  ASSERT_TRUE(runtime.LoadSceneNow("Splash"));
  RunFrames(3);
  ASSERT_TRUE(Shown("PrivacyPanel"));
  EXPECT_EQ(Selected(), "AcceptButton");
  Press(kPadA);
  EXPECT_TRUE(game::stored::PrivacyAccepted.IsSet());
  ASSERT_TRUE(Shown("NamePanel"));
  // The pad's keyboard shows with the focus on its first key.
  ASSERT_TRUE(Shown("Keyboard"));
  EXPECT_FALSE(Shown("TypingHint"));
  EXPECT_EQ(Selected(), "Key A");
  Press(kPadA);
  Press(kDPadRight);
  EXPECT_EQ(Selected(), "Key B");
  Press(kPadA);
  // B on the keyboard means done: the focus moves to Next, it never leaves.
  Press(kPadB);
  EXPECT_EQ(Selected(), "NextButton");
  EXPECT_EQ(SceneName(), "Splash");
  // A race leaves the master volume at 0; the main menu must be heard.
  engine::AudioListener::volume = 0.0f;
  Press(kPadA);
  EXPECT_EQ(game::stored::PlayerName.Get(), "AB");
  EXPECT_TRUE(Shown("LoadingPanel"));
  RunUntilScene("Menu", 4.0f);
  ASSERT_EQ(SceneName(), "Menu");
  RunFrames(2);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1.0f);
  EXPECT_EQ(Selected(), "PlayButton");
}

TEST_F(MenuScenesTest, WithoutAPadTheNameFieldTakesTheTypingAtOnceAndTheKeyboardStaysHidden) {
  game::stored::PrivacyAccepted.Set();
  ASSERT_TRUE(runtime.LoadSceneNow("Splash"));
  RunFrames(3);
  EXPECT_TRUE(Shown("NamePanel"));
  EXPECT_FALSE(Shown("Keyboard"));
  EXPECT_TRUE(Shown("TypingHint"));
  EXPECT_EQ(Selected(), "NameField");
  EXPECT_TRUE(engine::EventSystem::ownsInput()) << "the field is being typed in";
}

TEST_F(MenuScenesTest, BackOnEveryMenuScreenGoesBackAndNeverQuits) {
  ASSERT_TRUE(runtime.LoadSceneNow("Menu"));
  RunFrames(3);
  auto* menu = game::MainMenuManager::Instance.get();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* screen;
    void (game::MainMenuManager::*open)();
  };
  const Case cases[] = {{"SettingsPanel", &game::MainMenuManager::SettingBtn},
                        {"PrivacyPanel", &game::MainMenuManager::PrivacyPlocyBtn},
                        {"MoreGamesPanel", &game::MainMenuManager::MoreGamesBtn1},
                        {"ExitPanel", &game::MainMenuManager::PowerOffBtn}};
  for (const Case& c : cases) {
    for (KeyCode back : {KeyCode::Escape, KeyCode::JoystickButton1}) {
      (menu->*c.open)();
      RunFrames(2);
      ASSERT_TRUE(Shown(c.screen)) << c.screen;
      Tap(back);
      EXPECT_FALSE(Shown(c.screen)) << c.screen;
      EXPECT_TRUE(Shown("MainPanel")) << c.screen;
      EXPECT_FALSE(runtime.quitRequested()) << c.screen;
    }
  }
  // On the main panel back asks first; a second back keeps the player in.
  Tap(KeyCode::JoystickButton1);
  EXPECT_TRUE(Shown("ExitPanel"));
  EXPECT_EQ(Selected(), "ExitNo");
  Tap(KeyCode::JoystickButton1);
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(runtime.quitRequested());
  // While the garage loads, back does nothing at all.
  menu->PlayBtn();
  RunFrames(2);
  Tap(KeyCode::Escape);
  EXPECT_TRUE(Shown("LoadingPanel"));
  EXPECT_FALSE(Shown("ExitPanel"));
}

TEST_F(MenuScenesTest, EveryScreenStartsWithAFocusThatKeysAndThePadCanUse) {
  struct Case {
    const char* scene;
    const char* screen;
  };
  const Case cases[] = {{"Splash", "PrivacyPanel"}, {"Splash", "NamePanel"},  {"Menu", "MainPanel"},
                        {"Menu", "SettingsPanel"},  {"Menu", "PrivacyPanel"}, {"Menu", "ExitPanel"},
                        {"Menu", "MoreGamesPanel"}};
  for (const Case& c : cases) {
    if (SceneName() != c.scene) {
      ASSERT_TRUE(runtime.LoadSceneNow(c.scene));
      RunFrames(2);
    }
    GameObject* screen = GameObject::Find(c.screen, true);
    ASSERT_NE(screen, nullptr) << c.screen;
    auto* scope = screen->GetComponent<engine::FocusScope>();
    ASSERT_NE(scope, nullptr) << c.screen;
    engine::Selectable* first = scope->defaultFocus.get();
    ASSERT_NE(first, nullptr) << c.screen;
    EXPECT_TRUE(scope->Contains(first->gameObject())) << c.screen;
    EXPECT_NE(first->focusMode, engine::FocusMode::None) << c.screen;
  }
}

}  // namespace
