// What the cameras ask of the replay: whether one is playing. The replay
// manager implements it; the player camera finds it anywhere in the scene
// and takes "none" for "not playing".
#pragma once

namespace game {

class ReplayPlayback {
 public:
  virtual ~ReplayPlayback() = default;
  // True while a recorded race is being played back.
  virtual bool IsReplayPlaying() const = 0;
};

}  // namespace game
