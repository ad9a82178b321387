// Filling the native-ad panel.
#include "src/ads/primary_native_ad.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "packages/ads_primary/native_ad.h"
#include "src/ads/ads_manager.h"

namespace game {
namespace {

// The ad's picture as a texture (the ad's rows run from the top, a
// texture's from the bottom).
std::shared_ptr<engine::Texture2D> ToTexture(const primary_ads::AdImage& image) {
  auto texture = std::make_shared<engine::Texture2D>(image.width, image.height);
  std::vector<engine::Color32> pixels(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Four bytes per pixel, rows from the top: in an image 4 wide, x = 1, y = 2 starts at byte
      // (2 * 4 + 1) * 4 = 36. The cast makes the product size_t, so large images do not overflow
      // int.
      const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      // Flips the rows: in an image 4 wide and 3 high, x = 1, y = 0 goes to index (3 - 1 - 0) * 4
      // + 1 = 9, in the last row.
      pixels[static_cast<size_t>(image.height - 1 - y) * image.width + x] =
          engine::Color32(p[0], p[1], p[2], p[3]);
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

}  // namespace

engine::Ref<PrimaryNativeAD> PrimaryNativeAD::instance;

PrimaryNativeAD* PrimaryNativeAD::Instance() { return instance.get(); }

void PrimaryNativeAD::Awake() {
  // With several panels, the last one to wake is the one published.
  instance = this;
  if (widgets_.adNativePanel) widgets_.adNativePanel->SetActive(false);
  // Looks at the static reference because AdsManager::Instance() would create a manager when there
  // is none.
  if (AdsManager::instance) {
    if (auto waiting = AdsManager::instance->TakeWaitingNativeAd()) {
      nativeAd = std::move(waiting);
      // Takes the same path as an ad handed over later: the next Update fills the panel.
      nativeLoaded = true;
    }
  }
}

void PrimaryNativeAD::Update() {
  if (nativeLoaded) {
    // Lowered before filling, so each hand-over is handled once, even when Fill finds no ad and
    // returns.
    nativeLoaded = false;
    Fill();
  }
}

void PrimaryNativeAD::OnDestroy() {
  // Another panel may have woken since and published itself; its reference must stay.
  if (instance.get() == this) instance = nullptr;
}

void PrimaryNativeAD::Fill() {
  if (!nativeAd) return;
  Widgets& w = widgets_;
  if (w.adIcon) w.adIcon->texture = ToTexture(*nativeAd->Icon());
  if (w.adChoices) w.adChoices->texture = ToTexture(*nativeAd->AdChoicesLogo());
  if (w.adHeadline) w.adHeadline->text = nativeAd->Headline();
  if (w.adAdvertiser) w.adAdvertiser->text = nativeAd->Advertiser();
  if (w.adCallToAction) w.adCallToAction->text = nativeAd->CallToAction();

  // A widget the scene left empty is registered as a null object, so all five calls below are made
  // either way.
  auto objectOf = [](const engine::Component* c) { return c ? c->gameObject() : nullptr; };
  nativeAd->RegisterIconView(objectOf(w.adIcon.get()));
  nativeAd->RegisterAdChoicesView(objectOf(w.adChoices.get()));
  nativeAd->RegisterHeadlineView(objectOf(w.adHeadline.get()));
  nativeAd->RegisterCallToActionView(objectOf(w.adCallToAction.get()));
  nativeAd->RegisterAdvertiserView(objectOf(w.adAdvertiser.get()));

  // Shown last, so the panel does not appear with its contents half set.
  if (w.adNativePanel) w.adNativePanel->SetActive(true);
}

}  // namespace game
