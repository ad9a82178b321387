// The stored key registry: upgrade key spelling, the two flag forms, the key
// families and the keys with special absent reads.
#include "src/menus/stored_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "engine/prefs/prefs.h"
#include "tests/src/menus/menus_test_fixture.h"

namespace game {
namespace {

using engine::Prefs;
using engine::PrefValue;

// Adds nothing to the shared fixture beyond a suite name of its own. The tests lean on Fresh(),
// which leaves the store holding just the listed entries, or none, so that one case cannot colour
// the next.
class StoredKeysTest : public StoredStateTest {};

// Levels count from zero while the key spells an ordinal: level 0 reads First and level 4 reads
// Fifth. Car numbers count from one and go into the key as plain digits.
TEST_F(StoredKeysTest, UpgradeFlagsAreSpelledCarNumberOrdinalKindPurchased) {
  struct Case {
    int car;
    int level;
    stored::UpgradeKind kind;
    const char* key;
  };
  // The nitro rows pin a lower-case kind in the key: car 19 at level 1 gives
  // car19SecondnitroPurchased, whereas Engine and Gear keep their capital. Correcting that
  // spelling would orphan flags already stored under the old key.
  const Case cases[] = {
      {1, 0, stored::UpgradeKind::Engine, "car1FirstEnginePurchased"},
      {3, 4, stored::UpgradeKind::Gear, "car3FifthGearPurchased"},
      {19, 1, stored::UpgradeKind::Nitro, "car19SecondnitroPurchased"},
      {10, 2, stored::UpgradeKind::Engine, "car10ThirdEnginePurchased"},
      {2, 3, stored::UpgradeKind::Nitro, "car2FourthnitroPurchased"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stored::UpgradeFlag(c.car, c.level, c.kind).name(), c.key);
  }

  const auto& all = stored::AllUpgradeFlagKeys();
  // 19 cars times 5 levels times 3 kinds makes 285 keys.
  EXPECT_EQ(all.size(), 285u);
  // A set drops duplicates, so an equal size shows that no two combinations of car, level and kind
  // share a key.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 285u);
  for (const Case& c : cases) EXPECT_NE(std::find(all.begin(), all.end(), c.key), all.end());
  for (const std::string& key : all) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(key.rfind("car", 0), 0u) << key;
    EXPECT_EQ(key.find("car0"), std::string::npos) << key;  // no leading zeros
  }
}

// Accepted cars run from 1 to 19 and levels from 0 to 4. Without NDEBUG each call must end the
// process with output matching "UpgradeFlag"; with NDEBUG the macro merely runs the call, so the
// block below checks what the refused flag then does.
TEST_F(StoredKeysTest, UpgradeFlagRefusesInputsOutOfRange) {
  EXPECT_DEBUG_DEATH(stored::UpgradeFlag(0, 0, stored::UpgradeKind::Engine), "UpgradeFlag");
  EXPECT_DEBUG_DEATH(stored::UpgradeFlag(20, 0, stored::UpgradeKind::Gear), "UpgradeFlag");
  EXPECT_DEBUG_DEATH(stored::UpgradeFlag(1, 5, stored::UpgradeKind::Nitro), "UpgradeFlag");
  EXPECT_DEBUG_DEATH(stored::UpgradeFlag(1, -1, stored::UpgradeKind::Nitro), "UpgradeFlag");
  EXPECT_DEBUG_DEATH(stored::UpgradeFlag(1, 0, static_cast<stored::UpgradeKind>(3)), "UpgradeFlag");
#ifdef NDEBUG
  // Players' builds carry on with a flag that stores nothing.
  const stored::YesFlag refused = stored::UpgradeFlag(20, 0, stored::UpgradeKind::Gear);
  // Looking at the whole store afterwards, not at one key, catches a write under whatever name the
  // refused flag might carry.
  refused.Set();
  EXPECT_FALSE(refused.IsSet());
  EXPECT_TRUE(Prefs::Entries().empty());
#endif
}

// The match is exact in type, case and spacing. Has() answers a different question from IsSet(): a
// wrong value is present, yet the flag is not set.
TEST_F(StoredKeysTest, AYesFlagIsSetOnlyByTheStringYes) {
  const stored::YesFlag flag = stored::UpgradeFlag(3, 0, stored::UpgradeKind::Engine);
  struct Case {
    const char* what;
    PrefValue stored;
    bool set;
  };
  const Case cases[] = {
      {"yes", std::string("yes"), true},  {"Yes", std::string("Yes"), false},
      {"YES", std::string("YES"), false}, {"yes ", std::string("yes "), false},
      {"\"1\"", std::string("1"), false}, {"int 1", 1, false},
      {"float 1", 1.0f, false},           {"empty", std::string(""), false},
  };
  EXPECT_FALSE(flag.IsSet());
  EXPECT_FALSE(flag.Has());
  for (const Case& c : cases) {
    Fresh({{flag.name(), c.stored}});
    EXPECT_EQ(flag.IsSet(), c.set) << c.what;
    EXPECT_TRUE(flag.Has()) << c.what;
  }
  Fresh();
  flag.Set();
  // Reads the raw entry through Prefs, because asking the flag again would pass even if Set() and
  // IsSet() agreed on some other form.
  EXPECT_EQ(Prefs::Get(flag.name()), PrefValue(std::string("yes")));
  flag.Delete();
  EXPECT_FALSE(flag.Has());
}

// The value is compared with 1 rather than tested for being non-zero, so an int 2 does not count,
// nor does the "yes" of the other flag form.
TEST_F(StoredKeysTest, AOneFlagIsSetOnlyByTheIntOne) {
  struct Case {
    const char* what;
    PrefValue stored;
    bool set;
  };
  const Case cases[] = {
      {"int 1", 1, true},
      {"int 2", 2, false},
      {"int 0", 0, false},
      {"string 1", std::string("1"), false},
      {"yes", std::string("yes"), false},
      {"float 1", 1.0f, false},
  };
  for (const Case& c : cases) {
    // Writing under the literal name pins the key of the flag as well as its reading.
    Fresh({{"PrivacyAccepted", c.stored}});
    EXPECT_EQ(stored::PrivacyAccepted.IsSet(), c.set) << c.what;
  }
  Fresh();
  EXPECT_FALSE(stored::PrivacyAccepted.IsSet());
  stored::PrivacyAccepted.Set();
  EXPECT_EQ(Prefs::Get("PrivacyAccepted"), PrefValue(1));
}

// Get() on this key writes as well as reads: the default is stored on the first absent read,
// unlike the keys in the next test, whose reads leave the store empty.
TEST_F(StoredKeysTest, MobileControlTypeIsStoredAsTouchWhenFirstReadAbsent) {
  EXPECT_FALSE(stored::MobileControlType.Has());
  EXPECT_EQ(stored::MobileControlType.Get(), "Touch");
  EXPECT_EQ(Prefs::Get("MobileControlType"), PrefValue(std::string("Touch")));
  // The read alone made the store dirty, since it put in the default.
  EXPECT_TRUE(Prefs::IsDirty());

  stored::MobileControlType.Set(stored::kMobileControlTilt);
  EXPECT_EQ(stored::MobileControlType.Get(), "Tilt");

  // A value of another type is not absent: it reads the default and stays as it is.
  Fresh({{"MobileControlType", 3}});
  EXPECT_EQ(stored::MobileControlType.Get(), "Touch");
  EXPECT_EQ(Prefs::Get("MobileControlType"), PrefValue(3));
}

TEST_F(StoredKeysTest, AbsentKeysReadTheirRegisteredDefaults) {
  EXPECT_EQ(stored::UserCoins.Get(), 0);
  EXPECT_EQ(stored::OrbitDistance.Get(), 13.0f);
  EXPECT_EQ(stored::SoundsVolume.Get(), 0.0f);
  EXPECT_EQ(stored::PlayerName.Get(), "");
  EXPECT_FALSE(stored::PlayerVehicle.Has());
  EXPECT_FALSE(stored::Car2Bought.IsSet());
  EXPECT_TRUE(Prefs::Entries().empty());  // reading stored nothing

  // The orbit distance is stored under "distance", not under its C++ name, so the literal here
  // pins the real key.
  Fresh({{"distance", 20.5f}, {"UserCoins", 2.0f}});
  EXPECT_EQ(stored::OrbitDistance.Get(), 20.5f);
  EXPECT_EQ(stored::UserCoins.Get(), 0);  // a float wallet reads as no coins
  // With a float stored, GetOr returns the fallback of the caller, here -1, and Get the registered
  // 0. A wrong type is thus treated like an absent value in both.
  EXPECT_EQ(stored::UserCoins.GetOr(-1), -1);
}

// The float must be above zero, finite and really a float; whatever else is stored yields an empty
// optional, so callers need no sentinel value.
TEST_F(StoredKeysTest, OnlyAPositiveFiniteBestLapCountsAsARecord) {
  struct Case {
    PrefValue stored;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {62.5f, 62.5f},
      {0.0f, std::nullopt},
      {-81.46f, std::nullopt},  // a countdown race's time left once stored here
      {std::numeric_limits<float>::infinity(), std::nullopt},
      {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
      {std::string("01:02:50"), std::nullopt},
      {62, std::nullopt},  // an int is another type
  };
  for (const Case& c : cases) {
    // The text form is stored beside the float in each case, which shows that a rejected float is
    // not replaced by parsing "01:02:50".
    Fresh({{"BestTimeFloatOldTown", c.stored}, {"BestTimeOldTown", std::string("01:02:50")}});
    EXPECT_EQ(stored::StoredBestLapSeconds("OldTown"), c.expected);
  }
  Fresh({{"BestTimeOldTown", std::string("01:02:50")}});
  EXPECT_EQ(stored::StoredBestLapSeconds("OldTown"), std::nullopt);  // text alone
}

// The families build keys in three ways: a prefix before the track name, a suffix after the menu
// name, and the reward text used bare as the key.
TEST_F(StoredKeysTest, KeyFamiliesSpellTheirKeys) {
  EXPECT_EQ(stored::BestTimeFloat("Track01").name(), "BestTimeFloatTrack01");
  EXPECT_EQ(stored::BestTime("Track01").name(), "BestTimeTrack01");
  EXPECT_EQ(stored::MenuUnlocked("Desert").name(), "DesertUnlocked");
  EXPECT_EQ(stored::RewardUnlock("MuscleCar").name(), "MuscleCar");
  // Building a key object stores nothing; only Set() does.
  EXPECT_FALSE(stored::BestTimeFloat("Track01").Has());

  stored::BestTimeFloat("Track01").Set(61.25f);
  EXPECT_EQ(Prefs::Get("BestTimeFloatTrack01"), PrefValue(61.25f));
  stored::RewardUnlock("MuscleCar").Set();
  EXPECT_EQ(Prefs::Get("MuscleCar"), PrefValue(1));

  // An empty reward text unlocks nothing.
  stored::RewardUnlock("").Set();
  EXPECT_FALSE(Prefs::HasKey(""));
}

TEST_F(StoredKeysTest, OnlyFourModesHaveUnlockCounters) {
  struct Case {
    RaceType type;
    const char* key;
  };
  const Case cases[] = {
      {RaceType::LapKnockout, "LapKnockoutUnlocked"},
      {RaceType::Drift, "DriftUnlocked"},
      {RaceType::Checkpoints, "CheckpointsUnlocked"},
      {RaceType::Elimination, "EliminationUnlocked"},
  };
  for (const Case& c : cases) {
    const auto counter = stored::ModeUnlockCounter(c.type);
    // A fatal assertion, because the next line dereferences the optional.
    ASSERT_TRUE(counter.has_value()) << c.key;
    EXPECT_EQ(counter->name(), c.key);
  }
  // Modes without a counter give an empty optional, so a caller has to test the result before
  // using it.
  EXPECT_FALSE(stored::ModeUnlockCounter(RaceType::Circuit));
  EXPECT_FALSE(stored::ModeUnlockCounter(RaceType::TimeTrial));
  EXPECT_FALSE(stored::ModeUnlockCounter(RaceType::SpeedTrap));
}

}  // namespace
}  // namespace game
