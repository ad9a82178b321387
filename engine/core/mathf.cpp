// Out-of-line Mathf helpers: rounding, smoothing and the noise entry point.
#include "engine/core/mathf.h"

#include "engine/core/perlin.h"

namespace engine {

float Mathf::Round(float f) {
  if (!std::isfinite(f)) return f;
  // In double, f - floor(f) is exact for every float, so a half is a half.
  const double value = f;
  const double below = std::floor(value);
  const double fraction = value - below;
  double result = below;
  if (fraction > 0.5) {
    result = below + 1.0;
  } else if (fraction == 0.5) {
    // Exact half: pick the even neighbour.
    result = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
  }
  // Keep the sign of zero results (-0.4 -> -0), as rounding functions do.
  return static_cast<float>(result == 0.0 ? std::copysign(0.0, value) : result);
}

int Mathf::SaturateToInt(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (whole <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Max(0.0001f, smoothTime);
  // Critically damped spring, integrated with a rational approximation of
  // exp(-omega * dt) that stays stable for large steps.
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Arrived or passed the target this step: stop on it.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::PerlinNoise(float x, float y) { return Perlin::Noise(x, y); }

}  // namespace engine
