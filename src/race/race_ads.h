// The banner calls the race makes on the run-long ads manager. Each does
// nothing while no ads manager exists (headless races, tests): the race never
// creates one itself.
#pragma once

namespace game {

class RaceAds {
 public:
  RaceAds() = delete;
  static void HidePrimaryBannerTop();
  static void HidePrimaryBannerRectangle();
  static void HideAdaptiveBannerTop();
  static void ShowBannerRectangle();
};

}  // namespace game
