// The rewards hooks: a daily claim pays the record's own amount through the
// claim event on top of the day payout, a refused claim pays nothing, a hook
// switched off stops paying, and a timed pick pays nothing at all.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "packages/rewards/daily_rewards.h"
#include "packages/rewards/rewards_clock.h"
#include "packages/rewards/timed_rewards.h"
#include "src/menus/integration_daily_rewards.h"
#include "src/menus/integration_timed_rewards.h"
#include "src/menus/stored_keys.h"
#include "tests/support/engine_fixture.h"

namespace {

using game::stored::UserCoins;

// Builds one object that holds both reward components and their hooks, so the claims run through
// the same events as in a scene. The tests claim on daily or timed and then read the UserCoins
// balance.
class RewardsHooksTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    // A fixed clock keeps the day from changing between two claims in a test, which the
    // refused-claim tests rely on.
    rewards::RewardsClock::Override([] { return std::int64_t(1'800'000'000); });
    engine::SceneManager::Register("HooksTest", [this](engine::Scene&) {
      engine::GameObject* o = engine::GameObject::Create("Rewards");
      daily = o->AddComponent<rewards::DailyRewards>();
      daily->rewards = {{"coins", 100}, {"coins", 250}};
      // This payout comes from DailyRewards itself, apart from the 100 that the hook pays for the
      // first record. Because walletKey names UserCoins, both land in the same balance.
      daily->dayPayouts = {500};
      daily->walletKey = UserCoins.name();
      dailyHook = o->AddComponent<game::IntegrationDailyRewards>();
      timed = o->AddComponent<rewards::TimedRewards>();
      timed->rewards = {{"coins", 50}, {"nitro", 2}};
      o->AddComponent<game::IntegrationTimedRewards>();
    });
    ASSERT_TRUE(runtime.LoadSceneNow("HooksTest"));
    RunFrames(1);
  }
  // The clock override is shared state that outlives the fixture, so it is undone here.
  void TearDown() override { rewards::RewardsClock::UseSystem(); }

  rewards::DailyRewards* daily = nullptr;
  rewards::TimedRewards* timed = nullptr;
  game::IntegrationDailyRewards* dailyHook = nullptr;
};

TEST_F(RewardsHooksTest, ADailyClaimPaysTheRecordThroughTheEventAndTheDayPayoutBoth) {
  UserCoins.Set(40);
  engine::LogCapture log;
  daily->ClaimPrize();
  EXPECT_EQ(log.Count("coins 100"), 1);
  EXPECT_EQ(log.Count("Reward [coins] Claimed!"), 1);
  // The logged total is taken after both payments: 40 + 100 + 500 = 640.
  EXPECT_EQ(log.Count("Coins: 640"), 1);
  EXPECT_EQ(UserCoins.Get(), 40 + 100 + 500);
}

TEST_F(RewardsHooksTest, AWalletNearTheTopOfTheRangeStopsThereInsteadOfWrapping) {
  // There is room for 50 more coins, so the hook's 100 and the payout's 500 would each overflow an
  // int. The sum has to stop at INT_MAX.
  UserCoins.Set(INT_MAX - 50);
  daily->ClaimPrize();
  EXPECT_EQ(UserCoins.Get(), INT_MAX);
}

TEST_F(RewardsHooksTest, ARefusedClaimLogsTheErrorAndPaysNothing) {
  daily->ClaimPrize();
  // The balance is noted after the accepted claim, so the check at the end measures the refused
  // one by itself.
  const int coins = UserCoins.Get();
  engine::LogCapture log;
  daily->ClaimPrize(0);
  EXPECT_EQ(log.Count("Error! The player is trying to claim the same reward twice."), 1);
  EXPECT_EQ(UserCoins.Get(), coins);
}

TEST_F(RewardsHooksTest, AHookSwitchedOffNoLongerPaysTheRecord) {
  // Disabling the component must also stop it from answering the claim event; if it still did, the
  // balance would be 600.
  dailyHook->SetEnabled(false);
  daily->ClaimPrize();
  EXPECT_EQ(UserCoins.Get(), 500);  // the day payout alone
}

TEST_F(RewardsHooksTest, ACopiedRewardsObjectPaysEachClaimOnceOnly) {
  // The copy carries its own hook as well. If both hooks heard the copy's claim, the record's 100
  // would be paid twice and the balance would be 700 instead of 600.
  engine::GameObject* copy = engine::Instantiate(daily->gameObject());
  RunFrames(1);
  auto* copied = copy->GetComponent<rewards::DailyRewards>();
  ASSERT_NE(copied, daily);
  copied->ClaimPrize();
  EXPECT_EQ(UserCoins.Get(), 100 + 500);
  // The day's reward is taken: the original, claimable when last looked at,
  // refuses it now.
  engine::LogCapture log;
  daily->ClaimPrize(1);
  EXPECT_EQ(log.Count("Error! The player is trying to claim the same reward twice."), 1);
  EXPECT_EQ(UserCoins.Get(), 100 + 500);
}

TEST_F(RewardsHooksTest, ATimedPickIsLoggedAndLeavesTheWalletAsItIs) {
  UserCoins.Set(1234);
  engine::LogCapture log;
  // Picks count from 0, so 1 is the record {"nitro", 2}. The hook logs it, and the wallet keeps
  // its 1234.
  timed->ClaimPrize(1);
  EXPECT_EQ(log.Count("nitro 2"), 1);
  EXPECT_EQ(UserCoins.Get(), 1234);
}

}  // namespace
