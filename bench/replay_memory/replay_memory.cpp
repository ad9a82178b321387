// The memory a replay holds: eight racers recorded for five minutes of
// physics steps (15,000 steps), all cars and all motorbikes (whose lean is
// recorded too). Prints bytes per racer per step and the total in MiB, and
// fails when a replay would pass 10 MiB.
#include <cstdio>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "src/control/input_manager.h"
#include "src/race/statistics.h"
#include "src/replay/replay_manager.h"

namespace {

constexpr int kRacers = 8;
constexpr int kSteps = 5 * 60 * 50;
constexpr double kLimitMiB = 10.0;

// Records `vehicle` eight times over for five minutes; returns the bytes held.
std::size_t RecordFiveMinutes(const std::string& vehicle, std::size_t& bytesPerFrame) {
  engine::Runtime runtime;
  engine::SceneManager::Register("ReplayMemory", [vehicle](engine::Scene&) {
    engine::GameObject::Create("Replay")->AddComponent<game::ReplayManager>();
    // The player's input the templates carry asks for the input names.
    engine::GameObject::Create("InputManager")->AddComponent<game::InputManager>();
    const engine::GameObject* model = engine::Resources::Load("PlayerVehicles/" + vehicle);
    for (int i = 0; i < kRacers; ++i)
      engine::Instantiate(model, {float(i) * 6.0f, 0.5f, 0.0f}, engine::Quaternion::identity);
  });
  runtime.LoadSceneNow("ReplayMemory");
  runtime.Tick(0.02);
  game::ReplayManager* replay = game::ReplayManager::instance.get();
  replay->GetRacersAndStartRecording(engine::FindObjectsOfType<game::Statistics>());
  for (int i = 0; i < kSteps; ++i) runtime.Tick(0.02);
  replay->StopRecording();
  bytesPerFrame = sizeof(game::VehicleState) + (replay->racers.front().motorbikeChassisState.empty()
                                                    ? 0
                                                    : sizeof(game::MotorbikeChassisState));
  if (replay->TotalFrames != kSteps || int(replay->racers.size()) != kRacers)
    std::printf("  recorded %d frames of %zu racers, expected %d of %d\n", replay->TotalFrames,
                replay->racers.size(), kSteps, kRacers);
  return replay->MemoryBytes();
}

}  // namespace

int main() {
  engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
  content::RegisterAll();
  bool fits = true;
  for (const char* vehicle : {"Comet", "Arrow"}) {
    std::size_t perFrame = 0;
    const std::size_t bytes = RecordFiveMinutes(vehicle, perFrame);
    const double mib = double(bytes) / (1024.0 * 1024.0);
    std::printf("8 x %-6s 5 min: %zu bytes per racer per step, %.2f MiB held (limit %.0f MiB)\n",
                vehicle, perFrame, mib, kLimitMiB);
    fits = fits && mib < kLimitMiB;
  }
  return fits ? 0 : 1;
}
