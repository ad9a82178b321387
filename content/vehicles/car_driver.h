// The driver in a car: a dark cabin behind the tinted glass (floor, seats,
// dashboard, roof lining), a steering wheel that turns with the steering,
// and the rider figure seated on the left, hands on the wheel, feet on the
// pedals, head turning with the steering.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

namespace kitcar {
class KitCarController;
}
namespace secondcar {
class SecondCarController;
}

namespace content {

// Where the cabin is, in the car's own frame (metres).
struct CabinPlace {
  float floorY = 0;          // the cabin's floor
  float beltY = 0;           // the bottom of the side windows
  float roofY = 0;           // the roof
  float innerHalfWidth = 0;  // from the middle to the inner side walls
  float backZ = 0, frontZ = 0;          // the glass house's foot, tail and nose
  float roofBackZ = 0, roofFrontZ = 0;  // the flat roof
  float driverX = 0;         // the driver's seat, left of the middle
  // The body is open underneath: below `closeAboveY`, across `noseZ` and
  // `tailZ`, the cabin closes it so nothing inside shows under the bumpers.
  float underY = 0, closeAboveY = 0, noseZ = 0, tailZ = 0;
};

// Turns its object about its own z axis (the steering column) by the steering
// input of the car controller on the vehicle's root: full lock is
// `maxAngle` degrees, to the right for a right turn.
class SteeringWheel final : public engine::Behaviour {
 public:
  float maxAngle = 75.0f;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<kitcar::KitCarController> kitCar_;
  engine::Ref<secondcar::SecondCarController> secondCar_;
};

// On a driver figure: while no camera drew any part of it in the last
// rendered frame (a car far behind, or a race run without a window), its
// animator and IKRacer rest and the figure keeps its last pose, which rides
// with the car; the first frame it is drawn again they resume. A field of
// drivers then costs only what the player sees.
class DriverCulling final : public engine::Behaviour {
 public:
  bool cullWhenUnseen = true;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<engine::Ref<engine::Renderer>> renderers_;
  int unseenFrames_ = 0;
};

// Builds the cabin, the wheel and the driver into `car` and returns where the
// driver's eyes are: the first-person view's place, just ahead of the
// driver's own face so the head never fills it. Looking down by
// kCockpitPitch degrees from there, the view holds the wheel's rim.
inline constexpr float kCockpitPitch = 9.0f;
engine::Vector3 AddCarDriver(engine::GameObject* car, const CabinPlace& cabin);

}  // namespace content
