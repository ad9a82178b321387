// The splash scene, the game's first (build index 0): the privacy terms on a
// first launch, the player's name, and the loading panel before "Menu". It
// also starts the run's ads and the menu music.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kSplashSceneName = "Splash";
// Objects tests reach by name: "SplashController" (the controller's object),
// "PrivacyPanel", "NamePanel", "LoadingPanel", "AcceptButton",
// "ReadPolicyButton", "NameField", "NextButton", "Keyboard", "Key A" ..
// "Key Z", "Key Space", "Key Delete", "Key Done".
void BuildSplashScene(engine::Scene& scene);

}  // namespace content
