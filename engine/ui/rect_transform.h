// The rectangle of an interface element inside its parent's rectangle:
// anchors (fractions of the parent's rectangle), a pivot, a size and a
// position, in canvas units (the canvas's reference resolution) with y up.
// Rotation and scale come from the object's Transform (local rotation about
// Z, local scale x and y); its local position is not used.
//
//   anchor rectangle = parent rect spanned from anchorMin to anchorMax
//   size             = anchor rectangle's size + sizeDelta
//   pivot position   = point of the anchor rectangle at `pivot` + anchoredPosition
#pragma once

#include "engine/core/component.h"
#include "engine/core/vector.h"
#include "engine/render/rect.h"

namespace engine {

class Canvas;

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return Vector2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
  Affine2D Then(const Affine2D& local) const;  // this * local
  Affine2D Inverse() const;
  static Affine2D Translate(Vector2 t) { return Affine2D{1, 0, 0, 1, t.x, t.y}; }
  static Affine2D Scale(float sx, float sy) { return Affine2D{sx, 0, 0, sy, 0, 0}; }
  static Affine2D Rotate(float degrees);
};

class RectTransform final : public Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 anchoredPosition{0.0f, 0.0f};

  // Both anchors at once; Stretch fills the parent (anchors 0..1, no inset).
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  void Stretch(float inset = 0.0f);

  // The rectangle in its own space (origin at the pivot), canvas units.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }

  // Corners in screen pixels (origin bottom-left): bottom-left, top-left,
  // top-right, bottom-right. An element outside any canvas reads its own
  // rectangle at the origin with a scale of 1.
  void GetScreenCorners(Vector2 corners[4]) const;
  // True when the screen point lies inside the (possibly rotated) rectangle.
  bool ContainsScreenPoint(Vector2 screen) const;
  // A screen point in the element's own space (origin at the pivot).
  Vector2 ScreenToLocal(Vector2 screen) const;
  // Own space to screen pixels.
  Affine2D LocalToScreen() const;
  Vector2 screenCenter() const;

  // The nearest canvas up the hierarchy (this object first), or null.
  Canvas* canvas() const;
  // The parent object's RectTransform, or null.
  RectTransform* parentRect() const;
};

}  // namespace engine
