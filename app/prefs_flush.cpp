// Flushing stored preferences at scene loads and shortly after changes.
#include "app/prefs_flush.h"

#include "engine/core/time.h"
#include "engine/prefs/prefs.h"

namespace app {

void PrefsFlush::SceneUnloading(engine::Scene&) {
  engine::Prefs::Save();
  dirtySince_ = -1;
}

void PrefsFlush::EndFrame() {
  if (!engine::Prefs::IsDirty()) {
    dirtySince_ = -1;
    return;
  }
  const double now = engine::Time::realtimeSinceStartup();
  if (dirtySince_ < 0) dirtySince_ = now;
  // A failed save keeps the map dirty; the next attempt waits another interval.
  if (now - dirtySince_ >= kAutosaveSeconds) {
    engine::Prefs::Save();
    dirtySince_ = engine::Prefs::IsDirty() ? now : -1;
  }
}

}  // namespace app
