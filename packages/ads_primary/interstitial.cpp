// Interstitial loading and showing on the house-ad stage.
#include "packages/ads_primary/interstitial.h"

#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {

std::shared_ptr<Interstitial> Interstitial::Create(std::string adUnitId) {
  return std::shared_ptr<Interstitial>(new Interstitial(std::move(adUnitId), detail::Current()));
}

Interstitial::Interstitial(std::string adUnitId, std::weak_ptr<detail::NetworkContext> context)
    : adUnitId_(std::move(adUnitId)), context_(std::move(context)) {}

void Interstitial::LoadAd(const LoadRequest&) {
  auto context = context_.lock();
  if (!context) return;
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  std::weak_ptr<Interstitial> weak = weak_from_this();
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

bool Interstitial::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_ && !destroyed_;
}

void Interstitial::Show() {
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
    loaded_ = false;
  }
  house_ads::OverlayRequest request;
  request.kind = house_ads::OverlayKind::Interstitial;
  request.network = "primary";
  request.adUnitId = adUnitId_;
  request.creative = context->NextCreative();
  request.durationSeconds = context->settings().interstitialSeconds;
  house_ads::OverlayHandlers handlers;
  handlers.opened = [self] { self->Opened.Fire(); };
  handlers.ended = [self](house_ads::OverlayEnd) { self->Closed.Fire(); };
  if (context->stage().OpenOverlay(std::move(request), context->worker(), std::move(handlers)) ==
      0) {
    {
      std::lock_guard lock(mutex_);
      loaded_ = true;  // still unseen: it may be shown later
    }
    detail::PostNow(*context, [self] { self->ShowFailed.Fire(detail::AlreadyShowingError()); });
  }
}

void Interstitial::Destroy() {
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
}

}  // namespace primary_ads
