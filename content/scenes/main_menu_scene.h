// "Menu" (build index 1): the main menu. The race's exit, home and next-level
// buttons lead here, Play leads on to the garage ("CarMenu").
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMenuSceneName = "Menu";
// Objects tests reach by name: "MainMenu" (the manager's object), the panels
// "MainPanel", "SettingsPanel", "PrivacyPanel", "LoadingPanel",
// "ControlsPanel", "ExitPanel", "MoreGamesPanel"; buttons "PlayButton",
// "SettingsButton", "MoreGamesButton", "RateButton", "PrivacyButton",
// "VideoButton", "ExitButton", "SettingsBack", "ExitYes", "ExitNo"; the
// settings "MusicSlider", "AutoAccelerationToggle", "FullscreenToggle",
// "VSyncToggle", "FrameCapButton", "PadSensitivitySlider",
// "PadDeadZoneSlider", "PauseOnFocusLossToggle"; texts "CoinText",
// "CoinText2".
void BuildMainMenuScene(engine::Scene& scene);

}  // namespace content
