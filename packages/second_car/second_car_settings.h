// Package-wide settings of the second car package: the speed unit every
// second-car text uses and the kind of on-screen controls the player drives with.
#pragma once

namespace secondcar {

enum class SpeedUnit { KMH = 0, MPH = 1 };
enum class MobileControlKind { TouchScreen = 0, Gyro = 1, SteeringWheel = 2 };

struct SecondCarSettings {
  static inline SpeedUnit speedUnit = SpeedUnit::KMH;
  static inline MobileControlKind mobileControls = MobileControlKind::TouchScreen;

  // "KMH" or "MPH".
  static const char* SpeedUnitName() { return speedUnit == SpeedUnit::MPH ? "MPH" : "KMH"; }
  // Metres per second to the package's unit.
  static float UnitFactor() { return speedUnit == SpeedUnit::MPH ? 2.237f : 3.6f; }
};

}  // namespace secondcar
