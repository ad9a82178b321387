// Pays a claimed daily reward's own amount into the coin wallet, on top of
// the day payout the daily rewards component makes itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rewards {
class DailyRewards;
}

namespace game {

class IntegrationDailyRewards final : public engine::Behaviour {
 public:
  IntegrationDailyRewards() = default;
  // A copy listens to its own component once enabled.
  IntegrationDailyRewards(const IntegrationDailyRewards& other)
      : Behaviour(other), dailyRewards(other.dailyRewards) {}

  // The component whose claims it pays; empty: the one on this object.
  engine::Ref<rewards::DailyRewards> dailyRewards;

  // Logs the record of reward number `day` and adds its amount to "UserCoins".
  void OnClaimPrizeDailyRewards(int day);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  rewards::DailyRewards* Source();
  engine::Ref<rewards::DailyRewards> subscribed_;
  int listener_ = 0;
};

}  // namespace game
