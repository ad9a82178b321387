// The percentage loading slider and its one interstitial.
#include "src/menus/loading_ad.h"

#include <cmath>
#include <string>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/menus/menu_ads.h"

namespace game {

// Resets the slider, the value and the ad flag, then starts Run, which feeds the value to
// UpdateSlider frame by frame.
void LoadingAd::Start() {
  if (slider) slider->SetValue(0.0f);
  value_ = 0.0f;
  ad = true;
  StartRoutine(Run(), "Run");
}

void LoadingAd::UpdateSlider(float value) {
  if (slider) slider->SetValue(value);
  const float shown = slider ? slider->value() : value;
  if (percentageText) percentageText->text = std::to_string(int(std::lround(shown))) + "%";
}

engine::Routine LoadingAd::Run() {
  // About 2000 steps of 0.05, so roughly 33 s at 60 frames a second.
  while (value_ <= kEnd) {
    UpdateSlider(value_);
    value_ += kStepPerFrame;
    // Clearing the flag keeps later frames, all past 40 too, from asking again.
    if (value_ > kInterstitialAfter && ad) {
      MenuAds::ShowInterstitial();
      ad = false;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace game
