// What interstitials and rewarded videos of the primary network share: a
// full-screen ad that loads after the fill latency, shows once per load on
// the house-ad stage and can be dropped. The kinds differ in what they put on
// screen (FillOverlay).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/house/event.h"

namespace primary_ads {

namespace detail {
class NetworkContext;
}

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;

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

 protected:
  FullScreenAd(std::string adUnitId, std::weak_ptr<detail::NetworkContext> context);
  // What this kind of ad puts on the stage, and what it adds to the handlers.
  virtual void FillOverlay(const detail::NetworkContext& context,
                           house_ads::OverlayRequest& request,
                           house_ads::OverlayHandlers& handlers) = 0;
  // Drops the callbacks a kind adds (Destroy calls it).
  virtual void ClearKindEvents() {}

 private:
  const std::string adUnitId_;
  const std::weak_ptr<detail::NetworkContext> context_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::uint64_t loadTicket_ = 0;
};

}  // namespace primary_ads
