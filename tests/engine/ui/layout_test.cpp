// Canvas scaling from the reference resolution and rect transform layout:
// anchors, pivots, stretching, rotation, and the screen-point tests that hit
// testing relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/window.h"
#include "engine/ui/graphic.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;

class LayoutTest : public testsupport::UiTest {};

TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeight) {
  struct Case {
    int width, height;
    float match, scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f},       {1280, 720, 0.5f, 2.0f / 3.0f}, {1920, 540, 0.5f, 0.70710678f},
      {1920, 540, 0.0f, 1.0f},        {1920, 540, 1.0f, 0.5f},        {3840, 2160, 0.5f, 2.0f},
  };
  for (const Case& c : cases) {
    WindowSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    auto window = Window::CreateNull(settings);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
    EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), float(c.width), 0.01f);
  }
}

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceAnElementOnScreen) {
  // Screen 1280x720: two thirds of a pixel per canvas unit.
  Image* image = UiFactory::CreateImage(root(), "Badge", {300, 100});
  auto* rt = image->GetComponent<RectTransform>();
  rt->SetAnchors({0, 1}, {0, 1});
  rt->pivot = {0, 1};
  rt->anchoredPosition = {50, -20};
  Vector2 c[4];
  rt->GetScreenCorners(c);
  const float s = 2.0f / 3.0f;
  EXPECT_NEAR(c[0].x, 50 * s, 1e-3f);
  EXPECT_NEAR(c[0].y, (1080 - 120) * s, 1e-3f);
  EXPECT_NEAR(c[2].x, 350 * s, 1e-3f);
  EXPECT_NEAR(c[2].y, (1080 - 20) * s, 1e-3f);

  // A child stretched with an inset follows its parent's rectangle.
  RectTransform* inner = UiFactory::CreatePanel(image->transform(), "Inner");
  inner->Stretch(10);
  EXPECT_FLOAT_EQ(inner->rect().width, 280);
  EXPECT_FLOAT_EQ(inner->rect().height, 80);
  inner->GetScreenCorners(c);
  EXPECT_NEAR(c[0].x, 60 * s, 1e-3f);
  EXPECT_NEAR(c[2].y, (1080 - 30) * s, 1e-3f);
}

// Puts the interface scale back however a test ends.
struct InterfaceScaleGuard {
  ~InterfaceScaleGuard() { Canvas::SetInterfaceScale(1.0f); }
};

TEST_F(LayoutTest, InterfaceScaleGrowsEverythingAndKeepsCornersInTheirCorners) {
  InterfaceScaleGuard guard;
  // On the 1280x720 screen: a badge anchored to the top right and one
  // stretched along the bottom edge.
  Image* badge = UiFactory::CreateImage(root(), "Badge", {300, 100});
  auto* rt = badge->GetComponent<RectTransform>();
  rt->SetAnchors({1, 1}, {1, 1});
  rt->pivot = {1, 1};
  rt->anchoredPosition = {-20, -20};
  RectTransform* strip = UiFactory::CreatePanel(root(), "Strip");
  strip->SetAnchors({0, 0}, {1, 0});
  strip->pivot = {0.5f, 0};
  strip->sizeDelta = {0, 50};
  struct Case {
    float asked, used;
  } cases[] = {{1.0f, 1.0f}, {1.5f, 1.5f}, {0.8f, 0.8f}, {9.0f, Canvas::kMaxInterfaceScale},
               {0.1f, Canvas::kMinInterfaceScale}, {std::nanf(""), 1.0f}};
  for (const Case& c : cases) {
    Canvas::SetInterfaceScale(c.asked);
    EXPECT_FLOAT_EQ(Canvas::interfaceScale(), c.used) << c.asked;
    const float s = 2.0f / 3.0f * c.used;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f) << c.asked;
    Vector2 corners[4];
    rt->GetScreenCorners(corners);
    EXPECT_NEAR(corners[2].x, 1280 - 20 * s, 1e-2f) << "the right edge keeps its margin, " << c.asked;
    EXPECT_NEAR(corners[2].y, 720 - 20 * s, 1e-2f) << c.asked;
    EXPECT_NEAR(corners[2].x - corners[0].x, 300 * s, 1e-2f) << "the badge grows, " << c.asked;
    strip->GetScreenCorners(corners);
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-2f) << "the strip still spans the screen, " << c.asked;
    EXPECT_NEAR(corners[2].x, 1280.0f, 1e-2f) << c.asked;
    EXPECT_NEAR(corners[2].y, 50 * s, 1e-2f) << c.asked;
  }
}

TEST_F(LayoutTest, RotationTurnsTheRectangleAndItsHitArea) {
  Image* needle = UiFactory::CreateImage(root(), "Needle", {200, 20});
  auto* rt = needle->GetComponent<RectTransform>();
  rt->pivot = {0, 0.5f};  // turns about its left end, at the screen centre
  needle->transform()->SetLocalEulerAngles({0, 0, 90});
  const Vector2 centre(640, 360);
  // Pointing up now: a point above the centre is on it, one to the right is not.
  EXPECT_TRUE(rt->ContainsScreenPoint(centre + Vector2(0, 100)));
  EXPECT_FALSE(rt->ContainsScreenPoint(centre + Vector2(100, 0)));
  needle->transform()->SetLocalEulerAngles({0, 0, -90});
  EXPECT_TRUE(rt->ContainsScreenPoint(centre + Vector2(0, -100)));
  EXPECT_NEAR(rt->ScreenToLocal(centre + Vector2(0, -100)).x, 150.0f, 1e-3f);
}

}  // namespace
