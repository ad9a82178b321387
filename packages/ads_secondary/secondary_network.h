// The secondary ad network: an in-process stand-in serving house-ad videos in
// named placements. Initialise it with a game id, load a placement, show it;
// every answer arrives through the listener on the network's worker thread.
// A load fills one show: a placement must be loaded again after it was shown.
//
// Rules of use:
// - Configure once at start-up (tests: once per test, with a manual clock);
//   without it the network runs with the default settings in real time.
// - Everything here may be called from any thread. Listeners are kept alive
//   until their last answer has been delivered.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "packages/ads_primary/house/ad_stage.h"

namespace house_ads {
class AdClock;
}

namespace secondary_ads {

// Why initialisation failed.
enum class StartError {
  InvalidGameId,  // the game id is empty
  ServiceDown,    // the house-ad service did not start
};
// Why a placement did not load.
enum class PlacementLoadError {
  NotStarted,        // the network has not finished initialising
  InvalidPlacement,  // an empty placement name
  NoFill,            // no house ad to fill it
};
// Why a placement was not shown.
enum class PlacementShowError {
  NotStarted,  // the network has not finished initialising
  NotReady,    // not loaded, or already shown since its last load
  ScreenBusy,  // another full-screen ad is on screen
};
// How a shown video ended: watched to its end, skipped, or taken down before
// anyone could tell.
enum class VideoOutcome { Completed, Skipped, Unknown };

// The enumerator's name: "InvalidGameId", "NoFill", "Completed", ...
std::string_view ErrorName(StartError error);
std::string_view ErrorName(PlacementLoadError error);
std::string_view ErrorName(PlacementShowError error);
std::string_view StateName(VideoOutcome state);

class StartListener {
 public:
  virtual ~StartListener() = default;
  virtual void Started() = 0;
  virtual void StartFailed(StartError error, const std::string& message) = 0;
};

class PlacementLoadListener {
 public:
  virtual ~PlacementLoadListener() = default;
  virtual void PlacementLoaded(const std::string& placementId) = 0;
  virtual void PlacementLoadFailed(const std::string& placementId, PlacementLoadError error,
                                   const std::string& message) = 0;
};

class PlacementShowListener {
 public:
  virtual ~PlacementShowListener() = default;
  virtual void ShowFailed(const std::string& placementId, PlacementShowError error,
                          const std::string& message) = 0;
  virtual void ShowStarted(const std::string& placementId) = 0;
  virtual void ShowClicked(const std::string& placementId) = 0;
  virtual void ShowFinished(const std::string& placementId, VideoOutcome state) = 0;
};

struct SecondaryNetworkSettings {
  double initLatencySeconds = 0.2;
  double fillLatencySeconds = 0.3;
  double fillRate = 1.0;   // 0..1; the network fills every load by default
  std::uint32_t seed = 1;  // of the fill draws, so runs repeat
  double videoSeconds = 15.0;
  double skipAfterSeconds = 5.0;    // the skip button appears after this long
  bool failInitialization = false;  // initialisation reports an internal error
  // What the house ads say, taken in turn; empty: one plain creative.
  std::vector<house_ads::HouseCreative> creatives;
  // Null: real time.
  std::shared_ptr<house_ads::AdClock> clock;
  // Null: a stage of the network's own with a headless presenter.
  std::shared_ptr<house_ads::AdStage> stage;
};

class SecondaryNetwork {
 public:
  SecondaryNetwork() = delete;

  // Replaces the settings, forgets initialisation and loaded placements, and
  // starts a fresh worker (the previous one stops, dropping its answers).
  static void Configure(SecondaryNetworkSettings settings);

  // Starts the network for `gameId`. The listener (may be null) hears the
  // outcome after the initialisation latency; an empty game id fails with
  // InvalidGameId. A call while initialising or initialised is ignored.
  static void Initialize(const std::string& gameId, bool testMode,
                         std::shared_ptr<StartListener> listener);
  static bool isInitialized();
  static bool testMode();
  static std::string gameId();

  // Loads `placementId` (any non-empty name): the listener hears after the
  // fill latency. Before initialisation has completed it fails with
  // NotStarted.
  static void Load(const std::string& placementId, std::shared_ptr<PlacementLoadListener> listener);
  // True while a load of `placementId` has filled and it was not shown since.
  static bool IsReady(const std::string& placementId);
  // Shows a loaded placement's video. Failures (not initialised, not loaded,
  // another full-screen ad up) come back as ShowFailed.
  static void Show(const std::string& placementId, std::shared_ptr<PlacementShowListener> listener);

  // Fill of loads requested from now on, 0..1.
  static void SetFillRate(double rate);

  static std::shared_ptr<house_ads::AdStage> stage();
  static std::shared_ptr<house_ads::AdClock> clock();
  static std::thread::id callbackThread();
  // Blocks until the worker has nothing due. Tests; not from a listener.
  static bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Stops the worker (answers not yet delivered are dropped) and forgets everything.
  static void Shutdown();
};

}  // namespace secondary_ads
