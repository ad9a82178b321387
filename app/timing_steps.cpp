// The "frames" probe. Its clock is real time since the program started, so a
// benchmark can tell when the first frame was up and how fast frames came.
#include "app/timing_steps.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "engine/core/time.h"
#include "engine/render/render_system.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Taken before main runs, as near to the launch as the program can see.
const Clock::time_point kProgramStart = Clock::now();

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status in kB, or -1.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return -1;
}

}  // namespace

void RegisterTimingSteps(Scenario& s) {
  struct Last {
    long frame = -1;
    double seconds = 0.0;
    float longestFrame = 0.0f;  // s, since the previous probe
  };
  auto last = std::make_shared<Last>();
  s.WatchEveryFrame([last] { last->longestFrame = std::max(last->longestFrame, engine::Time::unscaledDeltaTime()); });
  s.RegisterProbe("frames", {nullptr, [last](const Scenario::Json&) {
                               const long frame = long(engine::Time::frameCount());
                               const double seconds =
                                   std::chrono::duration<double>(Clock::now() - kProgramStart).count();
                               Scenario::Json out{{"frames", frame},
                                                  {"seconds", seconds},
                                                  {"rssKb", StatusKb("VmRSS:")},
                                                  {"peakRssKb", StatusKb("VmHWM:")}};
                               // What the last frame drew (windowed runs).
                               if (const engine::RenderSystem* render = engine::RenderSystem::Current()) {
                                 out["drawCalls"] = render->stats().drawCalls;
                                 out["triangles"] = render->stats().triangles;
                               }
                               // Frames a second, and the longest frame, since the
                               // previous probe of this kind.
                               if (last->frame >= 0 && seconds > last->seconds)
                                 out["fps"] = double(frame - last->frame) / (seconds - last->seconds);
                               out["longestFrameMs"] = double(last->longestFrame) * 1000.0;
                               last->longestFrame = 0.0f;
                               last->frame = frame;
                               last->seconds = seconds;
                               return out;
                             }});
}

}  // namespace app
