// A car of the second package reads the player's keyboard and pad itself;
// this points it at the names the race's input map uses, so the keys and
// pad buttons the player chose in the menus drive it as they drive a kit car.
#pragma once

namespace game {

class InputManager;

// The map's throttle, brake, steering and handbrake names for the keyboard
// and the pad become the second car package's.
void ShareWithSecondCar(const InputManager& map);

}  // namespace game
