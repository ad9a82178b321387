// Car assembly from a setup.
#include "packages/kit_car/car_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace kitcar {

// Assembles the object tree from the root down: the root with its Rigidbody, then the collision
// box and four wheels as children. A local DrivetrainModel writes the setup's values to the body
// and wheels and is then discarded, so a controller has to hold a model of its own.
engine::GameObject* BuildCar(const CarSetup& setup, const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  auto* rb = root->AddComponent<engine::Rigidbody>();
  engine::GameObject* body = engine::GameObject::Create("Body");
  body->transform()->SetParent(root->transform(), false);
  body->transform()->SetLocalPosition(setup.bodyCenter);
  body->AddComponent<engine::BoxCollider>()->SetSize(setup.bodySize);
  // Half extents put the origin midway between the axles: track 1.6 and wheelBase 2.6 place the
  // front left wheel at x = -0.8, z = 1.3.
  const float x = setup.track * 0.5f, z = setup.wheelBase * 0.5f;
  const engine::Vector3 spots[] = {{-x, setup.wheelHeight, z}, {x, setup.wheelHeight, z},
                                   {-x, setup.wheelHeight, -z}, {x, setup.wheelHeight, -z}};
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  DrivetrainModel::Wheels wheels{};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* w = engine::GameObject::Create(names[i]);
    w->transform()->SetParent(root->transform(), false);
    w->transform()->SetLocalPosition(spots[i]);
    wheels[size_t(i)] = w->AddComponent<engine::WheelCollider>();
  }
  DrivetrainModel model;
  model.setup = setup;
  model.Configure(*rb, wheels);
  return root;
}

DrivetrainModel::Wheels FindWheels(engine::GameObject& car) {
  DrivetrainModel::Wheels wheels{};
  const auto found = car.GetComponentsInChildren<engine::WheelCollider>(true);
  // Slots fill in the order found; colliders past the fourth are ignored.
  for (size_t i = 0; i < 4 && i < found.size(); ++i) wheels[i] = found[i];
  return wheels;
}

}  // namespace kitcar
