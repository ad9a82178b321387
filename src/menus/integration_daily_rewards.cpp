// The daily rewards' hook into the coin wallet.
#include "src/menus/integration_daily_rewards.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/rewards/daily_rewards.h"
#include "src/menus/stored_keys.h"

namespace game {

// Adds a claimed daily reward's amount to the stored coins: enabling subscribes to the source's
// claim event, a claim looks its record up by day, and disabling unsubscribes. Source() fills an
// empty dailyRewards from this object and keeps what it found.
rewards::DailyRewards* IntegrationDailyRewards::Source() {
  if (!dailyRewards) dailyRewards = GetComponent<rewards::DailyRewards>();
  return dailyRewards.get();
}

void IntegrationDailyRewards::OnEnable() {
  rewards::DailyRewards* source = Source();
  if (!source) {
    engine::Log::Error("IntegrationDailyRewards on " + name() +
                       " has no daily rewards to listen to");
    return;
  }
  listener_ =
      source->onClaimPrize.AddListener(this, &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
  subscribed_ = source;
}

void IntegrationDailyRewards::OnDisable() {
  // Unsubscribes from the component OnEnable used, not from Source(), because dailyRewards is
  // public and may have been changed since.
  if (rewards::DailyRewards* source = subscribed_.get())
    source->onClaimPrize.RemoveListener(listener_);
  subscribed_ = nullptr;
  listener_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  rewards::DailyRewards* source = Source();
  const rewards::Reward* record = source ? source->GetReward(day) : nullptr;
  // A missing component and a day without a record both end here, before the wallet is touched.
  if (!record) {
    engine::Log::Error("There is no daily reward " + std::to_string(day) + " to pay");
    return;
  }
  engine::Log::Info(record->unit + " " + std::to_string(record->reward));
  // An edited store near the top of the range stops there rather than wrap.
  const long long coins = static_cast<long long>(stored::UserCoins.Get()) + record->reward;
  // With 2147483600 coins stored, a reward of 100 sums to 2147483700 and is stored as 2147483647.
  stored::UserCoins.Set(static_cast<int>(std::clamp<long long>(coins, INT_MIN, INT_MAX)));
}

}  // namespace game
