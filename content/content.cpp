// The game's scene list, in build order.
#include "content/content.h"

#include "content/scenes/demo_scene.h"
#include "content/scenes/menu_placeholder_scene.h"
#include "content/scenes/widget_demo_scene.h"
#include "content/scenes/race_scene.h"
#include "content/scenes/showroom_demo_scene.h"
#include "content/tracks/track_catalog.h"
#include "content/vehicles/vehicle_catalog.h"
#include "engine/core/scene.h"
#include "src/control/opponent_control.h"
#include "src/replay/ghost_vehicle.h"

namespace content {

void RegisterAll() {
  // The widget demo shows every widget; the turntable demo is a scene without
  // a camera that ends by itself (headless checks use it).
  engine::SceneManager::Register(kWidgetDemoSceneName, BuildWidgetDemoScene);
  // The race's way out until the menus exist (a loading screen's target is
  // build index 1).
  engine::SceneManager::Register(kMenuSceneName, BuildMenuPlaceholderScene);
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
  // The race's tunes are made while the window opens.
  PrepareRaceSounds();
}

const char* StartScene() { return Tracks().front().scene.c_str(); }

}  // namespace content
