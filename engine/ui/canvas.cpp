// Canvas scaling and the list of canvases.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Keeps track of enabled canvases and turns the screen size into pixels per canvas unit. OnEnable
// and OnDisable maintain the registry that RootCanvases filters and sorts for drawing. The scale
// has two parts, ScreenScale from the reference resolution and appliedInterfaceScale from the
// player's shared setting; scaleFactor multiplies them and size divides the screen by the result.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> list;
  return list;
}

int nextOrder = 0;

}  // namespace

Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::Awake() {
  order_ = nextOrder++;
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

namespace {
float& InterfaceScale() {
  static float scale = 1.0f;
  return scale;
}
}  // namespace

void Canvas::SetInterfaceScale(float scale) {
  InterfaceScale() = std::isfinite(scale) ? std::clamp(scale, kMinInterfaceScale, kMaxInterfaceScale) : 1.0f;
}

float Canvas::interfaceScale() { return InterfaceScale(); }

float Canvas::appliedInterfaceScale() const {
  const float asked = InterfaceScale();
  if (!followInterfaceScale) return 1.0f;
  if (asked <= 1.0f || !scaleWithScreenSize) return asked;
  // The scale that still leaves the canvas `leastSize` big.
  float most = asked;
  // On a 1920x1080 screen with base 1 and leastSize.x 1600, a request of 1.5 is cut to 1920 / 1600
  // = 1.2.
  const float base = ScreenScale();
  if (base > 0.0f) {
    if (leastSize.x > 0.0f) most = std::min(most, float(Screen::width()) / (base * leastSize.x));
    if (leastSize.y > 0.0f) most = std::min(most, float(Screen::height()) / (base * leastSize.y));
  }
  // If the layout does not fit even at 1, the limit stops there, so holding down does not shrink
  // the interface below its plain size.
  return std::max(1.0f, most);
}

float Canvas::ScreenScale() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float w = float(Screen::width()) / referenceResolution.x;
  const float h = float(Screen::height()) / referenceResolution.y;
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes doubling and halving cancel: w = 2 and h = 0.5 at m = 0.5 give 1,
  // where a plain average gives 1.25.
  return std::exp(std::log(w) * (1.0f - m) + std::log(h) * m);
}

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // A smaller reference is a bigger interface.
  return ScreenScale() * appliedInterfaceScale();
}

Vector2 Canvas::size() const {
  const float s = scaleFactor();
  return Vector2(float(Screen::width()) / s, float(Screen::height()) / s);
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* c : Registry()) {
    bool nested = false;
    for (Transform* p = c->transform()->parent(); p && !nested; p = p->parent())
      nested = p->gameObject()->GetComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back(c);
  }
  // order_ comes from the counter in Awake, so among equal sortingOrder the canvas woken first is
  // drawn first.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
  });
  return roots;
}

}  // namespace engine
