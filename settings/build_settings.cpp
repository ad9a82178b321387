// Reads the build's settings file: strict about presence and types, because a
// missing id is a mistake in the build, not something a player can fix.
#include "settings/build_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game {
namespace detail {
// Turns the compiled-in JSON text into BuildSettings, all or nothing. Get parses it on the first
// call and keeps the outcome. Parse reads the fields through a Reader, which looks up dotted
// paths, returns an empty or zero value when one is unusable and records the first problem. Parse
// can therefore read on without checking each field and looks at the error once at the end, so a
// partly filled result is not handed out. A new field must be read before that final check.
extern const std::string_view kBuildSettingsText;
}  // namespace detail

namespace {

using nlohmann::json;

// Walks the document by dotted paths and remembers the first problem found.
class Reader {
 public:
  explicit Reader(const json& root) : root_(root) {}

  const std::string& error() const { return error_; }

  // An empty text in the document is accepted and looks the same as a failure to the caller; only
  // error() tells them apart.
  std::string String(const std::string& path) {
    const json* node = Find(path);
    if (!node) return {};
    // The comma operator records the message first and then yields the empty result, which keeps
    // the failure to one statement.
    if (!node->is_string()) return Fail(path + " must be a text"), std::string{};
    return node->get<std::string>();
  }

  // Both bounds are inclusive, and a whole number such as 5 is accepted as 5.0.
  double Number(const std::string& path, double min, double max) {
    const json* node = Find(path);
    if (!node) return 0.0;
    if (!node->is_number()) return Fail(path + " must be a number"), 0.0;
    const double value = node->get<double>();
    if (value < min || value > max) {
      Fail(path + " must lie between " + Short(min) + " and " + Short(max));
      return 0.0;
    }
    return value;
  }

  // The array at `path` (empty, with an error, when it is not one).
  const json& Array(const std::string& path) {
    // Static because the function returns a reference, which must outlive the call. Callers
    // looping over it simply make no passes.
    static const json kEmpty = json::array();
    const json* node = Find(path);
    if (!node) return kEmpty;
    if (!node->is_array()) return Fail(path + " must be a list"), kEmpty;
    return *node;
  }

  // The item is already at hand, so `path` serves only the message, for example
  // "ad_networks.house_ads[2].body is missing".
  std::string ItemString(const json& item, const std::string& path, const char* field) {
    const std::string where = path + "." + field;
    if (!item.is_object() || !item.contains(field))
      return Fail(where + " is missing"), std::string{};
    if (!item[field].is_string()) return Fail(where + " must be a text"), std::string{};
    return item[field].get<std::string>();
  }

  void Fail(const std::string& message) {
    // Later messages are dropped, so the reported field is the first one in Parse's reading order.
    if (error_.empty()) error_ = message;
  }

 private:
  // Descends one object per dotted part and returns a pointer into the document, or null after
  // recording the failure. A key that itself contains a dot cannot be reached.
  const json* Find(const std::string& path) {
    const json* node = &root_;
    size_t begin = 0;
    while (begin <= path.size()) {
      // With no dot left, find gives npos and min turns it into the path's end. For
      // "web.rating_page" (15 characters) the parts end at 3 and 15; begin then becomes 16 and the
      // loop stops.
      const size_t end = std::min(path.find('.', begin), path.size());
      const std::string part = path.substr(begin, end - begin);
      // The check must come before the [] below, since reading an absent key from a const json
      // object is undefined.
      if (!node->is_object() || !node->contains(part)) {
        Fail(path + " is missing");
        return nullptr;
      }
      node = &(*node)[part];
      begin = end + 1;
    }
    return node;
  }

  static std::string Short(double value) {
    std::string text = std::to_string(value);
    // to_string writes six decimals: 0.500000 becomes "0.5", and 3600.000000 becomes "3600." and
    // then "3600". The dot stops the trimming, so the zeros of a whole number survive.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }

  // A reference, not a copy: the document must outlive the Reader and every pointer or list it
  // returns.
  const json& root_;
  std::string error_;
};

constexpr double kLongest = 3600.0;  // no ad or latency runs longer than an hour

}  // namespace

std::optional<BuildSettings> BuildSettings::Parse(std::string_view text, std::string& error) {
  // With exceptions off, bad syntax comes back as a discarded value, which has to be tested before
  // use.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    error = "the build settings are not valid JSON";
    return std::nullopt;
  }
  Reader r(root);
  BuildSettings s;

  PrimaryAdUnits& units = s.primaryAdUnits;
  units.appOpen = r.String("ads.primary.app_open");
  units.banner = r.String("ads.primary.banner");
  units.adaptiveBanner = r.String("ads.primary.adaptive_banner");
  units.rectangleBanner = r.String("ads.primary.rectangle_banner");
  units.native = r.String("ads.primary.native");
  units.interstitial = r.String("ads.primary.interstitial");
  units.rewarded = r.String("ads.primary.rewarded");

  s.secondaryAds.gameId = r.String("ads.secondary.game_id");
  s.secondaryAds.rewardedPlacement = r.String("ads.secondary.rewarded_placement");
  s.secondaryAds.interstitialPlacement = r.String("ads.secondary.interstitial_placement");

  PrimaryNetworkBehaviour& p = s.primaryNetwork;
  p.fillLatencySeconds = r.Number("ad_networks.primary.fill_latency_seconds", 0, kLongest);
  p.fillRate = r.Number("ad_networks.primary.fill_rate", 0, 1);
  p.interstitialSeconds = r.Number("ad_networks.primary.interstitial_seconds", 0, kLongest);
  p.rewardedSeconds = r.Number("ad_networks.primary.rewarded_seconds", 0, kLongest);
  p.appOpenSeconds = r.Number("ad_networks.primary.app_open_seconds", 0, kLongest);
  p.rewardAmount = r.Number("ad_networks.primary.reward_amount", 0, 1e9);
  p.rewardType = r.String("ad_networks.primary.reward_type");

  SecondaryNetworkBehaviour& q = s.secondaryNetwork;
  q.initLatencySeconds = r.Number("ad_networks.secondary.init_latency_seconds", 0, kLongest);
  q.fillLatencySeconds = r.Number("ad_networks.secondary.fill_latency_seconds", 0, kLongest);
  q.fillRate = r.Number("ad_networks.secondary.fill_rate", 0, 1);
  q.videoSeconds = r.Number("ad_networks.secondary.video_seconds", 0, kLongest);
  q.skipAfterSeconds = r.Number("ad_networks.secondary.skip_after_seconds", 0, kLongest);

  // An empty list passes; only a missing or wrongly typed one is an error.
  const json& houseAds = r.Array("ad_networks.house_ads");
  for (size_t i = 0; i < houseAds.size(); ++i) {
    const std::string where = "ad_networks.house_ads[" + std::to_string(i) + "]";
    HouseAdText ad;
    ad.headline = r.ItemString(houseAds[i], where, "headline");
    ad.body = r.ItemString(houseAds[i], where, "body");
    ad.callToAction = r.ItemString(houseAds[i], where, "call_to_action");
    ad.advertiser = r.ItemString(houseAds[i], where, "advertiser");
    // An ad with a bad field is still added, but the recorded error makes Parse drop the whole
    // result.
    s.houseAds.push_back(std::move(ad));
  }

  s.web.privacyPolicy = r.String("web.privacy_policy");
  s.web.publisherPage = r.String("web.publisher_page");
  s.web.ratingPage = r.String("web.rating_page");
  const json& promotions = r.Array("web.cross_promotion");
  for (size_t i = 0; i < promotions.size(); ++i) {
    if (!promotions[i].is_string()) {
      r.Fail("web.cross_promotion[" + std::to_string(i) + "] must be a text");
      // Skips the get below, which would throw on a value that is not a text.
      continue;
    }
    s.web.crossPromotion.push_back(promotions[i].get<std::string>());
  }
  s.web.storeLink = r.String("web.store_link");

  if (!r.error().empty()) {
    error = r.error();
    return std::nullopt;
  }
  return s;
}

std::string_view BuildSettings::EmbeddedText() { return detail::kBuildSettingsText; }

const BuildSettings& BuildSettings::Get() {
  // The initialiser runs once, so after a failed parse the defaults stay for the rest of the run
  // and no retry is made.
  static const BuildSettings settings = [] {
    std::string error;
    std::optional<BuildSettings> parsed = Parse(EmbeddedText(), error);
    if (parsed) return *std::move(parsed);
    engine::Log::Error("Build settings unusable (" + error + "); ads and web links are off.");
    return BuildSettings{};
  }();
  return settings;
}

}  // namespace game
