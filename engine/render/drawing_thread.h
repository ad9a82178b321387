// Inside the render folder only: a second thread that hands part of the
// screen camera's draws to GL. A software rasteriser (llvmpipe) sets up
// every triangle on the thread that submits it, which makes that one thread
// the limit of a busy frame; with the view cut into two columns, this
// thread submits the right one into a target of its own, with a GL context
// that shares the window's objects, while the main thread submits the left
// one, and the main thread then copies the right column onto the screen.
//
// Rules of use (main thread): Begin, then draw the other column, then
// Finish before anything else in the plan or the scene changes. The plan,
// its materials, meshes and textures must already be prepared (DrawPlan).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/render/draw_plan.h"
#include "engine/render/rect.h"

namespace engine {
class RenderTexture;
class SharedGlContext;
class Window;
}  // namespace engine

namespace engine::detail {

class DrawingThread {
 public:
  // A thread with a context shared with `window`'s; null (with the reason
  // logged) when the driver offers none.
  static std::unique_ptr<DrawingThread> Start(Window& window, const GraphicsDevice& primary);
  ~DrawingThread();
  DrawingThread(const DrawingThread&) = delete;
  DrawingThread& operator=(const DrawingThread&) = delete;

  // Starts drawing `plan` (culled by `view`) into this thread's target, a
  // `width` x `height` colour texture with its own depth, with the
  // viewport covering it and the scissor on `columns` (pixels). Returns
  // at once.
  void Begin(const DrawPlan& plan, const Frustum& view, int width, int height, const Rect& columns);
  // Waits until GL has drawn it all; returns the target (its colour), or
  // null when nothing was begun.
  std::shared_ptr<RenderTexture> Finish();

  // Counts of the last Finish.
  int drawCalls = 0;
  int triangles = 0;
  int flushes = 0;
  // Milliseconds from taking the last job until GL had drawn its column.
  double milliseconds = 0;

 private:
  DrawingThread() = default;
  void Run();
  void DrawJob();

  std::unique_ptr<SharedGlContext> context_;
  const GraphicsDevice* primary_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Job state, under mutex_.
  bool started_ = false;
  bool failed_ = false;
  bool stopping_ = false;
  bool pending_ = false;
  bool done_ = true;
  const DrawPlan* plan_ = nullptr;
  Frustum view_{};
  Rect columns_{};
  std::shared_ptr<RenderTexture> target_;
  void* ready_ = nullptr;  // GLsync: what the main thread drew before
};

}  // namespace engine::detail
