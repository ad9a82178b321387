// The racer's mark over the minimap: level flight over the racer.
#include "src/race_ui/racer_pointer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"

namespace game {

void RacerPointer::Start() {
  if (!target) return;
  wantedHeight = target->position().y + height;
  hadTarget_ = true;
}

void RacerPointer::Update() {
  if (!target) {
    // The racer left the race (a ghost or knocked-out racer destroyed): a
    // mark of nobody would stay on the map for the rest of the race.
    if (hadTarget_) engine::Destroy(gameObject());
    return;
  }
  if (!hadTarget_) {
    // Given its racer only after it started.
    wantedHeight = target->position().y + height;
    hadTarget_ = true;
  }
  // Where the racer is drawn this frame, so the mark sits on it between
  // physics steps too.
  const engine::Vector3 at = target->drawnPosition();
  const engine::Quaternion turn = target->drawnRotation();
  engine::Quaternion heading(0.0f, turn.y, 0.0f, turn.w);
  const float length = std::sqrt(heading.y * heading.y + heading.w * heading.w);
  // Upside down the heading is lost for a moment: keep the last one.
  engine::Quaternion rotation = transform()->rotation();
  if (length > 1e-4f) rotation = engine::Quaternion(0.0f, heading.y / length, 0.0f, heading.w / length);
  transform()->SetPositionAndRotation({at.x, wantedHeight, at.z}, rotation);
  // A racer taken out of the scene for a while (switched off) hides its mark.
  const bool shown = target->gameObject()->activeInHierarchy();
  for (int i = 0; i < transform()->childCount(); ++i) {
    engine::GameObject* child = transform()->GetChild(i)->gameObject();
    if (child->activeSelf() != shown) child->SetActive(shown);
  }
}

}  // namespace game
