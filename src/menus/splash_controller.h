// SplashController: the game's first screen. On a first launch it asks for
// the privacy terms (accepted by itself after 25 s), then for the player's
// name, then shows the loading panel and loads "Menu" 3 s later. Later
// launches open on the name panel with the loading bar already filling.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
}  // namespace engine

namespace game {

class SplashController final : public engine::Behaviour {
 public:
  // Panel indices.
  static constexpr int kPrivacyPanel = 0;
  static constexpr int kNamePanel = 1;
  static constexpr int kLoadingPanel = 2;
  // Seconds until the privacy terms count as accepted without a press.
  static constexpr float kPrivacyAutoAcceptSeconds = 25.0f;
  // Seconds the loading panel shows before "Menu" loads.
  static constexpr float kLoadingSeconds = 3.0f;
  // What the loading bar's fill grows by each frame.
  static constexpr float kFillPerFrame = 0.009f;
  // The music and sound volume a first launch starts with.
  static constexpr float kFirstSoundsVolume = 0.5f;
  // The scene the splash screen leads to.
  static constexpr char kMenuScene[] = "Menu";

  SplashController() = default;
  SplashController(const SplashController&) = default;

  // The name panel's Next button: the scene leaves it unclickable; it becomes
  // clickable once a name has been typed (and stays so).
  engine::Ref<engine::Button> next;
  // The loading bar (a filled image).
  engine::Ref<engine::Image> loadingBar;
  // [0] privacy, [1] name, [2] loading.
  std::vector<engine::Ref<engine::GameObject>> panels;
  // Where the player types a name.
  engine::Ref<engine::InputField> nameField;

  // Button handlers.
  // Hides the privacy panel, shows the name panel, stores "SoundsVolume" 0.5
  // and "PrivacyAccepted" 1 (and turns the menu music up to 0.5).
  void AcceptPrivacyBtn();
  // Opens the privacy policy (the build's address) in the browser.
  void ReadPrivacyPlocyBtn();
  // Stores the typed name as "PlayerName", shows the loading panel and starts
  // the loading sequence (once: a second press does nothing).
  void NextBtn();
  // The loading sequence: 3 s, then "Menu" loads asynchronously.
  engine::Routine StartLoading();

  // True while the loading bar fills.
  bool startLoading() const { return startLoading_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowPanel(int index, bool shown);
  bool startLoading_ = false;
  bool loadingStarted_ = false;
};

}  // namespace game
