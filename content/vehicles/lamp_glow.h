// Shows a lamp's model only while its car light is lit (the second car's
// controller lights brake and reverse lamps; nothing else shows it).
#pragma once

#include "engine/core/component.h"

namespace content {

class LampGlow final : public engine::Behaviour {
 protected:
  void LateUpdate() override;
};

}  // namespace content
