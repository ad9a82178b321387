// The ad calls the splash screen, the main menu and the loading screens make
// on the run-long ads manager (created on demand, as the first scene starts
// the ads). Tests listen to the calls instead of reaching a network.
#pragma once

#include <functional>
#include <string_view>

namespace game {

class MenuAds {
 public:
  MenuAds() = delete;

  static void ShowBannerTop();
  static void HidePrimaryBannerTop();
  static void HideAdaptiveBannerTop();
  static void ShowBannerRectangle();
  static void HidePrimaryBannerRectangle();
  static void ShowInterstitial();
  // True when a rewarded video may be offered.
  static bool CheckRewardedVideo();
  // A rewarded video that pays `rewardType` (0: 200 coins).
  static void ShowRewardBasedVideo(int rewardType);

  // Tests: while a listener is set, every call above goes to it by its
  // operation's name ("ShowRewardBasedVideo 0" with the argument) instead of
  // the ads manager, and CheckRewardedVideo answers true. Empty: back to the
  // ads manager.
  static void SetListenerForTests(std::function<void(std::string_view call)> listener);
};

}  // namespace game
