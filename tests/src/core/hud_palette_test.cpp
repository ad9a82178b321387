// The HUD's palettes: seen as a player with red-green colour blindness sees
// them (the full-strength deuteranopia and protanopia of Machado, Oliveira
// and Fernandes, 2009, on linear RGB), every meaning pair of the colour-safe
// palette stays far apart, while the usual palette's red against green is
// the very pair such a player loses. The palette in use is the one chosen.
#include "src/core/hud_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace game {
namespace {

using engine::Color;
using Matrix = std::array<std::array<float, 3>, 3>;
using Lab = std::array<float, 3>;

constexpr Matrix kNormalVision = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kDeuteranopia = {{{0.367322f, 0.860646f, -0.227968f},
                                   {0.280085f, 0.672501f, 0.047413f},
                                   {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kProtanopia = {{{0.152286f, 1.052583f, -0.204868f},
                                 {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// The colour as seen through `vision`, in CIE L*a*b* (D65).
Lab Seen(const Color& c, const Matrix& vision) {
  const float in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  float rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] =
        std::clamp(vision[i][0] * in[0] + vision[i][1] * in[1] + vision[i][2] * in[2], 0.0f, 1.0f);
  const float x = (0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2]) / 0.95047f;
  const float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
  const float z = (0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2]) / 1.08883f;
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

// CIE76 colour difference of two colours as `vision` sees them.
float Difference(const HudMeaningPair& pair, const Matrix& vision) {
  const Lab a = Seen(pair.a, vision), b = Seen(pair.b, vision);
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Told apart at a glance by a red-green colour-blind player: clearly
// different, and most of the difference a full-sighted player sees is kept.
bool SafePair(const HudMeaningPair& pair, std::string& why) {
  const float normal = Difference(pair, kNormalVision);
  for (const auto& [name, vision] :
       {std::pair{"deuteranopia", kDeuteranopia}, std::pair{"protanopia", kProtanopia}}) {
    const float seen = Difference(pair, vision);
    if (seen < 30.0f || seen < 0.6f * normal) {
      why = std::string(pair.name) + " under " + name + ": " + std::to_string(seen) + " of " +
            std::to_string(normal);
      return false;
    }
  }
  return true;
}

TEST(HudPaletteTest, EveryMeaningPairOfTheColourSafePaletteSurvivesRedGreenBlindness) {
  const auto pairs = MeaningPairs(HudPaletteFor(HudPaletteKind::ColourSafe));
  ASSERT_GE(pairs.size(), 3u) << "good/bad, the player's row and the minimap marks";
  for (const HudMeaningPair& pair : pairs) {
    std::string why;
    EXPECT_TRUE(SafePair(pair, why)) << why;
  }
}

TEST(HudPaletteTest, TheUsualPalettesRedAgainstGreenIsThePairTheCheckCatches) {
  std::string why;
  const HudMeaningPair gainLoss = MeaningPairs(HudPaletteFor(HudPaletteKind::Normal)).front();
  EXPECT_FALSE(SafePair(gainLoss, why)) << gainLoss.name;
  EXPECT_NE(why.find("deuteranopia"), std::string::npos) << why;
}

TEST(HudPaletteTest, TheColourSafePaletteAddsABoldRowAndFixedMapColours) {
  const HudPalette& normal = HudPaletteFor(HudPaletteKind::Normal);
  const HudPalette& safe = HudPaletteFor(HudPaletteKind::ColourSafe);
  EXPECT_FALSE(normal.playerRowBold);
  EXPECT_TRUE(safe.playerRowBold) << "the player's row does not rest on colour alone";
  EXPECT_FALSE(normal.minimapPlayer.has_value()) << "the usual map shows each car's paint";
  EXPECT_TRUE(safe.minimapPlayer.has_value() && safe.minimapOpponent.has_value());
  UseHudPalette(HudPaletteKind::ColourSafe);
  EXPECT_EQ(&HudColours(), &safe);
  UseHudPalette(HudPaletteKind::Normal);
  EXPECT_EQ(&HudColours(), &normal);
}

}  // namespace
}  // namespace game
