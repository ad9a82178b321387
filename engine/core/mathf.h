// Scalar maths helpers used all over the game: constants, clamping, blending,
// angle wrapping, rounding halves to even, smoothing, and 2D Perlin noise.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

class Mathf {
 public:
  // Pi, and the factors that turn degrees into radians and back.
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a subnormal), not the machine epsilon: it is
  // what "anything above zero" compares against.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  // Absolute value.
  static float Abs(float f) { return std::fabs(f); }
  static constexpr int Abs(int i) { return i < 0 ? -i : i; }

  // Smaller / larger of two values. Mixed int and float arguments use the
  // float form, so Min(x, 0) works for a float x.
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }

  // 1 for positive values and for zero, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  // Square root (NaN for negative input) and powers, exponentials and logarithms.
  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float power) { return std::exp(power); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }

  // Trigonometry, in radians.
  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  // Rounding to whole numbers. Round and RoundToInt send exact halves to the
  // even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). The *ToInt forms saturate
  // at the int range and give 0 for NaN.
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  static float Round(float f);
  static int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
  static int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
  static int RoundToInt(float f) { return SaturateToInt(Round(f)); }

  // Keeps value within [min, max] (min wins when the bounds are crossed).
  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  // Blends a to b by t; Lerp clamps t to [0, 1], LerpUnclamped does not.
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }

  // t wrapped into [0, length]: t - floor(t / length) * length, so
  // Repeat(-1, 5) == 4.
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // t bounced back and forth between 0 and length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // Shortest signed difference from current to target, in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // Blends between two angles (degrees) the shortest way round; t clamped to [0, 1].
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

  // Moves current towards target by at most maxDelta, never past it. A
  // negative maxDelta moves away.
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  // As MoveTowards, for angles in degrees, going the shortest way round.
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }

  // Hermite blend from `from` to `to`: eases in and out; t clamped to [0, 1].
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  // Critically damped approach of current towards target. currentVelocity is
  // the caller's state (units per second), updated in place; smoothTime is
  // roughly the time to get there (seconds, at least 0.0001); the speed is
  // capped at maxSpeed; deltaTime is this step's time (seconds). Never
  // overshoots. A deltaTime of 0 or less returns current unchanged.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  // As SmoothDamp, for angles in degrees, going the shortest way round.
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);

  // True when a and b are equal up to float noise (relative 1e-6).
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }

  // Smooth 2D gradient noise in [0, 1], 0.5 at whole-number points; see perlin.h.
  static float PerlinNoise(float x, float y);

  // Mixed-type calls (an int literal next to a float) pick the float form;
  // all-integer calls pick the int form.
  template <typename A, typename B>
  requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static constexpr auto Min(A a, B b) {
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
      return Min(static_cast<int>(a), static_cast<int>(b));
    } else {
      return Min(static_cast<float>(a), static_cast<float>(b));
    }
  }
  template <typename A, typename B>
  requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static constexpr auto Max(A a, B b) {
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
      return Max(static_cast<int>(a), static_cast<int>(b));
    } else {
      return Max(static_cast<float>(a), static_cast<float>(b));
    }
  }
  template <typename V, typename A, typename B>
  requires std::is_arithmetic_v<V> && std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
  static constexpr auto Clamp(V value, A min, B max) {
    if constexpr (std::is_integral_v<V> && std::is_integral_v<A> && std::is_integral_v<B>) {
      return Clamp(static_cast<int>(value), static_cast<int>(min), static_cast<int>(max));
    } else {
      return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    }
  }

 private:
  static int SaturateToInt(float whole);
};

}  // namespace engine
