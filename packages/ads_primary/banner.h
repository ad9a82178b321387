// A banner of the primary network at one of seven screen anchors. Like the
// banners it stands in for, a new view is meant to be seen: it appears as soon
// as its ad has loaded unless Hide was called. Create through Create.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/event.h"

namespace primary_ads {

namespace detail {
class NetworkContext;
}

class Banner : public std::enable_shared_from_this<Banner> {
 public:
  // A banner for `adUnitId` of `size` at `position`. An adaptive size takes
  // the configured screen's width and a height between 50 and 90 points.
  static std::shared_ptr<Banner> Create(std::string adUnitId, BannerSize size,
                                        BannerPlace position);
  // Takes the banner off the screen.
  ~Banner();

  // Callbacks, on the network's worker thread.
  house_ads::Event<> Loaded;
  house_ads::Event<const AdFailure&> LoadFailed;

  // Asks for an ad (a loaded banner gets a fresh one); the answer comes after
  // the fill latency.
  void LoadAd(const LoadRequest& request);
  // Wanted on screen (the default): shown whenever an ad has loaded.
  void Show();
  // Not wanted on screen.
  void Hide();
  // Off the screen for good; no further callbacks.
  void Destroy();

  bool IsLoaded() const;
  // True while wanted on screen (it is only drawn once loaded).
  bool IsShown() const;
  // True while on the stage: wanted, loaded and not destroyed.
  bool IsOnScreen() const;

  const std::string& adUnitId() const { return adUnitId_; }
  // The size in points (adaptive sizes filled in).
  BannerSize size() const { return size_; }
  BannerPlace position() const { return position_; }

 private:
  Banner(std::string adUnitId, BannerSize size, BannerPlace position,
         std::weak_ptr<detail::NetworkContext> context);
  // Puts the banner on the stage or takes it off as its state says. Caller
  // holds `mutex_`.
  void SyncStageLocked(detail::NetworkContext& context);

  const std::string adUnitId_;
  const BannerSize size_;
  const BannerPlace position_;
  const std::weak_ptr<detail::NetworkContext> context_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  bool shown_ = true;
  bool destroyed_ = false;
  int stageId_ = 0;  // 0: not on the stage
  std::uint64_t loadTicket_ = 0;
};

}  // namespace primary_ads
