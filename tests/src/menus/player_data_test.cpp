// The reward account: its first load, adding from the stored value, the
// negative-balance rule of deductions, unlocks, and what ClearData keeps.
#include "src/menus/player_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/menus_test_fixture.h"

namespace game {
namespace {

using engine::Prefs;
using engine::PrefValue;

// Each test starts on an empty store because the base SetUp calls Fresh and then resets
// PlayerData. A test that needs stored values calls Fresh again with a map. That swaps the store
// but leaves PlayerData::currency alone, so memory and store can be made to disagree on purpose.
class PlayerDataTest : public StoredStateTest {};

TEST_F(PlayerDataTest, AFreshInstallHasNoCoinsAndTheFullRewardAccountOnceLoaded) {
  EXPECT_EQ(stored::UserCoins.Get(), 0);
  EXPECT_FALSE(Prefs::HasKey("Currency"));
  engine::LogCapture log;
  PlayerData::LoadCurrency();
  EXPECT_EQ(PlayerData::currency, 100000);
  EXPECT_EQ(Prefs::Get("Currency"), PrefValue(100000));
  // PrivacyAccepted and the log line below are the marks of the reset path. The next test loads a
  // stored balance and checks that neither appears.
  EXPECT_EQ(Prefs::Get("PrivacyAccepted"), PrefValue(1));
  EXPECT_EQ(log.Count("Player data has been reset."), 1);
  EXPECT_EQ(stored::UserCoins.Get(), 0);  // the wallet is another balance
}

TEST_F(PlayerDataTest, LoadCurrencyReadsAStoredAccountWithoutResetting) {
  Fresh({{"Currency", 123}});
  engine::LogCapture log;
  PlayerData::LoadCurrency();
  EXPECT_EQ(PlayerData::currency, 123);
  EXPECT_FALSE(Prefs::HasKey("PrivacyAccepted"));
  EXPECT_EQ(log.Count("Player data has been reset."), 0);
}

TEST_F(PlayerDataTest, AddCurrencyStartsFromTheStoredValue) {
  Fresh({{"Currency", 5000}});
  PlayerData::currency = 1;  // stale memory: the stored value wins
  // 5000 + 250 gives 5250; starting from the stale 1 in memory would give 251.
  PlayerData::AddCurrency(250);
  EXPECT_EQ(PlayerData::currency, 5250);
  EXPECT_EQ(Prefs::Get("Currency"), PrefValue(5250));

  Fresh();  // absent: the account in memory is the start
  PlayerData::currency = 700;
  PlayerData::AddCurrency(300);
  EXPECT_EQ(Prefs::Get("Currency"), PrefValue(1000));
}

TEST_F(PlayerDataTest, DeductCurrencyOnlyWhileAboveZeroButAlwaysSaves) {
  struct Case {
    int before;
    int amount;
    int after;
  };
  // The test for "above zero" looks at the balance before the deduction, not at the result: 100
  // passes it, so 300 comes off and leaves -200, while -200 and 0 fail it and stay as they are.
  const Case cases[] = {
      {1000, 300, 700},
      {100, 300, -200},  // a large amount leaves the account negative
      {-200, 50, -200},  // then nothing changes
      {0, 10, 0},
  };
  for (const Case& c : cases) {
    // With the store emptied, the Currency checked below can only have been written by this
    // DeductCurrency call, even where the balance did not change.
    Fresh();
    PlayerData::currency = c.before;
    PlayerData::DeductCurrency(c.amount);
    EXPECT_EQ(PlayerData::currency, c.after) << c.before << " - " << c.amount;
    EXPECT_EQ(Prefs::Get("Currency"), PrefValue(c.after)) << "saved in every case";
  }
}

TEST_F(PlayerDataTest, UnlockStoresTheIntOneUnderTheRecordText) {
  PlayerData::Unlock("Track_Desert");
  // The comparison covers the type as well as the number: an int 1 is expected, so a float or a
  // text would fail.
  EXPECT_EQ(Prefs::Get("Track_Desert"), PrefValue(1));
  EXPECT_TRUE(stored::RewardUnlock("Track_Desert").IsSet());
}

TEST_F(PlayerDataTest, ClearDataResetsOnlyTheRewardAccount) {
  const engine::PrefMap device = {
      {"UserCoins", 12345},
      {"Currency", 7},
      {"car1FirstEnginePurchased", std::string("yes")},
      {"car3FifthGearPurchased", std::string("yes")},
      {"LapKnockoutUnlocked", 3},
      {"BestTimeFloatTrack01", 61.5f},
      {"PlayerName", std::string("Ann")},
      {"SoundsVolume", 0.75f},
      {"car2", std::string("yes")},
      {"car3", std::string("Yes")},
      {"PrivacyAccepted", 0},
  };
  // The raw pointer stays usable because Prefs owns this store until the next Fresh or TearDown
  // replaces it.
  engine::MemoryPrefsStore* store = Fresh(device);
  PlayerData::currency = 7;
  engine::LogCapture log;
  PlayerData::ClearData();

  EXPECT_EQ(PlayerData::currency, 100000);
  EXPECT_EQ(log.Count("Player data has been reset."), 1);
  // The whole store is compared with a copy of the device map in which two values differ, so a
  // lost key, an added key or a changed type fails too, down to the capital in car3's "Yes".
  engine::PrefMap expected = device;
  expected["Currency"] = 100000;
  expected["PrivacyAccepted"] = 1;
  EXPECT_EQ(Prefs::Entries(), expected);
  EXPECT_EQ(store->saveCount(), 0);  // no forced save
}

// Nothing is stored beforehand, so the keys that ClearData preserves are absent when it reads
// them. Writing them back creates them with default values, and Car2Bought shows that a key's mere
// presence does not count as a purchase.
TEST_F(PlayerDataTest, ClearDataWritesBackAbsentValuesAsTheirDefaults) {
  PlayerData::ClearData();
  EXPECT_EQ(Prefs::Get("PlayerName"), PrefValue(std::string()));
  EXPECT_EQ(Prefs::Get("SoundsVolume"), PrefValue(0.0f));
  EXPECT_EQ(Prefs::Get("car2"), PrefValue(std::string()));
  EXPECT_EQ(Prefs::Get("car3"), PrefValue(std::string()));
  EXPECT_FALSE(stored::Car2Bought.IsSet());
  EXPECT_EQ(Prefs::Entries().size(), 6u);  // those four, PrivacyAccepted and Currency
}

}  // namespace
}  // namespace game
