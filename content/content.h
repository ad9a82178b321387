// Everything the game is made of, registered with the engine: scenes, object
// templates and text resources.
#pragma once

namespace content {

// Registers every scene (in build order), template and text resource. Safe to
// call more than once.
void RegisterAll();

// The scene the game opens with when no other is asked for: a race on the
// first track, with the player's stored choices, until the game's own start
// screens exist.
const char* StartScene();

}  // namespace content
