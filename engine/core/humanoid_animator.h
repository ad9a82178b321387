// A humanoid animator: a figure's bones by their human names, a pose it puts
// them back in at the start of every pass (the figure plays no clips, so its
// built pose is its animation), and inverse kinematics for hands and feet
// (two bones each: upper limb and lower limb) and a look-at for the head.
//
// Its pass runs in LateUpdate, after every Update has moved the vehicle and
// the goals: the bones go back to their built pose, each behaviour on the same
// object that is an AnimatorIKReceiver sets goals and weights in OnAnimatorIK,
// then the head turns toward the look position and each limb reaches for its
// goal. Bones it was not given (fingers, say) are never touched, so whatever
// another behaviour writes into them stays.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {

class Transform;

enum class HumanBodyBones {
  Hips = 0,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  LastBone
};

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// Turns `upper` and `lower` (world rotations, lengths kept) so that `end`
// reaches `target`, bending the middle joint toward `hint`. A target out of
// reach leaves the limb at full stretch pointing at it; one at the root is
// met as near as the limb folds. Returns whether the target was reached.
bool SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const Vector3& target, const Vector3& hint);

class AnimatorIKReceiver {
 public:
  virtual ~AnimatorIKReceiver() = default;
  virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Behaviour {
 public:
  // Names a bone; its local rotation now is the pose the pass starts from.
  void SetBoneTransform(HumanBodyBones bone, Transform* transform);
  Transform* GetBoneTransform(HumanBodyBones bone) const;

  void SetIKPosition(AvatarIKGoal goal, const Vector3& position) { goal_[Index(goal)].position = position; }
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return goal_[Index(goal)].position; }
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { goal_[Index(goal)].rotation = rotation; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return goal_[Index(goal)].rotation; }
  // Weights 0 (the built pose) to 1 (the goal), clamped.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goal_[Index(goal)].positionWeight; }
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goal_[Index(goal)].rotationWeight; }
  // Where a knee or elbow bends, as a direction in the animator's own frame.
  void SetIKHintDirection(AvatarIKGoal goal, const Vector3& direction) { goal_[Index(goal)].hint = direction; }

  void SetLookAtWeight(float weight);
  float lookAtWeight() const { return lookAtWeight_; }
  void SetLookAtPosition(const Vector3& position) { lookAtPosition_ = position; }
  Vector3 lookAtPosition() const { return lookAtPosition_; }

  // The head turns at most this far from its built pose, degrees.
  float maxLookAngle = 70.0f;

  // One pass: built pose, receivers' goals, look-at, limbs.
  void Evaluate();

 protected:
  void LateUpdate() override { Evaluate(); }

 private:
  struct Goal {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vector3 hint;
  };
  static int Index(AvatarIKGoal goal) { return int(goal); }
  static int Index(HumanBodyBones bone) { return int(bone); }
  void SolveLimb(AvatarIKGoal goal, HumanBodyBones upper, HumanBodyBones lower, HumanBodyBones end);

  std::array<Ref<Transform>, int(HumanBodyBones::LastBone)> bones_;
  std::array<Quaternion, int(HumanBodyBones::LastBone)> builtPose_{};
  std::array<Goal, 4> goal_{Goal{{}, {}, 0, 0, {0, 0.3f, 1}}, Goal{{}, {}, 0, 0, {0, 0.3f, 1}},
                             Goal{{}, {}, 0, 0, {-1, -1, -0.5f}}, Goal{{}, {}, 0, 0, {1, -1, -0.5f}}};
  float lookAtWeight_ = 0.0f;
  Vector3 lookAtPosition_;
};

}  // namespace engine
