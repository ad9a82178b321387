// Native ads of the primary network: the parts of an ad (icon, ad-choices
// logo, headline, call to action, advertiser) that the game lays out in its
// own panel, and the loader that fetches one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/ad_stage.h"
#include "packages/ads_primary/house/event.h"

namespace primary_ads {

namespace detail {
class NetworkContext;
}

// An image of an ad: width x height pixels, RGBA, 8 bits each, rows from the top.
struct AdImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class NativeAd {
 public:
  // Made by the loader; `creative` is what the house ad says.
  explicit NativeAd(house_ads::HouseCreative creative);

  // The parts to lay out. The images are never null.
  std::shared_ptr<const AdImage> Icon() const { return icon_; }
  std::shared_ptr<const AdImage> AdChoicesLogo() const { return adChoices_; }
  const std::string& Headline() const { return creative_.headline; }
  const std::string& CallToAction() const { return creative_.callToAction; }
  const std::string& Advertiser() const { return creative_.advertiser; }
  const std::string& Body() const { return creative_.body; }

  // Tells the ad which scene objects show each part (so taps on them count as
  // taps on the ad). Main thread. False for a null object.
  bool RegisterIconView(engine::GameObject* view);
  bool RegisterAdChoicesView(engine::GameObject* view);
  bool RegisterHeadlineView(engine::GameObject* view);
  bool RegisterCallToActionView(engine::GameObject* view);
  bool RegisterAdvertiserView(engine::GameObject* view);

  // The objects registered so far (empty where none was, or it was destroyed).
  struct Views {
    engine::Ref<engine::GameObject> icon, adChoices, headline, callToAction, advertiser;
  };
  const Views& views() const { return views_; }

 private:
  house_ads::HouseCreative creative_;
  std::shared_ptr<const AdImage> icon_;
  std::shared_ptr<const AdImage> adChoices_;
  Views views_;
};

class NativeAdFetcher : public std::enable_shared_from_this<NativeAdFetcher> {
 public:
  // A loader for native ads of `adUnitId` on the network as configured now.
  static std::shared_ptr<NativeAdFetcher> Create(std::string adUnitId);

  // Callbacks, on the network's worker thread.
  house_ads::Event<std::shared_ptr<NativeAd>> Loaded;
  house_ads::Event<const AdFailure&> LoadFailed;

  // Asks for one native ad; the answer comes after the fill latency.
  void LoadAd(const LoadRequest& request);

  const std::string& adUnitId() const { return adUnitId_; }

 private:
  NativeAdFetcher(std::string adUnitId, std::weak_ptr<detail::NetworkContext> context);

  const std::string adUnitId_;
  const std::weak_ptr<detail::NetworkContext> context_;
};

}  // namespace primary_ads
