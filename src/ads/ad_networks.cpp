// Bringing the simulated ad networks up from the build settings.
#include "src/ads/ad_networks.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/ad_overlay_screen.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/primary_network.h"
#include "packages/ads_secondary/secondary_network.h"
#include "settings/build_settings.h"
#include "src/ads/app_state.h"
#include "src/ads/main_loop_hand_over.h"

namespace game {
namespace {

// Moves a manual ad clock with the frame loop and lets the networks catch up
// before the next frame.
class FrameClockSystem final : public engine::System {
 public:
  explicit FrameClockSystem(std::shared_ptr<house_ads::ManualAdClock> clock)
      : clock_(std::move(clock)) {}

  // The order matters: the clock moves first, the networks then get time to respond to it, and
  // FrameEnded comes last so that it follows their work for this frame.
  void EndFrame() override {
    // Unscaled time keeps ad countdowns running while the game's time scale is slowed or zero.
    clock_->Advance(engine::Time::unscaledDeltaTime());
    // Generous: the workers only run short callbacks. A stuck one is a fault
    // worth a line, not a hung game.
    constexpr auto kPatience = std::chrono::seconds(5);
    // The waits run in turn, so a frame can take up to about 10 s. If the primary network times
    // out, the secondary is not waited for in that frame.
    if (!primary_ads::PrimaryNetwork::WaitUntilIdle(kPatience) ||
        !secondary_ads::SecondaryNetwork::WaitUntilIdle(kPatience)) {
      engine::Log::Warning("An ad network did not answer within 5 s; going on without it.");
    }
    MainLoopHandOver::FrameEnded();
  }

 private:
  // The same clock object is handed to both networks, so advancing it here moves their time too.
  std::shared_ptr<house_ads::ManualAdClock> clock_;
};

struct State {
  std::shared_ptr<house_ads::AdStage> stage;
  std::unique_ptr<FrameClockSystem> frameClock;
};
// Filled by Start and emptied by Stop; the functions below reach the stage and frame clock through
// it.
State gState;

std::vector<house_ads::HouseCreative> Creatives(const BuildSettings& settings) {
  std::vector<house_ads::HouseCreative> out;
  for (const HouseAdText& ad : settings.houseAds) {
    // The values are matched by position, so their order must follow the fields of HouseCreative.
    out.push_back({ad.headline, ad.body, ad.callToAction, ad.advertiser});
  }
  return out;
}

}  // namespace

// Builds the clock and stage before configuring either network, because both are given shared
// pointers to the same two objects.
void AdNetworks::Start(const AdNetworksOptions& options) {
  const BuildSettings& settings = BuildSettings::Get();
  std::shared_ptr<house_ads::AdClock> clock;
  // Without this, a restart on the real clock would leave the old frame clock in place. Pointers
  // obtained earlier from frameClockSystem() end here.
  gState.frameClock.reset();
  if (options.followFrameClock) {
    // Kept under its concrete type because the frame system has to call Advance; the networks
    // receive it as a plain AdClock.
    auto manual = std::make_shared<house_ads::ManualAdClock>();
    gState.frameClock = std::make_unique<FrameClockSystem>(manual);
    clock = manual;
    MainLoopHandOver::HoldUntilFrameEnd(true);
  } else {
    clock = std::make_shared<house_ads::RealAdClock>();
    MainLoopHandOver::HoldUntilFrameEnd(false);
  }
  gState.stage = std::make_shared<house_ads::AdStage>();
  gState.stage->SetAdsVisible(!options.noAds);

  primary_ads::PrimaryNetworkSettings primary;
  const PrimaryNetworkBehaviour& p = settings.primaryNetwork;
  primary.fillLatencySeconds = p.fillLatencySeconds;
  primary.fillRate = p.fillRate;
  primary.interstitialSeconds = p.interstitialSeconds;
  primary.rewardedSeconds = p.rewardedSeconds;
  primary.appOpenSeconds = p.appOpenSeconds;
  primary.reward = {p.rewardAmount, p.rewardType};
  // The screen size is read once here, so a later resize does not change these values.
  primary.screenWidth = engine::Screen::width();
  primary.screenHeight = engine::Screen::height();
  primary.creatives = Creatives(settings);
  primary.clock = clock;
  primary.stage = gState.stage;
  // `primary` is given away here, but clock and stage were copied into it, so both remain usable
  // for the secondary network.
  primary_ads::PrimaryNetwork::Configure(std::move(primary));

  secondary_ads::SecondaryNetworkSettings secondary;
  const SecondaryNetworkBehaviour& s = settings.secondaryNetwork;
  secondary.initLatencySeconds = s.initLatencySeconds;
  secondary.fillLatencySeconds = s.fillLatencySeconds;
  secondary.fillRate = s.fillRate;
  secondary.videoSeconds = s.videoSeconds;
  secondary.skipAfterSeconds = s.skipAfterSeconds;
  secondary.creatives = Creatives(settings);
  secondary.clock = clock;
  secondary.stage = gState.stage;
  secondary_ads::SecondaryNetwork::Configure(std::move(secondary));
}

// The networks shut down before the stage and frame clock are released. Holding is switched off
// because no frame clock remains to call FrameEnded.
void AdNetworks::Stop() {
  primary_ads::PrimaryNetwork::Shutdown();
  secondary_ads::SecondaryNetwork::Shutdown();
  gState.frameClock.reset();
  gState.stage.reset();
  MainLoopHandOver::HoldUntilFrameEnd(false);
}

// Empty before Start and after Stop.
std::shared_ptr<house_ads::AdStage> AdNetworks::stage() { return gState.stage; }

void AdNetworks::InstallOverlayScreen() { house_ads::AdOverlayScreen::Install(gState.stage); }

void AdNetworks::SetAdsShown(bool shown) {
  // Without a stage the request is dropped, not remembered; Start sets visibility from its own
  // noAds option.
  if (gState.stage) gState.stage->SetAdsVisible(shown);
}

void AdNetworks::ApplyNoAds(bool noAdsSwitch, bool storedNoAdsChoice) {
  // Either flag alone hides the ads; they show only when both are false.
  SetAdsShown(!(noAdsSwitch || storedNoAdsChoice));
}

// Null when the real clock is in use. gState keeps ownership, so the pointer lasts only until the
// next Start or Stop.
engine::System* AdNetworks::frameClockSystem() { return gState.frameClock.get(); }

void AdNetworks::ForwardWindowFocus(engine::Window& window) {
  // The listener captures nothing, so it stays valid across Start and Stop.
  window.AddFocusListener([](bool focused) {
    AppStateEvents::Notify(focused ? AppState::Foreground : AppState::Background);
  });
}

}  // namespace game
