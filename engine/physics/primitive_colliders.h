// The three primitive colliders: box, sphere and capsule. Setters rebuild the
// shape before the next physics step.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

// An axis-aligned box in the object's local space.
class BoxCollider final : public Collider {
 public:
  // Centre in local space, metres before the object's scale.
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  // Full edge lengths in local space.
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& size);

 private:
  detail::ShapeDesc Describe() const override;
  Vector3 center_;
  Vector3 size_ = Vector3::one;
};

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  detail::ShapeDesc Describe() const override;
  Vector3 center_;
  float radius_ = 0.5f;
};

// A capsule along one local axis; `height` is end to end, caps included.
class CapsuleCollider final : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  // Axis of the capsule: 0 x, 1 y (default), 2 z.
  int direction() const { return direction_; }
  void SetDirection(int direction);

 private:
  detail::ShapeDesc Describe() const override;
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
