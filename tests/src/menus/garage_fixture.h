// A bare garage for the garage's tests: the race launcher with six track
// entries, the showroom with three cars, the mode and level screens and the
// three shops, every screen and widget a plain object (no layout), in a scene
// loaded on a fresh runtime with fresh stored preferences. Race scenes
// "TrackA" and "TrackB" and the "Menu" scene exist and are empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "src/menus/car_manager.h"
#include "src/menus/garage_menu_controller.h"
#include "src/menus/menu_manager.h"
#include "src/menus/player_data.h"
#include "src/menus/upgrade_shop.h"
#include "tests/support/engine_fixture.h"

namespace garagetest {

using engine::GameObject;

// Gives each garage test a complete garage built in code. SetUp swaps in an empty preferences
// store, resets the shared state and registers the scenes; OpenGarage then loads the garage scene,
// whose loader calls Build, and runs one frame. Build fills the pointers below, so they are null
// until the first OpenGarage and point to new objects after each later one. Preferences survive a
// reopening, which is how tests imitate coming back from a race.
class GarageTest : public testsupport::EngineTest {
 protected:
  // Levels per mode. Build uses it for the track entries and for the lock overlays, and the two
  // must agree.
  static constexpr int kLevels = 5;

  void SetUp() override {
    auto owned = std::make_unique<engine::MemoryPrefsStore>();
    // Taken before the move, because Prefs owns the store from the next line on. This pointer
    // stays good only until another store is put in use, as TearDown does.
    store = owned.get();
    engine::Prefs::Use(std::move(owned));
    game::PlayerData::ResetForTests();
    engine::Input::Reset();
    // The runtime is handed a pointer to a member of this fixture, so TearDown has to remove it
    // before the fixture goes away.
    runtime.AddSystem(&input);
    // Empty scenes are enough, since the tests only look at the name of the active one.
    for (const char* name : {"Menu", "TrackA", "TrackB"}) engine::SceneManager::Register(name, [](engine::Scene&) {});
    // Building inside the scene's loader means that each load creates the whole garage again, with
    // no panel state left over from the load before.
    engine::SceneManager::Register("GarageTest", [this](engine::Scene&) { Build(); });
  }
  void TearDown() override {
    runtime.RemoveSystem(&input);
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  }

  // Loads the garage (with whatever was stored before) and runs its first frame.
  void OpenGarage() {
    runtime.LoadSceneNow("GarageTest");
    RunFrames(1);
  }
  // Runs frames of 1/50 s for `seconds` of game time.
  void RunSeconds(float seconds) { RunFrames(int(seconds * 50.0f + 0.5f)); }
  // Two frames, so that the press has been handled and its effects are in place when this returns.
  void Tap(engine::KeyCode key) {
    engine::Input::scriptedBackend()->TapKey(key);
    RunFrames(2);
  }
  // Held for one frame and released for the next, so a second call with the same button counts as
  // a new press and not as one long hold.
  void TapPad(int button) {
    engine::Input::scriptedBackend()->SetPadConnected(true);
    engine::Input::scriptedBackend()->SetPadButton(button, true);
    RunFrames(1);
    engine::Input::scriptedBackend()->SetPadButton(button, false);
    RunFrames(1);
  }
  std::string SceneName() const { return engine::SceneManager::GetActiveScene()->name(); }
  // Looks only at the object's own flag, not at its parents: a panel switched on inside a hidden
  // ModeCanvas still counts as shown. An empty reference counts as hidden.
  static bool Shown(const engine::Ref<GameObject>& o) { return o && o->activeSelf(); }
  static bool Shown(GameObject* o) { return o && o->activeSelf(); }
  // Which level lock overlays are hidden ("open"), as a string of 0/1 by level.
  std::string OpenLevels() const {
    std::string open;
    // An active overlay means a locked level, so with levels 0 to 2 open the five locks read
    // "11100".
    for (const auto& lock : garage->levelLockeBtn) open += Shown(lock) ? '0' : '1';
    return open;
  }

  engine::MemoryPrefsStore* store = nullptr;
  engine::InputSystem input;

  // Set by Build on each load. Do not keep copies across OpenGarage; they would refer to the
  // previous garage.
  game::MenuManager* launcher = nullptr;
  game::CarManager* cars = nullptr;
  game::GarageMenuController* garage = nullptr;
  game::EngineManager* engineShop = nullptr;
  game::GearBoxManager* gearShop = nullptr;
  game::NitroManager* nitroShop = nullptr;
  engine::Text* coins = nullptr;
  GameObject* home = nullptr;
  GameObject* trackPanel = nullptr;
  GameObject* lessCoins = nullptr;
  engine::Button* homeBack = nullptr;
  engine::Button* levelBack = nullptr;
  engine::Button* modeBack = nullptr;
  engine::Button* trackBack = nullptr;

 private:
  // Without a parent the object stays at the top level of the scene, out of reach when a canvas or
  // panel is hidden.
  static GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* o = GameObject::Create(name);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->SetActive(active);
    return o;
  }
  static engine::Button* AButton(const std::string& name, GameObject* parent) {
    return Object(name, parent)->AddComponent<engine::Button>();
  }
  // Numbers the names from 0 and leaves each object active, so lists that should start hidden need
  // switching off afterwards.
  static std::vector<engine::Ref<GameObject>> Objects(const std::string& name, int count, GameObject* parent) {
    std::vector<engine::Ref<GameObject>> list;
    for (int i = 0; i < count; ++i) list.push_back(Object(name + std::to_string(i), parent));
    return list;
  }

  // Fills in the components' fields after adding them all to one object. OpenGarage runs its first
  // frame only after this returns, so code that runs per frame meets a fully wired garage.
  void Build() {
    GameObject* director = Object("Garage");
    launcher = director->AddComponent<game::MenuManager>();
    cars = director->AddComponent<game::CarManager>();
    garage = director->AddComponent<game::GarageMenuController>();
    engineShop = director->AddComponent<game::EngineManager>();
    gearShop = director->AddComponent<game::GearBoxManager>();
    nitroShop = director->AddComponent<game::NitroManager>();

    // Two modes' levels on two tracks, then two free races.
    auto entry = [](const char* scene, game::RaceType type, int opponents, int laps, game::AiDifficulty ai) {
      game::MenuTrack t;
      t.name = scene;
      t.sceneName = scene;
      t.raceType = type;
      t.aiCount = opponents;
      t.laps = laps;
      t.aiDifficulty = ai;
      return t;
    };
    // The order matters: a level's entry is found at mode position times kLevels plus level, so
    // this list must match modeNames further down.
    const game::RaceType modes[3] = {game::RaceType::LapKnockout, game::RaceType::Elimination,
                                     game::RaceType::Checkpoints};
    // Opponents, laps and track vary with the level so that a test can tell the entries apart.
    // Level 3 of Elimination is entry 8: TrackB, since 3 is odd, with 2 + 3 = 5 opponents and 1 +
    // 3 = 4 laps.
    for (game::RaceType mode : modes)
      for (int level = 0; level < kLevels; ++level)
        launcher->menuTracks.push_back(entry(level % 2 ? "TrackB" : "TrackA", mode, 2 + level, 1 + level,
                                             game::AiDifficulty::Easy));
    // The three modes take entries 0 to 14, so the free races are 15 and 16.
    launcher->menuTracks.push_back(entry("TrackA", game::RaceType::Drift, 0, 1, game::AiDifficulty::Meduim));
    launcher->menuTracks.push_back(entry("TrackB", game::RaceType::SpeedTrap, 6, 2, game::AiDifficulty::Easy));

    // The showroom.
    home = Object("Home");
    homeBack = AButton("HomeBack", home);
    // The cars, their names and their buy buttons are parallel lists: index 1 is the Falcon in
    // each.
    cars->cars = Objects("Car", 3, nullptr);
    cars->carsName = {"Comet", "Falcon", "Viper"};
    // One notice shared by the showroom and the three shops, hidden until someone lacks coins.
    lessCoins = Object("LessCoins", nullptr, false);
    cars->lessCoinsPanel = lessCoins;
    cars->buyBtn = Objects("CarBuy", 3, home);
    cars->carsPrice = Object("CarPrice", home)->AddComponent<engine::Text>();
    cars->speed = Object("Speed", home)->AddComponent<engine::Image>();
    cars->handling = Object("Handling", home)->AddComponent<engine::Image>();
    cars->breaks = Object("Brakes", home)->AddComponent<engine::Image>();
    cars->startBtn = AButton("Continue", home);

    // The mode canvas with its screens.
    GameObject* canvas = Object("ModeCanvas");
    // Created active on purpose or not, this canvas is expected to be hidden by the controller
    // unless the player comes back from a race.
    garage->modeSelectionCanvas = canvas;
    GameObject* modePanel = Object("ModePanel", canvas, false);
    GameObject* levelPanel = Object("LevelPanel", canvas, false);
    trackPanel = Object("TrackPanel", canvas, false);
    GameObject* loading = Object("Loading", canvas, false);
    garage->modeSelectionPanel = modePanel;
    garage->levelSelectionPanel = levelPanel;
    garage->loadingPanel = loading;
    garage->loadingBar = loading->AddComponent<engine::Image>();
    // Two locks for three modes, because the first mode is always open: lock 0 covers Elimination
    // and lock 1 Checkpoints.
    garage->modeLockeBtn = Objects("ModeLock", 2, modePanel);
    garage->levelLockeBtn = Objects("LevelLock", kLevels, levelPanel);
    garage->Enoughcoinspanel = Objects("ModeNotice", 2, nullptr);
    // Objects creates them active, but these notices must start hidden so that a test can see one
    // appear.
    for (auto& notice : garage->Enoughcoinspanel) notice->SetActive(false);
    garage->Nointernet = Object("NoInternet", nullptr, false);
    garage->modeNames = {"LapKnockout", "Elimination", "Checkpoints"};
    modeBack = AButton("ModeBack", modePanel);
    levelBack = AButton("LevelBack", levelPanel);
    trackBack = AButton("TrackBack", trackPanel);
    modeBack->onClick.AddListener(garage, &game::GarageMenuController::BackToCarSelection);
    levelBack->onClick.AddListener(garage, &game::GarageMenuController::BackToCarModeSelection);
    trackBack->onClick.AddListener(launcher, &game::MenuManager::GoBack);
    homeBack->onClick.AddListener(garage, &game::GarageMenuController::BackToMainMenu);
    // Listed from the innermost screen outward, with the showroom last. HomeBack sits outside the
    // mode canvas, so hiding that canvas does not touch it.
    garage->backButtons = {trackBack, levelBack, modeBack, homeBack};
    coins = Object("Coins", home)->AddComponent<engine::Text>();
    garage->garageTexts = {coins};
    garage->Customads = Objects("CrossPromo", 2, home);

    launcher->trackSelectPanel = trackPanel;
    // The launcher's main panel is the mode screen, so going back from the track panel lands on
    // the modes.
    launcher->mainPanel = modePanel;
    // The launcher shares the controller's loading screen and bar, so either of them may show or
    // fill the same objects.
    launcher->loadingScreen = loading;
    launcher->loadingBar = garage->loadingBar;

    // The shops: the home panel and a panel each.
    auto shop = [&](game::UpgradeShop* s, const std::string& name, std::vector<engine::Ref<GameObject>>& models,
                    engine::Ref<engine::Text>& price) {
      GameObject* panel = Object(name + "Panel");
      s->panels = {home, panel};
      // models and price are references to the shop's own fields, because each shop names them
      // differently; assigning here fills the shop directly.
      models = Objects(name + "Level", 5, panel);
      s->buyBtn = Objects(name + "Buy", 2, panel);
      s->lessMoney = lessCoins;
      price = Object(name + "Price", panel)->AddComponent<engine::Text>();
    };
    shop(engineShop, "Engine", engineShop->carEngines, engineShop->enginePrice);
    shop(gearShop, "Gear", gearShop->gearBoxed, gearShop->gearPrice);
    // The nitro shop's price text is its own field, though it is called gearPrice as in the gear
    // shop.
    shop(nitroShop, "Nitro", nitroShop->nitroModel, nitroShop->gearPrice);
  }
};

}  // namespace garagetest
