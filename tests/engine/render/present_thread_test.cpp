// Frames shown by the present thread reach the window: what the X server
// shows of it is the last frame drawn, also after the window changed size,
// and a renderer that goes with a frame still on its way shows it first.
// The present thread needs a real window, so the test runs itself again
// under Xvfb and checks the window's pixels there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/present_thread.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/gl_test.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/virtual_display.h"

// X's headers last: their macros (None, Bool, Status) would clash with names above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace engine;

constexpr const char* kUnderXvfb = "GRIDRUSH_PRESENT_TEST_UNDER_XVFB";

struct Rgb {
  int r, g, b;
};

// What X shows of the window at (x, y), top-left origin.
Rgb Shown(SDL_Window* window, int x, int y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {-1, -1, -1};
  XSync(info.info.x11.display, False);
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {-1, -1, -1};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

class PresentThreadTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    if (std::getenv(kUnderXvfb)) return;
    if (!testsupport::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  }

  // Outside Xvfb: runs this test again under it; true when that run passed.
  void RunUnderXvfb() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    testsupport::VirtualDisplay display("640x480x24");
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string command = "env DISPLAY=" + display.name() + " ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(kUnderXvfb) + "=1 " + self +
                                " --gtest_filter=PresentThreadTest." + test + " 2>&1";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (size_t got = fread(buffer, 1, sizeof buffer, p)) output.append(buffer, got);
      const int status = pclose(p);
      EXPECT_EQ(status, 0) << output;
    } else {
      FAIL() << "could not run the test on " << display.name();
    }
  }

  void OpenWindow() {
    unsetenv("SDL_VIDEODRIVER");
    WindowSettings settings;
    settings.width = 160;
    settings.height = 120;
    settings.vsync = VSyncMode::Off;
    std::string error;
    window = engine::Window::CreateSdl(settings, error);
    ASSERT_TRUE(window) << error;
    sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    render = std::make_unique<RenderSystem>(*window);
    render->SetSplitDrawing(false);
    render->SetPresentThread(true);
    runtime.AddSystem(render.get());
    GameObject* o = GameObject::Create("Camera");
    camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
  }

  void CloseWindow() {
    if (render) runtime.RemoveSystem(render.get());
    render.reset();
    window.reset();
  }

  std::unique_ptr<engine::Window> window;
  SDL_Window* sdl = nullptr;
  std::unique_ptr<RenderSystem> render;
  Camera* camera = nullptr;
};

TEST_F(PresentThreadTest, TheWindowShowsTheLastFrameDrawn) {
  if (!std::getenv(kUnderXvfb)) return RunUnderXvfb();
  OpenWindow();
  ASSERT_NE(render->presentThread(), nullptr);

  const Color colours[] = {Color::red, Color::green, Color::blue};
  const Rgb expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    camera->backgroundColor = colours[i];
    runtime.Tick(1.0 / 60.0);
    render->presentThread()->Flush();
    const Rgb shown = Shown(sdl, 80, 60);
    EXPECT_EQ(shown.r, expected[i].r) << "frame " << i;
    EXPECT_EQ(shown.g, expected[i].g) << "frame " << i;
    EXPECT_EQ(shown.b, expected[i].b) << "frame " << i;
    EXPECT_LT(render->stats().presentMilliseconds, 1000.0);
  }

  // A new size: the frames drawn at it fill the window.
  SDL_SetWindowSize(sdl, 240, 180);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (window->width() != 240 && std::chrono::steady_clock::now() < until) {
    window->PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(window->width(), 240);
  camera->backgroundColor = Color::white;
  runtime.Tick(1.0 / 60.0);
  camera->backgroundColor = Color::yellow;
  runtime.Tick(1.0 / 60.0);
  render->presentThread()->Flush();
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{235, 175}, std::pair{120, 90}}) {
    const Rgb shown = Shown(sdl, x, y);
    EXPECT_EQ(shown.r, 255) << x << "," << y;
    EXPECT_GE(shown.g, 234) << x << "," << y;  // yellow: (1, 0.92, 0.016)
    EXPECT_LE(shown.b, 5) << x << "," << y;
  }

  // The renderer goes right after handing a frame over: it is shown first.
  camera->backgroundColor = Color::magenta;
  runtime.Tick(1.0 / 60.0);
  runtime.RemoveSystem(render.get());
  render.reset();
  const Rgb shown = Shown(sdl, 120, 90);
  EXPECT_EQ(shown.r, 255);
  EXPECT_EQ(shown.g, 0);
  EXPECT_EQ(shown.b, 255);
  CloseWindow();
}

// On SDL's offscreen driver (EGL) too: the frame is drawn into the present
// thread's target while it runs, and with it turned off the window's own
// context draws into the window's framebuffer again, not the hidden one it
// was current with meanwhile.
class PresentThreadOffscreenTest : public testsupport::GlTest {};

TEST_F(PresentThreadOffscreenTest, FramesAreDrawnWithAndWithoutThePresentThread) {
  render->SetPresentEnabled(true);
  render->SetPresentThread(true);
  GameObject* o = GameObject::Create("Camera");
  auto* camera = o->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::green;
  PixelBuffer frame = DrawFrame();
  ASSERT_NE(render->presentThread(), nullptr);
  EXPECT_NE(RenderSystem::ScreenFramebuffer(), 0u);
  EXPECT_EQ(frame.PixelRGBA(160, 120), 0x00FF00FFu);
  // Drawing stays on one thread, as the fixture asked.
  EXPECT_FALSE(render->splitDrawing());

  render->SetPresentThread(false);
  camera->backgroundColor = Color::blue;
  frame = DrawFrame();
  EXPECT_EQ(RenderSystem::ScreenFramebuffer(), 0u);
  ASSERT_EQ(frame.width, 320);
  EXPECT_EQ(frame.PixelRGBA(160, 120), 0x0000FFFFu);
  EXPECT_EQ(frame.PixelRGBA(319, 239), 0x0000FFFFu);
}

// The two frame targets take turns and share one depth buffer: in each, a
// near box hides the far one drawn after it (nearest first).
TEST_F(PresentThreadOffscreenTest, BothFrameTargetsHideWhatIsBehind) {
  GameObject* c = GameObject::Create("Camera");
  c->transform()->SetPosition({0, 0, -6});
  c->transform()->LookAt(Vector3(0, 0, 0));
  auto* camera = c->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black;
  const auto solid = [](Vector3 at, float size, Color colour) {
    GameObject* o = GameObject::Create("Box");
    o->transform()->SetPosition(at);
    o->transform()->SetLocalScale({size, size, size});
    o->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit/Color", colour));
  };
  solid({0, 0, 0}, 1.0f, Color::red);
  solid({0, 0, 4}, 6.0f, Color::green);
  render->SetPresentEnabled(true);
  render->SetPresentThread(true);
  std::set<unsigned> targets;
  for (int frame = 0; frame < 4; ++frame) {
    const PixelBuffer picture = DrawFrame();
    ASSERT_NE(render->presentThread(), nullptr);
    targets.insert(RenderSystem::ScreenFramebuffer());
    EXPECT_EQ(picture.PixelRGBA(160, 120), 0xFF0000FFu) << "frame " << frame;
    EXPECT_EQ(picture.PixelRGBA(160, 60), 0x00FF00FFu) << "frame " << frame;
  }
  EXPECT_EQ(targets.size(), 2u);
}

// With the present thread, a frame goes to GL in one part per camera: the
// next frame's handing over overlaps its drawing anyway. Without it, in
// parts of a few thousand triangles, so that GL starts drawing early.
TEST_F(PresentThreadOffscreenTest, DrawsFlushMidCameraOnlyWithoutThePresentThread) {
  GameObject* c = GameObject::Create("Camera");
  c->transform()->SetPosition({0, 6, -14});
  c->transform()->LookAt(Vector3(0, 0, 4));
  c->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  auto material = Material::Create("Standard", Color(0.9f, 0.5f, 0.2f));
  auto sphere = Primitives::Sphere();
  const int copies = 3 * detail::GraphicsDevice::kFlushTriangles / sphere->triangleCount() + 1;
  for (int i = 0; i < copies; ++i) {
    GameObject* o = GameObject::Create("Solid");
    o->transform()->SetPosition({float(i % 6) * 2.2f - 5.5f, float(i % 3) * 0.5f, float(i / 6) * 2.5f});
    o->AddComponent<MeshFilter>()->sharedMesh = sphere;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  }
  render->SetPresentEnabled(true);
  render->SetPresentThread(true);
  DrawFrame();
  ASSERT_NE(render->presentThread(), nullptr);
  EXPECT_EQ(render->stats().triangles, copies * sphere->triangleCount());
  EXPECT_EQ(render->stats().flushes, 1);

  render->SetPresentThread(false);
  DrawFrame();
  EXPECT_EQ(render->stats().triangles, copies * sphere->triangleCount());
  EXPECT_GE(render->stats().flushes, 3);
}

}  // namespace
