// AdOverlayScreen: draws the ad stage with the engine's interface. The
// full-screen house ad is a panel over the game with its headline, text, call
// to action and advertiser, a countdown and a close or skip button; banners
// are drawn at their places. The button answers the mouse or a touch, Return
// or the pad's A once it is selected, and Escape or the pad's B (it is the
// screen's back button); it only works once the countdown allows a close or a
// skip. While the screen exists, overlays wait for the player's close.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace house_ads {

class AdStage;

class AdOverlayScreen final : public engine::Behaviour {
 public:
  // Creates the screen on a canvas of its own over every other one (sorting
  // order kSortingOrder), kept across scene loads, drawing `stage`. Main
  // thread, with a running engine; the UI system draws and feeds it.
  static AdOverlayScreen* Install(std::shared_ptr<AdStage> stage);

  static constexpr int kSortingOrder = 1000;

  // The stage drawn (set by Install).
  std::shared_ptr<AdStage> stage;

  // The parts, for tests and scenario probes (empty before the screen woke).
  engine::GameObject* overlayPanel() const;
  engine::Text* headline() const;
  engine::Text* countdown() const;
  engine::Button* closeButton() const;
  // One object per banner on the stage, in the stage's order.
  std::vector<engine::GameObject*> bannerViews() const;

 protected:
  // Builds the panel; the stage's overlays stop closing by themselves.
  void Awake() override;
  // Follows the stage: the overlay's texts and button, the banners.
  void Update() override;
  // Overlays close by themselves again.
  void OnDestroy() override;

 private:
  void Build();
  void SyncOverlay();
  void SyncBanners();
  void OnClose();

  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::Image> card_;
  engine::Ref<engine::Text> tag_, headline_, body_, callToAction_, advertiser_, countdown_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Text> closeLabel_;
  std::vector<engine::Ref<engine::GameObject>> banners_;
  int shownOverlayId_ = 0;
};

}  // namespace house_ads
