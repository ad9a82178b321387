// InitializeAdsManager: placed in the first scene, it hands the build's ad
// settings to the ads manager and the app-open manager and starts advertising
// for the run: the primary network with all its formats, the secondary
// (fallback) network, the app-state listener and the first app-open ad.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "src/core/ad_enums.h"

namespace game {

class InitializeAdsManager : public engine::Behaviour {
 public:
  // Ids default to the build settings (settings/build_settings.json); a scene
  // may override any of them.
  InitializeAdsManager();

  std::string AppOpenID;
  std::string SmallBannerID;
  BannerPos SmallBannerPosition = BannerPos::TopCenter;
  std::string AdaptiveBannerID;
  BannerPos AdaptiveBannerPosition = BannerPos::TopCenter;
  std::string NativeAdvanceID;
  std::string RectBannerID;
  BannerPos RectBannerPosition = BannerPos::BottomLeft;
  std::string InterstitialID;
  std::string RewardedID;
  std::string mySecondaryGameID;

 protected:
  // Copies the settings in, starts the ads and hides the three banners. The
  // secondary network, the app-state listener and the first app-open load
  // are started only by the run's first initialisation.
  void Start() override;
};

}  // namespace game
