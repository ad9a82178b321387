// The demo scene: a turntable with a few boxes and a director that reports
// once a second and ends the demo after a few seconds.
#include "content/scenes/demo_scene.h"

#include <cstdio>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Runs two behaviours side by side: one turns its object at a steady rate, the other logs that
// object's angle through a reference and finally quits the application with exit code 0.
// BuildDemoScene makes the table with its boxes as children, so turning the table carries them
// round, and then hands the table's transform to the director.
class Turntable : public engine::Behaviour {
 public:
  float degreesPerSecond = 45.0f;

 protected:
  void Update() override {
    // Scaling by the frame's time keeps the speed independent of the frame rate: at 45 degrees per
    // second a full turn takes 8 s.
    transform()->Rotate(Vector3(0, degreesPerSecond * engine::Time::deltaTime(), 0));
  }
};

class DemoDirector : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> turntable;
  float runSeconds = 5.0f;

 protected:
  void Start() override {
    engine::Log::Info("Demo: a turntable with three boxes; it ends by itself after " +
                      std::to_string(int(runSeconds)) + " s");
    InvokeRepeating("Report", &DemoDirector::Report, 1.0f, 1.0f);
    Invoke("Finish", &DemoDirector::Finish, runSeconds);
  }

 private:
  void Report() {
    // Without a turntable only the report is skipped; Finish still ends the demo.
    if (!turntable) return;
    char text[96];
    std::snprintf(text, sizeof text, "Demo: %.0f s, turntable at %.0f degrees",
                  engine::Time::timeSinceLevelLoad(), turntable->eulerAngles().y);
    engine::Log::Info(text);
  }
  void Finish() {
    engine::Log::Info("Demo: done");
    engine::Application::Quit(0);
  }
};

}  // namespace

void BuildDemoScene(engine::Scene&) {
  GameObject::Create("Ground")->transform()->SetLocalScale({20, 1, 20});
  GameObject* table = GameObject::Create("Turntable");
  table->AddComponent<Turntable>();
  for (int i = 0; i < 3; ++i) {
    GameObject* box = GameObject::Create("Box" + std::to_string(i + 1));
    box->transform()->SetParent(table->transform(), false);
    // x comes out as -2, 0 and 2, so the row is centred on the turning axis.
    box->transform()->SetLocalPosition({float(i - 1) * 2.0f, 0.5f, 0});
  }
  auto* director = GameObject::Create("DemoDirector")->AddComponent<DemoDirector>();
  director->turntable = table->transform();
}

}  // namespace content
