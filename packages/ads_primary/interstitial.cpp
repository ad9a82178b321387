// What an interstitial puts on the house-ad stage.
#include "packages/ads_primary/interstitial.h"

#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {

// Builds interstitials tied to the network context current at creation, and fills in the overlay's
// kind and countdown length through the base class's FillOverlay hook. It adds no handlers, since
// nothing is earned here.
std::shared_ptr<Interstitial> Interstitial::Create(std::string adUnitId) {
  return std::shared_ptr<Interstitial>(new Interstitial(std::move(adUnitId), detail::Current()));
}

void Interstitial::FillOverlay(const detail::NetworkContext& context,
                               house_ads::OverlayRequest& request, house_ads::OverlayHandlers&) {
  request.kind = house_ads::OverlayKind::Interstitial;
  request.durationSeconds = context.settings().interstitialSeconds;
}

}  // namespace primary_ads
