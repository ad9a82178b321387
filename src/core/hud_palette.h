// The race HUD's meaning colours in one table: what reads as good and bad
// (a drift banked or failed), the player against everyone else (standings,
// minimap marks), the wrong-way warning and the nitro bar. Two palettes: the
// usual one, and one safe for red-green colour blindness that keeps every
// pair apart by blue against orange and by lightness, with a bold player row
// as a cue that does not rest on colour at all.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace game {

struct HudPalette {
  engine::Color gain;          // a drift banked
  engine::Color loss;          // a drift failed
  engine::Color playerRow;     // the player's name and place in the standings
  engine::Color otherRow;      // everyone else's
  bool playerRowBold = false;  // the player's row also in bold
  engine::Color wrongWay;      // the wrong-way sign's plate
  engine::Color nitro;         // the nitro bar's fill
  // Minimap marks; nothing draws each racer in its own paint.
  std::optional<engine::Color> minimapPlayer;
  std::optional<engine::Color> minimapOpponent;
};

enum class HudPaletteKind { Normal = 0, ColourSafe = 1 };

const HudPalette& HudPaletteFor(HudPaletteKind kind);

// The palette the HUD draws with: chosen when a race scene is built, read by
// everything that colours the HUD.
void UseHudPalette(HudPaletteKind kind);
HudPaletteKind HudPaletteInUse();
const HudPalette& HudColours();

// Two colours of a palette that must never be told apart by red against
// green alone.
struct HudMeaningPair {
  std::string_view name;
  engine::Color a;
  engine::Color b;
};
// The pairs of `palette` whose two colours it sets (a minimap mark left in
// the racers' paint is no pair).
std::vector<HudMeaningPair> MeaningPairs(const HudPalette& palette);

}  // namespace game
