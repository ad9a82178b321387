// App-open ads: load hand-over and the once-only show.
#include "packages/ads_primary/app_open_ad.h"

#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {

// Loads app-open ads and shows each at most once. A load that fills builds an ad with a weak
// reference to the network context; a failed one hands over only the error. Show claims the ad
// under mutex_, then asks the stage for the screen, and the stage's handlers become the ad's
// events. Refusals are posted to the context instead of firing inside Show. Destroy blocks later
// shows and clears the events.
void AppOpenAd::Load(const std::string& adUnitId, Orientation orientation, const LoadRequest&,
                     LoadCallback done) {
  auto context = detail::Current();
  std::weak_ptr<detail::NetworkContext> weak = context;
  detail::PostLoad(
      *context, adUnitId,
      [weak, adUnitId, orientation, done = std::move(done)](std::optional<AdFailure> error) {
        if (!done) return;
        if (error) {
          done(nullptr, std::move(error));
          return;
        }
        // The constructor is private, so std::make_shared cannot reach it.
        done(std::shared_ptr<AppOpenAd>(new AppOpenAd(adUnitId, orientation, weak)), std::nullopt);
      });
}

AppOpenAd::AppOpenAd(std::string adUnitId, Orientation orientation,
                     std::weak_ptr<detail::NetworkContext> context)
    : adUnitId_(std::move(adUnitId)), orientation_(orientation), context_(std::move(context)) {}

void AppOpenAd::Show() {
  auto context = context_.lock();
  if (!context) return;
  // The handlers and posted tasks hold this reference, so the ad outlives a caller that drops it
  // while it is showing.
  auto self = shared_from_this();
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    if (shown_) {
      detail::PostNow(*context, [self] { self->PresentFailed.Fire(detail::NotReadyError()); });
      return;
    }
    shown_ = true;
  }
  house_ads::OverlayRequest request;
  request.kind = house_ads::OverlayKind::AppOpen;
  request.network = "primary";
  request.adUnitId = adUnitId_;
  request.creative = context->NextCreative();
  request.durationSeconds = context->settings().appOpenSeconds;
  house_ads::OverlayHandlers handlers;
  handlers.opened = [self, paid = context->settings().paidValue] {
    self->Opened.Fire();
    self->ImpressionRecorded.Fire();
    self->Paid.Fire(paid);
  };
  handlers.ended = [self](house_ads::OverlayEnd) { self->Closed.Fire(); };
  // A result of 0 is a refusal. shown_ stays true even then, so a later Show reports not ready.
  if (context->stage().OpenOverlay(std::move(request), context->worker(), std::move(handlers)) ==
      0) {
    detail::PostNow(*context, [self] { self->PresentFailed.Fire(detail::AlreadyShowingError()); });
  }
}

void AppOpenAd::Destroy() {
  {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
  }
  Opened.Clear();
  Closed.Clear();
  PresentFailed.Clear();
  ImpressionRecorded.Clear();
  Paid.Clear();
}

}  // namespace primary_ads
