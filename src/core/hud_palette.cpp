// The two HUD palettes.
#include "src/core/hud_palette.h"

namespace game {
namespace {

using engine::Color;

// Keeps both palettes as constants and the kind in use as one value shared by the whole program.
// UseHudPalette changes only that value, and HudColours looks the palette up on each call, so a
// reference taken before a switch still points to the earlier palette.
const HudPalette kNormal{
    .gain = Color::green,
    .loss = Color::red,
    .playerRow = Color(0.0f, 1.0f, 0.0f),
    .otherRow = Color(1.0f, 1.0f, 1.0f),
    .playerRowBold = false,
    .wrongWay = Color(0.85f, 0.10f, 0.08f, 0.90f),
    .nitro = Color(0.25f, 0.75f, 1.0f),
    .minimapPlayer = std::nullopt,
    .minimapOpponent = std::nullopt,
};

// Blue for good and for the player, orange for bad and for the others: the
// two hues red-green colour blindness keeps, at clearly different lightness.
const HudPalette kColourSafe{
    .gain = Color(0.30f, 0.65f, 1.0f),
    .loss = Color(1.0f, 0.55f, 0.05f),
    .playerRow = Color(0.35f, 0.75f, 1.0f),
    .otherRow = Color(1.0f, 1.0f, 1.0f),
    .playerRowBold = true,
    .wrongWay = Color(0.95f, 0.50f, 0.0f, 0.92f),
    .nitro = Color(0.35f, 0.70f, 1.0f),
    .minimapPlayer = Color(1.0f, 0.60f, 0.10f),
    .minimapOpponent = Color(0.20f, 0.45f, 1.0f),
};

HudPaletteKind& InUse() {
  static HudPaletteKind kind = HudPaletteKind::Normal;
  return kind;
}

}  // namespace

// A value that is not ColourSafe, even one outside the enumeration, gets the normal palette.
const HudPalette& HudPaletteFor(HudPaletteKind kind) {
  return kind == HudPaletteKind::ColourSafe ? kColourSafe : kNormal;
}

void UseHudPalette(HudPaletteKind kind) { InUse() = kind; }

HudPaletteKind HudPaletteInUse() { return InUse(); }

const HudPalette& HudColours() { return HudPaletteFor(InUse()); }

std::vector<HudMeaningPair> MeaningPairs(const HudPalette& palette) {
  std::vector<HudMeaningPair> pairs = {
      {"drift banked / failed", palette.gain, palette.loss},
      {"player / other standings row", palette.playerRow, palette.otherRow},
  };
  // Both marks must be set before they are dereferenced. The normal palette leaves them empty and
  // gives two pairs; the colour-safe one gives three.
  if (palette.minimapPlayer && palette.minimapOpponent)
    pairs.push_back(
        {"minimap player / opponent", *palette.minimapPlayer, *palette.minimapOpponent});
  return pairs;
}

}  // namespace game
