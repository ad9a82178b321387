// The main menu's share button and its daily and timed reward panels.
#pragma once

#include <vector>

namespace engine {
class Button;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace game {
class ShareMenu;
}
namespace rewards {
class DailyRewards;
class TimedRewards;
}  // namespace rewards

namespace content {

// What the builder made, for the menu that holds it and for tests.
struct RewardsPanels {
  game::ShareMenu* share = nullptr;
  rewards::DailyRewards* daily = nullptr;
  rewards::TimedRewards* timed = nullptr;
  // The three buttons along the bottom-right corner: "Share", "Daily reward"
  // and "Timed gifts" (the last two open their panels).
  engine::Button* shareButton = nullptr;
  engine::Button* dailyButton = nullptr;
  engine::Button* timedButton = nullptr;
  // The two modal panels (hidden until opened) and the clipboard notice.
  engine::GameObject* dailyPanel = nullptr;
  engine::GameObject* timedPanel = nullptr;
  engine::GameObject* toast = nullptr;
};

// Builds them into `scene` under `canvas` (a canvas scaled to 1080 units
// high): the buttons, the panels, the components with their wallet hooks.
// A daily claim writes the new wallet into each of `coinLabels` (the main
// menu's two coin labels).
RewardsPanels AddShareAndRewards(engine::Scene& scene, engine::GameObject* canvas,
                                 const std::vector<engine::Text*>& coinLabels = {});

}  // namespace content
