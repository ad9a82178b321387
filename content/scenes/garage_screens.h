// The garage's screens, built into the scene by garage_scene.cpp: the
// showroom's home panel and the upgrade shops (garage_shops.cpp), and the mode,
// level, free-race and loading screens (garage_screens.cpp).
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {
class CarManager;
class GarageMenuController;
class MenuManager;
class UpgradeShop;
}  // namespace game

namespace content::garage {

// The notices the screens show, built first so the screens can name them.
struct Notices {
  engine::GameObject* notEnoughCoins = nullptr;
  engine::GameObject* mode2Price = nullptr;
  engine::GameObject* mode3Price = nullptr;
  engine::GameObject* noInternet = nullptr;
  std::vector<engine::Button*> okButtons;
};

// The showroom's home panel on `canvas`; wires the showroom, the garage's coin
// and video buttons and the shops' open buttons. Returns the home panel.
engine::GameObject* BuildShowroomHome(engine::Transform* canvas, game::CarManager& cars,
                                      game::GarageMenuController& garage, game::UpgradeShop* shops[3],
                                      const Notices& notices, std::vector<engine::Button*>& backButtons);
// The three shop panels on `canvas` over `home`; each shop's DONE button is
// appended to `backButtons` and its coin counter to `wallets`.
void BuildShops(engine::Transform* canvas, engine::GameObject* home, game::UpgradeShop* shops[3],
                const Notices& notices, std::vector<engine::Button*>& backButtons,
                std::vector<engine::Text*>& wallets);
// The mode, level, free-race and loading screens on the mode canvas; appends
// their back buttons (front-most first) to `backButtons`.
void BuildModeScreens(engine::Transform* canvas, game::GarageMenuController& garage, game::MenuManager& launcher,
                      const Notices& notices, std::vector<engine::Button*>& backButtons);

}  // namespace content::garage
