// The stage: one overlay at a time, banners, and the rule that an overlay's
// handlers run on its network's worker whoever ends it.
#include "packages/ads_primary/house/ad_stage.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "packages/ads_primary/house/ad_clock.h"
#include "packages/ads_primary/house/callback_worker.h"

namespace house_ads {

std::string_view ScreenAnchorName(ScreenAnchor anchor) {
  switch (anchor) {
    case ScreenAnchor::Top:
      return "Top";
    case ScreenAnchor::Bottom:
      return "Bottom";
    case ScreenAnchor::TopLeft:
      return "TopLeft";
    case ScreenAnchor::TopRight:
      return "TopRight";
    case ScreenAnchor::BottomLeft:
      return "BottomLeft";
    case ScreenAnchor::BottomRight:
      return "BottomRight";
    case ScreenAnchor::Center:
      return "Center";
  }
  // Reached only by a value outside the enumerators; an empty name is returned instead of running
  // off the end.
  return "";
}

std::string_view OverlayKindName(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Interstitial:
      return "Interstitial";
    case OverlayKind::Rewarded:
      return "Rewarded";
    case OverlayKind::AppOpen:
      return "AppOpen";
    case OverlayKind::Video:
      return "Video";
  }
  return "";
}

std::string_view OverlayEndName(OverlayEnd end) {
  switch (end) {
    case OverlayEnd::Finished:
      return "Finished";
    case OverlayEnd::Skipped:
      return "Skipped";
    case OverlayEnd::Interrupted:
      return "Interrupted";
  }
  return "";
}

// Works out the three offsets once, then each anchor picks the ones it needs; an edge left at 0 is
// the top or left. For a 320x50 banner on an 800x600 screen, BottomRight gives left 480, top 550,
// and Center gives left 240, top 275. Nothing is clamped: on a screen 300 wide the centred left is
// -10.
BannerRect PlaceBanner(const BannerInfo& banner, int screenWidth, int screenHeight) {
  BannerRect r{0, 0, banner.width, banner.height};
  const int centreX = (screenWidth - banner.width) / 2;
  const int right = screenWidth - banner.width;
  const int bottom = screenHeight - banner.height;
  switch (banner.anchor) {
    case ScreenAnchor::Top:
      r.left = centreX;
      break;
    case ScreenAnchor::Bottom:
      r.left = centreX;
      r.top = bottom;
      break;
    case ScreenAnchor::TopLeft:
      break;
    case ScreenAnchor::TopRight:
      r.left = right;
      break;
    case ScreenAnchor::BottomLeft:
      r.top = bottom;
      break;
    case ScreenAnchor::BottomRight:
      r.left = right;
      r.top = bottom;
      break;
    case ScreenAnchor::Center:
      r.left = centreX;
      r.top = (screenHeight - banner.height) / 2;
      break;
  }
  return r;
}

struct AdStage::Core {
  struct Overlay {
    int id = 0;
    OverlayRequest request;
    std::shared_ptr<CallbackWorker> worker;
    OverlayHandlers handlers;
    double openedAt = 0.0;  // on the worker's clock
    // Set by the CountdownDone task, not worked out from the clock, so the overlay counts as
    // finished only once that task has run.
    bool countdownDone = false;
  };

  // Hands out an owning copy, so a presenter replaced during a call lives until that call returns.
  // It takes the mutex, which is not recursive: never call it with the lock held.
  std::shared_ptr<AdPresenter> Presenter() {
    std::lock_guard lock(mutex);
    return presenter;
  }

  // Ends the overlay `id` if it is still up. `onWorker`: the caller is its
  // worker, so the handler runs at once; otherwise it is posted to the worker.
  bool End(int id, OverlayEnd how, bool onWorker) {
    // Declared outside the locked block so the overlay, and whatever its handlers own, is released
    // after the lock is.
    std::shared_ptr<Overlay> ending;
    {
      std::lock_guard lock(mutex);
      if (!overlay || overlay->id != id) return false;
      // Moving the pointer out empties the stage's slot, so of several callers ending the same id
      // only the first gets past the check above, and `ended` runs at most once.
      ending = std::move(overlay);
    }
    if (auto p = Presenter()) p->OverlayEnded(id, how);
    auto ended = std::move(ending->handlers.ended);
    if (ended) {
      if (onWorker) {
        ended(how);
      } else {
        ending->worker->Post(0.0, [ended = std::move(ended), how] { ended(how); });
      }
    }
    return true;
  }

  // Runs on the overlay's worker when its countdown is over.
  void CountdownDone(int id) {
    // An overlay closed early leaves its countdown task in the queue. Ids are not reused, so that
    // late task finds another id, or no overlay, and does nothing.
    std::function<void()> done;
    {
      std::lock_guard lock(mutex);
      if (!overlay || overlay->id != id) return;
      overlay->countdownDone = true;
      // Copied, and run after the lock is released, so the handler may call back into the stage.
      done = overlay->handlers.countdownDone;
    }
    if (done) done();
    // The presenter is asked now, not at opening, so one swapped in during the countdown decides.
    // If the handler above already closed the overlay, End finds the id gone and returns false.
    if (Presenter()->ClosesOverlaysItself()) End(id, OverlayEnd::Finished, /*onWorker=*/true);
  }

  std::mutex mutex;
  std::shared_ptr<AdPresenter> presenter;
  std::shared_ptr<Overlay> overlay;  // the one on screen
  std::vector<BannerInfo> banners;   // shown, whether or not ads are visible
  // Shared by overlays and banners; starts at 1 because 0 means that no overlay was opened.
  int nextId = 1;
  bool adsVisible = true;
};

AdStage::AdStage(std::shared_ptr<AdPresenter> presenter) : core_(std::make_shared<Core>()) {
  core_->presenter = presenter ? std::move(presenter) : std::make_shared<HeadlessAdPresenter>();
}

AdStage::~AdStage() = default;

int AdStage::OpenOverlay(OverlayRequest request, std::shared_ptr<CallbackWorker> worker,
                         OverlayHandlers handlers) {
  if (!worker) return 0;
  int id = 0;
  {
    // Everything is posted under the stage's lock (the stage's lock is always
    // taken before a worker's), so nothing can end the overlay before its
    // `opened` handler is on the worker's queue.
    std::lock_guard lock(core_->mutex);
    // Tested before the check for an overlay on screen, so with ads off a request is accepted even
    // while an earlier overlay is still up. Neither the overlay slot nor the presenter is touched.
    if (!core_->adsVisible) {
      // Nothing is drawn: the ad counts as watched to its end, right away.
      id = core_->nextId++;
      // One task runs all three handlers, so nothing else on the worker can come between them.
      worker->Post(0.0, [handlers = std::move(handlers)] {
        if (handlers.opened) handlers.opened();
        if (handlers.countdownDone) handlers.countdownDone();
        if (handlers.ended) handlers.ended(OverlayEnd::Finished);
      });
      return id;
    }
    if (core_->overlay) return 0;
    id = core_->nextId++;
    auto overlay = std::make_shared<Core::Overlay>();
    overlay->id = id;
    overlay->request = request;
    overlay->worker = worker;
    overlay->openedAt = worker->clock()->Now();
    // `opened` is moved out first because the remaining handlers move into the overlay on the next
    // line.
    if (handlers.opened) worker->Post(0.0, std::move(handlers.opened));
    overlay->handlers = std::move(handlers);
    core_->overlay = std::move(overlay);
    // A strong pointer would close a loop: the core holds the overlay, which holds the worker,
    // whose queue would hold the core.
    std::weak_ptr<Core> weak = core_;
    worker->Post(request.durationSeconds, [weak, id] {
      if (auto core = weak.lock()) core->CountdownDone(id);
    });
  }
  // Told after the lock is released, since a presenter may read CurrentOverlay, which takes it.
  if (auto p = core_->Presenter()) p->OverlayOpened(id, request);
  return id;
}

int AdStage::ShowBanner(BannerInfo banner) {
  bool visible = false;
  {
    std::lock_guard lock(core_->mutex);
    banner.id = core_->nextId++;
    core_->banners.push_back(banner);
    visible = core_->adsVisible;
  }
  // No null check is needed: the constructor and SetPresenter both put a headless presenter in
  // place of null.
  if (visible) core_->Presenter()->BannerShown(banner);
  return banner.id;
}

void AdStage::HideBanner(int bannerId) {
  bool wasVisible = false;
  {
    std::lock_guard lock(core_->mutex);
    auto& banners = core_->banners;
    auto it = std::find_if(banners.begin(), banners.end(),
                           [bannerId](const BannerInfo& b) { return b.id == bannerId; });
    if (it == banners.end()) return;
    banners.erase(it);
    wasVisible = core_->adsVisible;
  }
  if (wasVisible) core_->Presenter()->BannerHidden(bannerId);
}

std::optional<OverlayView> AdStage::CurrentOverlay() const {
  std::lock_guard lock(core_->mutex);
  const auto& o = core_->overlay;
  if (!o) return std::nullopt;
  OverlayView view;
  view.id = o->id;
  view.request = o->request;
  // With a 30 s countdown opened at 100 and skippable after 5, a clock at 112 gives 12 elapsed, 18
  // left and canSkip true. At 131, before the countdown task has run, the difference is -1 and the
  // view shows 0.
  const double elapsed = o->worker->clock()->Now() - o->openedAt;
  view.countdownDone = o->countdownDone;
  view.secondsLeft = o->countdownDone ? 0.0 : std::max(0.0, o->request.durationSeconds - elapsed);
  view.canSkip = !o->countdownDone && elapsed >= o->request.skipAfterSeconds;
  return view;
}

// Decides on a snapshot, then End checks the id again under the lock, so a press meant for one
// overlay cannot close another that opened in between.
bool AdStage::Close() {
  std::optional<OverlayView> view = CurrentOverlay();
  if (!view) return false;
  if (view->countdownDone) return core_->End(view->id, OverlayEnd::Finished, false);
  if (view->canSkip) return core_->End(view->id, OverlayEnd::Skipped, false);
  return false;
}

bool AdStage::Interrupt() {
  std::optional<OverlayView> view = CurrentOverlay();
  return view && core_->End(view->id, OverlayEnd::Interrupted, false);
}

std::vector<BannerInfo> AdStage::VisibleBanners() const {
  std::lock_guard lock(core_->mutex);
  if (!core_->adsVisible) return {};
  return core_->banners;
}

// Only the flag changes: an open overlay keeps its countdown, and stored banners reappear in
// VisibleBanners when ads come back on.
void AdStage::SetAdsVisible(bool visible) {
  std::lock_guard lock(core_->mutex);
  core_->adsVisible = visible;
}

bool AdStage::adsVisible() const {
  std::lock_guard lock(core_->mutex);
  return core_->adsVisible;
}

void AdStage::SetPresenter(std::shared_ptr<AdPresenter> presenter) {
  std::lock_guard lock(core_->mutex);
  core_->presenter = presenter ? std::move(presenter) : std::make_shared<HeadlessAdPresenter>();
}

}  // namespace house_ads
