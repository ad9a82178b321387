// Spray by speed and the jump's steadying.
#include "src/vehicles/water_effect_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "packages/second_car/speed_dashboard.h"
#include "src/core/tags_and_layers.h"

namespace game {

namespace {
void Show(const std::vector<engine::Ref<engine::GameObject>>& effects, size_t i, bool shown) {
  // The list may hold fewer than three effects, so the index is checked here and an empty entry on
  // the next line.
  if (i >= effects.size()) return;
  if (engine::GameObject* effect = effects[i].get()) effect->SetActive(shown);
}
}  // namespace

void WaterEffectController::Start() {
  // A dashboard assigned beforehand is kept; the lookup only fills an empty reference.
  if (!dashboard) dashboard = GetComponent<secondcar::SpeedDashboard>();
  if (!dashboard) engine::Log::Warning("The water effects on '" + name() + "' have no speed dashboard: they stay as they are");
}

void WaterEffectController::Update() {
  const secondcar::SpeedDashboard* dash = dashboard.get();
  if (!dash) return;
  const float kmh = dash->speedKmh;
  // At 70 km/h the first two effects show and the third is hidden; at 110 km/h the third is left
  // as it was.
  Show(waterEffects, 0, kmh > 10.0f);
  Show(waterEffects, 1, kmh > 60.0f);
  if (kmh <= 100.0f) Show(waterEffects, 2, false);
}

void WaterEffectController::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag(tags::Jump)) return;
  engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
  if (!body) return;
  body->SetMass(kJumpMass);
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  // ChangeSpeed ends the jump by time, not by touching the ground.
  Invoke("ChangeSpeed", &WaterEffectController::ChangeSpeed, kJumpSeconds);
}

void WaterEffectController::ChangeSpeed() {
  // The body is looked up afresh, since it may have gone during the delay. Mass and constraints
  // get fixed values, not those from before the jump.
  engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
  if (!body) return;
  body->SetMass(kLandedMass);
  body->SetConstraints(engine::RigidbodyConstraints::None);
}

}  // namespace game
