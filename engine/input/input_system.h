// Joins the input model to the frame loop: each frame's input state is read
// before any game code runs.
#pragma once

#include "engine/core/runtime.h"

namespace engine {

class InputSystem final : public System {
 public:
  void BeginFrame() override;
};

}  // namespace engine
