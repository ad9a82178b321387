// The advertising enumerations shared by the ads manager and the ad placements:
// banner screen positions and what a rewarded video pays.
#pragma once

namespace game {

// Where a banner sits on the screen.
enum class BannerPos {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

// What a rewarded video pays when watched to the end; the value is the int the
// rewarded-video buttons pass to the ads manager.
enum class RewardedVideoReward {
  Coins = 0,      // 200 coins into the wallet
  SkipLevel = 1,  // the current level counts as done and the player goes home
};

}  // namespace game
