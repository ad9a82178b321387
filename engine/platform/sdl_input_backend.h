// The input backend for real devices, through SDL: keyboard, mouse (also
// reported as a touch when there is no touch screen), touch screens, game
// controllers with hot plug, and the accelerometer.
//
// What it supports and how:
// - Keys by physical position (scan codes), so W/A/S/D sit where they always
//   do whatever the keyboard layout; typed text goes through TextInput.
// - Mouse positions in drawable pixels with the origin bottom-left.
// - Without a touch screen the left mouse button is finger 0: pressed it
//   begins a touch, dragged it moves it, released it ends it. With a touch
//   screen real fingers are reported and the mouse is only a mouse.
// - The first game controller SDL knows a mapping for is "the pad", in the
//   fixed layout of game_pad.h. When it is unplugged the next connected one
//   takes over; when one is plugged in while there is none it becomes the pad.
//   Pads report whether or not the window has the focus.
// - Accelerometer: a device sensor, or else a game pad's motion sensor, in g
//   in the device frame (a phone lying flat face up reads (0, 0, -1)).
//   Without either, the desktop stand-in: while the right mouse button is
//   held the phone tilts about its long axis by how far the pointer is from
//   the window's vertical centre line (90 degrees at the window's edges, right
//   of centre reads +x); otherwise it lies flat.
// Not supported: several pads at once, pen pressure, raw joysticks without a
// game-controller mapping (add one with SDL_GAMECONTROLLERCONFIG).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_backend.h"

namespace engine {

class SdlInputBackend final : public InputBackend {
 public:
  // Starts SDL's game-controller and sensor parts and logs the controllers
  // found. Events are read from the current window's pump (the backend pumps
  // them itself when nothing else did in this frame, or when there is no window).
  SdlInputBackend();
  ~SdlInputBackend() override;
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  void Poll(InputPoll& poll) override;
  // SDL's rumble on the pad in use; nothing without one or when it has no motors.
  void Rumble(const PadRumble& rumble) override;

  // Names of the game controllers connected now.
  std::vector<std::string> controllerNames() const;
  // True when a real accelerometer (device or pad) feeds acceleration.
  bool hasAccelerometer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
