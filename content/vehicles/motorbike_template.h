// Motorbike templates: a rigid body on two wheel colliders with the game's
// motorbike controller, a chassis that leans (frame, tank, seat, forks, two
// round wheels), handlebars, brake lights, nitro flames, engine, nitro and
// crash sounds, and the racer's components every vehicle carries.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/vector.h"

namespace engine {
class GameObject;
}

namespace content {

// The tuning of one motorbike. Lengths in metres, the origin on the ground
// between the wheels; speeds in km/h.
struct MotorbikeSetup {
  float mass = 300.0f;                              // kg, rider included
  engine::Vector3 bodySize{0.5f, 0.75f, 2.0f};      // the collision box
  engine::Vector3 bodyCenter{0.0f, 0.82f, 0.0f};
  engine::Vector3 centerOfMass{0.0f, 0.35f, 0.0f};  // low, so throttle and brakes do not flip it
  float wheelBase = 1.44f;
  float wheelRadius = 0.32f;
  float suspensionDistance = 0.2f;
  float topSpeed = 150.0f;
  float engineTorque = 1000.0f;
  float brakeTorque = 1000.0f;
  float boost = 2000.0f;
  float brakeForce = 8000.0f;
  float downforce = 100.0f;
  float maxSteerAngle = 30.0f;
  float steerHelper = 0.5f;
  float traction = 0.5f;
  float tyreGrip = 1.0f;   // sideways friction stiffness of both tyres (the rear's is set by `traction`)
};

// Builds a motorbike template named `name` in the scene being built and
// returns its root. The player's copy is tagged "Player" and its computer
// driver waits switched off; an opponent's drives.
engine::GameObject* BuildMotorbikeTemplate(const std::string& name, bool player, const MotorbikeSetup& setup,
                                           const engine::Color& paint);

}  // namespace content
