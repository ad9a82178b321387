// One entry of a reward list: its label and its amount.
#pragma once

#include <string>

namespace rewards {

struct Reward {
  std::string unit;  // the reward's label ("coins")
  int reward = 0;    // its amount
};

}  // namespace rewards
