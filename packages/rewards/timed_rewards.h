// Timed rewards: every `waitSeconds` the player may pick one reward of a list
// (one claim button per reward). The time the wait started is kept in the
// stored preferences under `timeKey` (RewardsClock's text); with none stored
// the first pick is open at once.
//
// A pick raises onClaimPrize with the reward's index in the list; paying it
// is the listener's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "packages/rewards/claim_event.h"
#include "packages/rewards/reward.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace rewards {

class TimedRewards final : public engine::Behaviour {
 public:
  TimedRewards() = default;
  TimedRewards(const TimedRewards&) = default;

  // The rewards on offer; a pick names one by its index.
  std::vector<Reward> rewards;
  // Seconds between two picks.
  std::int64_t waitSeconds = 4 * 3600;
  // Stored key of the time the current wait started.
  std::string timeKey = "TimedRewardsTime";

  // The panel: claim button i picks reward i; the timer line.
  std::vector<engine::Ref<engine::Button>> claimButtons;
  engine::Ref<engine::Text> timerText;

  // Raised by a pick with the reward's index.
  ClaimEvent onClaimPrize;

  // True when a pick is open now.
  bool ready() const { return secondsToReady() == 0; }
  // Seconds until the next pick opens (0 when open).
  std::int64_t secondsToReady() const;
  // The record at `index`, or null outside the list.
  const Reward* GetReward(int index) const;

  // Picks reward `index`. Refused with an error line while the wait runs or
  // for an index outside the list.
  void ClaimPrize(int index);

 protected:
  void Start() override { RefreshPanel(); }
  void Update() override { RefreshPanel(); }

 private:
  void RefreshPanel();
  mutable bool warnedBadTime_ = false;
};

}  // namespace rewards
