// Box, sphere and capsule colliders: settings and shape descriptions.
#include "engine/physics/primitive_colliders.h"

namespace engine {

using Kind = detail::ShapeDesc::Kind;

// The value is stored before ShapeChanged runs, so a Describe made from then on sees it; the other
// setters keep the same order.
void BoxCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& size) {
  size_ = size;
  ShapeChanged();
}
// Sets only the fields a box uses; radius, height and direction keep ShapeDesc's own initial
// values.
detail::ShapeDesc BoxCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = Kind::Box;
  d.center = center_;
  d.size = size_;
  return d;
}

void SphereCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
detail::ShapeDesc SphereCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = Kind::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

void CapsuleCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int direction) {
  // An axis outside 0 to 2 falls back to y: 3 or -1 stores 1, so Describe passes on a valid axis.
  direction_ = direction < 0 || direction > 2 ? 1 : direction;
  ShapeChanged();
}
detail::ShapeDesc CapsuleCollider::Describe() const {
  detail::ShapeDesc d;
  d.kind = Kind::Capsule;
  d.center = center_;
  d.radius = radius_;
  // Passed end to end: the defaults, height 2 and radius 0.5, leave a straight part of 1.
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace engine
