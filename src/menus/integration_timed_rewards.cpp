// The timed rewards' hook: a log line per pick.
#include "src/menus/integration_timed_rewards.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/rewards/timed_rewards.h"

namespace game {

// Writes a log line for a picked timed reward: enabling subscribes to the source's claim event, a
// pick looks its record up by index, and disabling unsubscribes. Source() fills an empty
// timedRewards from this object and keeps it.
rewards::TimedRewards* IntegrationTimedRewards::Source() {
  if (!timedRewards) timedRewards = GetComponent<rewards::TimedRewards>();
  return timedRewards.get();
}

void IntegrationTimedRewards::OnEnable() {
  rewards::TimedRewards* source = Source();
  if (!source) {
    engine::Log::Error("IntegrationTimedRewards on " + name() +
                       " has no timed rewards to listen to");
    return;
  }
  listener_ =
      source->onClaimPrize.AddListener(this, &IntegrationTimedRewards::OnClaimPrizeTimedRewards);
  subscribed_ = source;
}

void IntegrationTimedRewards::OnDisable() {
  // The listener id belongs to the component that issued it, so removal goes there even if
  // timedRewards now points to another.
  if (rewards::TimedRewards* source = subscribed_.get())
    source->onClaimPrize.RemoveListener(listener_);
  subscribed_ = nullptr;
  listener_ = 0;
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
  rewards::TimedRewards* source = Source();
  const rewards::Reward* record = source ? source->GetReward(index) : nullptr;
  // Covers both a missing component and an index without a record.
  if (!record) {
    engine::Log::Error("There is no timed reward " + std::to_string(index));
    return;
  }
  engine::Log::Info(record->unit + " " + std::to_string(record->reward));
}

}  // namespace game
