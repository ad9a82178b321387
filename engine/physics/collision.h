// What physics hands to game code: contact records for collision callbacks and
// ray-cast hits. Pointers in them stay valid for the rest of the frame
// (destruction is deferred to the end of the frame); keep a Ref to hold on longer.
#pragma once

#include <vector>

#include "engine/core/vector.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, seen from the side that receives the callback.
struct ContactPoint {
  Vector3 point;                     // world position, metres
  Vector3 normal;                    // unit, points from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0.0f;           // metres, negative while the shapes overlap
};

// A contact between two colliders, delivered to OnCollisionEnter/Stay/Exit of
// the behaviours on this side's collider object and on its body's object.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body; null for static geometry
  GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
  Transform* transform = nullptr;    // transform of gameObject
  // This side's linear velocity minus the other side's (m/s), as they were
  // before the step that made the contact, so an impact reads its full speed.
  Vector3 relativeVelocity;
  // Total impulse the solver applied on this side in the step (N s).
  Vector3 impulse;
  // The touching points; empty in OnCollisionExit.
  std::vector<ContactPoint> contacts;

  int contactCount() const { return int(contacts.size()); }
};

// Result of a ray cast. Triggers are never hit.
struct RaycastHit {
  Vector3 point;                     // world position of the hit, metres
  Vector3 normal;                    // unit surface normal, facing the ray's origin
  float distance = 0.0f;             // from the ray's origin, metres
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;    // the collider's body, if any
  Transform* transform = nullptr;    // the body's transform, else the collider's
};

}  // namespace engine
