// Banner views: loading, and keeping the stage in step with shown and hidden.
#include "packages/ads_primary/banner.h"

#include <algorithm>
#include <utility>

#include "packages/ads_primary/network_context.h"

namespace primary_ads {
namespace {

// Keeps a banner's place on the stage in step with three flags: wanted, loaded and destroyed.
// LoadAd, Show, Hide and Destroy change a flag under mutex_ and then call SyncStageLocked, which
// compares the flags with stageId_ and puts the banner up or takes it down. Load answers arrive
// later through a weak reference and fire their events once the lock is released. Once the network
// context is gone, loading, showing and hiding do nothing.
house_ads::ScreenAnchor AnchorOf(BannerPlace position) {
  switch (position) {
    case BannerPlace::Top:
      return house_ads::ScreenAnchor::Top;
    case BannerPlace::Bottom:
      return house_ads::ScreenAnchor::Bottom;
    case BannerPlace::TopLeft:
      return house_ads::ScreenAnchor::TopLeft;
    case BannerPlace::TopRight:
      return house_ads::ScreenAnchor::TopRight;
    case BannerPlace::BottomLeft:
      return house_ads::ScreenAnchor::BottomLeft;
    case BannerPlace::BottomRight:
      return house_ads::ScreenAnchor::BottomRight;
    case BannerPlace::Center:
      return house_ads::ScreenAnchor::Center;
  }
  return house_ads::ScreenAnchor::Top;
}

BannerSize Resolve(BannerSize size, const PrimaryNetworkSettings& settings) {
  if (!size.fullWidthAdaptive) return size;
  // Anchored adaptive banners grow with the screen's height: 15 % of it,
  // between the standard banner's 50 points and 90.
  size.width = settings.screenWidth;
  // In whole points: a height of 400 gives 60, 300 gives 45 and is raised to 50, and 800 gives 120
  // and is cut to 90.
  size.height = std::clamp(settings.screenHeight * 15 / 100, 50, 90);
  return size;
}

}  // namespace

std::shared_ptr<Banner> Banner::Create(std::string adUnitId, BannerSize size,
                                       BannerPlace position) {
  auto context = detail::Current();
  // The banner must be owned by a shared_ptr, because LoadAd uses weak_from_this.
  return std::shared_ptr<Banner>(
      new Banner(std::move(adUnitId), Resolve(size, context->settings()), position, context));
}

Banner::Banner(std::string adUnitId, BannerSize size, BannerPlace position,
               std::weak_ptr<detail::NetworkContext> context)
    : adUnitId_(std::move(adUnitId)),
      size_(size),
      position_(position),
      context_(std::move(context)) {}

Banner::~Banner() {
  // No lock is needed: the last owner is gone, and a load callback that comes now fails to lock
  // its weak reference.
  if (auto context = context_.lock(); context && stageId_ != 0)
    context->stage().HideBanner(stageId_);
}

void Banner::LoadAd(const LoadRequest&) {
  auto context = context_.lock();
  if (!context) return;
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  std::weak_ptr<Banner> weak = weak_from_this();
  // The ticket is stored while mutex_ is held, and the callback takes the same mutex, so it cannot
  // change the flags before the ticket is in place.
  loadTicket_ = detail::PostLoad(*context, adUnitId_, [weak](std::optional<AdFailure> error) {
    auto self = weak.lock();
    if (!self) return;
    auto context = self->context_.lock();
    if (!context) return;
    {
      std::lock_guard lock(self->mutex_);
      if (self->destroyed_) return;
      // A failed load leaves loaded_ alone, so a banner that is already up stays up.
      if (!error) {
        self->loaded_ = true;
        self->SyncStageLocked(*context);
      }
    }
    // Fired outside the lock, because a listener may call Show or Hide, which take the same
    // non-recursive mutex.
    if (error) {
      self->LoadFailed.Fire(*error);
    } else {
      self->Loaded.Fire();
    }
  });
}

void Banner::Show() {
  auto context = context_.lock();
  if (!context) return;
  std::lock_guard lock(mutex_);
  shown_ = true;
  SyncStageLocked(*context);
}

void Banner::Hide() {
  auto context = context_.lock();
  if (!context) return;
  std::lock_guard lock(mutex_);
  shown_ = false;
  SyncStageLocked(*context);
}

void Banner::Destroy() {
  auto context = context_.lock();
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    // Taking the ticket out under the lock means a second Destroy finds 0 and cancels nothing.
    ticket = std::exchange(loadTicket_, 0);
    if (context) SyncStageLocked(*context);
  }
  if (context && ticket) context->worker()->Cancel(ticket);
  Loaded.Clear();
  LoadFailed.Clear();
}

bool Banner::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_ && !destroyed_;
}

bool Banner::IsShown() const {
  std::lock_guard lock(mutex_);
  return shown_ && !destroyed_;
}

bool Banner::IsOnScreen() const {
  std::lock_guard lock(mutex_);
  return stageId_ != 0;
}

// Safe to call after every change: when the stage already matches the flags, neither branch runs.
// Hiding and showing again is a new placement and takes the next creative.
void Banner::SyncStageLocked(detail::NetworkContext& context) {
  const bool wanted = shown_ && loaded_ && !destroyed_;
  if (wanted && stageId_ == 0) {
    house_ads::BannerInfo info;
    info.network = "primary";
    info.adUnitId = adUnitId_;
    info.width = size_.width;
    info.height = size_.height;
    info.anchor = AnchorOf(position_);
    info.creative = context.NextCreative();
    stageId_ = context.stage().ShowBanner(std::move(info));
  } else if (!wanted && stageId_ != 0) {
    context.stage().HideBanner(std::exchange(stageId_, 0));
  }
}

}  // namespace primary_ads
