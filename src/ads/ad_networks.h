// Start-up and shut-down of the two simulated ad networks for the game: their
// behaviour and house ads from the build settings, one shared stage (the
// screen their ads appear on), the player's no-ads choice, and the clock that
// lets headless runs follow the frame loop.
#pragma once

#include <memory>

#include "engine/core/runtime.h"

namespace engine {
class Window;
}

namespace house_ads {
class AdStage;
class ManualAdClock;
}  // namespace house_ads

namespace game {

struct AdNetworksOptions {
  // Ads are not drawn (the --no-ads switch, or the player's stored choice):
  // interstitials pass at once and rewarded videos pay at once.
  bool noAds = false;
  // Latencies and countdowns follow the frame loop's unscaled time instead of
  // real time (headless runs, so that a run repeats exactly). The app then
  // adds frameClockSystem() to the runtime.
  bool followFrameClock = false;
};

class AdNetworks {
 public:
  AdNetworks() = delete;

  // Configures both networks and the stage. Call once at start-up, before
  // the first scene is loaded (its InitializeAdsManager starts the ads).
  // Calling it again reconfigures both networks (ads already made go silent).
  static void Start(const AdNetworksOptions& options);
  // Stops both networks' worker threads. Call at quit, after the frame loop.
  static void Stop();

  // The stage both networks draw on (null before Start): what an overlay
  // presenter draws, and where the player's close or skip goes.
  static std::shared_ptr<house_ads::AdStage> stage();

  // Draws the stage with the engine's interface (house_ads::AdOverlayScreen):
  // windowed runs call it once after Start, with the runtime and the UI
  // system running. Overlays then wait for the player's close or skip;
  // without it (headless) they close by themselves at the end.
  static void InstallOverlayScreen();

  // Shows or hides every ad from now on (a settings toggle calls it after
  // storing the player's choice).
  static void SetAdsShown(bool shown);
  // Ads are off when either the --no-ads switch or the stored choice says so.
  static void ApplyNoAds(bool noAdsSwitch, bool storedNoAdsChoice);

  // With followFrameClock: the system that moves the networks' clock by each
  // frame's unscaled time and waits, at the end of the frame, until the
  // networks have delivered what fell due, so their callbacks act in the next
  // frame. Null otherwise. Owned here; remove it from the runtime before Stop.
  static engine::System* frameClockSystem();

  // Reports the window's focus changes as the application going to the
  // background and back (AppStateEvents). Main thread.
  static void ForwardWindowFocus(engine::Window& window);
};

}  // namespace game
