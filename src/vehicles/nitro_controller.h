// NitroController: the race scene's one keeper of the player's boost on a
// car of the second package. Every frame it keeps the car's boost flags
// raised (and its turbo spooled) while the boost amount is above 5, so the
// player's boost control pushes the car. The first time the amount runs down
// to 5 or less it is refilled to 100 and the boost blur is switched off; that
// happens once per race scene, after which only pickups refill it.
// Kit cars and the motorbike keep their own nitro and are not touched.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace secondcar {
class SecondCarController;
}

namespace game {

class NitroController : public engine::Behaviour {
 public:
  NitroController() = default;
  NitroController(const NitroController&) = default;

  // The scene's controller, set at start; empty once it is destroyed.
  static engine::Ref<NitroController> instance;
  // Switches the boost blur off when the boost first runs out; the blur's
  // owner installs it while it lives (empty: no blur to switch off).
  static inline std::function<void()> boostBlurOff;

  // A text the scene may show the stored pickup count in; not written here.
  engine::Ref<engine::Text> TotalNitro;
  // The end-of-boost step has not run yet in this scene.
  bool endNitronow = true;

  // With more than 5 boost left on the player's second-package car: raise
  // both boost flags and spool the turbo. Otherwise nothing.
  void AddNitro();
  // Refill the player's boost to 100 and lower both boost flags.
  void EndNitro();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static secondcar::SecondCarController* PlayerCar();
};

}  // namespace game
