// AppopenManager: loads the primary network's app-open ad and shows it when the
// player comes back to the game. A plain object, not part of any scene,
// created on first use. Main thread; the ad's callbacks are queued on the ads
// manager's hand-over and act in its next Update.
#pragma once

#include <memory>
#include <string>

namespace primary_ads {
class AppOpenAd;
struct AdFailure;
}  // namespace primary_ads

namespace game {

class MainLoopHandOver;

class AppopenManager {
 public:
  // The one app-open manager.
  static AppopenManager& Instance();

  // Ad unit id of the app-open ad (copied in by InitializeAdsManager).
  std::string PrimaryAppOpenID;

  // True when a loaded ad is waiting to be shown.
  bool IsAdAvailable() const;
  // True between the ad's presentation and its dismissal.
  bool isShowing() const { return isShowingAd; }

  // Requests an app-open ad in portrait orientation; a failure is logged and
  // leaves no ad.
  void LoadAd();
  // Shows the loaded ad, unless there is none or one is on screen already.
  // Dismissal or a failure to present empties the ad and loads the next one.
  void ShowAdIfAvailable();

  // Tests: forgets the ad, the showing state and the id.
  static void ResetForTests();

 private:
  AppopenManager() = default;
  // The ads manager's queue (the manager is created when there is none).
  std::weak_ptr<MainLoopHandOver> MainLoop() const;

  void OnLoaded(std::shared_ptr<primary_ads::AppOpenAd> loaded);
  void OnLoadFailed(const primary_ads::AdFailure& error);
  void OnDismissed();
  void OnFailedToPresent(const primary_ads::AdFailure& error);
  void OnPresented();

  std::shared_ptr<primary_ads::AppOpenAd> ad;
  bool isShowingAd = false;
  // Bumped by ResetForTests, so answers to an earlier test's requests are ignored.
  int generation_ = 0;
};

}  // namespace game
