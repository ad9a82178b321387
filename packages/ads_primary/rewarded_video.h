// A rewarded video of the primary network: load it, show it once; watching it
// to the end earns the reward, closing it earlier (once skipping is offered)
// earns nothing. Create through Create (the ad keeps itself alive while it is
// on screen).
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

class RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
 public:
  // A new, unloaded rewarded ad for `adUnitId` on the network as configured now.
  static std::shared_ptr<RewardedVideo> Create(std::string adUnitId);

  // Callbacks, all on the network's worker thread. RewardEarned comes
  // before Closed when the video ran to its end.
  house_ads::Event<> Loaded;
  house_ads::Event<const AdFailure&> LoadFailed;
  house_ads::Event<> Opened;
  house_ads::Event<const AdFailure&> ShowFailed;
  house_ads::Event<const EarnedReward&> RewardEarned;
  house_ads::Event<> Closed;

  // Asks for an ad; the answer comes after the fill latency.
  void LoadAd(const LoadRequest& request);
  // True once a load filled and until the ad is shown.
  bool IsLoaded() const;
  // Puts the loaded video on screen (one show per load).
  void Show();
  // Drops the ad: no further callbacks, a pending load is forgotten.
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }

 private:
  RewardedVideo(std::string adUnitId, std::weak_ptr<detail::NetworkContext> context);

  const std::string adUnitId_;
  const std::weak_ptr<detail::NetworkContext> context_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::uint64_t loadTicket_ = 0;
};

}  // namespace primary_ads
