// The present thread: two frame targets taken in turn, a copy onto the
// window with a program of its own, fences so that neither side reads what
// the other has not finished.
#include "engine/render/present_thread.h"

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/graphics_device.h"
#include "engine/render/texture.h"

namespace engine::detail {
namespace {


// The two targets take turns and only their colour goes to the window, so
// one depth buffer serves both: GL runs a context's draws in order, and
// each frame clears depth before it draws. `to` (made without depth) gets
// the one of `from`; a window-sized depth buffer fewer.
void ShareDepth(RenderTexture& from, RenderTexture& to) {
  const GLuint source = from.Framebuffer(), target = to.Framebuffer();
  if (!source || !target) return;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, source);
  GLint depth = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                        &depth);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, GLuint(depth));
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Warning("The second frame target could not share the first one's depth");
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
}

}  // namespace

std::unique_ptr<PresentThread> PresentThread::Start(Window& window) {
  std::string error;
  std::unique_ptr<SharedGlContext> context = window.CreatePresentingContext(error);
  if (!context) {
    Log::Warning("Frames are shown by the main thread: no second GL context on the window (" + error + ")");
    return nullptr;
  }
  // The window's surface is the present thread's alone from now on.
  if (!window.SetContextAside(true)) return nullptr;
  std::unique_ptr<PresentThread> t(new PresentThread());
  t->window_ = &window;
  t->context_ = std::move(context);
  t->vsync_ = window.vsync();
  t->thread_ = std::thread([p = t.get()] { p->Run(); });
  std::unique_lock lock(t->mutex_);
  t->wake_.wait(lock, [&] { return t->started_ || t->failed_; });
  if (t->failed_) {
    lock.unlock();
    t->thread_.join();
    Log::Warning("Frames are shown by the main thread: the window's second GL context could not be used");
    return nullptr;
  }
  return t;
}

PresentThread::~PresentThread() {
  if (thread_.joinable()) {
    Flush();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  context_.reset();
  // The window's own context takes the window back.
  if (window_) window_->SetContextAside(false);
}

RenderTexture* PresentThread::Target(int width, int height) {
  std::shared_ptr<RenderTexture>& target = targets_[next_];
  if (!target || target->width() != width || target->height() != height) {
    // A new size: neither target may still be on its way to the window.
    Flush();
    for (auto& t : targets_) {
      t = std::make_shared<RenderTexture>(width, height, &t == &targets_[0] ? 24 : 0);
      t->name = "Frame";
    }
    ShareDepth(*targets_[0], *targets_[1]);
  } else {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return !busy_[next_]; });
  }
  return target->NativeHandle() ? target.get() : nullptr;
}

void PresentThread::Present(VSyncMode vsync) {
  // Shown once GL has drawn all of it.
  GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return queued_ < 0; });
    queued_ = next_;
    busy_[next_] = true;
    frames_[next_] = {targets_[next_]->NativeHandle(), targets_[next_]->width(), targets_[next_]->height()};
    drawn_ = drawn;
    vsync_ = vsync;
  }
  wake_.notify_all();
  next_ = 1 - next_;
}

void PresentThread::Flush() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return queued_ < 0 && !busy_[0] && !busy_[1]; });
}

void PresentThread::Run() {
  const bool ok = context_->MakeCurrent();
  const ProgramSource& copy = PresentCopyProgram();
  const GLuint program = ok ? LinkProgram(copy.vertex, copy.fragment, copy.name) : 0;
  {
    std::lock_guard lock(mutex_);
    started_ = program != 0;
    failed_ = !started_;
  }
  wake_.notify_all();
  if (!program) {
    SharedGlContext::ReleaseCurrent();
    return;
  }
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "u_frame"), 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  bool vsyncSet = false;
  VSyncMode vsync = VSyncMode::On;

  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return stopping_ || queued_ >= 0; });
    if (stopping_ && queued_ < 0) break;
    const int index = queued_;
    void* drawn = drawn_;
    const Frame frame = frames_[index];
    const VSyncMode wanted = vsync_;
    queued_ = -1;
    drawn_ = nullptr;
    lock.unlock();
    wake_.notify_all();

    if (!vsyncSet || wanted != vsync) {
      context_->SetVSync(wanted);
      vsync = wanted;
      vsyncSet = true;
    }
    std::unique_lock turn(drawingTurn_);
    WaitAndDeleteFence(drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame.texture);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    GLsync copied = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    context_->SwapBuffers();
    // The target is free once the copy has read it.
    WaitAndDeleteFence(copied);
    turn.unlock();

    lock.lock();
    busy_[index] = false;
    lock.unlock();
    wake_.notify_all();
  }
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  glFinish();
  SharedGlContext::ReleaseCurrent();
}

}  // namespace engine::detail
