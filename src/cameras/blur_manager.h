// BlurManager: couples the race's boost button (and the F key) to the
// radial blur on the player camera and to the boost flags of the player's
// car: a boost starts only with nitro to spend, and its end clears them all.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class BlurManager : public engine::Behaviour {
 public:
  BlurManager() = default;
  BlurManager(const BlurManager&) = default;

  // The scene's blur manager; empty when the scene has none.
  static engine::Ref<BlurManager> instance;

  // The camera object carrying the radial blur.
  engine::Ref<engine::GameObject> camera;
  // The on-screen boost button: an object carrying the second car package's
  // touch button. Left empty, the object named "BoostButton" is used, if any.
  engine::Ref<engine::GameObject> raceBtn;

  // Starts the boost with the blur, when the player's second car has more
  // than 5 nitro and boosting has not been ended for good. For the boost
  // button's press; the F key calls it too.
  void ActiveBlur();
  // Ends the boost and the blur. For the boost button's release, the F key's
  // release and the nitro controller when the nitro runs out.
  void DeActiveBlur();

  // Whether a boost may still start (cleared for good the first time the
  // nitro is seen below 5).
  bool boostAllowed() const { return endNitronow; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetBlur(bool on);
  void SetButtonPressed(bool on);

  bool endNitronow = true;
  // The kit car's nitro permission before a boost raised it, so that its
  // end gives back what the car had (the player's own nitro key keeps
  // working after a boost, or a press that started none).
  bool raisedNitroEnabled_ = false;
  bool nitroEnabledBefore_ = true;
};

}  // namespace game
