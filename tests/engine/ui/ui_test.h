// A headless interface: the frame loop with input (scripted) and the UI
// system's events, on the default 1280x720 screen (no window), plus helpers
// that click and drag with the scripted mouse and a painter that records.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/text_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::TextInput::Reset();
    engine::EventSystem::Reset();
    runtime.AddSystem(&input);
    runtime.AddSystem(&ui);
    canvas = engine::UiFactory::CreateCanvas();
    RunFrames(1);
  }
  void TearDown() override {
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&input);
  }

  engine::ScriptedInputBackend& mouse() { return *engine::Input::scriptedBackend(); }
  engine::Transform* root() { return canvas->transform(); }

  // Screen centre of an element (pixels, origin bottom-left).
  static engine::Vector2 CentreOf(const engine::Component* c) {
    return c->GetComponent<engine::RectTransform>()->screenCenter();
  }
  // A press and release at `at`, then the frames that deliver them.
  void ClickAt(engine::Vector2 at) {
    mouse().SetMousePosition(at);
    mouse().PressMouseButton(0);
    RunFrames(1);
    mouse().ReleaseMouseButton(0);
    RunFrames(1);
  }
  void Press(engine::Vector2 at) {
    mouse().SetMousePosition(at);
    mouse().PressMouseButton(0);
    RunFrames(1);
  }
  void MoveTo(engine::Vector2 at) {
    // Motion moves the scripted pointer too.
    mouse().AddMouseMotion(at - engine::Input::mousePosition());
    RunFrames(1);
  }
  void Release() {
    mouse().ReleaseMouseButton(0);
    RunFrames(1);
  }
  void Tap(engine::KeyCode key) {
    mouse().TapKey(key);
    RunFrames(2);
  }

  engine::InputSystem input;
  engine::UiSystem ui;
  engine::Canvas* canvas = nullptr;
};

// Keeps every triangle an element paints, with helpers to measure them.
class RecordingPainter final : public engine::UiPainter {
 public:
  struct Batch {
    std::vector<engine::UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    engine::UiTexture texture;
  };
  std::vector<Batch> batches;

  void Triangles(const std::vector<engine::UiVertex>& v, const std::vector<std::uint32_t>& i,
                 engine::UiTexture t) override {
    batches.push_back({v, i, t});
  }
  // Total area of the painted triangles, square pixels.
  double Area() const {
    double area = 0;
    for (const Batch& b : batches)
      for (size_t k = 0; k + 2 < b.indices.size(); k += 3) {
        const auto& p0 = b.vertices[b.indices[k]].position;
        const auto& p1 = b.vertices[b.indices[k + 1]].position;
        const auto& p2 = b.vertices[b.indices[k + 2]].position;
        area += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5;
      }
    return area;
  }
  // The box around every painted vertex.
  engine::Rect Extent() const {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Batch& b : batches)
      for (const auto& v : b.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
    return engine::Rect::MinMax(x0, y0, x1, y1);
  }
};

}  // namespace testsupport
