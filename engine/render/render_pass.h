// Inside the render folder only: drawing one camera (culling, callbacks,
// sky, opaque and transparent passes, post effects).
#pragma once

namespace engine {
class Camera;
}

namespace engine::detail {

// Draws `camera` now if a renderer is live; nested calls (a reflection
// camera drawn from a callback) hand back to the outer camera afterwards.
void RenderCameraNow(Camera& camera);

}  // namespace engine::detail
