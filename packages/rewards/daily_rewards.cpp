// Daily rewards: which reward is claimable, the claim with its payout, and
// the panel's refresh.
#include "packages/rewards/daily_rewards.h"

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "packages/rewards/rewards_clock.h"

namespace rewards {

using engine::Prefs;

namespace {
// Sums stop at the largest int: an edited store near the top never wraps
// round to a negative wallet.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
}  // namespace

const Reward* DailyRewards::GetReward(int n) const {
  if (n < 1 || n > int(rewards.size())) return nullptr;
  return &rewards[size_t(n - 1)];
}

std::int64_t DailyRewards::secondsToNextReward() const {
  if (availableReward_ > 0) return 0;
  const std::int64_t left = nextRewardAt_ - RewardsClock::Now();
  return left > 0 ? left : 0;
}

void DailyRewards::Start() { CalculateRewards(); }

void DailyRewards::Update() {
  // The wait runs out while the panel is open.
  if (availableReward_ == 0 && RewardsClock::Now() >= nextRewardAt_)
    CalculateRewards();
  else
    RefreshPanel();
}

void DailyRewards::CalculateRewards() {
  availableReward_ = 0;
  nextRewardAt_ = 0;
  if (rewards.empty()) {
    RefreshPanel();
    return;
  }
  const std::string stored = Prefs::GetString(lastRewardTimeKey);
  const auto last = RewardsClock::Parse(stored);
  if (!Prefs::HasKey(lastRewardTimeKey) || !last) {
    // Never claimed, or a time that cannot be read: the player is not kept
    // waiting for it.
    if (Prefs::HasKey(lastRewardTimeKey) && !warnedBadTime_) {
      engine::Log::Warning("The time of the last daily reward (\"" + stored +
                           "\") cannot be read; the next reward can be claimed now");
      warnedBadTime_ = true;
    }
    availableReward_ = Prefs::HasKey(lastRewardTimeKey)
                           ? Prefs::GetInt(lastRewardKey) % int(rewards.size()) + 1
                           : 1;
    if (availableReward_ < 1) availableReward_ = 1;
    RefreshPanel();
    return;
  }
  const std::int64_t now = RewardsClock::Now();
  const std::int64_t elapsed = now - *last;
  if (elapsed < claimIntervalSeconds) {
    // Also a claim time ahead of the clock (the clock was put back): the
    // wait runs from the claim.
    nextRewardAt_ = *last + claimIntervalSeconds;
  } else if (elapsed >= streakBreakSeconds) {
    availableReward_ = 1;
  } else {
    const int lastReward = Prefs::GetInt(lastRewardKey);
    availableReward_ = lastReward >= 1 && lastReward < int(rewards.size()) ? lastReward + 1 : 1;
  }
  RefreshPanel();
}

void DailyRewards::ClaimPrize(int n) {
  // As things stand now: another screen may have claimed since.
  CalculateRewards();
  if (n < 1 || n != availableReward_ || !GetReward(n)) {
    engine::Log::Error("Error! The player is trying to claim the same reward twice.");
    return;
  }
  // Copied: a listener may change the list.
  const Reward record = *GetReward(n);
  onClaimPrize.Invoke(n);
  if (!Prefs::HasKey(dayKey)) Prefs::SetInt(dayKey, 1);
  engine::Log::Info("Reward [" + record.unit + "] Claimed!");
  Prefs::SetInt(lastRewardKey, n);

  const int day = Prefs::GetInt(dayKey);
  if (day >= 1 && day <= int(dayPayouts.size())) RewardValue = dayPayouts[size_t(day - 1)];
  if (!walletKey.empty()) {
    const int wallet = SaturatingAdd(Prefs::GetInt(walletKey), RewardValue);
    Prefs::SetInt(walletKey, wallet);
    engine::Log::Info("Coins: " + std::to_string(wallet));
    for (const auto& label : coinTexts)
      if (label) label->text = std::to_string(wallet);
  }

  Prefs::SetInt(dayKey, SaturatingAdd(day, 1));
  Prefs::SetString(lastRewardTimeKey, RewardsClock::Format(RewardsClock::Now()));
  CalculateRewards();
}

void DailyRewards::RefreshPanel() {
  if (claimButton) claimButton->interactable = availableReward_ > 0;
  if (timerText)
    timerText->text = availableReward_ > 0
                          ? "Day " + std::to_string(availableReward_) + " reward ready!"
                          : "Next reward in " + RewardsClock::Countdown(secondsToNextReward());
  // The slots up to the last reward claimed are done, the claimable one lights.
  const int done = availableReward_ > 0 ? availableReward_ - 1 : Prefs::GetInt(lastRewardKey);
  for (size_t i = 0; i < rewardSlots.size(); ++i) {
    if (!rewardSlots[i]) continue;
    const int number = int(i) + 1;
    rewardSlots[i]->color = number == availableReward_ ? readyColor
                            : number <= done           ? claimedColor
                                                       : waitingColor;
  }
}

}  // namespace rewards
