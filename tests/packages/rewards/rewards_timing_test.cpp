// The rewards components' timing on an injected clock: when a daily reward
// and a timed pick become claimable, what is refused, and what happens to
// stored times that cannot be read or lie ahead of the clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "packages/rewards/daily_rewards.h"
#include "packages/rewards/rewards_clock.h"
#include "packages/rewards/timed_rewards.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Prefs;
using rewards::DailyRewards;
using rewards::RewardsClock;
using rewards::TimedRewards;

// Runs the daily and timed reward components in a small scene while the test controls both the
// clock and the stored preferences. The fixture installs an in-memory store and a clock that
// returns its now field, and Build loads a scene whose listeners record claims in two strings. A
// test stores any earlier claim first, then calls Build, moves time with Wait and checks
// components, preferences and strings.
constexpr std::int64_t kHour = 3600, kDay = 24 * kHour;
constexpr std::int64_t kStart = 1'800'000'000;  // some day in 2027
constexpr char kRefused[] = "Error! The player is trying to claim the same reward twice.";

class RewardsTimingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // A new store for each test, so no claim from an earlier test decides what is claimable.
    Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    // The callback reads now through this at each call, so changing the field is enough to move
    // time for the components.
    RewardsClock::Override([this] { return now; });
  }
  // The override holds a pointer to this fixture, so it has to go before the fixture is destroyed.
  void TearDown() override { RewardsClock::UseSystem(); }

  // The two components with their panels, as a rewards screen has them.
  void Build() {
    // The scene body points daily and timed at the new components when it runs, so a second Build
    // in one test leaves the fixture on the latest scene's objects.
    engine::SceneManager::Register("RewardsTest", [this](engine::Scene&) {
      engine::GameObject* o = engine::GameObject::Create("Rewards");
      daily = o->AddComponent<DailyRewards>();
      // Day n pays 100 * n coins, from 100 to 700; the case that claims day 7 relies on the list
      // ending there.
      for (int i = 1; i <= 7; ++i) daily->rewards.push_back({"coins", 100 * i});
      daily->claimButton = o->AddComponent<engine::Button>();
      daily->timerText = engine::GameObject::Create("DailyTimer")->AddComponent<engine::Text>();
      // Claims are appended as digits, so order and repeats both show: day 1 and then day 2 reads
      // "12".
      daily->onClaimPrize.AddListener([this](int n) { dailyClaims += std::to_string(n); });
      timed = o->AddComponent<TimedRewards>();
      timed->rewards = {{"coins", 50}, {"nitro", 1}};
      for (const char* name : {"PickA", "PickB"})
        timed->claimButtons.push_back(
            engine::GameObject::Create(name)->AddComponent<engine::Button>());
      timed->timerText = engine::GameObject::Create("TimedTimer")->AddComponent<engine::Text>();
      timed->onClaimPrize.AddListener([this](int i) { timedClaims += std::to_string(i); });
    });
    ASSERT_TRUE(runtime.LoadSceneNow("RewardsTest"));
    RunFrames(1);
  }
  // Moves the clock on and lets the panels see it.
  void Wait(std::int64_t seconds) {
    now += seconds;
    RunFrames(1);
  }

  std::int64_t now = kStart;
  DailyRewards* daily = nullptr;
  TimedRewards* timed = nullptr;
  std::string dailyClaims, timedClaims;
};

TEST_F(RewardsTimingTest, TheFirstDailyRewardIsClaimableAtOnceAndEachNextOneADayAfterAClaim) {
  Build();
  EXPECT_EQ(daily->availableReward(), 1);
  EXPECT_TRUE(daily->claimButton->interactable);
  EXPECT_EQ(daily->timerText->text, "Day 1 reward ready!");
  daily->ClaimPrize();
  EXPECT_EQ(dailyClaims, "1");
  EXPECT_EQ(Prefs::GetInt("LastReward"), 1);
  EXPECT_EQ(Prefs::GetInt("day"), 2);
  EXPECT_EQ(Prefs::GetString("LastRewardTime"), std::to_string(kStart));
  EXPECT_EQ(daily->availableReward(), 0);
  EXPECT_FALSE(daily->claimButton->interactable);

  Wait(kDay - 1);
  EXPECT_EQ(daily->availableReward(), 0);
  EXPECT_EQ(daily->timerText->text, "Next reward in 00:00:01");
  Wait(1);
  EXPECT_EQ(daily->availableReward(), 2);
  EXPECT_TRUE(daily->claimButton->interactable);
  daily->ClaimPrize();
  EXPECT_EQ(dailyClaims, "12");
}

TEST_F(RewardsTimingTest, AwayForTwoDaysOrMoreTheListStartsOverAndAfterItsEndItDoesToo) {
  // Time away counts from the last claim. Under one day nothing is due, from one day to a second
  // short of two the next number follows, and from two days on the list restarts at 1. After day 7
  // there is no day 8, so 1 comes again.
  struct Case {
    std::int64_t away;
    int lastClaimed, expected;
  } cases[] = {
      {23 * kHour, 3, 0}, {kDay, 3, 4},     {2 * kDay - 1, 3, 4},
      {2 * kDay, 3, 1},   {9 * kDay, 3, 1}, {kDay, 7, 1},  // the list is seven long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.away << " after " << c.lastClaimed);
    Prefs::SetInt("LastReward", c.lastClaimed);
    Prefs::SetString("LastRewardTime", std::to_string(kStart));
    now = kStart + c.away;
    Build();
    EXPECT_EQ(daily->availableReward(), c.expected);
  }
}

TEST_F(RewardsTimingTest, AClaimOfARewardNotClaimableIsRefusedAndChangesNothing) {
  Build();
  daily->ClaimPrize();
  // After the claim of day 1 none of these is due: 0 and 99 are outside the list, 1 is already
  // claimed, and 2 opens a day later.
  for (int n : {0, 1, 2, 99}) {
    SCOPED_TRACE(n);
    engine::LogCapture log;
    daily->ClaimPrize(n);
    EXPECT_EQ(log.Count(kRefused), 1);
  }
  daily->ClaimPrize();  // none claimable: the button's own claim is refused too
  EXPECT_EQ(dailyClaims, "1");
  EXPECT_EQ(Prefs::GetInt("LastReward"), 1);
  EXPECT_EQ(Prefs::GetInt("day"), 2);
}

TEST_F(RewardsTimingTest, AStoredTimeThatCannotBeReadKeepsNobodyWaiting) {
  Prefs::SetInt("LastReward", 2);
  Prefs::SetString("LastRewardTime", "25/12/2026 10:00");
  Prefs::SetString("TimedRewardsTime", "soon");
  // Capturing starts before Build so that messages logged while the scene loads are included.
  engine::LogCapture log;
  Build();
  // The last claimed number still counts, so an unreadable time leads from day 2 to day 3, not
  // back to 1.
  EXPECT_EQ(daily->availableReward(), 3);
  EXPECT_TRUE(timed->ready());
  EXPECT_TRUE(log.Contains("(\"25/12/2026 10:00\") cannot be read"));
  EXPECT_TRUE(log.Contains("(\"soon\") cannot be read"));
  // A claim writes a good time again.
  daily->ClaimPrize();
  EXPECT_EQ(Prefs::GetString("LastRewardTime"), std::to_string(kStart));
  EXPECT_EQ(daily->availableReward(), 0);
}

TEST_F(RewardsTimingTest, AClaimAheadOfTheClockWaitsAFullIntervalFromTheClaim) {
  // The clock was put back by a week after a claim.
  Prefs::SetInt("LastReward", 1);
  Prefs::SetString("LastRewardTime", std::to_string(kStart + 7 * kDay));
  Prefs::SetString("TimedRewardsTime", std::to_string(kStart + 7 * kDay));
  Build();
  EXPECT_EQ(daily->availableReward(), 0);
  // The claim lies 7 days ahead and the interval after it is 1 day, so 7 + 1 = 8 days remain.
  EXPECT_EQ(daily->secondsToNextReward(), 8 * kDay);
  EXPECT_FALSE(timed->ready());
  Wait(8 * kDay);
  EXPECT_EQ(daily->availableReward(), 2);
  EXPECT_TRUE(timed->ready());
}

TEST_F(RewardsTimingTest, ATimedPickOpensAtOnceThenAfterEachWait) {
  Build();
  EXPECT_TRUE(timed->ready());
  EXPECT_EQ(timed->timerText->text, "Pick one now!");
  EXPECT_TRUE(timed->claimButtons[0]->interactable);
  timed->ClaimPrize(1);
  EXPECT_EQ(timedClaims, "1");
  EXPECT_EQ(Prefs::GetString("TimedRewardsTime"), std::to_string(kStart));
  RunFrames(1);
  EXPECT_FALSE(timed->claimButtons[0]->interactable);
  EXPECT_FALSE(timed->claimButtons[1]->interactable);
  EXPECT_EQ(timed->timerText->text, "Next pick in 04:00:00");

  Wait(4 * kHour - 1);
  {
    engine::LogCapture log;
    timed->ClaimPrize(0);
    EXPECT_TRUE(log.Contains("The timed reward is not ready yet: 00:00:01 to wait"));
  }
  Wait(1);
  EXPECT_TRUE(timed->claimButtons[1]->interactable);
  {
    engine::LogCapture log;
    timed->ClaimPrize(2);  // there are two rewards: 0 and 1
    EXPECT_TRUE(log.Contains("There is no timed reward 2"));
  }
  timed->ClaimPrize(0);
  // Index 1 was claimed first and 0 second; the refused claims left no digit.
  EXPECT_EQ(timedClaims, "10");
}

TEST(RewardsClockTest, WaitsShowAsHoursMinutesAndSecondsAndStoredTimesReadBack) {
  struct Wait {
    std::int64_t seconds;
    const char* shown;
  } waits[] = {
      {0, "00:00:00"}, {-5, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {90000, "25:00:00"}};
  // Negative waits show as zero, and hours run past 24 instead of turning into days: 90000 s is 25
  // hours.
  for (const Wait& w : waits) EXPECT_EQ(RewardsClock::Countdown(w.seconds), w.shown) << w.seconds;

  EXPECT_EQ(RewardsClock::Parse(RewardsClock::Format(kStart)), kStart);
  // Parsing takes the whole string or nothing: a leading space, a trailing letter or a fraction
  // fails, as does a number too large for 64 bits.
  for (const char* bad : {"", " 1", "12a", "1.5", "99999999999999999999"})
    EXPECT_FALSE(RewardsClock::Parse(bad).has_value()) << bad;
}

}  // namespace
