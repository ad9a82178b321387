/*
 * Spins and bobs an object: Start stores its position, and Update rebuilds the position from that
 * each frame, so the sine offset never accumulates.
 */
#include "src/vehicles/floater.h"

#include <cmath>

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void Floater::Start() { posOffset = transform()->position(); }

void Floater::Update() {
  transform()->Rotate(engine::Vector3(0.0f, degreesPerSecond * engine::Time::deltaTime(), 0.0f), engine::Space::World);
  tempPos = posOffset;
  tempPos.y += std::sin(engine::Time::fixedTime() * engine::Mathf::PI * frequency) * amplitude;
  transform()->SetPosition(tempPos);
}

}  // namespace game
