// The primary network's app-open ad: a full-screen ad shown when the player
// comes back to the game. Loaded through the static Load, which hands over a
// ready ad (or an error); each ad is shown once.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "packages/ads_primary/ad_types.h"
#include "packages/ads_primary/house/event.h"

namespace primary_ads {

namespace detail {
class NetworkContext;
}

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  // Gets `ad` when the load filled, or `error` (with a null ad) when it did
  // not: exactly one of the two.
  using LoadCallback =
      std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdFailure> error)>;

  // Asks for an app-open ad laid out for `orientation`; `done` runs on the
  // worker thread after the fill latency.
  static void Load(const std::string& adUnitId, Orientation orientation, const LoadRequest& request,
                   LoadCallback done);

  // Callbacks of a shown ad, on the network's worker thread, in the order
  // opened, impression, paid, then closed; or failed alone.
  house_ads::Event<> Opened;
  house_ads::Event<> Closed;
  house_ads::Event<const AdFailure&> PresentFailed;
  house_ads::Event<> ImpressionRecorded;
  house_ads::Event<const PaidValue&> Paid;

  // Puts the ad on screen; a second show, or a show while another full-screen
  // ad is up, reports PresentFailed.
  void Show();
  // No further callbacks.
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }
  Orientation orientation() const { return orientation_; }

 private:
  AppOpenAd(std::string adUnitId, Orientation orientation,
            std::weak_ptr<detail::NetworkContext> context);

  const std::string adUnitId_;
  const Orientation orientation_;
  const std::weak_ptr<detail::NetworkContext> context_;
  std::mutex mutex_;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace primary_ads
