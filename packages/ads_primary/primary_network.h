// The primary ad network: an in-process stand-in that serves house ads in
// every format (banners, interstitials, rewarded, app-open and native ads).
// Loads answer after a latency and fill as often as the fill rate says; every
// callback arrives on the network's own worker thread, never on the caller's.
//
// Rules of use:
// - Configure once at start-up (tests: once per test, with a manual clock);
//   without it the network runs with the default settings in real time.
// - Ads created before a Configure or a Shutdown keep the worker they were made
//   with; once it is stopped they stay silent.
// - Everything here may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/ad_stage.h"

namespace house_ads {
class AdClock;
class CallbackWorker;
}  // namespace house_ads

namespace primary_ads {

struct PrimaryNetworkSettings {
  double initLatencySeconds = 0.1;
  double fillLatencySeconds = 0.5;   // from LoadAd to its answer
  double fillRate = 1.0;             // 0..1: share of loads that fill
  std::uint32_t seed = 1;            // of the fill draws, so runs repeat
  double interstitialSeconds = 5.0;  // countdown before the close button
  double rewardedSeconds = 15.0;     // the video's length; closing earlier pays nothing
  double rewardedSkipAfterSeconds = 5.0;
  double appOpenSeconds = 5.0;
  EarnedReward reward{1.0, "Reward"};
  PaidValue paidValue;  // reported by app-open ads when shown
  // Screen size in points, for adaptive banners.
  int screenWidth = 1280;
  int screenHeight = 720;
  // What the house ads say, taken in turn; empty: one plain creative.
  std::vector<house_ads::HouseCreative> creatives;
  // Null: real time.
  std::shared_ptr<house_ads::AdClock> clock;
  // Null: a stage of the network's own with a headless presenter.
  std::shared_ptr<house_ads::AdStage> stage;
};

class PrimaryNetwork {
 public:
  PrimaryNetwork() = delete;

  // Replaces the settings and starts a fresh worker (the previous one stops).
  static void Configure(PrimaryNetworkSettings settings);

  // Starts the network; `onComplete` (may be null) runs on the worker after
  // the initialisation latency. Loads work before it completes as well.
  static void Initialize(std::function<void(const StartStatus&)> onComplete);
  static bool initialized();

  static void SetRequestRules(const RequestRules& configuration);
  static RequestRules requestRules();
  // Whether the game pauses while a full-screen ad covers it (honoured on
  // phones that ask for it; recorded here).
  static void SetPauseAppWhileAdShows(bool pause);
  static bool pauseAppWhileAdShows();

  // Fill of loads requested from now on: a rate 0..1, and ad units that never
  // fill (for a missing inventory, or a test).
  static void SetFillRate(double rate);
  static void SetAdUnitFails(const std::string& adUnitId, bool fails);

  // The screen the ads go on.
  static std::shared_ptr<house_ads::AdStage> stage();
  // The clock latencies and countdowns run on.
  static std::shared_ptr<house_ads::AdClock> clock();
  // The worker thread callbacks arrive on.
  static std::thread::id callbackThread();

  // Blocks until the worker has nothing due (see CallbackWorker). Tests and
  // loops that step a manual clock; not from a callback.
  static bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Stops the worker (pending callbacks are dropped) and forgets the settings.
  static void Shutdown();
};

}  // namespace primary_ads
