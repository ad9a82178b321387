// Car presets and the derived final drive.
#include "packages/kit_car/car_setup.h"

#include <algorithm>

#include "engine/core/mathf.h"

namespace kitcar {

// Derives the final drive from the engine and wheel speeds that must meet at top speed, and builds
// each preset by overwriting the struct's defaults. With those defaults, 63.9 m/s on a 0.34 m
// wheel is 187.9 rad/s and 96% of 7000 rpm is 703.7 rad/s; a top gear of 0.82 then gives about
// 4.57.
float CarSetup::FinalDrive() const {
  const float topRatio = gearRatios.empty() ? 1.0f : gearRatios.back();
  // The floor of 1 m/s keeps a zero top speed from making the divisor below zero.
  const float wheelRadPerSecond = std::max(topSpeed, 1.0f) / wheelRadius;
  const float engineRadPerSecond = 0.96f * maxRpm * 2.0f * engine::Mathf::PI / 60.0f;
  return engineRadPerSecond / (wheelRadPerSecond * topRatio);
}

CarSetup CarSetup::Sport() { return CarSetup(); }

CarSetup CarSetup::Compact() {
  CarSetup s;
  s.name = "Compact";
  s.mass = 1100.0f;
  s.bodySize = {1.7f, 0.75f, 3.9f};
  s.wheelBase = 2.45f;
  s.track = 1.5f;
  s.drive = DriveType::FrontWheel;
  s.maxEngineTorque = 300.0f;
  s.peakTorqueRpm = 4000.0f;
  s.maxRpm = 6500.0f;
  s.shiftUpRpm = 6000.0f;
  s.gearRatios = {3.5f, 2.1f, 1.45f, 1.1f, 0.9f};
  s.topSpeed = 190.0f / 3.6f;
  s.brakeTorque = 1450.0f;
  s.maxSteerAngle = 34.0f;
  return s;
}

CarSetup CarSetup::Muscle() {
  CarSetup s;
  s.name = "Muscle";
  s.mass = 1600.0f;
  s.bodySize = {1.9f, 0.75f, 4.7f};
  s.wheelBase = 2.8f;
  s.track = 1.65f;
  s.maxEngineTorque = 620.0f;
  s.peakTorqueRpm = 3800.0f;
  s.maxRpm = 6200.0f;
  s.shiftUpRpm = 5800.0f;
  s.shiftDownRpm = 2600.0f;
  s.gearRatios = {2.9f, 1.95f, 1.45f, 1.12f, 0.9f, 0.72f};
  s.topSpeed = 250.0f / 3.6f;
  s.brakeTorque = 2100.0f;
  s.downforce = 1.0f;
  s.dragCoefficient = 0.42f;
  s.highSpeedSteerAngle = 8.0f;
  return s;
}

CarSetup CarSetup::Rally() {
  CarSetup s;
  s.name = "Rally";
  s.mass = 1250.0f;
  s.drive = DriveType::AllWheel;
  s.maxEngineTorque = 400.0f;
  s.topSpeed = 205.0f / 3.6f;
  s.gearRatios = {3.2f, 2.15f, 1.6f, 1.25f, 1.0f};
  // Only these two curve values change; the rest of the sideways curve keeps its defaults.
  s.sidewaysFriction.stiffness = 0.95f;
  s.sidewaysFriction.asymptoteValue = 0.7f;
  s.handbrakeRearGrip = 0.4f;
  return s;
}

}  // namespace kitcar
