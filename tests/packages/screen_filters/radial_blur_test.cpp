// The radial blur drawing real pixels: streaks towards the edges, a sharp
// middle, and nothing at all while switched off.
#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "packages/screen_filters/radial_blur.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;

class RadialBlurTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    GameObject* o = GameObject::Create("Camera");
    o->transform()->SetPosition({0, 0, -5});
    camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black;
    // Thin white uprights: one near the left edge, one in the middle.
    for (float x : {-3.3f, 0.0f}) {
      GameObject* bar = GameObject::Create("Bar");
      bar->transform()->SetPosition({x, 0, 0});
      bar->transform()->SetLocalScale({0.1f, 6, 0.1f});
      bar->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
      bar->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit/Color", Color::white));
    }
  }

  // Brightness (red channel) summed along the middle row over [from, to).
  static int Light(const PixelBuffer& frame, int from, int to) {
    int sum = 0;
    for (int x = from; x < to; ++x) sum += testsupport::R(frame.PixelRGBA(x, 120));
    return sum;
  }

  Camera* camera = nullptr;
};

// What is near the edges streams outwards, away from the centre, as the
// world does past a driver at speed.
TEST_F(RadialBlurTest, StreaksTheEdgesOutwardsAndLeavesTheMiddleSharp) {
  const PixelBuffer plain = DrawFrame();
  // Where the uprights are: the edge one around x 23, the middle one at 160.
  ASSERT_GT(testsupport::R(plain.PixelRGBA(160, 120)), 200);
  ASSERT_GT(Light(plain, 15, 32), 1000);
  ASSERT_EQ(Light(plain, 0, 12), 0);
  ASSERT_EQ(Light(plain, 32, 70), 0);

  auto* blur = camera->gameObject()->AddComponent<screenfilters::RadialBlur>();
  blur->strength = 1.0f;
  const PixelBuffer blurred = DrawFrame();
  EXPECT_GT(Light(blurred, 0, 12), 400) << "the edge upright smears towards the edge";
  EXPECT_GT(testsupport::R(blurred.PixelRGBA(160, 120)), 200) << "the middle stays crisp";
  EXPECT_LT(Light(blurred, 150, 156), 40);
  EXPECT_LT(Light(blurred, 32, 70), 40) << "and not inwards";

  // Switched off, the picture is the plain one again.
  blur->SetEnabled(false);
  const PixelBuffer off = DrawFrame();
  EXPECT_EQ(Light(off, 0, 320), Light(plain, 0, 320));
}

}  // namespace
