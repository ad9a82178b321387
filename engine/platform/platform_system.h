// Joins the window to the frame loop: its events are read first thing in a
// frame, before input. Add it to the runtime before the input system.
#pragma once

#include "engine/core/runtime.h"

namespace engine {

class Window;

class PlatformSystem final : public System {
 public:
  // `window` must outlive the system.
  explicit PlatformSystem(Window& window) : window_(window) {}
  void BeginFrame() override;

 private:
  Window& window_;
};

}  // namespace engine
