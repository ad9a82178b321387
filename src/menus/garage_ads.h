// The ad calls the garage makes on the run-long ads manager. Each does nothing
// while no ads manager exists (headless runs, tests): the garage never creates
// one itself, the scene's ads start-up does.
#pragma once

namespace game {

class GarageAds {
 public:
  GarageAds() = delete;
  static void ShowBannerTop();
  static void ShowBannerRectangle();
  static void HidePrimaryBannerTop();
  static void HideAdaptiveBannerTop();
  static void HidePrimaryBannerRectangle();
  static void ShowInterstitial();
  // Reward type 0 pays 200 coins into the wallet once the video was watched.
  static void ShowRewardBasedVideo(int rewardType);
  // True while a full-screen ad is on screen: its close button owns Escape
  // and the pad's B then.
  static bool OverlayOnScreen();
};

}  // namespace game
