// Interface rectangles: layout from anchors and conversion to screen pixels.
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// The object's canvas if the object is that canvas's root (no canvas above).
const Canvas* RootCanvasOn(const GameObject* object) {
  const Canvas* c = object->GetComponent<Canvas>();
  if (!c) return nullptr;
  // A canvas nested under another is not a root, so rect() and LocalToScreen() lay its object out
  // from its anchors like an ordinary element.
  for (Transform* p = object->transform()->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return nullptr;
  return c;
}

}  // namespace

// The result applies `l` first and this map second, so the order matters: Scale(2,
// 2).Then(Translate(10, 0)) takes x = 1 to 22, while Translate(10, 0).Then(Scale(2, 2)) takes it
// to 12.
Affine2D Affine2D::Then(const Affine2D& l) const {
  return Affine2D{a * l.a + c * l.b, b * l.a + d * l.b, a * l.c + c * l.d, b * l.c + d * l.d,
                  a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
}

Affine2D Affine2D::Inverse() const {
  const float det = a * d - b * c;
  // A collapsed map, such as one with a zero scale, has no inverse; the identity comes back
  // instead of dividing by zero.
  if (std::fabs(det) < 1e-12f) return Affine2D{};
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The new translation is the inverted linear part applied to (tx, ty), negated. With scale 2 and
  // tx 10 it is -5, so 30 goes back to 30 * 0.5 - 5 = 10.
  return Affine2D{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2D Affine2D::Rotate(float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  const float cs = std::cos(r), sn = std::sin(r);
  // Counter-clockwise on screen for positive angles about the depth axis.
  return Affine2D{cs, sn, -sn, cs, 0, 0};
}

void RectTransform::Stretch(float inset) {
  anchorMin = Vector2(0, 0);
  anchorMax = Vector2(1, 1);
  // sizeDelta adds to the anchor span, so the inset is taken off twice: 10 in a parent 200 wide
  // leaves 180. The pivot is left as it is; at 0.5 the margins are equal on both sides.
  sizeDelta = Vector2(-2 * inset, -2 * inset);
  anchoredPosition = Vector2(0, 0);
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect RectTransform::rect() const {
  if (const Canvas* root = RootCanvasOn(gameObject())) {
    // A root canvas takes its size from the canvas; its own anchors and sizeDelta play no part.
    const Vector2 s = root->size();
    return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
  }
  Vector2 parentSize(0, 0);
  // Sizes resolve recursively up the parents on each call, with nothing cached, so a changed
  // anchor shows at the next read. With no parent rectangle the anchor span is zero and sizeDelta
  // alone is the size.
  if (const RectTransform* parent = parentRect()) parentSize = parent->rect().size();
  // Anchors 0.25 to 0.75 in a parent 400 wide with a sizeDelta of 20 give 200 + 20 = 220; at pivot
  // 0.5 the rectangle then runs from -110 to 110.
  const Vector2 size((anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
                     (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y);
  return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Affine2D RectTransform::LocalToScreen() const {
  if (const Canvas* root = RootCanvasOn(gameObject())) {
    const float s = root->scaleFactor();
    const Vector2 size = root->size();
    // The shift happens in canvas units before the scaling. For a canvas 800 wide, pivot 0.5 and
    // factor 2, local x = -400 becomes 0 and local x = 0 becomes 400, then pixel 800.
    return Affine2D::Scale(s, s).Then(Affine2D::Translate(Vector2(size.x * pivot.x, size.y * pivot.y)));
  }
  const RectTransform* parent = parentRect();
  Affine2D parentMatrix;
  Rect parentRectangle;
  if (parent) {
    parentMatrix = parent->LocalToScreen();
    parentRectangle = parent->rect();
  }
  // The anchor rectangle in the parent's space, and the point at our pivot.
  const Vector2 anchorLo(parentRectangle.x + parentRectangle.width * anchorMin.x,
                         parentRectangle.y + parentRectangle.height * anchorMin.y);
  const Vector2 anchorHi(parentRectangle.x + parentRectangle.width * anchorMax.x,
                         parentRectangle.y + parentRectangle.height * anchorMax.y);
  // A parent running from -200 to 200 with anchors 0.25 and 0.75 gives -100 and 100; pivot 0.5
  // lands on 0 before anchoredPosition is added.
  const Vector2 pivotPoint(anchorLo.x + (anchorHi.x - anchorLo.x) * pivot.x + anchoredPosition.x,
                           anchorLo.y + (anchorHi.y - anchorLo.y) * pivot.y + anchoredPosition.y);
  const Transform* t = transform();
  const float angle = t->localEulerAngles().z;
  const Vector3 scale = t->localScale();
  // Points are scaled, then rotated, then moved to the pivot point, so both scale and rotation act
  // about the pivot. Another order would swing the element around its parent's origin or skew it
  // under uneven scales.
  return parentMatrix.Then(Affine2D::Translate(pivotPoint))
      .Then(Affine2D::Rotate(angle))
      .Then(Affine2D::Scale(scale.x, scale.y));
}

void RectTransform::GetScreenCorners(Vector2 corners[4]) const {
  const Rect r = rect();
  const Affine2D m = LocalToScreen();
  corners[0] = m.Apply(Vector2(r.xMin(), r.yMin()));
  corners[1] = m.Apply(Vector2(r.xMin(), r.yMax()));
  corners[2] = m.Apply(Vector2(r.xMax(), r.yMax()));
  corners[3] = m.Apply(Vector2(r.xMax(), r.yMin()));
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const { return LocalToScreen().Inverse().Apply(screen); }

// Testing in the element's own space lets a plain axis-aligned check serve rotated elements.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

Vector2 RectTransform::screenCenter() const { return LocalToScreen().Apply(rect().center()); }

}  // namespace engine
