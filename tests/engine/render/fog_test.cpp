// Distance fog on lit surfaces: it fades what is far into its colour,
// textured or not, and leaves what is near (and the background) alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;
using testsupport::B;
using testsupport::G;
using testsupport::R;

// Draws one scene four times, changing only the static fog settings between frames, and compares
// each fogged picture with the first, unfogged one.
class FogTest : public testsupport::SceneGlTest {
 protected:
  // Compares red, green and blue within the tolerance; the alpha byte is ignored.
  static bool Near(std::uint32_t p, std::uint32_t q, int tolerance = 2) {
    return std::abs(R(p) - R(q)) <= tolerance && std::abs(G(p) - G(q)) <= tolerance &&
           std::abs(B(p) - B(q)) <= tolerance;
  }
};

TEST_F(FogTest, FarSurfacesFadeIntoItsColourAndNearOnesStayAsTheyWere) {
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black;
  auto plain = Material::Create("Standard", Color(0.9f, 0.2f, 0.1f, 1));
  auto textured = Material::Create("Standard", Color(0.9f, 0.2f, 0.1f, 1));
  textured->SetMainTexture(Texture2D::White());
  Solid(Primitives::Cube(), plain, {-0.8f, 0, 0});
  Solid(Primitives::Cube(), textured, {0.8f, 0, 0});
  const PixelBuffer clear = DrawFrame();
  // Both samples lie on the middle row of the 320x240 frame, 50 pixels either side of its centre
  // column, one on each cube.
  const std::uint32_t left = clear.PixelRGBA(110, 120), right = clear.PixelRGBA(210, 120);

  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.2f, 0.6f, 1.0f, 1);
  RenderSettings::fogStartDistance = 50;
  RenderSettings::fogEndDistance = 100;
  EXPECT_LE(LargestDifference(clear, DrawFrame()), 1);  // all nearer than the start

  // The cubes' centres are 5 units ahead, well past an end of 1, so only the fog colour should
  // remain.
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 1;
  const PixelBuffer fogged = DrawFrame();
  // fogColor in bytes: 0.2 * 255 = 51 (0x33), 0.6 * 255 = 153 (0x99), 1.0 gives 0xFF.
  const std::uint32_t fogColour = 0x3399FFFF;
  EXPECT_TRUE(Near(fogged.PixelRGBA(110, 120), fogColour, 3)) << std::hex << fogged.PixelRGBA(110, 120);
  EXPECT_TRUE(Near(fogged.PixelRGBA(210, 120), fogColour, 3)) << std::hex << fogged.PixelRGBA(210, 120);
  EXPECT_TRUE(Near(fogged.PixelRGBA(5, 5), 0x000000FF));  // the background is not fogged

  // Half way into the fog, half of each.
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 8;
  const PixelBuffer half = DrawFrame();
  for (auto [x, near] : {std::pair{110, left}, std::pair{210, right}}) {
    const std::uint32_t p = half.PixelRGBA(x, 120);
    // Full fog has blue 255, so the two blue bounds rule out both an unfogged and a fully fogged
    // pixel.
    EXPECT_GT(B(p), B(near) + 40);
    EXPECT_LT(B(p), 0xFF - 20);
    EXPECT_LT(R(p), R(near));
  }
  // Static settings outlive the test; SceneGlTest::SetUp resets them only for tests on that
  // fixture.
  RenderSettings::Reset();
}

}  // namespace
