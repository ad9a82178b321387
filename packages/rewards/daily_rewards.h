// Daily rewards: a list of rewards the player claims one a day, in order, with
// a claim button, a timer line and a slot per reward on its panel.
//
// Timing: the first reward is claimable at once; after a claim the next one
// (the one after the last reward claimed, back to the first after the end of
// the list) becomes claimable `claimIntervalSeconds` later. A player who stays
// away for `streakBreakSeconds` or more starts the list over at reward 1.
// State kept in the stored preferences under the key fields below: the
// counter of claims made ("day"), the number of the last reward claimed and
// the time of that claim (RewardsClock's text).
//
// A claim raises onClaimPrize with the reward number, then pays the day's
// coins from `dayPayouts` into the wallet key: both pay, so a listener that
// pays the record's own amount adds to the day's payout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "packages/rewards/claim_event.h"
#include "packages/rewards/reward.h"

namespace engine {
class Button;
class Graphic;
class Text;
}  // namespace engine

namespace rewards {

class DailyRewards final : public engine::Behaviour {
 public:
  DailyRewards() = default;
  DailyRewards(const DailyRewards&) = default;

  // The rewards in order; reward number n is rewards[n - 1].
  std::vector<Reward> rewards;
  // Seconds from a claim until the next reward can be claimed.
  std::int64_t claimIntervalSeconds = 24 * 3600;
  // Seconds without a claim after which the list starts over at reward 1.
  std::int64_t streakBreakSeconds = 48 * 3600;

  // Coins paid for the stored claim counter 1, 2, ...; a counter beyond the
  // table pays RewardValue as it stands.
  std::vector<int> dayPayouts;
  // The last day payout (before the first one: the value the scene gave it).
  int RewardValue = 0;
  // The stored int the day payout is added to; empty pays nothing.
  std::string walletKey;
  // Labels that show the wallet after a payout.
  std::vector<engine::Ref<engine::Text>> coinTexts;

  // Stored keys of the component's state.
  std::string dayKey = "day";
  std::string lastRewardKey = "LastReward";
  std::string lastRewardTimeKey = "LastRewardTime";

  // The panel: the claim button (claims the claimable reward), the timer
  // line, and one graphic per reward (tinted: claimable, claimed, to come).
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Text> timerText;
  std::vector<engine::Ref<engine::Graphic>> rewardSlots;
  engine::Color readyColor{1.0f, 0.55f, 0.10f, 1.0f};
  engine::Color claimedColor{0.30f, 0.32f, 0.36f, 1.0f};
  engine::Color waitingColor{0.16f, 0.18f, 0.22f, 1.0f};

  // Raised by a claim with the reward number claimed (1 or more).
  ClaimEvent onClaimPrize;

  // The claimable reward number, 0 when none is claimable now (as of the last
  // CalculateRewards).
  int availableReward() const { return availableReward_; }
  // Seconds until the next reward is claimable (0 when one is).
  std::int64_t secondsToNextReward() const;
  // The record of reward number `n`, or null outside the list.
  const Reward* GetReward(int n) const;

  // The claim button: claims the claimable reward.
  void ClaimPrize() { ClaimPrize(availableReward_); }
  // Claims reward number `n`. A number that is not the claimable one now (0
  // when none is) is refused with an error line; the wallet stays as it is.
  void ClaimPrize(int n);
  // Works out which reward is claimable now and refreshes the panel.
  void CalculateRewards();

 protected:
  void Start() override;
  void Update() override;

 private:
  void RefreshPanel();

  int availableReward_ = 0;
  std::int64_t nextRewardAt_ = 0;
  bool warnedBadTime_ = false;
};

}  // namespace rewards
