// Loading, showing and dropping full-screen ads on the house-ad stage.
#include "packages/ads_primary/full_screen_ad.h"

#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {

// Runs the shared life of a full-screen ad: a load sets loaded_, Show uses it up, and Destroy ends
// both. Show claims the ad under mutex_, lets the derived kind complete the request through
// FillOverlay, and then asks the stage for the screen. Events from loads fire after the lock is
// released, and refused shows are reported through a posted task.
FullScreenAd::FullScreenAd(std::string adUnitId, std::weak_ptr<detail::NetworkContext> context)
    : adUnitId_(std::move(adUnitId)), context_(std::move(context)) {}

void FullScreenAd::LoadAd(const LoadRequest&) {
  auto context = context_.lock();
  if (!context) return;
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  // A weak reference, so a pending load does not keep a dropped ad alive.
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  loadTicket_ = detail::PostLoad(*context, adUnitId_, [weak](std::optional<AdFailure> error) {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      if (self->destroyed_) return;
      if (!error) self->loaded_ = true;
    }
    if (error) {
      self->LoadFailed.Fire(*error);
    } else {
      self->Loaded.Fire();
    }
  });
}

bool FullScreenAd::IsLoaded() const {
  std::lock_guard lock(mutex_);
  // destroyed_ is tested as well, since a refused Show can set loaded_ again after Destroy has
  // cleared it.
  return loaded_ && !destroyed_;
}

void FullScreenAd::Show() {
  auto context = context_.lock();
  if (!context) return;
  auto self = shared_from_this();
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    if (!loaded_) {
      detail::PostNow(*context, [self] { self->ShowFailed.Fire(detail::NotReadyError()); });
      return;
    }
    // Cleared before the stage is asked, so of two threads calling Show only one can use this
    // load.
    loaded_ = false;
  }
  house_ads::OverlayRequest request;
  request.network = "primary";
  request.adUnitId = adUnitId_;
  request.creative = context->NextCreative();
  house_ads::OverlayHandlers handlers;
  handlers.opened = [self] { self->Opened.Fire(); };
  handlers.ended = [self](house_ads::OverlayEnd) { self->Closed.Fire(); };
  // Runs after the common handlers are set, so a kind can extend them, and before both objects are
  // moved into the stage.
  FillOverlay(*context, request, handlers);
  if (context->stage().OpenOverlay(std::move(request), context->worker(), std::move(handlers)) ==
      0) {
    {
      std::lock_guard lock(mutex_);
      loaded_ = true;  // still unseen: it may be shown later
    }
    detail::PostNow(*context, [self] { self->ShowFailed.Fire(detail::AlreadyShowingError()); });
  }
}

void FullScreenAd::Destroy() {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    loaded_ = false;
    ticket = std::exchange(loadTicket_, 0);
  }
  if (auto context = context_.lock(); context && ticket) context->worker()->Cancel(ticket);
  Loaded.Clear();
  LoadFailed.Clear();
  Opened.Clear();
  ShowFailed.Clear();
  Closed.Clear();
  ClearKindEvents();
}

}  // namespace primary_ads
