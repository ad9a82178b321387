// The app-open ad's life: empty, loaded, showing, and empty again with the
// next one on its way.
#include "src/ads/appopen_manager.h"

#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "packages/ads_primary/app_open_ad.h"
#include "src/ads/ads_manager.h"
#include "src/ads/main_loop_hand_over.h"

namespace game {

// Keeps at most one app-open ad and moves it through a cycle: LoadAd fills `ad`, ShowAdIfAvailable
// presents it, and its dismissal or failure to present drops it and requests the next. The
// network's callbacks do not touch this state where they arrive; they post work that acts when the
// main loop drains the hand-over queue. Each request carries the generation it was made in, and
// its work is dropped if that has changed. PrimaryAppOpenID has to be set before the first LoadAd,
// which reads it at the call.
AppopenManager& AppopenManager::Instance() {
  static AppopenManager manager;
  return manager;
}

void AppopenManager::ResetForTests() {
  AppopenManager& m = Instance();
  m.PrimaryAppOpenID.clear();
  m.ad = nullptr;
  m.isShowingAd = false;
  // Work already queued keeps the old number: a load requested at generation 0 is ignored once
  // this makes it 1.
  ++m.generation_;
}

bool AppopenManager::IsAdAvailable() const { return ad != nullptr; }

std::weak_ptr<MainLoopHandOver> AppopenManager::MainLoop() const {
  return AdsManager::Instance()->handOver();
}

void AppopenManager::LoadAd() {
  std::weak_ptr<MainLoopHandOver> mainLoop = MainLoop();
  const int generation = generation_;
  primary_ads::AppOpenAd::Load(
      PrimaryAppOpenID, primary_ads::Orientation::Portrait, primary_ads::LoadRequest{},
      [this, mainLoop, generation](std::shared_ptr<primary_ads::AppOpenAd> loaded,
                                   std::optional<primary_ads::AdFailure> error) {
        // The queue is held weakly, so an answer that arrives after it has gone is dropped.
        auto queue = mainLoop.lock();
        if (!queue) return;
        queue->Post([this, generation, loaded = std::move(loaded), error = std::move(error)] {
          // Compared when the work runs, not when it is posted, so a reset between the two counts
          // as well.
          if (generation != generation_) return;
          if (error) {
            OnLoadFailed(*error);
          } else {
            OnLoaded(loaded);
          }
        });
      });
}

void AppopenManager::OnLoaded(std::shared_ptr<primary_ads::AppOpenAd> loaded) {
  ad = std::move(loaded);
}

void AppopenManager::OnLoadFailed(const primary_ads::AdFailure& error) {
  engine::Log::Info("Failed to load the ad. (reason: " + error.message + ")");
}

void AppopenManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  std::weak_ptr<MainLoopHandOver> mainLoop = MainLoop();
  const int generation = generation_;
  // Each callback goes through the main loop and is dropped if the manager
  // was reset meanwhile (tests) or the ad has been replaced.
  // Held weakly: the ad holds these callbacks.
  std::weak_ptr<primary_ads::AppOpenAd> shown = ad;
  auto onMain = [this, mainLoop, generation, shown](auto work) {
    return [this, mainLoop, generation, shown, work](auto&&... args) {
      auto queue = mainLoop.lock();
      if (!queue) return;
      // The arguments are copied because the work runs after the network's callback has returned,
      // when references to them may no longer be valid.
      queue->Post([this, generation, shown, work, ... copies = args] {
        // Once OnDismissed has cleared `ad`, later callbacks from that ad fail this test, so a
        // repeated dismissal cannot start a second load.
        if (generation == generation_ && ad && shown.lock() == ad) work(copies...);
      });
    };
  };
  ad->Closed.Set(onMain([this] { OnDismissed(); }));
  ad->PresentFailed.Set(
      onMain([this](const primary_ads::AdFailure& error) { OnFailedToPresent(error); }));
  ad->Opened.Set(onMain([this] { OnPresented(); }));
  ad->ImpressionRecorded.Set(onMain([] { engine::Log::Info("Recorded ad impression"); }));
  ad->Paid.Set(onMain([](const primary_ads::PaidValue& value) {
    engine::Log::Info("Received paid event. (currency: " + value.currencyCode +
                      ", value: " + std::to_string(value.valueMicros));
  }));
  // Called after the handlers are set, so that an early callback finds them in place.
  ad->Show();
}

void AppopenManager::OnDismissed() {
  engine::Log::Info("Closed app open ad");
  // Emptied before LoadAd, so IsAdAvailable stays false until the next ad has arrived.
  ad = nullptr;
  isShowingAd = false;
  LoadAd();
}

void AppopenManager::OnFailedToPresent(const primary_ads::AdFailure& error) {
  engine::Log::Info("Failed to present the ad (reason: " + error.message + ")");
  ad = nullptr;
  LoadAd();
}

void AppopenManager::OnPresented() {
  engine::Log::Info("Displayed app open ad");
  isShowingAd = true;
}

}  // namespace game
