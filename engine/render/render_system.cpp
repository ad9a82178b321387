// The renderer's frame: cameras by depth, then screenshots and the swap.
#include "engine/render/render_system.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/drawing_thread.h"
#include "engine/render/graphics_device.h"
#include "engine/render/present_thread.h"
#include "engine/render/render_pass.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"

namespace engine {
namespace {

RenderSystem* current = nullptr;
std::unique_ptr<detail::GraphicsDevice> device;

std::filesystem::path F12Path() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char name[64];
  std::strftime(name, sizeof name, "gridrush-%Y%m%d-%H%M%S", &tm);
  const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return ScreenCapture::directory() / (std::string(name) + "-" + std::to_string(ms) + ".png");
}

// Reads the screen's frame as drawn so far.
PixelBuffer ReadBackbuffer(int width, int height) {
  PixelBuffer img;
  img.width = width;
  img.height = height;
  img.rgba.resize(size_t(width) * size_t(height) * 4);
  std::vector<std::uint8_t> rows(img.rgba.size());
  glBindFramebuffer(GL_FRAMEBUFFER, device->screenFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom-up; images are stored top-down.
  const size_t stride = size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + size_t(height - 1 - y) * stride, stride, img.rgba.data() + size_t(y) * stride);
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

}  // namespace

PixelBuffer ScreenCapture::ReadScreen() {
  if (!current) return PixelBuffer();
  return ReadBackbuffer(current->window_.width(), current->window_.height());
}

RenderSystem::RenderSystem(Window& window) : window_(window) {
  assert(!current && "one renderer at a time");
  assert(window.hasGraphics() && "the renderer needs a window with graphics");
  current = this;
  device = std::make_unique<detail::GraphicsDevice>();
  const auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("unknown");
  };
  rendererName_ = str(GL_RENDERER);
  Log::Info("GL renderer: " + rendererName_ + " (" + str(GL_VERSION) + ")");
  const bool software = rendererName_.find("llvmpipe") != std::string::npos ||
                        rendererName_.find("softpipe") != std::string::npos ||
                        rendererName_.find("SwiftShader") != std::string::npos;
  // llvmpipe draws with a thread per core unless LP_NUM_THREADS says
  // otherwise; its contexts share them. With few of them drawing the
  // pixels, not setting up triangles, is what takes longest: then neither a
  // second submitting thread nor the present thread's copy pays.
  int rasterThreads = int(std::thread::hardware_concurrency());
  if (const char* n = std::getenv("LP_NUM_THREADS")) rasterThreads = std::atoi(n);
  const bool manyRasterThreads = software && rasterThreads >= kManyRasterThreads;
  const auto choice = [](const char* name) -> std::optional<bool> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    if (std::string_view(v) == "0" || std::string_view(v) == "1") return std::string_view(v) == "1";
    Log::Warning(std::string(name) + " is 0 or 1, not '" + v + "': ignored");
    return std::nullopt;
  };
  presentOnThread_ = choice("GRIDRUSH_PRESENT_THREAD").value_or(manyRasterThreads);
  // With the present thread, one thread hands a frame over as fast as two
  // do (the copy of the second one's column waits for the first's drawing).
  const std::optional<bool> split = choice("GRIDRUSH_SPLIT_DRAWING");
  splitDrawing_ = split.value_or(manyRasterThreads && !presentOnThread_);
  splitWithoutPresentThread_ = split.value_or(manyRasterThreads);
  if (splitDrawing_) Log::Info("The screen's camera is drawn by two threads, a column each");
  if (presentOnThread_) Log::Info("Frames are shown by a thread of their own");
}

RenderSystem::~RenderSystem() {
  if (pendingSwap_) window_.SwapBuffers();
  if (drawingTurnHeld_.owns_lock()) drawingTurnHeld_.unlock();
  drawingTurnHeld_ = {};
  presentThread_.reset();
  drawingThread_.reset();
  device.reset();
  if (current == this) current = nullptr;
}

RenderSystem* RenderSystem::Current() { return current; }

unsigned RenderSystem::ScreenFramebuffer() { return current && device ? device->screenFramebuffer() : 0; }

void RenderSystem::SetPresentEnabled(bool present) {
  present_ = present;
  if (!present) StopPresentThread(false);
}

void RenderSystem::SetPresentThread(bool on) {
  presentOnThread_ = on;
  if (!on) StopPresentThread(false);
}

detail::PresentThread* RenderSystem::presentThread() {
  if (!presentOnThread_ || presentThreadFailed_ || !present_) return nullptr;
  if (!presentThread_) {
    presentThread_ = detail::PresentThread::Start(window_);
    if (!presentThread_) StopPresentThread(true);
  }
  return presentThread_.get();
}

void RenderSystem::StopPresentThread(bool failed) {
  if (drawingTurnHeld_.owns_lock()) drawingTurnHeld_.unlock();
  drawingTurnHeld_ = {};
  presentThread_.reset();
  device->SetScreenFramebuffer(0);
  if (!failed) return;
  // For good: the main thread shows the frames, drawing split as it would be then.
  presentThreadFailed_ = true;
  if (splitWithoutPresentThread_ && !splitDrawing_) {
    splitDrawing_ = true;
    Log::Info("The screen's camera is drawn by two threads, a column each");
  }
}

void RenderSystem::SetSplitDrawing(bool split) {
  splitDrawing_ = split;
  splitWithoutPresentThread_ = split;
  if (!split) drawingThread_.reset();
}

detail::DrawingThread* RenderSystem::drawingThread() {
  if (!splitDrawing_ || drawingThreadFailed_) return nullptr;
  if (!drawingThread_) {
    drawingThread_ = detail::DrawingThread::Start(window_, *device);
    drawingThreadFailed_ = !drawingThread_;
  }
  return drawingThread_.get();
}

int RenderSystem::NextSplitColumn(int screenWidth) {
  return std::clamp(int(float(screenWidth) * splitFraction_ + 0.5f), 1, std::max(1, screenWidth - 1));
}

void RenderSystem::BalanceSplit(double leftMilliseconds, double rightMilliseconds) {
  // Small steps: a frame's times are noisy, the scene changes slowly.
  const double total = leftMilliseconds + rightMilliseconds;
  if (total <= 0) return;
  const double imbalance = (rightMilliseconds - leftMilliseconds) / total;
  splitFraction_ = std::clamp(splitFraction_ + float(imbalance) * 0.05f, 0.2f, 0.8f);
}

void RenderSystem::Render() {
  // The previous frame is shown now, after this frame's game work, which
  // ran while GL was still drawing it.
  // With the present thread, this waits only when the target to draw into
  // is still being shown.
  const auto showStart = std::chrono::steady_clock::now();
  if (pendingSwap_) window_.SwapBuffers();
  pendingSwap_ = false;
  GLuint screen = 0;
  RenderTexture* screenTexture = nullptr;
  if (detail::PresentThread* presenter = presentThread()) {
    if (RenderTexture* target = presenter->Target(window_.width(), window_.height())) {
      screen = target->Framebuffer();
      screenTexture = target;
      drawingTurnHeld_ = std::unique_lock(presenter->drawingTurn());
    } else {
      // No target to draw into: the window goes back to the main thread.
      Log::Warning("Frames are shown by the main thread: no frame target could be made");
      StopPresentThread(true);
    }
  }
  device->SetScreenFramebuffer(screen);
  device->SetScreenTexture(screen ? screenTexture : nullptr);
  device->SetFlushWhileDrawing(screen == 0);
  const double showMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - showStart).count();
  const auto start = std::chrono::steady_clock::now();
  stats_ = Stats();
  stats_.presentMilliseconds = showMilliseconds;
  device->drawCalls = 0;
  device->triangles = 0;
  device->flushes = 0;
  GL::invertCulling = false;
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, screen);
  glViewport(0, 0, window_.width(), window_.height());
  std::vector<Camera*> cameras = Camera::allCameras();
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Nothing draws the whole screen unless a camera clears it.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : cameras)
    if (c->isActiveAndEnabled()) detail::RenderCameraNow(*c);
  Renderer::SetLastRenderedFrame(Time::frameCount());
  glBindFramebuffer(GL_FRAMEBUFFER, screen);
  glViewport(0, 0, window_.width(), window_.height());
  stats_.drawCalls = device->drawCalls;
  stats_.triangles = device->triangles;
  stats_.flushes = device->flushes;
  stats_.drawMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::EndFrame() {
  std::vector<std::filesystem::path> requests = ScreenCapture::TakeRequests();
  if (Input::GetKeyDown(KeyCode::F12)) requests.push_back(F12Path());
  if (!requests.empty()) {
    const PixelBuffer img = ReadBackbuffer(window_.width(), window_.height());
    for (const auto& path : requests)
      if (ScreenCapture::SavePng(img, path)) Log::Info("Screenshot saved to " + path.string());
  }
  // Start GL drawing the frame now; it is shown at the next frame's render
  // (or when the renderer goes).
  const auto flushStart = std::chrono::steady_clock::now();
  if (device->screenFramebuffer() && presentThread_) {
    presentThread_->Present(window_.vsync());
    if (drawingTurnHeld_.owns_lock()) drawingTurnHeld_.unlock();
  } else {
    glFlush();
    pendingSwap_ = present_;
  }
  stats_.flushMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - flushStart).count();
}

}  // namespace engine
