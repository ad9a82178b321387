// Package-wide settings of the second car package: the speed unit every
// second-car text uses and the kind of on-screen controls the player drives with.
#pragma once

#include <string>

namespace secondcar {

enum class SpeedUnit { KMH = 0, MPH = 1 };
enum class MobileControlKind { TouchScreen = 0, Gyro = 1, SteeringWheel = 2 };

// The names in the input settings the controller reads the player's
// keyboard and pad through; a game that lets the player rebind them points
// these at its own rows.
struct PlayerControlNames {
  std::string verticalAxis = "Vertical";      // keys: up throttle, down brake
  std::string horizontalAxis = "Horizontal";  // keys: steering
  std::string handbrakeAxis = "Jump";
  std::string padThrottleAxis = "RT";
  std::string padBrakeAxis = "LT";
  std::string padSteerAxis = "LeftAnalogHorizontal";
  std::string padHandbrakeButton = "B";
};

struct SecondCarSettings {
  static inline SpeedUnit speedUnit = SpeedUnit::KMH;
  static inline MobileControlKind mobileControls = MobileControlKind::TouchScreen;
  static inline PlayerControlNames controls;

  // "KMH" or "MPH".
  static const char* SpeedUnitName() { return speedUnit == SpeedUnit::MPH ? "MPH" : "KMH"; }
  // Metres per second to the package's unit.
  static float UnitFactor() { return speedUnit == SpeedUnit::MPH ? 2.237f : 3.6f; }
};

}  // namespace secondcar
