// Mip levels made on the CPU: their sizes and texels, and that GL samples
// them as it would the levels it makes itself.
#include "engine/render/mip_levels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test.h"

namespace {

using engine::Color32;
using engine::detail::HalvedLevel;
using engine::detail::MipLevelsBelow;

std::vector<Color32> Grey(const std::vector<int>& values) {
  std::vector<Color32> out;
  for (int v : values) out.push_back(Color32(std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255));
  return out;
}

TEST(MipLevelsTest, EachTexelIsTheSampleAtItsCentre) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<int> texels;  // rows from the bottom
    int expectedWidth, expectedHeight;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"2x2 averages its four, rounding to nearest", 2, 2, {0, 1, 1, 1}, 1, 1, {1}},
      {"4x2 averages each 2x2 block", 4, 2, {0, 100, 200, 200, 0, 100, 0, 0}, 2, 1, {50, 100}},
      {"an odd side takes the middle texel", 3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 1, 1, {90}},
      {"a 1-wide picture halves in height only", 1, 4, {10, 20, 30, 50}, 1, 2, {15, 40}},
      {"5 wide blends neighbours at the centres 1.25 and 3.75", 5, 1, {0, 40, 80, 120, 160}, 2, 1, {30, 130}},
  };
  for (const Case& c : cases) {
    const engine::detail::MipLevel level = HalvedLevel(Grey(c.texels), c.width, c.height);
    EXPECT_EQ(level.width, c.expectedWidth) << c.what;
    EXPECT_EQ(level.height, c.expectedHeight) << c.what;
    EXPECT_EQ(level.pixels.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < c.expected.size() && i < level.pixels.size(); ++i) {
      EXPECT_EQ(int(level.pixels[i].r), c.expected[i]) << c.what << ", texel " << i;
      EXPECT_EQ(int(level.pixels[i].a), 255) << c.what << ", texel " << i;
    }
  }
}

TEST(MipLevelsTest, LevelsGoDownToOneTexel) {
  const std::vector<engine::detail::MipLevel> levels = MipLevelsBelow(std::vector<Color32>(128 * 32), 128, 32);
  ASSERT_EQ(levels.size(), 7u);
  const int widths[] = {64, 32, 16, 8, 4, 2, 1}, heights[] = {16, 8, 4, 2, 1, 1, 1};
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].width, widths[i]);
    EXPECT_EQ(levels[i].height, heights[i]);
    EXPECT_EQ(levels[i].pixels.size(), size_t(widths[i] * heights[i]));
  }
  EXPECT_TRUE(MipLevelsBelow(std::vector<Color32>(1), 1, 1).empty());
}

// A texture's levels against the ones GL makes from the same picture.
class MipLevelsGlTest : public testsupport::GlTest {
 protected:
  // The texels of one level of a GL texture, read through a framebuffer.
  static std::vector<Color32> ReadLevel(GLuint texture, int level, int width, int height) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<Color32> texels(size_t(width) * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return texels;
  }
};

TEST_F(MipLevelsGlTest, UploadedLevelsMatchTheOnesGlMakes) {
  constexpr int kWidth = 64, kHeight = 32;
  std::srand(7);
  engine::Texture2D texture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      texture.SetPixel(x, y, Color32(std::uint8_t(std::rand() % 256), std::uint8_t(x * 4), std::uint8_t(y * 8),
                                     std::uint8_t(std::rand() % 256)));
  const GLuint ours = texture.NativeHandle();
  ASSERT_NE(ours, 0u);

  GLuint theirs = 0;
  glGenTextures(1, &theirs);
  glBindTexture(GL_TEXTURE_2D, theirs);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);

  int level = 0;
  for (int w = kWidth, h = kHeight; w > 1 || h > 1;) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    ++level;
    const std::vector<Color32> a = ReadLevel(ours, level, w, h), b = ReadLevel(theirs, level, w, h);
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (auto [p, q] : {std::pair(a[i].r, b[i].r), std::pair(a[i].g, b[i].g), std::pair(a[i].b, b[i].b),
                          std::pair(a[i].a, b[i].a)})
        most = std::max(most, std::abs(int(p) - int(q)));
    // Each level is rounded to bytes and made from the one above, so the
    // steps of rounding add up a little down the chain; a wrong filter would
    // be tens of steps out on a picture of random texels.
    EXPECT_LE(most, level == 1 ? 1 : 3) << "level " << level << " (" << w << "x" << h << ")";
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glDeleteTextures(1, &theirs);
}

}  // namespace
