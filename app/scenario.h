// Scenario scripts: one JSON object per line, each a step that runs at a game
// time — an action ("do") such as pressing a key or setting a stored key, or a
// probe ("probe") that prints one JSON line with what it read. End-to-end
// tests drive the game with them; the format is in the README.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"

namespace app {

class Scenario final : public engine::System {
 public:
  using Json = nlohmann::json;

  struct Action {
    // Returns an error text for arguments it can't use, empty when fine.
    std::function<std::string(const Json& step)> check;
    std::function<void(const Json& step)> run;
  };
  struct Probe {
    std::function<std::string(const Json& step)> check;
    // Returns the fields to print next to the time, frame and probe name.
    std::function<Json(const Json& step)> read;
  };

  // Probe lines go to `out`.
  explicit Scenario(std::ostream& out);
  ~Scenario() override;

  // Steps are checked against these when the script is loaded.
  void RegisterAction(std::string name, Action action);
  void RegisterProbe(std::string name, Probe probe);

  // Reads and checks a whole script. Returns false with `error` naming the
  // line and what is wrong; nothing runs then.
  bool Load(std::istream& in, std::string& error);
  // The same from a file, which must be a regular file of at most 4 MiB
  // (folders, pipes and devices are refused unread).
  bool LoadFile(const std::string& path, std::string& error);

  // Runs the steps that are due, before the frame's input is read.
  void BeginFrame() override;
  // `watch` runs at the start of every frame, before the steps (probes that
  // follow something from frame to frame).
  void WatchEveryFrame(std::function<void()> watch);

  // Every step has run.
  bool finished() const { return next_ >= steps_.size(); }
  size_t stepCount() const { return steps_.size(); }

  // Log lines since the last "log" probe (the probe reads and clears them).
  std::vector<std::pair<std::string, std::string>> TakeLogLines();

 private:
  struct Step {
    int line;
    double at;     // unscaled seconds; a step with "frame" waits for that frame instead
    long frame;    // -1 when timed by "at"
    Json json;
    bool done;
  };
  std::ostream& out_;
  std::map<std::string, Action> actions_;
  std::map<std::string, Probe> probes_;
  std::vector<Step> steps_;
  std::vector<std::function<void()>> watches_;
  size_t next_ = 0;  // steps run so far
  int logSink_ = 0;
  struct LogBuffer;
  std::shared_ptr<LogBuffer> logs_;
};

// The actions and probes every run knows: keys, pad buttons and axes,
// touches, tilt, stored keys, scenes, time scale, quit; probes of stored keys,
// the scene, the time scale and the log.
void RegisterStandardSteps(Scenario& scenario);

}  // namespace app
