// The build's settings: the ad networks' identifiers, how the simulated ad
// networks behave, the house ads they show, and the web and store addresses.
// They come from settings/build_settings.json, compiled into the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Ad unit ids of the primary network, one per format.
struct PrimaryAdUnits {
  std::string appOpen;
  std::string banner;           // the standard 320 x 50 top banner
  std::string adaptiveBanner;   // the full-width adaptive banner
  std::string rectangleBanner;  // the 300 x 250 medium rectangle
  std::string native;
  std::string interstitial;
  std::string rewarded;
};

// The secondary (fallback) network's game id and placement names.
struct SecondaryAdIds {
  std::string gameId;
  std::string rewardedPlacement;
  std::string interstitialPlacement;
};

// How the simulated primary network behaves. Seconds are real seconds.
struct PrimaryNetworkBehaviour {
  double fillLatencySeconds = 0.5;   // from a load request to its answer
  double fillRate = 1.0;             // 0..1: share of load requests that fill
  double interstitialSeconds = 5.0;  // countdown before an interstitial can be closed
  double rewardedSeconds = 15.0;     // length of a rewarded video
  double appOpenSeconds = 5.0;       // countdown of an app-open ad
  double rewardAmount = 1.0;         // what a rewarded ad reports as earned
  std::string rewardType = "Reward";
};

// How the simulated secondary network behaves. Seconds are real seconds.
struct SecondaryNetworkBehaviour {
  double initLatencySeconds = 0.2;
  double fillLatencySeconds = 0.3;
  double fillRate = 1.0;
  double videoSeconds = 15.0;     // length of a placement's video
  double skipAfterSeconds = 5.0;  // from when the skip button is offered
};

// One house ad: what the networks show in place of a paid ad (the game's own
// race modes and cars).
struct HouseAdText {
  std::string headline;
  std::string body;
  std::string callToAction;
  std::string advertiser;
};

// Addresses the menus open or share.
struct WebAddresses {
  std::string privacyPolicy;
  std::string publisherPage;
  std::string ratingPage;
  std::vector<std::string> crossPromotion;  // four store pages of other games
  std::string storeLink;                    // the game's store page, in the shared text
};

struct BuildSettings {
  PrimaryAdUnits primaryAdUnits;
  SecondaryAdIds secondaryAds;
  PrimaryNetworkBehaviour primaryNetwork;
  SecondaryNetworkBehaviour secondaryNetwork;
  std::vector<HouseAdText> houseAds;
  WebAddresses web;

  // The settings compiled into this build, parsed on first use. Should the
  // compiled text be unusable (a broken edit of the file), one error line is
  // logged and the defaults above are used, with empty ids and addresses.
  // Main thread only on first use.
  static const BuildSettings& Get();

  // Parses settings text. Every field must be present with its type; rates
  // lie in 0..1 and durations are not negative. On failure returns nothing and
  // sets `error` to a sentence naming the field ("ads.primary.banner is missing").
  static std::optional<BuildSettings> Parse(std::string_view json, std::string& error);

  // The settings file's text as compiled into the build.
  static std::string_view EmbeddedText();
};

}  // namespace game
