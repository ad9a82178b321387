// PrimaryNativeAD: fills the interface's native-ad panel (icon, ad-choices
// logo, headline, call to action, advertiser) once the ads manager has handed
// it a native ad, and keeps the panel hidden until then. Put it on an object
// that stays active (not on the panel it hides).
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

namespace primary_ads {
class NativeAd;
}  // namespace primary_ads

namespace game {

class PrimaryNativeAD : public engine::Behaviour {
 public:
  // The panel in the current scene, or null.
  static PrimaryNativeAD* Instance();
  static engine::Ref<PrimaryNativeAD> instance;

  // Set by the ads manager when a native ad has loaded.
  std::shared_ptr<primary_ads::NativeAd> nativeAd;
  // Raised by the ads manager with nativeAd; cleared once the panel is filled.
  bool nativeLoaded = false;

  // The panel and its five widgets (scene data, set before the component
  // wakes). Widgets the scene left empty are skipped.
  struct Widgets {
    engine::Ref<engine::GameObject> adNativePanel;
    engine::Ref<engine::RawImage> adIcon;
    engine::Ref<engine::RawImage> adChoices;
    engine::Ref<engine::Text> adHeadline;
    engine::Ref<engine::Text> adCallToAction;
    engine::Ref<engine::Text> adAdvertiser;
  };
  void SetWidgets(const Widgets& widgets) { widgets_ = widgets; }
  const Widgets& widgets() const { return widgets_; }

 protected:
  // Publishes the panel, hides it, and takes a native ad that arrived before
  // any panel existed.
  void Awake() override;
  // Fills the panel when a native ad has been handed over.
  void Update() override;
  void OnDestroy() override;

 private:
  void Fill();

  Widgets widgets_;
};

}  // namespace game
