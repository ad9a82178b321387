// A full-screen interstitial of the primary network: load it, then show it
// once; the player closes it after its countdown. Create through Create (the
// ad keeps itself alive while it is on screen).
#pragma once

#include <memory>
#include <string>

#include "packages/ads_primary/full_screen_ad.h"

namespace primary_ads {

class Interstitial final : public FullScreenAd {
 public:
  // A new, unloaded interstitial for `adUnitId` on the network as configured now.
  static std::shared_ptr<Interstitial> Create(std::string adUnitId);

 private:
  using FullScreenAd::FullScreenAd;
  void FillOverlay(const detail::NetworkContext& context, house_ads::OverlayRequest& request,
                   house_ads::OverlayHandlers& handlers) override;
};

}  // namespace primary_ads
