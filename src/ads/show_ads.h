// ShowAds: a loading screen's ads. It swaps the top banner for the rectangle at
// once, asks for an interstitial 1.5 s later, drops the rectangle at 2.5 s,
// and fills its loading bar a little every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace game {

class ShowAds : public engine::Behaviour {
 public:
  // The loading bar: a filled image whose fill grows by 0.009 a frame up to
  // 1 (set in the scene; may be left empty).
  engine::Ref<engine::Image> fillimage;

  // Shows an interstitial (the timed call at 1.5 s; also for buttons).
  void ShowInterstitalAd();
  // Hides the rectangle banner (the timed call at 2.5 s; also for buttons).
  void HideRectangle();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
