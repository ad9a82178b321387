// A rewarded video of the primary network: load it, show it once; watching it
// to the end earns the reward, closing it earlier (once skipping is offered)
// earns nothing. Create through Create (the ad keeps itself alive while it is
// on screen).
#pragma once

#include <memory>
#include <string>

#include "packages/ads_primary/full_screen_ad.h"

namespace primary_ads {

class RewardedVideo final : public FullScreenAd {
 public:
  // A new, unloaded rewarded ad for `adUnitId` on the network as configured now.
  static std::shared_ptr<RewardedVideo> Create(std::string adUnitId);

  // On the network's worker thread, before Closed, when the video ran to its end.
  house_ads::Event<const EarnedReward&> RewardEarned;

 private:
  using FullScreenAd::FullScreenAd;
  void FillOverlay(const detail::NetworkContext& context, house_ads::OverlayRequest& request,
                   house_ads::OverlayHandlers& handlers) override;
  void ClearKindEvents() override { RewardEarned.Clear(); }
};

}  // namespace primary_ads
