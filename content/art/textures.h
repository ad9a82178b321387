// Pictures the tracks are painted with, made from code: asphalt, grass, the
// faces of the barriers, water and the start gantry's running sign. Each is
// made once per set of colours and shared.
#pragma once

#include <memory>

#include "content/tracks/track_definition.h"
#include "engine/core/color.h"

namespace engine {
class Texture2D;
}

namespace content {

// Asphalt or concrete: fine grain around white (the material's colour tints
// it), with a darker band down the middle of the picture's width, which the
// road's mapping lays along the racing line. Repeats both ways.
std::shared_ptr<engine::Texture2D> RoadTexture();
// Grass, sand or dirt: blotches and grain around white. Repeats both ways.
std::shared_ptr<engine::Texture2D> GroundTexture();
// The barrier's face in its own colours: the picture's width is one period
// along the barrier, its height from the ground (0) to the top (1).
std::shared_ptr<engine::Texture2D> BarrierTexture(BarrierStyle style, engine::Color main,
                                                  engine::Color trim);

// Open water: soft light and dark swirls drawn out along the picture's width
// (the way it flows), around a mean of kWaterTextureMean so that a material
// keeps its colour when tinted by 1 / that. Repeats both ways.
std::shared_ptr<engine::Texture2D> WaterTexture();
inline constexpr float kWaterTextureMean = 0.8f;
// A running sign: "GRID RUSH" in lit block letters followed by chevrons on a
// dark board, read left to right. Repeats along its width, which is
// kBannerTextureAspect times its height.
std::shared_ptr<engine::Texture2D> BannerTexture();
inline constexpr float kBannerTextureAspect = 8.0f;

// Metres along the barrier that one picture covers.
float BarrierTexturePeriod(BarrierStyle style);

// Integer hash noise in 0..1, the same on every machine.
float Hash01(int x, int y, int seed);

}  // namespace content
