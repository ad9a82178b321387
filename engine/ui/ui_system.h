// The interface in the frame loop. At the start of a frame (after input) it
// sends pointer, keyboard and pad events and hands typed text to the field
// being edited; in the render phase (after the cameras) it calls OnGUI and,
// with a window, draws every canvas and the labels through Dear ImGui.
// Add it after the input system and after the render system.
#pragma once

#include <memory>

#include "engine/core/runtime.h"

namespace engine {

class Window;

class UiSystem final : public System {
 public:
  // Headless: events and OnGUI only, nothing drawn.
  UiSystem();
  // Draws into the window's GL context (a RenderSystem must exist).
  explicit UiSystem(Window& window);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void BeginFrame() override;
  void Render() override;
  void SceneUnloading(Scene& scene) override;

  // Triangles drawn by the canvases last frame (statistics).
  int lastVertexCount() const { return lastVertexCount_; }
  // GL draws the interface took last frame: elements sharing a texture
  // draw together where nothing between them overlaps (statistics).
  int lastDrawCount() const { return lastDrawCount_; }

 private:
  struct Drawing;
  std::unique_ptr<Drawing> drawing_;
  int lastVertexCount_ = 0;
  int lastDrawCount_ = 0;
};

}  // namespace engine
