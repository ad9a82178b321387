// The small value types of the primary ad network: requests, errors, banner
// sizes and positions, rewards, paid values and the network's configuration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace primary_ads {

// What an ad is asked for with. The game sends empty requests.
struct LoadRequest {
  std::vector<std::string> keywords;
};

// Why a load or a show did not happen.
struct AdFailure {
  enum Code {
    kInternalError = 0,
    kInvalidRequest = 1,  // an empty ad unit id
    kNetworkError = 2,
    kNoFill = 3,
    kNotReady = 4,        // shown before it loaded, or shown twice
    kAlreadyShowing = 5,  // another full-screen ad is on screen
  };
  int code = kInternalError;
  std::string domain = "house";
  std::string message;
};

// A banner's size in density-independent points.
struct BannerSize {
  int width = 0;
  int height = 0;
  // True for the adaptive size: full screen width, height chosen by the network.
  bool fullWidthAdaptive = false;

  static BannerSize Standard() { return {320, 50, false}; }
  static BannerSize MediumRectangle() { return {300, 250, false}; }
  // The anchored adaptive size for the full width of the screen in its current
  // orientation; the banner view fills in the numbers when it is created.
  static BannerSize FullWidthAdaptive() { return {0, 0, true}; }
};

// Where a banner view sits: seven anchors of the screen.
enum class BannerPlace { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// What a rewarded ad reports as earned.
struct EarnedReward {
  double amount = 0.0;
  std::string type;
};

// What an ad impression earned (house ads earn nothing).
struct PaidValue {
  std::string currencyCode = "USD";
  std::int64_t valueMicros = 0;
};

// Orientation an app-open ad is laid out for.
enum class Orientation { Portrait, Landscape };

// How requests are to be treated, set once before the ads are requested.
enum class ChildAudience { Unspecified, Children, NotChildren };
struct RequestRules {
  ChildAudience childAudience = ChildAudience::Unspecified;
  bool sameAppKeyEnabled = false;
};

// What initialisation reports.
struct StartStatus {
  bool ready = false;
  std::string description;
};

}  // namespace primary_ads
