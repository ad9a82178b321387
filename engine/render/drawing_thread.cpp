// The drawing thread: its own context, device and framebuffer, one job at a
// time, fences both ways so that neither context reads what the other has
// not finished drawing.
#include "engine/render/drawing_thread.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/gl.h"
#include "engine/render/texture.h"

namespace engine::detail {
namespace {

// A drawing thread's vertex arrays of meshes unused for this many frames go.
constexpr int kForgetAfterFrames = 600;

}  // namespace

std::unique_ptr<DrawingThread> DrawingThread::Start(Window& window, const GraphicsDevice& primary) {
  std::string error;
  std::unique_ptr<SharedGlContext> context = window.CreateSharedContext(error);
  if (!context) {
    Log::Warning("Drawing stays on one thread: no second GL context (" + error + ")");
    return nullptr;
  }
  std::unique_ptr<DrawingThread> t(new DrawingThread());
  t->context_ = std::move(context);
  t->primary_ = &primary;
  t->thread_ = std::thread([p = t.get()] { p->Run(); });
  std::unique_lock lock(t->mutex_);
  t->wake_.wait(lock, [&] { return t->started_ || t->failed_; });
  if (t->failed_) {
    lock.unlock();
    t->thread_.join();
    Log::Warning("Drawing stays on one thread: the second GL context could not be used");
    return nullptr;
  }
  return t;
}

DrawingThread::~DrawingThread() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // The context goes on this (the main) thread, now that it is let go.
  context_.reset();
}

void DrawingThread::Begin(const DrawPlan& plan, const Frustum& view, int width, int height, const Rect& columns) {
  if (!target_ || target_->width() != width || target_->height() != height) {
    target_ = std::make_shared<RenderTexture>(width, height, 0);
    target_->name = "Drawing thread";
  }
  target_->NativeHandle();  // made in the window's context, shared with this thread's
  // What the main thread drew so far (render textures this plan samples,
  // uploads) is finished before this thread reads it.
  GLsync ready = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  {
    std::lock_guard lock(mutex_);
    plan_ = &plan;
    view_ = view;
    columns_ = columns;
    ready_ = ready;
    pending_ = true;
    done_ = false;
  }
  wake_.notify_all();
}

std::shared_ptr<RenderTexture> DrawingThread::Finish() {
  std::unique_lock lock(mutex_);
  if (!plan_) return nullptr;
  wake_.wait(lock, [&] { return done_; });
  plan_ = nullptr;
  return target_;
}

void DrawingThread::Run() {
  const bool ok = context_->MakeCurrent();
  std::unique_ptr<GraphicsDevice> device;
  if (ok) device = std::make_unique<GraphicsDevice>(GraphicsDevice::Secondary{}, *primary_);
  {
    std::lock_guard lock(mutex_);
    started_ = ok;
    failed_ = !ok;
  }
  wake_.notify_all();
  if (!ok) return;

  GLuint framebuffer = 0, depth = 0, boundTexture = 0;
  int boundWidth = 0, boundHeight = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return stopping_ || pending_; });
    if (stopping_) break;
    pending_ = false;
    const DrawPlan& plan = *plan_;
    const Frustum view = view_;
    const Rect columns = columns_;
    void* ready = ready_;
    ready_ = nullptr;
    const GLuint texture = target_->NativeHandle();
    const int width = target_->width(), height = target_->height();
    lock.unlock();

    const auto start = std::chrono::steady_clock::now();
    if (texture != boundTexture || width != boundWidth || height != boundHeight) {
      if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
      if (depth) glDeleteRenderbuffers(1, &depth);
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The drawing thread's target could not be made (" + std::to_string(width) + "x" +
                   std::to_string(height) + ")");
      boundTexture = texture;
      boundWidth = width;
      boundHeight = height;
    }
    WaitAndDeleteFence(ready);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(columns.x), GLint(columns.y), GLsizei(columns.width), GLsizei(columns.height));
    device->drawCalls = device->triangles = device->flushes = 0;
    DrawPlanned(*device, plan, view);
    glDisable(GL_SCISSOR_TEST);
    // Done when GL has drawn it all, which this thread waits for, so that
    // the main thread finds the column finished.
    WaitAndDeleteFence(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    device->ForgetUnusedVertexArrays(kForgetAfterFrames);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    lock.lock();
    drawCalls = device->drawCalls;
    triangles = device->triangles;
    flushes = device->flushes + 1;
    milliseconds = ms;
    done_ = true;
    lock.unlock();
    wake_.notify_all();
  }
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (depth) glDeleteRenderbuffers(1, &depth);
  device.reset();
  glFinish();
  SharedGlContext::ReleaseCurrent();
}

}  // namespace engine::detail
