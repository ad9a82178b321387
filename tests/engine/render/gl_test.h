// A fixture for tests that draw: a hidden window with a GL context on SDL's
// offscreen driver (no display needed; Mesa's llvmpipe draws), the renderer
// joined to the frame loop, and a read-back of the finished frame; and one
// for whole scenes on top of it.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// Mesa's driver (and the EGL/GLX parts SDL loads for it) is unloaded when the
// context goes, and the few blocks it keeps for the process would then show
// as leaks from an unknown module. Keeping every loaded library loaded lets
// the leak checker see where such blocks come from; none are reported then.
inline void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

class GlTest : public EngineTest {
 protected:
  void SetUp() override { OpenWindow(320, 240); }
  void TearDown() override {
    if (render) runtime.RemoveSystem(render.get());
    render.reset();
    window.reset();
  }

  void OpenWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.visible = false;
    settings.vsync = engine::VSyncMode::Off;
    std::string error;
    window = engine::Window::CreateSdl(settings, error);
    ASSERT_TRUE(window) << error;
    KeepGlDriverLoaded();
    render = std::make_unique<engine::RenderSystem>(*window);
    render->SetPresentEnabled(false);
    // Tests count one thread's draws; drawing by two is tested on its own.
    render->SetSplitDrawing(false);
    runtime.AddSystem(render.get());
  }

  // Runs a frame and returns what it drew.
  engine::PixelBuffer DrawFrame() {
    runtime.Tick(1.0 / 60.0);
    return engine::ScreenCapture::ReadScreen();
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> render;
};

// Channels of a packed RGBA pixel.
inline int R(std::uint32_t p) { return int(p >> 24); }
inline int G(std::uint32_t p) { return int((p >> 16) & 0xFF); }
inline int B(std::uint32_t p) { return int((p >> 8) & 0xFF); }

// For whole scenes: a sun, cameras and solid objects placed in one line
// each, and the largest difference between two pictures.
class SceneGlTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    engine::RenderSettings::Reset();
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(40, -30, 0));
    sun->AddComponent<engine::Light>();
  }

  engine::Camera* MakeCamera(engine::Vector3 position, engine::Vector3 lookAt) {
    engine::GameObject* o = engine::GameObject::Create("Camera");
    o->transform()->SetPosition(position);
    o->transform()->LookAt(lookAt);
    return o->AddComponent<engine::Camera>();
  }

  engine::MeshRenderer* Solid(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                              engine::Vector3 position, engine::Vector3 scale = {1, 1, 1},
                              engine::Quaternion rotation = engine::Quaternion::identity) {
    engine::GameObject* o = engine::GameObject::Create("Solid");
    o->transform()->SetPosition(position);
    o->transform()->SetRotation(rotation);
    o->transform()->SetLocalScale(scale);
    o->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }

  // The largest difference of any channel of any pixel.
  static int LargestDifference(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
    if (a.rgba.size() != b.rgba.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
  }
};

}  // namespace testsupport
