// The running sign under the start gantry: a board of lights hung beneath
// the beam, facing the grid, with "GRID RUSH" and chevrons running along it.
#pragma once

#include "engine/core/vector.h"

namespace engine {
class GameObject;
}

namespace content {

class TrackLayout;

// How fast the sign's picture runs, in pictures per second (one picture is
// kBannerTextureAspect times the board's height): about a metre a second.
inline constexpr engine::Vector2 kRunningSignSpeed{0.18f, 0.0f};

// Hangs the sign under `gantry` (the start gantry's object, standing over
// the start line) on its layer; returns the sign's lit face, which scrolls.
engine::GameObject* BuildRunningSign(const TrackLayout& layout, engine::GameObject* gantry);

}  // namespace content
