// A fixture for tests that draw: a hidden window with a GL context on SDL's
// offscreen driver (no display needed; Mesa's llvmpipe draws), the renderer
// joined to the frame loop, and a read-back of the finished frame.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/render_system.h"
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

}  // namespace testsupport
