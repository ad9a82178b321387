// When stored preferences reach the disk: when a scene is left, a couple of
// seconds after a change, and (from the app) on quit.
#pragma once

#include "engine/core/runtime.h"

namespace app {

class PrefsFlush final : public engine::System {
 public:
  // Unsaved changes are written once they are this many real seconds old.
  static constexpr float kAutosaveSeconds = 2.0f;

  void SceneUnloading(engine::Scene& scene) override;
  void EndFrame() override;

 private:
  double dirtySince_ = -1;
};

}  // namespace app
