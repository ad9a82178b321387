// FillImage: a loading screen's filled bar. When it starts it swaps the top
// banners for the rectangle, shows an interstitial 1.5 s in and, 3 s in,
// loads the scene at build index 1 (the main menu); meanwhile the bar fills.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
}

namespace game {

class FillImage final : public engine::Behaviour {
 public:
  static constexpr float kInterstitialDelay = 1.5f;
  static constexpr float kLoadingSeconds = 3.0f;
  static constexpr float kFillPerFrame = 0.009f;
  // The scene a loading screen leads to.
  static constexpr int kTargetBuildIndex = 1;

  FillImage() = default;
  FillImage(const FillImage&) = default;

  engine::Ref<engine::Image> fillimage;

  // Shows an interstitial.
  void ShowInterstital();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Loading();
};

}  // namespace game
