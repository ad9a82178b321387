// The menus' ad calls, forwarded to the ads manager (or a test's listener).
#include "src/menus/menu_ads.h"

#include <string>
#include <utility>

#include "src/ads/ads_manager.h"

namespace game {
namespace {

// Each ad call here names itself and passes Forward a lambda holding the real request, and Forward
// runs exactly one of the two paths. The listener sits in a function-local static, so it exists
// from first use and SetListenerForTests swaps it for all later calls.
std::function<void(std::string_view)>& Listener() {
  static std::function<void(std::string_view)> listener;
  return listener;
}

// Hands the call to the test's listener, or to the ads manager.
template <class F>
void Forward(std::string_view name, F&& call) {
  // Tested on each call, so setting an empty listener restores the manager path at once. The
  // return keeps AdsManager::Instance from being reached while a listener is set.
  if (Listener()) {
    Listener()(name);
    return;
  }
  call(*AdsManager::Instance());
}

}  // namespace

void MenuAds::ShowBannerTop() {
  Forward("ShowBannerTop", [](AdsManager& a) { a.ShowBannerTop(); });
}
void MenuAds::HidePrimaryBannerTop() {
  Forward("HidePrimaryBannerTop", [](AdsManager& a) { a.HidePrimaryBannerTop(); });
}
void MenuAds::HideAdaptiveBannerTop() {
  Forward("HideAdaptiveBannerTop", [](AdsManager& a) { a.HideAdaptiveBannerTop(); });
}
void MenuAds::ShowBannerRectangle() {
  Forward("ShowBannerRectangle", [](AdsManager& a) { a.ShowBannerRectangle(); });
}
void MenuAds::HidePrimaryBannerRectangle() {
  Forward("HidePrimaryBannerRectangle", [](AdsManager& a) { a.HidePrimaryBannerRectangle(); });
}
void MenuAds::ShowInterstitial() {
  Forward("ShowInterstitial", [](AdsManager& a) { a.ShowInterstitial(); });
}

bool MenuAds::CheckRewardedVideo() {
  // Stays true when a listener is set, because the lambda that would overwrite it then never runs.
  bool answer = true;
  Forward("CheckRewardedVideo", [&answer](AdsManager& a) { answer = a.CheckRewardedVideo(); });
  return answer;
}

void MenuAds::ShowRewardBasedVideo(int rewardType) {
  // The joined name is a temporary that lives only until Forward returns, so a listener must copy
  // the view to keep it.
  Forward("ShowRewardBasedVideo " + std::to_string(rewardType),
          [rewardType](AdsManager& a) { a.ShowRewardBasedVideo(rewardType); });
}

void MenuAds::SetListenerForTests(std::function<void(std::string_view call)> listener) {
  Listener() = std::move(listener);
}

}  // namespace game
