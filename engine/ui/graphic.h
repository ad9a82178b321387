// Visible interface elements: Graphic (colour, hit testing, enabled flag)
// and the pictures Image (a sprite, simple, sliced or filled) and RawImage
// (any texture, e.g. a render texture). An element shows while it is
// enabled and its object is active in the hierarchy under a canvas.
#pragma once

#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace engine {

class RectTransform;
class UiPainter;

class Graphic : public Behaviour {
 public:
  ~Graphic() override = default;

  // Colour and alpha; multiplies the picture.
  Color color = Color::white;
  // Takes part in hit testing (pointer events reach it and its parents).
  bool raycastTarget = true;

  // The element's rectangle (added with the component when missing).
  RectTransform* rectTransform() const;
  // Colour as drawn: color times the tint a selectable puts on it.
  Color drawColor() const;
  // The tint of the selectable that targets this graphic (hover, pressed,
  // disabled); white otherwise. Set by the event system every frame.
  Color selectableTint = Color::white;

  // Emits the element's triangles in screen pixels.
  virtual void Paint(UiPainter& painter) const = 0;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  void Awake() override;
  // Emits the quad of a screen-space rectangle (corners bottom-left,
  // top-left, top-right, bottom-right) with uvs spanning `uv`.
  static void PaintQuad(UiPainter& painter, const Vector2 corners[4], Rect uv, Color color,
                        Texture* texture);
};

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial360:
  // Bottom 0, Right 1, Top 2, Left 3 (where the fill starts).
  enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1, RadialBottom = 0, RadialRight = 1,
                RadialTop = 2, RadialLeft = 3 };

  Image() = default;
  Image(const Image&) = default;

  // Null draws plain colour.
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  // 0..1 of the picture shown, for Filled images (values outside are clamped).
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  // Keeps the sprite's shape inside the rectangle (Simple and Filled).
  bool preserveAspect = false;

  void Paint(UiPainter& painter) const override;
};

class RawImage final : public Graphic {
 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  std::shared_ptr<Texture> texture;
  // Part of the texture shown, in 0..1 (origin bottom-left).
  Rect uvRect{0, 0, 1, 1};

  void Paint(UiPainter& painter) const override;
};

}  // namespace engine
