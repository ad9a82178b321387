// The radial blur drawing real pixels: streaks towards the edges, a sharp
// middle, and nothing at all while switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/gl.h"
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

  void Streaks();

  // Brightness (red channel) summed along the middle row over [from, to).
  static int Light(const PixelBuffer& frame, int from, int to) {
    int sum = 0;
    for (int x = from; x < to; ++x) sum += testsupport::R(frame.PixelRGBA(x, 120));
    return sum;
  }

  // The camera's picture: the screen, or the texture it draws into.
  PixelBuffer Picture() {
    PixelBuffer frame = DrawFrame();
    if (!camera->targetTexture) return frame;
    RenderTexture& t = *camera->targetTexture;
    std::vector<std::uint8_t> rows(size_t(t.width()) * size_t(t.height()) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frame.width = t.width();
    frame.height = t.height();
    frame.rgba.resize(rows.size());
    const size_t stride = size_t(t.width()) * 4;
    for (int y = 0; y < t.height(); ++y)
      std::copy_n(rows.data() + size_t(t.height() - 1 - y) * stride, stride, frame.rgba.data() + size_t(y) * stride);
    return frame;
  }

  Camera* camera = nullptr;
};

// What is near the edges streams outwards, away from the centre, as the
// world does past a driver at speed.
// On the window's own framebuffer the camera draws into a texture for the
// blur; into a texture of its own, the blur reads the picture there and draws
// over it. Both look alike.
TEST_F(RadialBlurTest, StreaksTheEdgesOutwardsAndLeavesTheMiddleSharp) {
  for (const bool ownTexture : {false, true}) {
    SCOPED_TRACE(ownTexture ? "into a texture" : "on the screen");
    camera->targetTexture = ownTexture ? std::make_shared<RenderTexture>(320, 240, 24) : nullptr;
    if (auto* earlier = camera->GetComponent<screenfilters::RadialBlur>()) earlier->SetEnabled(false);
    Streaks();
  }
}

void RadialBlurTest::Streaks() {
  const PixelBuffer plain = Picture();
  // Where the uprights are: the edge one around x 23, the middle one at 160.
  ASSERT_GT(testsupport::R(plain.PixelRGBA(160, 120)), 200);
  ASSERT_GT(Light(plain, 15, 32), 1000);
  ASSERT_EQ(Light(plain, 0, 12), 0);
  ASSERT_EQ(Light(plain, 32, 70), 0);

  auto* blur = camera->GetComponent<screenfilters::RadialBlur>();
  if (!blur) blur = camera->gameObject()->AddComponent<screenfilters::RadialBlur>();
  blur->strength = 1.0f;
  blur->SetEnabled(true);
  const PixelBuffer blurred = Picture();
  EXPECT_GT(Light(blurred, 0, 12), 400) << "the edge upright smears towards the edge";
  EXPECT_GT(testsupport::R(blurred.PixelRGBA(160, 120)), 200) << "the middle stays crisp";
  EXPECT_LT(Light(blurred, 150, 156), 40);
  EXPECT_LT(Light(blurred, 32, 70), 40) << "and not inwards";

  // Switched off, the picture is the plain one again.
  blur->SetEnabled(false);
  const PixelBuffer off = Picture();
  EXPECT_EQ(Light(off, 0, 320), Light(plain, 0, 320));
}

}  // namespace
