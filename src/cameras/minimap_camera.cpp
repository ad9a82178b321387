// The minimap camera: square in its corner.
#include "src/cameras/minimap_camera.h"

#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

namespace game {

engine::Rect MinimapCamera::ViewportFor(int width, int height) const {
  // A screen without width or height counts as 16:9, so neither division meets a zero.
  const float aspect = width > 0 && height > 0 ? float(width) / float(height) : 16.0f / 9.0f;
  // At 1920 x 1080 the default height of 0.30 gives a width of 0.16875, so both sides are 324
  // pixels.
  return engine::Rect{left, bottom, screenHeight / aspect, screenHeight};
}

void MinimapCamera::LateUpdate() {
  auto* camera = GetComponent<engine::Camera>();
  if (camera) camera->rect = ViewportFor(engine::Screen::width(), engine::Screen::height());
}

}  // namespace game
