// Checkinternet: put on what only makes sense online (an ad's button). When
// the device has no network at all as the scene starts, the object hides
// itself and every banner goes away.
#pragma once

#include "engine/core/component.h"

namespace game {

class Checkinternet final : public engine::Behaviour {
 public:
  Checkinternet() = default;
  Checkinternet(const Checkinternet&) = default;

 protected:
  void Start() override;
};

}  // namespace game
