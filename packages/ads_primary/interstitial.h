// A full-screen interstitial of the primary network: load it, then show it
// once; the player closes it after its countdown. Create through Create (the
// ad keeps itself alive while it is on screen).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/event.h"

namespace primary_ads {

namespace detail {
class NetworkContext;
}

class Interstitial : public std::enable_shared_from_this<Interstitial> {
 public:
  // A new, unloaded interstitial for `adUnitId` on the network as configured now.
  static std::shared_ptr<Interstitial> Create(std::string adUnitId);

  // Callbacks, all on the network's worker thread.
  house_ads::Event<> Loaded;
  house_ads::Event<const AdFailure&> LoadFailed;
  house_ads::Event<> Opened;                      // on screen
  house_ads::Event<const AdFailure&> ShowFailed;  // not loaded, or the screen is taken
  house_ads::Event<> Closed;                      // off screen again

  // Asks for an ad; the answer comes after the fill latency.
  void LoadAd(const LoadRequest& request);
  // True once a load filled and until the ad is shown.
  bool IsLoaded() const;
  // Puts the loaded ad on screen (one show per load).
  void Show();
  // Drops the ad: no further callbacks, a pending load is forgotten.
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }

 private:
  Interstitial(std::string adUnitId, std::weak_ptr<detail::NetworkContext> context);

  const std::string adUnitId_;
  const std::weak_ptr<detail::NetworkContext> context_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::uint64_t loadTicket_ = 0;
};

}  // namespace primary_ads
