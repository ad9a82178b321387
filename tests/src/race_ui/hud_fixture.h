// The race tests' small world with the game's own HUD in it (built by the
// race scene's HUD builder), the input and interface systems running, and a
// "Menu" scene to leave to.
#pragma once

#include <string>

#include "content/scenes/race_hud.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "src/race_ui/race_ui.h"
#include "tests/src/race/race_fixture.h"

namespace hudtest {

class HudTest : public racetest::RaceTest {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::EventSystem::Reset();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    engine::SceneManager::Register("Menu", [](engine::Scene&) {});
  }
  void TearDown() override {
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
  }

  // The track with the HUD in place of the recording stand-in.
  void LoadHud(racetest::TrackOptions o = {}) {
    o.withHud = false;
    auto extra = o.extra;
    o.extra = [extra] {
      if (extra) extra();
      content::BuildRaceHud();
    };
    LoadTrack(std::move(o));
  }

  game::RaceUI* hud() const { return game::RaceUI::instance.get(); }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  std::string Scene() const {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  void Tap(engine::KeyCode key) {
    engine::Input::scriptedBackend()->TapKey(key);
    RunFrames(2);
  }
  engine::GameObject* Selected() const { return engine::EventSystem::currentSelectedGameObject(); }

  engine::InputSystem input;
  engine::UiSystem ui;
};

}  // namespace hudtest
