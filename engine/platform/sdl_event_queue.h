// Inside the platform folder only: input events that the window's pump read
// and the SDL input backend consumes, in arrival order.
#pragma once

#include <SDL.h>

#include <vector>

namespace engine::detail {

std::vector<SDL_Event>& PendingInputEvents();

// Reads the pads' and sensors' current states into SDL (and its events).
void UpdateDevices();

// True for events the input backend handles (keys, mouse, touch, game pads, sensors).
bool IsInputEvent(const SDL_Event& event);

}  // namespace engine::detail
