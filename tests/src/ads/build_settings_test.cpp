// The build settings compiled into the game, and the reader's refusals.
#include "settings/build_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace game {
namespace {

// These tests check the settings text built into the game and how the parser rejects bad input.
// Parse returns an empty result and fills `error` on failure, and Get supplies the settings the
// game uses. The refusal test starts from the embedded text, so that text has to be valid for its
// cases to mean anything.
TEST(BuildSettingsTest, TheCompiledSettingsAreCompleteAndUsable) {
  std::string error;
  const auto parsed = BuildSettings::Parse(BuildSettings::EmbeddedText(), error);
  // Parsing comes first so that a broken text stops the test with the parser's own message before
  // Get is used.
  ASSERT_TRUE(parsed) << error;
  const BuildSettings& s = BuildSettings::Get();
  for (const std::string* id :
       {&s.primaryAdUnits.appOpen, &s.primaryAdUnits.banner, &s.primaryAdUnits.adaptiveBanner,
        &s.primaryAdUnits.rectangleBanner, &s.primaryAdUnits.native, &s.primaryAdUnits.interstitial,
        &s.primaryAdUnits.rewarded, &s.secondaryAds.gameId, &s.secondaryAds.rewardedPlacement,
        &s.secondaryAds.interstitialPlacement, &s.web.privacyPolicy, &s.web.publisherPage,
        &s.web.ratingPage, &s.web.storeLink}) {
    EXPECT_FALSE(id->empty());
  }
  EXPECT_EQ(s.web.crossPromotion.size(), 4u);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  for (const std::string& url : s.web.crossPromotion) EXPECT_EQ(url.rfind("https://", 0), 0u);
  EXPECT_DOUBLE_EQ(s.primaryNetwork.fillLatencySeconds, 0.5);
  EXPECT_DOUBLE_EQ(s.secondaryNetwork.fillRate, 1.0);
  EXPECT_FALSE(s.houseAds.empty());
  for (const HouseAdText& ad : s.houseAds) {
    EXPECT_FALSE(ad.headline.empty());
    EXPECT_FALSE(ad.callToAction.empty());
    EXPECT_FALSE(ad.advertiser.empty());
  }
}

TEST(BuildSettingsTest, RefusesSettingsWithAMissingOrWrongField) {
  const nlohmann::json good = nlohmann::json::parse(BuildSettings::EmbeddedText());
  struct Case {
    const char* pointer;   // JSON pointer to change
    nlohmann::json value;  // null: remove the field
    const char* error;
  };
  // Messages write the path with dots and put list positions in brackets, so
  // /web/cross_promotion/2 is reported as web.cross_promotion[2].
  const Case cases[] = {
      {"/ads/primary/banner", nullptr, "ads.primary.banner is missing"},
      {"/ads/secondary/game_id", 42, "ads.secondary.game_id must be a text"},
      {"/ad_networks/primary/fill_rate", 1.5,
       "ad_networks.primary.fill_rate must lie between 0 and 1"},
      {"/ad_networks/secondary/video_seconds", -1,
       "ad_networks.secondary.video_seconds must lie between 0 and 3600"},
      {"/ad_networks/house_ads/0/headline", nullptr,
       "ad_networks.house_ads[0].headline is missing"},
      {"/web/cross_promotion", "https://one", "web.cross_promotion must be a list"},
      {"/web/cross_promotion/2", 3, "web.cross_promotion[2] must be a text"},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy in one place, so the reported error can only come from that
    // change.
    nlohmann::json changed = good;
    const nlohmann::json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      // A key is erased through its parent: for /ads/primary/banner the parent is /ads/primary and
      // the erased key is banner.
      changed[at.parent_pointer()].erase(at.back());
    } else {
      changed[at] = c.value;
    }
    std::string error;
    EXPECT_FALSE(BuildSettings::Parse(changed.dump(), error)) << c.pointer;
    EXPECT_EQ(error, c.error) << c.pointer;
  }

  std::string error;
  EXPECT_FALSE(BuildSettings::Parse("{ not json", error));
  // Malformed text gives this fixed message instead of the JSON library's exception.
  EXPECT_EQ(error, "the build settings are not valid JSON");
}

}  // namespace
}  // namespace game
