// LoadingAd: a percentage loading slider that runs from 0 to 100 at 0.05 a
// frame, showing the value as "37%", and shows one interstitial on the first
// frame past 40. It loads nothing itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class LoadingAd final : public engine::Behaviour {
 public:
  static constexpr float kStepPerFrame = 0.05f;
  static constexpr float kInterstitialAfter = 40.0f;
  static constexpr float kEnd = 100.0f;

  LoadingAd() = default;
  LoadingAd(const LoadingAd&) = default;

  engine::Ref<engine::Text> percentageText;
  // 0..100, as the scene sets it.
  engine::Ref<engine::Slider> slider;

  // Shows `value` on the slider and, rounded, in the text.
  void UpdateSlider(float value);

  // The running value (tests).
  float runningValue() const { return value_; }
  // True while the sequence runs.
  bool running() const { return runningRoutineCount() > 0; }

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  float value_ = 0.0f;
  bool ad = true;  // the interstitial is still due
};

}  // namespace game
