// Transform: an object's place in the hierarchy and its local and world pose.
// World values are derived from the parent chain on every read (hierarchies are
// shallow), so they are never stale.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/matrix4x4.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  // Local pose, relative to the parent (or the world for a root).
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p, Touch(); }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q, Touch(); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) { localScale_ = s, Touch(); }
  // Degrees, each in [0, 360).
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  // World pose.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  // The product of the scales up the chain (exact without rotated non-uniform scale).
  Vector3 lossyScale() const;

  // Unit axes of this transform in world space.
  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  // Turns the transform so that its forward points along `direction`.
  void SetForward(const Vector3& direction);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, else the
  // local pose. Refused (with a log line) when it would make a cycle.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return int(children_.size()); }
  // The i-th child, or null when out of range.
  Transform* GetChild(int index) const;
  // A child by name, or a path "Child/Grandchild"; includes inactive children.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform* other) const;  // true for itself
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Space conversions.
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;         // rotation only
  Vector3 InverseTransformDirection(const Vector3& world) const;
  Vector3 TransformVector(const Vector3& local) const;            // rotation and scale
  Vector3 InverseTransformVector(const Vector3& world) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  // Change stamps: every edit of a local pose or of the parent takes the next
  // number of one running count. The world pose can only have changed since
  // `stamp` if this transform or one above it was stamped later.
  static std::uint64_t lastStamp() { return stampCount_; }
  bool ChangedSince(std::uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->stamp_ > stamp) return true;
    return false;
  }

  // Drawing between physics steps. Physics moves a body's transform once per
  // step; with a previous step pose kept here (SetPreviousStepPose, called
  // right after the new pose was written) the transform and everything below
  // it are drawn at the blend of the two poses by the fraction of the step
  // elapsed at this frame (Time::fixedStepFraction), so that what moves looks
  // smooth at any frame rate. Only drawing sees the blend: the pose read and
  // written by game code, physics and triggers stays the latest step's. Once
  // game code moves the transform (or one above it), it is drawn where it was
  // put until the next step.
  void SetPreviousStepPose(const Vector3& worldPosition, const Quaternion& worldRotation);
  void ClearStepPoses();
  bool keepsStepPoses() const { return stepPoses_ != nullptr; }
  // The world pose and matrix as drawn; the world pose itself unless this
  // transform or one above it keeps step poses.
  Vector3 drawnPosition() const;
  Quaternion drawnRotation() const;
  Matrix4x4 drawnLocalToWorldMatrix() const;

  // Movement helpers.
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
    LookAt(target.position(), worldUp);
  }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Cloning;
  Vector3 localPosition_ = Vector3::zero;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  struct StepPoses {
    Vector3 previousPosition, currentPosition;
    Quaternion previousRotation, currentRotation;
    std::uint64_t stamp = 0;  // the stamp count when the current pose was recorded
  };
  std::unique_ptr<StepPoses> stepPoses_;
  // The shift from the world pose to the drawn one (drawn = rotation * p +
  // translation); false when there is none.
  bool DrawShift(Quaternion& rotation, Vector3& translation) const;
  std::uint64_t stamp_ = ++stampCount_;
  void Touch() { stamp_ = ++stampCount_; }
  static inline std::uint64_t stampCount_ = 0;
};

}  // namespace engine
