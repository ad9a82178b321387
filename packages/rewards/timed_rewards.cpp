// Timed rewards: the wait between picks, the pick and the panel's refresh.
#include "packages/rewards/timed_rewards.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "packages/rewards/rewards_clock.h"

namespace rewards {

using engine::Prefs;

// Lets one reward be picked per wait. The remaining wait is worked out from the stored start time
// and the clock at each call, not counted down, so it also runs while the component is off. Claims
// and the panel both go by that result.
const Reward* TimedRewards::GetReward(int index) const {
  if (index < 0 || index >= int(rewards.size())) return nullptr;
  return &rewards[size_t(index)];
}

std::int64_t TimedRewards::secondsToReady() const {
  if (!Prefs::HasKey(timeKey)) return 0;
  const std::string stored = Prefs::GetString(timeKey);
  const auto started = RewardsClock::Parse(stored);
  if (!started) {
    // An unreadable time keeps nobody waiting.
    if (!warnedBadTime_) {
      engine::Log::Warning("The time of the last timed reward (\"" + stored +
                           "\") cannot be read; a reward can be picked now");
      // The panel refresh asks on every update; without this flag the warning would repeat each
      // time.
      warnedBadTime_ = true;
    }
    return 0;
  }
  // A start ahead of the clock (the clock was put back) waits from the start.
  const std::int64_t left = *started + waitSeconds - RewardsClock::Now();
  // A 14400 s wait started 4000 s ago leaves 10400; an overdue one is raised to exactly 0, which
  // ready() tests for.
  return left > 0 ? left : 0;
}

void TimedRewards::ClaimPrize(int index) {
  if (!GetReward(index)) {
    engine::Log::Error("There is no timed reward " + std::to_string(index));
    return;
  }
  if (!ready()) {
    engine::Log::Error("The timed reward is not ready yet: " +
                       RewardsClock::Countdown(secondsToReady()) + " to wait");
    return;
  }
  // Stored before the listeners run, so with a positive wait a listener that claims again is
  // refused.
  Prefs::SetString(timeKey, RewardsClock::Format(RewardsClock::Now()));
  onClaimPrize.Invoke(index);
  RefreshPanel();
}

void TimedRewards::RefreshPanel() {
  const std::int64_t left = secondsToReady();
  for (size_t i = 0; i < claimButtons.size(); ++i)
    if (claimButtons[i]) claimButtons[i]->interactable = left == 0 && GetReward(int(i));
  if (timerText)
    timerText->text = left == 0 ? "Pick one now!" : "Next pick in " + RewardsClock::Countdown(left);
}

}  // namespace rewards
