// MenuManager: the garage's race launcher. It holds the garage's track
// entries, writes the chosen race's settings into the stored preferences and
// loads the race scene, showing the loading screen's progress meanwhile. It
// also owns the back key: Escape goes back one screen of its own (the free-race
// track screen back to the mode panel) and, on the garage's main screens,
// quits the game once the stored preferences are written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "src/core/race_enums.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Texture;
struct AsyncOperation;
}  // namespace engine

namespace game {

// One race the garage can start: a track with a race type and its grid.
struct MenuTrack {
  std::string name;         // shown: "Harbour Oval"
  std::string trackLength;  // shown: "1.2 km"
  std::string sceneName;    // the race scene, stored under "SceneToLoad"
  std::shared_ptr<engine::Texture> image;  // the track's picture
  RaceType raceType = RaceType::Circuit;
  AiDifficulty aiDifficulty = AiDifficulty::Hard;
  int laps = 1;
  int aiCount = 5;          // opponents on the grid
  int price = 0;
  bool unlocked = true;
};

class MenuManager : public engine::Behaviour {
 public:
  enum class State { Main = 0, VehicleSelect = 1, TrackSelect = 2, Customize = 3, Settings = 4, Loading = 5,
                     Records = 6 };

  // Seconds the loading screen shows before the race scene starts loading.
  static constexpr float kLoadDelaySeconds = 3.0f;

  // The launcher of the garage scene, set when it wakes.
  static engine::Ref<MenuManager> instace;

  State state = State::Main;
  std::vector<MenuTrack> menuTracks;
  // The entry `Play` takes the laps and opponents from.
  int trackIndex = 0;
  // The running load of the race scene (empty until it starts).
  std::shared_ptr<engine::AsyncOperation> async;

  // The launcher's own screens and widgets (each may be left empty):
  // the free-race track screen (TrackSelect), the screen it returns to (the
  // mode panel), and the loading screen with its bar and caption.
  engine::Ref<engine::GameObject> trackSelectPanel;
  // the records screen (Records), which returns to the mode panel too;
  engine::Ref<engine::GameObject> recordsPanel;
  engine::Ref<engine::GameObject> mainPanel;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::Text> loadingText;

  // Chooses the entry `Play` uses.
  void TrackSelector(int i);
  // Stores the race settings (vehicle, race type, "Hard" opponents, their
  // number and the laps of the chosen entry) and starts LoadScene.
  void Play();
  // Waits kLoadDelaySeconds, then loads the stored "SceneToLoad" asynchronously.
  engine::Routine LoadScene();

  // Shows the free-race track screen over the main one (state TrackSelect).
  void OpenTrackSelect();
  // Shows the records screen over the main one (state Records).
  void OpenRecords();
  // One screen back: a screen of the launcher's own returns to Main; in Main
  // the stored preferences are written and the game quits. Nothing while loading.
  void GoBack();

  // The loading bar's fill for the race launch: the wait fills the first
  // part, the scene's own load progress the rest.
  static float LoadingFill(float waitedSeconds, float loadProgress, bool loadStarted);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshWidgets();
  float waited_ = 0.0f;
  // An ad closed by Escape is gone before Update sees the key.
  bool adOnScreenLastFrame_ = false;
};

}  // namespace game
