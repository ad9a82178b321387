/*
 * Keeps a seated figure following its vehicle's steering and holding its controls. Awake looks up
 * the animator and whichever controllers the root carries; Update copies their steering into steer
 * and slides the look target, whose position OnAnimatorIK then hands to the animator. LateUpdate
 * writes the finger rotations, and has to come after the animator has posed the bones, or the
 * animation would overwrite them.
 */
#include "src/vehicles/ik_racer.h"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Transform;

std::vector<Transform*> BonesInHierarchyOrder(Transform* bone) {
  std::vector<Transform*> bones;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    bones.push_back(t);
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  if (bone) walk(bone);
  return bones;
}

void IKRacer::Awake() {
  animator = GetComponent<engine::Animator>();
  const engine::GameObject* vehicle = transform()->root()->gameObject();
  kitCarController = vehicle->GetComponent<kitcar::KitCarController>();
  motorbikeController = vehicle->GetComponent<Motorbike_Controller>();
  secondCarController = vehicle->GetComponent<secondcar::SecondCarController>();
  // The resting x of the look point. Update adds the steering to it, so zero steering brings the
  // point back here.
  if (driverLookTarget) initialDriverLookX = driverLookTarget->transform()->localPosition().x;
}

void IKRacer::Update() {
  transform()->SetLocalPosition(seatPosition);
  // If the root carries several controllers, the last one tested wins; with none, steer keeps its
  // value.
  if (kitCarController) steer = kitCarController->steerInput;
  if (motorbikeController) steer = motorbikeController->steerInput;
  if (secondCarController) steer = secondCarController->steerInput;
  if (driverLookTarget) {
    Transform* look = driverLookTarget->transform();
    const engine::Vector3 at = look->localPosition();
    const engine::Vector3 goal(steer + initialDriverLookX, at.y, at.z);
    // Each frame covers a share of the remaining distance: 3 * 0.02 = 6% at 0.02 s. The cap makes
    // a frame longer than a third of a second land on the goal.
    look->SetLocalPosition(engine::Vector3::Lerp(at, goal, std::min(1.0f, 3.0f * engine::Time::deltaTime())));
  }
}

void IKRacer::LateUpdate() {
  if (!animator || !leftHandRef || !rightHandRef) return;
  // The grip pose goes onto the fingers: every bone below each hand takes the
  // local rotation of the bone in the same place below its reference hand.
  // A reference with fewer bones than the hand leaves the rest as they are.
  auto copy = [](Transform* hand, engine::GameObject* reference) {
    const std::vector<Transform*> to = BonesInHierarchyOrder(hand);
    const std::vector<Transform*> from = BonesInHierarchyOrder(reference->transform());
    const std::size_t count = std::min(to.size(), from.size());
    // Starts at 1 because entry 0 is the hand itself, which keeps its own rotation. Bones pair up
    // by index, so both skeletons need the same child order.
    for (std::size_t i = 1; i < count; ++i) to[i]->SetLocalRotation(from[i]->localRotation());
  };
  if (Transform* left = animator->GetBoneTransform(HumanBodyBones::LeftHand)) copy(left, leftHandRef.get());
  if (Transform* right = animator->GetBoneTransform(HumanBodyBones::RightHand)) copy(right, rightHandRef.get());
}

void IKRacer::OnAnimatorIK(int) {
  if (!animator) return;
  engine::Animator& a = *animator;
  if (!enableIK) {
    // Switched off, the whole figure goes back to its own pose: every goal and
    // the look let go, not the right hand alone.
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand,
                              AvatarIKGoal::RightHand}) {
      a.SetIKPositionWeight(goal, 0.0f);
      a.SetIKRotationWeight(goal, 0.0f);
    }
    a.SetLookAtWeight(0.0f);
    return;
  }
  if (driverLookTarget) {
    a.SetLookAtWeight(1.0f);
    a.SetLookAtPosition(driverLookTarget->transform()->position());
  }
  auto pin = [&](AvatarIKGoal goal, engine::GameObject* target) {
    a.SetIKPositionWeight(goal, 1.0f);
    a.SetIKRotationWeight(goal, 1.0f);
    a.SetIKPosition(goal, target->transform()->position());
    a.SetIKRotation(goal, target->transform()->rotation());
  };
  // Hands are pinned as a pair, and so are the feet: with one target absent, neither of the two is
  // pinned.
  if (rightHandTarget && leftHandTarget) {
    pin(AvatarIKGoal::RightHand, rightHandTarget.get());
    pin(AvatarIKGoal::LeftHand, leftHandTarget.get());
  }
  if (leftFootTarget && rightFootTarget) {
    pin(AvatarIKGoal::LeftFoot, leftFootTarget.get());
    pin(AvatarIKGoal::RightFoot, rightFootTarget.get());
  }
}

}  // namespace game
