// The tuning of one car: body, suspension, tyres, engine, gears, brakes,
// steering and aerodynamics, shared by both car controllers. Presets give
// the cars the game ships with; every value is in SI units.
#pragma once

#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "engine/physics/wheel_collider.h"

namespace kitcar {

enum class DriveType { FrontWheel = 0, RearWheel = 1, AllWheel = 2 };

struct CarSetup {
  std::string name = "Sport";

  // Body.
  float mass = 1300.0f;                               // kg
  engine::Vector3 bodySize{1.8f, 0.7f, 4.3f};         // m, the collision box
  engine::Vector3 bodyCenter{0.0f, 0.8f, 0.0f};       // box centre above the car's origin
  engine::Vector3 centerOfMass{0.0f, 0.45f, 0.05f};   // local, m

  // Wheels and suspension. Wheels sit at (±track/2, wheelHeight, ±wheelBase/2).
  float wheelBase = 2.6f;
  float track = 1.6f;
  float wheelHeight = 0.62f;            // suspension top above the car's origin
  float wheelRadius = 0.34f;
  float wheelMass = 20.0f;
  float suspensionDistance = 0.22f;
  engine::JointSpring spring{38000.0f, 4200.0f, 0.5f};
  float forceAppPointDistance = 0.1f;   // above the contact, less body roll
  engine::WheelFrictionCurve forwardFriction{0.35f, 1.0f, 0.8f, 0.6f, 1.15f};
  engine::WheelFrictionCurve sidewaysFriction{0.22f, 1.0f, 0.5f, 0.75f, 1.1f};

  // Engine: torque at full throttle rises from idle to its peak, falls
  // towards the red line and is cut just above it.
  float maxEngineTorque = 420.0f;       // N m
  float idleRpm = 1000.0f;
  float peakTorqueRpm = 4500.0f;
  float maxRpm = 7000.0f;
  float drivetrainEfficiency = 0.9f;
  DriveType drive = DriveType::RearWheel;

  // Gears: forward ratios; the final drive is chosen so that the top gear
  // reaches the top speed just below the red line.
  std::vector<float> gearRatios{3.3f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f};
  float reverseRatio = 3.2f;
  float shiftUpRpm = 6500.0f;
  float shiftDownRpm = 3000.0f;
  float shiftTime = 0.15f;              // s without drive while shifting
  float topSpeed = 230.0f / 3.6f;       // m/s, the limiter
  float reverseTopSpeed = 30.0f / 3.6f; // m/s

  // Brakes.
  float brakeTorque = 1700.0f;          // N m per wheel at full brake
  float frontBrakeShare = 0.6f;         // of the pair front + rear
  float handbrakeTorque = 3500.0f;      // N m on each rear wheel
  float handbrakeRearGrip = 0.5f;       // rear sideways stiffness factor at full handbrake
  float absSlip = 0.3f;                 // brakes ease off past this forward slip
  float tractionSlip = 0.3f;            // drive eases off past this forward slip

  // Steering: the wheel lock shrinks from `maxSteerAngle` at standstill to
  // `highSpeedSteerAngle` at top speed; it turns at `steerSpeed` deg/s.
  float maxSteerAngle = 32.0f;
  float highSpeedSteerAngle = 9.0f;
  float steerSpeed = 160.0f;

  // Roll and air.
  float antiRoll = 9000.0f;             // N per unit of compression difference
  float downforce = 1.2f;               // N per (m/s)²
  float dragCoefficient = 0.38f;        // N per (m/s)²
  float rollingResistance = 0.012f;     // share of the weight

  // The final drive that puts top speed at 96% of the red line in top gear.
  float FinalDrive() const;

  // The cars the game ships with.
  static CarSetup Sport();     // rear drive, quick
  static CarSetup Compact();   // front drive, light, slower
  static CarSetup Muscle();    // rear drive, heavy, big torque
  static CarSetup Rally();     // all-wheel drive, loose sideways grip
};

}  // namespace kitcar
