// Inside the primary network package only: the state one configuration of the
// network shares with every ad created under it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/house/callback_worker.h"
#include "packages/ads_primary/primary_network.h"

namespace primary_ads::detail {

class NetworkContext {
 public:
  explicit NetworkContext(PrimaryNetworkSettings settings);

  const PrimaryNetworkSettings& settings() const { return settings_; }
  const std::shared_ptr<house_ads::CallbackWorker>& worker() const { return worker_; }
  house_ads::AdStage& stage() const { return *settings_.stage; }

  // Decides, at request time, whether a load for `adUnitId` fills: nothing
  // when it does, the error to report when it does not.
  std::optional<AdFailure> DrawFill(const std::string& adUnitId);
  // The next house ad in turn.
  house_ads::HouseCreative NextCreative();

  void SetFillRate(double rate);
  void SetAdUnitFails(const std::string& adUnitId, bool fails);

  // Initialisation and request settings, shared by every ad.
  std::mutex mutex;
  bool initialized = false;
  RequestRules requestRules;
  bool pauseAppWhileAdShows = false;

 private:
  PrimaryNetworkSettings settings_;
  std::shared_ptr<house_ads::CallbackWorker> worker_;
  std::mutex fillMutex_;
  std::mt19937 random_;
  double fillRate_;
  std::set<std::string> failingUnits_;
  size_t nextCreative_ = 0;
};

// Draws the fill of a load of `adUnitId` now and posts `finish` with the
// outcome (nothing: filled) after the fill latency. Returns the ticket.
std::uint64_t PostLoad(NetworkContext& context, const std::string& adUnitId,
                       std::function<void(std::optional<AdFailure>)> finish);

// Posts `call` to run on the worker at once (failures found on the caller's
// thread are reported from the worker too).
void PostNow(NetworkContext& context, std::function<void()> call);

// The context in use (created with default settings on first use).
std::shared_ptr<NetworkContext> Current();

// The error for showing an ad that is not ready.
AdFailure NotReadyError();
// The error for showing while another full-screen ad is up.
AdFailure AlreadyShowingError();

}  // namespace primary_ads::detail
