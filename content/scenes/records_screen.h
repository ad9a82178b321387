// The garage's records screen and the button on the mode panel that opens it.
#pragma once

#include <vector>

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {
class GarageMenuController;
class MenuManager;
}  // namespace game

namespace content::garage {

// Builds the records screen on the mode canvas (after the mode panel, which
// gets its RECORDS button) and appends the screen's back button to `backButtons`.
void BuildRecordsScreen(engine::Transform* canvas, game::GarageMenuController& garage,
                        game::MenuManager& launcher, std::vector<engine::Button*>& backButtons);

}  // namespace content::garage
