// A loading bar that leads to the main menu.
#include "src/menus/fill_image.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "src/menus/menu_ads.h"

namespace game {

// Runs a loading screen on a fixed timer: the routine drives the ads and the scene change while
// Update moves the bar independently, so the bar measures no real progress.
void FillImage::Start() { StartRoutine(Loading(), "Loading"); }

void FillImage::Update() {
  // The step is per frame, not per second: an empty bar needs 112 frames, about 1.9 s at 60 fps.
  if (fillimage) fillimage->fillAmount = std::min(1.0f, fillimage->fillAmount + kFillPerFrame);
}

void FillImage::ShowInterstital() { MenuAds::ShowInterstitial(); }

engine::Routine FillImage::Loading() {
  MenuAds::HideAdaptiveBannerTop();
  MenuAds::ShowBannerRectangle();
  Invoke("ShowInterstital", &FillImage::ShowInterstital, kInterstitialDelay);
  co_await engine::WaitForSeconds(kLoadingSeconds);
  MenuAds::HidePrimaryBannerRectangle();
  engine::SceneManager::LoadScene(kTargetBuildIndex);
}

}  // namespace game
