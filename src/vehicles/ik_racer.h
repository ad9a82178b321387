// The rider or driver of a vehicle. `IKRacer`, on the figure, keeps it on its
// seat, turns its head toward a look point that slides sideways with the
// steering, and in the animator's IK pass puts its hands on the bars or
// wheel and its feet on the pegs or pedals; after the pass it copies a grip
// pose onto the fingers. `IKBoneViewer` only holds what a scene editor would
// outline of a skeleton.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/humanoid_animator.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"

#include "packages/kit_car/kit_car_controller.h"
#include "packages/second_car/second_car_controller.h"
#include "src/vehicles/motorbike_controller.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class IKRacer : public engine::Behaviour, public engine::AnimatorIKReceiver {
 public:
  engine::Ref<engine::Animator> animator;  // found on creation
  bool enableIK = true;

  // The drive controller on the vehicle's root object, found on creation.
  engine::Ref<kitcar::KitCarController> kitCarController;
  engine::Ref<Motorbike_Controller> motorbikeController;
  engine::Ref<secondcar::SecondCarController> secondCarController;

  engine::Ref<engine::GameObject> rightHandTarget, leftHandTarget;
  engine::Ref<engine::GameObject> leftFootTarget, rightFootTarget;
  engine::Ref<engine::GameObject> driverLookTarget;  // a child of the vehicle
  engine::Vector3 seatPosition;                      // the figure's local position
  // Hands in the grip pose whose finger bones the figure's fingers copy.
  engine::Ref<engine::GameObject> leftHandRef, rightHandRef;

  float initialDriverLookX = 0.0f;
  float steer = 0.0f;

  void OnAnimatorIK(int layerIndex) override;

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
};

class IKBoneViewer : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> rootNode;
  engine::Color gizmoColor = engine::Color::red;
  std::vector<engine::Ref<engine::GameObject>> childBones;
};

// `bone` and every transform below it, in hierarchy order (itself first).
std::vector<engine::Transform*> BonesInHierarchyOrder(engine::Transform* bone);

}  // namespace game
