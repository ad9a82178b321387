/*
 * Creates the scene's light manager, then puts a pair of buttons on the racing panel whose clicks
 * call straight into it.
 */
#include "content/scenes/race_lights.h"

#include "content/scenes/ui_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/race_ui/race_ui.h"
#include "src/vehicles/light_manager.h"

namespace content {

using namespace engine;

game::LightManager* AddLightSwitch(game::RaceUI* ui) {
  auto* manager = GameObject::Create("LightManager")->AddComponent<game::LightManager>();
  // The manager exists before this check, so a scene without a HUD or racing panel still gets one,
  // only without buttons.
  if (!ui || !ui->racePanel) return manager;
  Transform* panel = ui->racePanel->transform();
  // Left of the pause button, one over the other, in the HUD's panel colour:
  // a narrow column that stays clear of the position box at any interface
  // scale.
  struct Switch {
    const char* name;
    const char* label;
    float y;
    // A member pointer lets one loop wire both buttons to the same manager.
    void (game::LightManager::*action)();
  };
  for (const Switch& s : {Switch{kLightsOnButtonName, "Lights on", -28.0f, &game::LightManager::TurnLightsOn},
                          Switch{kLightsOffButtonName, "Lights off", -108.0f, &game::LightManager::TurnLightsOff}}) {
    // The rows' y values lie 80 apart (-28 and -108), so a height of 72 leaves a gap of 8; a
    // height above 80 would make the buttons overlap.
    const Vector2 size(182, 72);
    Button* b = UiFactory::CreateButton(panel, s.name, s.label, size);
    Place(b, Vector2(1, 1), Vector2(-632, s.y), size, Vector2(1, 1));
    b->focusMode = FocusMode::None;
    b->GetComponent<Image>()->color = Color(0.06f, 0.07f, 0.09f, 0.62f);
    if (Transform* label = b->transform()->Find("Text")) {
      auto* text = label->gameObject()->GetComponent<Text>();
      text->color = Color::white;
      text->fontSize = 30;
    }
    b->onClick.AddListener(manager, s.action);
  }
  return manager;
}

}  // namespace content
