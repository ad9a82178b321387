// A half-line from an origin along a unit direction (touch and mouse picking).
#pragma once

#include "engine/core/vector.h"

namespace engine {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};  // unit length

  Ray() = default;
  // The direction is normalised.
  Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction.normalized()) {}
  // The point `distance` along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
