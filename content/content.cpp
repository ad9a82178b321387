// The game's scene list, in build order.
#include "content/content.h"

#include "content/scenes/demo_scene.h"
#include "content/scenes/garage_scene.h"
#include "content/scenes/main_menu_scene.h"
#include "content/scenes/race_scene.h"
#include "content/scenes/showroom_demo_scene.h"
#include "content/scenes/splash_scene.h"
#include "content/scenes/widget_demo_scene.h"
#include "content/tracks/track_catalog.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/scene.h"
#include "src/control/opponent_control.h"
#include "src/menus/menu_music.h"
#include "src/race/drift_point_controller.h"
#include "src/race/time_trial_config.h"
#include "src/replay/ghost_vehicle.h"
#include "src/vehicles/upgrade_tuning.h"

namespace content {

void RegisterAll() {
  // The game opens on the splash screen; the main menu is build index 1,
  // where a loading screen leads.
  engine::SceneManager::Register(kSplashSceneName, BuildSplashScene);
  engine::SceneManager::Register(kMenuSceneName, BuildMainMenuScene);
  engine::SceneManager::Register(kGarageSceneName, BuildGarageScene);
  // The widget demo shows every widget; the turntable demo is a scene without
  // a camera that ends by itself (headless checks use it).
  engine::SceneManager::Register(kWidgetDemoSceneName, BuildWidgetDemoScene);
  engine::SceneManager::Register(kDemoSceneName, BuildDemoScene);
  // The race scenes, one per track in garage order, named as "SceneToLoad" stores them.
  for (const TrackDefinition& track : Tracks())
    engine::SceneManager::Register(track.scene, [&track](engine::Scene& s) { BuildRaceScene(track, s); });
  // The showroom stage and the reward panels on their own, to look at.
  engine::SceneManager::Register(kShowroomDemoSceneName, BuildShowroomDemoScene);

  // The vehicles under "PlayerVehicles/", the racers' names, and the AI driver
  // a racer gets when it is handed to the computer.
  RegisterVehicles();
  game::InstallOpponentControl();
  game::InstallGhostVehicle();
  game::InstallTimeTrialConfig();
  game::InstallDriftPointController();
  // The player's car tuned by its bought upgrades, when the player wants that.
  game::InstallUpgradeTuning(ShowroomCarNames());
  // The race's tunes and the menus' music are made while the window opens.
  PrepareRaceSounds();
  game::MenuMusic::Prepare();
}

const char* StartScene() { return kSplashSceneName; }

}  // namespace content
