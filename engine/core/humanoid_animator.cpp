/*
 * Bends the arms and legs and turns the head of a bone hierarchy toward goals, by inverse
 * kinematics. SetBoneTransform must first supply the bones, and keeps each one's local rotation at
 * that moment as the starting pose. Evaluate restores that pose, lets the receivers on the object
 * set goals and weights, turns the head and then solves the four limbs. SolveLimb blends each goal
 * by its weight and passes three joints to SolveTwoBoneIK, which works on the transforms alone.
 */
#include "engine/core/humanoid_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Any unit vector at right angles to `v`.
Vector3 AnyPerpendicular(const Vector3& v) {
  // The cross product of near-parallel vectors almost vanishes, so a mostly vertical `v` is
  // crossed with right instead of up.
  const Vector3 other = std::abs(v.y) < 0.9f ? Vector3::up : Vector3::right;
  return Vector3::Cross(v, other).normalized();
}

}  // namespace

// False means either that a bone has no length and nothing moved, or that the target is out of
// range and the limb was posed as near as it can get. With lengths 3 and 2, targets from 1 to 5
// away are reachable; one at 7 still stretches the limb toward it.
bool SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const Vector3& target, const Vector3& hint) {
  const Vector3 a = upper.position();
  const Vector3 b = lower.position();
  const Vector3 c = end.position();
  const float upperLength = (b - a).magnitude();
  const float lowerLength = (c - b).magnitude();
  if (upperLength < 1e-6f || lowerLength < 1e-6f) return false;

  Vector3 toTarget = target - a;
  float distance = toTarget.magnitude();
  // The root itself gives no direction: keep the limb's own.
  const Vector3 direction = distance > 1e-6f ? toTarget / distance : (c - a).normalized();
  const float longest = upperLength + lowerLength;
  const float shortest = std::abs(upperLength - lowerLength);
  const bool reachable = distance <= longest && distance >= shortest;
  // A hair inside full stretch, so that the bend keeps its side.
  distance = Mathf::Clamp(distance, shortest + 1e-4f, longest * 0.99999f);

  // The plane of the bend: the hint's side of the root-to-target line, or the
  // joint's present side when the hint lies on that line.
  Vector3 bend = (hint - a) - direction * Vector3::Dot(hint - a, direction);
  if (bend.magnitude() < 1e-5f) bend = (b - a) - direction * Vector3::Dot(b - a, direction);
  bend = bend.magnitude() < 1e-5f ? AnyPerpendicular(direction) : bend.normalized();

  // The joint by the law of cosines.
  const float cosRoot = Mathf::Clamp(
      (upperLength * upperLength + distance * distance - lowerLength * lowerLength) / (2.0f * upperLength * distance),
      -1.0f, 1.0f);
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
  // With lengths 3 and 4 and a distance of 5, the cosine is (9 + 25 - 16) / 30 = 0.6 and the sine
  // 0.8, so the joint lies 1.8 along the line and 2.4 to its side.
  const Vector3 joint = a + direction * (upperLength * cosRoot) + bend * (upperLength * sinRoot);

  upper.SetRotation(Quaternion::FromToRotation(b - a, joint - a) * upper.rotation());
  // Turning the upper bone has carried the lower joint and the end along, so both positions are
  // read again rather than taken from `b` and `c`.
  const Vector3 newJoint = lower.position();
  const Vector3 reach = a + direction * distance;
  lower.SetRotation(Quaternion::FromToRotation(end.position() - newJoint, reach - newJoint) * lower.rotation());
  return reachable;
}

void Animator::SetBoneTransform(HumanBodyBones bone, Transform* transform) {
  bones_[Index(bone)] = transform;
  builtPose_[Index(bone)] = transform ? transform->localRotation() : Quaternion::identity;
}

// LastBone is the count, not a bone, and has no slot to read.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  return bone == HumanBodyBones::LastBone ? nullptr : bones_[Index(bone)].get();
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goal_[Index(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goal_[Index(goal)].rotationWeight = Mathf::Clamp01(weight);
}

void Animator::SetLookAtWeight(float weight) { lookAtWeight_ = Mathf::Clamp01(weight); }

void Animator::SolveLimb(AvatarIKGoal goal, HumanBodyBones upper, HumanBodyBones lower, HumanBodyBones end) {
  Transform* u = bones_[Index(upper)].get();
  Transform* l = bones_[Index(lower)].get();
  Transform* e = bones_[Index(end)].get();
  const Goal& g = goal_[Index(goal)];
  if (!u || !l || !e) return;
  if (g.positionWeight > 0.0f) {
    const Vector3 target = Vector3::Lerp(e->position(), g.position, g.positionWeight);
    const Vector3 hint = l->position() + transform()->TransformDirection(g.hint.normalized());
    SolveTwoBoneIK(*u, *l, *e, target, hint);
  }
  // After the position solve, which swings the end bone along with the lower one and would spoil a
  // rotation set earlier.
  if (g.rotationWeight > 0.0f) e->SetRotation(Quaternion::Slerp(e->rotation(), g.rotation, g.rotationWeight));
}

void Animator::Evaluate() {
  // Without this reset, each call would add its turns to those of the last one.
  for (int i = 0; i < int(HumanBodyBones::LastBone); ++i)
    if (Transform* bone = bones_[i].get()) bone->SetLocalRotation(builtPose_[i]);

  for (Behaviour* behaviour : GetComponents<Behaviour>())
    if (auto* receiver = dynamic_cast<AnimatorIKReceiver*>(behaviour); receiver && behaviour->isActiveAndEnabled())
      receiver->OnAnimatorIK(0);

  if (Transform* head = GetBoneTransform(HumanBodyBones::Head); head && lookAtWeight_ > 0.0f) {
    const Vector3 toTarget = lookAtPosition_ - head->position();
    if (toTarget.magnitude() > 1e-5f) {
      const Quaternion turn = Quaternion::FromToRotation(head->forward(), toTarget);
      const float angle = Quaternion::Angle(Quaternion::identity, turn);
      // The fraction of the turn that stays within the limit. For a turn of 120 and a limit of 80
      // it is 2/3, and a weight of 0.5 then gives a third of the turn, 40.
      const float share = angle > maxLookAngle ? maxLookAngle / angle : 1.0f;
      head->SetRotation(Quaternion::Slerp(Quaternion::identity, turn, share * lookAtWeight_) * head->rotation());
    }
  }

  using B = HumanBodyBones;
  SolveLimb(AvatarIKGoal::LeftFoot, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot);
  SolveLimb(AvatarIKGoal::RightFoot, B::RightUpperLeg, B::RightLowerLeg, B::RightFoot);
  SolveLimb(AvatarIKGoal::LeftHand, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand);
  SolveLimb(AvatarIKGoal::RightHand, B::RightUpperArm, B::RightLowerArm, B::RightHand);
}

}  // namespace engine
