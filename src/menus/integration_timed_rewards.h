// Logs a picked timed reward. It pays nothing: the timed rewards are shown
// and picked, and the wallet stays as it is.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rewards {
class TimedRewards;
}

namespace game {

class IntegrationTimedRewards final : public engine::Behaviour {
 public:
  IntegrationTimedRewards() = default;
  // A copy listens to its own component once enabled.
  IntegrationTimedRewards(const IntegrationTimedRewards& other)
      : Behaviour(other), timedRewards(other.timedRewards) {}

  // The component whose picks it logs; empty: the one on this object.
  engine::Ref<rewards::TimedRewards> timedRewards;

  // Logs the record at `index`.
  void OnClaimPrizeTimedRewards(int index);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  rewards::TimedRewards* Source();
  engine::Ref<rewards::TimedRewards> subscribed_;
  int listener_ = 0;
};

}  // namespace game
