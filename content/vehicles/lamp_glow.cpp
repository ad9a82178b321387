/*
 * Each frame, copies the lit state of an object's CarLight to its MeshRenderer, and does nothing
 * if either one is missing.
 */
#include "content/vehicles/lamp_glow.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "packages/second_car/car_light.h"

namespace content {

void LampGlow::LateUpdate() {
  auto* light = gameObject()->GetComponent<secondcar::CarLight>();
  auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
  if (light && renderer && renderer->enabled() != light->lit) renderer->SetEnabled(light->lit);
}

}  // namespace content
