// What images and texts paint, measured from the recorded triangles: filled
// images cover the fraction they should (horizontal, vertical, radial),
// sliced images keep their corners, and text stays inside its box.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test.h"

namespace {

using namespace engine;
using testsupport::RecordingPainter;

class ImagePaintingTest : public testsupport::UiTest {
 protected:
  Image* Square() {
    Image* image = UiFactory::CreateImage(root(), "Gauge", {300, 300});
    image->type = Image::Type::Filled;
    return image;
  }
  static constexpr double kFullArea = 200.0 * 200.0;  // 300 units at 2/3 of a pixel each
};

TEST_F(ImagePaintingTest, FilledImagesCoverTheirFillAmount) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  } cases[] = {
      {Image::FillMethod::Horizontal, Image::Left, true, 0.25f},
      {Image::FillMethod::Horizontal, Image::Right, true, 0.6f},
      {Image::FillMethod::Vertical, Image::Bottom, true, 0.5f},
      // Radial fills cover exactly their share at multiples of an eighth.
      {Image::FillMethod::Radial360, Image::RadialTop, true, 0.125f},
      {Image::FillMethod::Radial360, Image::RadialTop, false, 0.25f},
      {Image::FillMethod::Radial360, Image::RadialBottom, true, 0.5f},
      {Image::FillMethod::Radial360, Image::RadialLeft, false, 0.875f},
      {Image::FillMethod::Radial360, Image::RadialRight, true, 1.0f},
  };
  Image* image = Square();
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    RecordingPainter painter;
    image->Paint(painter);
    EXPECT_NEAR(painter.Area(), kFullArea * c.amount, kFullArea * 0.002)
        << "method " << int(c.method) << " origin " << c.origin << " amount " << c.amount;
  }
  image->fillAmount = 0.0f;
  RecordingPainter none;
  image->Paint(none);
  EXPECT_EQ(none.Area(), 0.0);
}

TEST_F(ImagePaintingTest, RadialFillsStartAtTheirOriginAndTurnTheRightWay) {
  Image* image = Square();
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillOrigin = Image::RadialTop;
  image->fillAmount = 0.25f;
  const Vector2 centre = CentreOf(image);
  RecordingPainter clockwise;
  image->Paint(clockwise);
  // From the top, a clockwise quarter covers the top-right.
  EXPECT_NEAR(clockwise.Extent().xMin(), centre.x, 0.01f);
  EXPECT_NEAR(clockwise.Extent().yMin(), centre.y, 0.01f);
  image->fillClockwise = false;
  RecordingPainter counter;
  image->Paint(counter);
  EXPECT_NEAR(counter.Extent().xMax(), centre.x, 0.01f);
}

TEST_F(ImagePaintingTest, SlicedImagesKeepTheirCornersAndColoursMultiply) {
  Image* panel = UiFactory::CreateImage(root(), "Panel", {600, 90});
  panel->sprite = Sprite::RoundedRect();
  panel->type = Image::Type::Sliced;
  panel->color = Color(1, 0.5f, 0, 0.5f);
  RecordingPainter painter;
  panel->Paint(painter);
  ASSERT_EQ(painter.batches.size(), 1u);
  EXPECT_EQ(painter.batches[0].indices.size(), 9u * 6u);
  EXPECT_EQ(painter.batches[0].texture.texture, panel->sprite->texture.get());
  EXPECT_EQ(painter.batches[0].vertices[0].color, Color32(255, 128, 0, 128));
  EXPECT_NEAR(painter.Area(), 400.0 * 60.0, 1.0);
  // The bottom-left corner piece is 16 units square whatever the stretch.
  const auto& v = painter.batches[0].vertices;
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 16.0f * 2.0f / 3.0f, 1e-3f);
}

TEST_F(ImagePaintingTest, TextWrapsInsideItsBoxAndAligns) {
  Text* text = UiFactory::CreateText(root(), "Message", "Wrong Way! Turn around now please", 40, {300, 400});
  text->alignment = TextAnchor::UpperCenter;
  RecordingPainter painter;
  text->Paint(painter);
  ASSERT_FALSE(painter.batches.empty());
  EXPECT_TRUE(painter.batches[0].texture.font);
  Vector2 box[4];
  text->GetComponent<RectTransform>()->GetScreenCorners(box);
  const Rect extent = painter.Extent();
  EXPECT_GE(extent.xMin(), box[0].x - 0.5f);
  EXPECT_LE(extent.xMax(), box[2].x + 0.5f);
  EXPECT_LE(extent.yMax(), box[1].y + 0.5f);
  // More than one line was needed, and the block hangs from the top.
  EXPECT_GT(extent.height, 40.0f * 2.0f / 3.0f * 1.5f);
  EXPECT_GT(extent.yMax(), box[1].y - 40.0f);

  // Truncation drops the lines that do not fit.
  text->GetComponent<RectTransform>()->sizeDelta = {300, 50};
  RecordingPainter oneLine;
  text->Paint(oneLine);
  EXPECT_LT(oneLine.Extent().height, 40.0f * 2.0f / 3.0f * 1.3f);
}

}  // namespace
