// Devices and script merged into one poll.
#include "engine/input/merged_input_backend.h"

#include <cmath>

namespace engine {
namespace {

using Held = std::array<bool, kKeyCodeCount>;

// Walks one source's transitions, keeping only those that change what the
// two hold together.
void MergeTransitions(const std::vector<KeyTransition>& transitions, Held& mine, const Held& other,
                      std::vector<KeyTransition>& out) {
  // `mine` starts as this source's state after the previous poll and is advanced one transition at
  // a time, so a press and release within one poll are judged separately.
  for (const KeyTransition& t : transitions) {
    const int index = static_cast<int>(t.key);
    // Index 0 is KeyCode::None, which is never reported as a key.
    if (index <= 0 || index >= kKeyCodeCount) continue;
    const auto k = static_cast<size_t>(index);
    // If the devices hold Space and the script presses it, the combined state is true before and
    // after, so nothing is emitted. The up transition comes only once both have let go.
    const bool before = mine[k] || other[k];
    mine[k] = t.pressed;
    if ((mine[k] || other[k]) != before) out.push_back(t);
  }
}

}  // namespace

MergedInputBackend::MergedInputBackend(std::unique_ptr<InputBackend> devices) : devices_(std::move(devices)) {}

void MergedInputBackend::Poll(InputPoll& poll) {
  InputPoll device, script;
  devices_->Poll(device);
  script_.Poll(script);

  // The device pass runs first and leaves devicesHeld_ at its new state, which the script pass
  // then compares against. If the player releases a key and the script presses it in the same
  // poll, the result is an up followed by a down.
  MergeTransitions(device.keyTransitions, devicesHeld_, scriptHeld_, poll.keyTransitions);
  MergeTransitions(script.keyTransitions, scriptHeld_, devicesHeld_, poll.keyTransitions);
  // The sources' own snapshots replace the states tracked above and become the starting point of
  // the next poll.
  devicesHeld_ = device.keysHeld;
  scriptHeld_ = script.keysHeld;
  for (size_t k = 0; k < poll.keysHeld.size(); ++k) poll.keysHeld[k] = devicesHeld_[k] || scriptHeld_[k];

  poll.padConnected = device.padConnected || script.padConnected;
  for (size_t a = 0; a < poll.padAxes.size(); ++a) {
    // A disconnected pad counts as centred, whatever its axes hold.
    const float d = device.padConnected ? device.padAxes[a] : 0.0f;
    const float s = script.padConnected ? script.padAxes[a] : 0.0f;
    // Magnitude decides and the sign is kept: 0.5 from the device and -0.8 from the script read
    // -0.8. A tie goes to the device.
    poll.padAxes[a] = std::fabs(s) > std::fabs(d) ? s : d;
  }

  poll.mousePosition = device.mousePosition;
  poll.mouseMotion = device.mouseMotion + script.mouseMotion;
  poll.scroll = device.scroll + script.scroll;
  poll.touchEvents = std::move(device.touchEvents);
  poll.touchEvents.insert(poll.touchEvents.end(), script.touchEvents.begin(), script.touchEvents.end());
  poll.touchSupported = device.touchSupported || script.touchSupported;
  // The script's phone lies flat until the script tilts it.
  const bool scriptTilted = !(script.acceleration == Vector3{0.0f, 0.0f, -1.0f});
  poll.acceleration = scriptTilted ? script.acceleration : device.acceleration;
  poll.axisOverrides = std::move(device.axisOverrides);
  // Script entries go after the device's, so when both override one name the script's is the later
  // of the two.
  poll.axisOverrides.insert(poll.axisOverrides.end(), script.axisOverrides.begin(), script.axisOverrides.end());
}

}  // namespace engine
