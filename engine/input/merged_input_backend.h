// Real devices and a script at once: a windowed run reads the player's
// keyboard, mouse and pad, and a scenario script can still press keys, move
// sticks, touch and tilt (that is how windowed tests drive the car).
#pragma once

#include <array>
#include <memory>

#include "engine/input/input_backend.h"
#include "engine/input/scripted_input_backend.h"

namespace engine {

// What the two report, merged:
// - a key or button is held while either holds it; it goes down when the
//   first of them presses it and up when the last lets go (a press of a key
//   the other already holds is no new press);
// - the pad is connected when either's is; each stick or trigger reads the
//   one pushed further;
// - the pointer is the device's; motion, scroll and touches of both count;
// - the tilt is the script's once it has set one, else the device's;
// - the script's axis overrides win.
class MergedInputBackend final : public InputBackend {
 public:
  explicit MergedInputBackend(std::unique_ptr<InputBackend> devices);

  void Poll(InputPoll& poll) override;
  // The device's pad shakes, and the script keeps a record of it.
  void Rumble(const PadRumble& rumble) override {
    devices_->Rumble(rumble);
    script_.Rumble(rumble);
  }
  ScriptedInputBackend* scripted() override { return &script_; }
  InputBackend& devices() { return *devices_; }

 private:
  std::unique_ptr<InputBackend> devices_;
  ScriptedInputBackend script_;
  // What each held after the previous poll.
  std::array<bool, kKeyCodeCount> devicesHeld_{};
  std::array<bool, kKeyCodeCount> scriptHeld_{};
};

}  // namespace engine
