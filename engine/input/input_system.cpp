// Input's place in the frame loop.
#include "engine/input/input_system.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

void InputSystem::BeginFrame() { Input::BeginFrame(Time::unscaledDeltaTime()); }

}  // namespace engine
