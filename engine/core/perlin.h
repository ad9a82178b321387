// Two-dimensional Perlin gradient noise: smooth, deterministic on every
// platform, in [0, 1] with 0.5 at whole-number points.
#pragma once

namespace engine {

class Perlin {
 public:
  // The noise repeats every kPeriod units along x and along y.
  static constexpr int kPeriod = 4096;

  // Noise at (x, y), in [0, 1]; 0.5 on every whole-number lattice point and
  // for non-finite input. Continuous with continuous first and second
  // derivatives. Uses only arithmetic and floor, so a given (x, y) gives the
  // same bits everywhere.
  static float Noise(float x, float y);
};

}  // namespace engine
