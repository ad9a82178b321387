// Builds a drivable car object from a CarSetup: a Rigidbody on the root, the
// collision box on a child "Body" and four wheel children "WheelFL", "WheelFR",
// "WheelRL", "WheelRR". Controllers are added by the caller.
#pragma once

#include <string>

#include "packages/kit_car/car_setup.h"
#include "packages/kit_car/drivetrain_model.h"

namespace engine {
class GameObject;
}

namespace kitcar {

// Creates the car at the origin in the scene being built (or the active
// scene). The scene owns it.
engine::GameObject* BuildCar(const CarSetup& setup, const std::string& name);

// The four wheels of a car built above (or any car with four wheel
// colliders in hierarchy order front left, front right, rear left, rear right);
// missing ones are null.
DrivetrainModel::Wheels FindWheels(engine::GameObject& car);

}  // namespace kitcar
