/*
 * Gathers the tagged car lights after a delay and switches them as a group; temp clears the list
 * first, so only lights found at that moment respond to the two switches.
 */
#include "src/vehicles/light_manager.h"

#include "engine/core/game_object.h"
#include "src/core/tags_and_layers.h"

namespace game {

void LightManager::Start() { Invoke("temp", &LightManager::temp, kCollectDelay); }

void LightManager::temp() {
  lights.clear();
  for (engine::GameObject* light : engine::GameObject::FindGameObjectsWithTag(tags::CarLights)) lights.emplace_back(light);
  TurnLightsOff();
}

void LightManager::TurnLightsOn() {
  for (auto& light : lights)
    if (light) light->SetActive(true);
}

void LightManager::TurnLightsOff() {
  for (auto& light : lights)
    if (light) light->SetActive(false);
}

}  // namespace game
