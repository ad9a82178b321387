// Where text sits in its box (interface texts) or around its origin (3D text).
#pragma once

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom.
constexpr float VerticalFraction(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace engine
