// Everything the game is made of, registered with the engine: scenes, object
// templates and text resources.
#pragma once

namespace content {

// Registers every scene (in build order), template and text resource. Safe to
// call more than once.
void RegisterAll();

// The scene the game opens with when no other is asked for: the splash
// screen.
const char* StartScene();

}  // namespace content
