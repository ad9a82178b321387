// Seedable pseudo-random numbers that give the same sequence on every platform
// and standard library: our own xoshiro128** generator, seeded via splitmix64,
// with no std distributions anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {

// The whole generator state, for saving and restoring a stream.
struct RandomState {
  std::array<std::uint32_t, 4> words{};
  friend bool operator==(const RandomState&, const RandomState&) = default;
};

// One independent, deterministic stream of random numbers. Subsystems that
// must not disturb each other's sequences own one each; the static Random
// API below draws from a global one. Not thread-safe.
class RandomSource {
 public:
  // Seed used by a default-constructed source and by the global stream until
  // Random::InitState is called.
  static constexpr std::uint32_t kDefaultSeed = 0x47524431u;

  // A stream seeded with `seed`.
  explicit RandomSource(std::uint32_t seed = kDefaultSeed) { InitState(seed); }

  // Restarts the stream from `seed`; equal seeds give equal sequences.
  void InitState(std::uint32_t seed);

  // Whole number in [a, b): b is never returned. a when a == b. When a > b the
  // result lies in (b, a]. Uniform and unbiased over the whole int range.
  int Range(int a, int b);
  // Number between a and b with both ends included (either order).
  float Range(float a, float b);
  // Mixed or double arguments (Range(0, 1.5f), Range(0.5, 1.0)) use the float form.
  template <typename A, typename B>
  requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
      (std::is_floating_point_v<A> || std::is_floating_point_v<B>)float Range(A a, B b) {
    return Range(static_cast<float>(a), static_cast<float>(b));
  }

  // Number in [0, 1], both ends included (24 bits of resolution).
  float value();
  // Uniform point inside (or on) the unit sphere.
  Vector3 insideUnitSphere();
  // Uniform point inside (or on) the unit circle.
  Vector2 insideUnitCircle();
  // Uniform direction: a point on the unit sphere.
  Vector3 onUnitSphere();
  // Uniformly distributed rotation.
  Quaternion rotation();

  // 32 raw random bits.
  std::uint32_t NextUInt32();

  // The current state; SetState(state()) later replays the same numbers.
  RandomState state() const { return state_; }
  // Restores a saved state. An all-zero state (never produced by this class,
  // so from damaged data) is refused with a warning and the stream is reseeded
  // with kDefaultSeed.
  void SetState(const RandomState& state);

 private:
  RandomState state_;
};

// The game's shared random stream: static calls on one global RandomSource,
// seeded with RandomSource::kDefaultSeed until InitState is called, so headless
// runs are repeatable. Main thread only.
class Random {
 public:
  // The global source itself, for code that takes a RandomSource&.
  static RandomSource& global();

  // Restarts the global stream from `seed`.
  static void InitState(std::uint32_t seed) { global().InitState(seed); }
  // See RandomSource::Range: b excluded for ints, both ends included for floats.
  static int Range(int a, int b) { return global().Range(a, b); }
  static float Range(float a, float b) { return global().Range(a, b); }
  template <typename A, typename B>
  requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
      (std::is_floating_point_v<A> || std::is_floating_point_v<B>)static float Range(A a, B b) {
    return global().Range(static_cast<float>(a), static_cast<float>(b));
  }
  // Number in [0, 1], both ends included.
  static float value() { return global().value(); }
  static Vector3 insideUnitSphere() { return global().insideUnitSphere(); }
  static Vector2 insideUnitCircle() { return global().insideUnitCircle(); }
  static Vector3 onUnitSphere() { return global().onUnitSphere(); }
  static Quaternion rotation() { return global().rotation(); }
  // Save and restore the global stream.
  static RandomState state() { return global().state(); }
  static void SetState(const RandomState& state) { global().SetState(state); }
};

}  // namespace engine
