// The event pump in the frame loop.
#include "engine/platform/platform_system.h"

#include "engine/platform/window.h"

namespace engine {

void PlatformSystem::BeginFrame() { window_.PumpEvents(); }

}  // namespace engine
