/*
 * Copies the wheel collider's world pose onto this object's transform, leaving the transform
 * untouched when no collider is set.
 */
#include "content/vehicles/wheel_model.h"

#include "engine/core/transform.h"
#include "engine/physics/wheel_collider.h"

namespace content {

void WheelModel::Follow() {
  engine::WheelCollider* w = wheel.get();
  if (!w) return;
  engine::Vector3 position;
  engine::Quaternion rotation;
  w->GetWorldPose(position, rotation);
  transform()->SetPositionAndRotation(position, rotation);
}

}  // namespace content
