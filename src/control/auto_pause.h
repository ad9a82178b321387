// AutoPause: a race that runs on while the player cannot drive is lost, so
// the race pauses by itself when the game window loses the focus (unless
// the player turned that off: the stored "PauseOnFocusLoss") and when the
// game pad is pulled out mid-race. It never resumes by itself: the player
// resumes with the pause key (Escape, or Start on a pad) or the pause panel.
#pragma once

#include "engine/core/component.h"

namespace game {

class AutoPause : public engine::Behaviour {
 public:
  AutoPause() = default;
  AutoPause(const AutoPause&) = default;

  // Pause when the game pad goes away; the player's input then falls back to
  // the keyboard, whose Escape resumes.
  bool pauseOnPadUnplug = true;

  // True when the stored setting asks for a pause on focus loss (absent: yes).
  static bool PauseOnFocusLossSetting();

 protected:
  void Start() override;
  // After every frame update, so that a pause key pressed in the same frame
  // has already acted and the race is not resumed behind the player's back.
  void LateUpdate() override;

 private:
  bool padWasConnected_ = false;
};

}  // namespace game
