// What a rewarded video puts on the house-ad stage, and its reward.
#include "packages/ads_primary/rewarded_video.h"

#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {

// Builds rewarded videos tied to the current network context, and sets the overlay's length, skip
// time and reward hook. The reward hangs on the countdown's end alone.
std::shared_ptr<RewardedVideo> RewardedVideo::Create(std::string adUnitId) {
  return std::shared_ptr<RewardedVideo>(new RewardedVideo(std::move(adUnitId), detail::Current()));
}

void RewardedVideo::FillOverlay(const detail::NetworkContext& context,
                                house_ads::OverlayRequest& request,
                                house_ads::OverlayHandlers& handlers) {
  request.kind = house_ads::OverlayKind::Rewarded;
  request.durationSeconds = context.settings().rewardedSeconds;
  request.skipAfterSeconds = context.settings().rewardedSkipAfterSeconds;
  // The handler owns the ad, so RewardEarned still exists when it fires; the ad must already be
  // held by a shared_ptr.
  auto self = std::static_pointer_cast<RewardedVideo>(shared_from_this());
  // The reward is copied here, when the overlay is filled in.
  handlers.countdownDone = [self, reward = context.settings().reward] {
    self->RewardEarned.Fire(reward);
  };
}

}  // namespace primary_ads
