// Loading, checking and running scenario steps.
#include "app/scenario.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <mutex>
#include <ostream>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace app {

struct Scenario::LogBuffer {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> lines;
};

Scenario::Scenario(std::ostream& out) : out_(out), logs_(std::make_shared<LogBuffer>()) {
  std::weak_ptr<LogBuffer> weak = logs_;
  logSink_ = engine::Log::AddSink([weak](const engine::LogLine& line) {
    if (auto buffer = weak.lock()) {
      std::lock_guard lock(buffer->mutex);
      buffer->lines.emplace_back(std::string(engine::LogLevelName(line.level)), line.text);
    }
  });
}

Scenario::~Scenario() { engine::Log::RemoveSink(logSink_); }

void Scenario::RegisterAction(std::string name, Action action) {
  actions_[std::move(name)] = std::move(action);
}

void Scenario::RegisterProbe(std::string name, Probe probe) {
  probes_[std::move(name)] = std::move(probe);
}

bool Scenario::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "can't open the script '" + path + "'";
    return false;
  }
  return Load(in, error);
}

bool Scenario::Load(std::istream& in, std::string& error) {
  std::vector<Step> steps;
  std::string text;
  int lineNumber = 0;
  double lastAt = 0;
  auto fail = [&](const std::string& what) {
    error = "script line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (std::getline(in, text)) {
    ++lineNumber;
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#') continue;  // blank or comment
    Json step = Json::parse(text, nullptr, false);
    if (step.is_discarded() || !step.is_object()) return fail("not a JSON object");

    Step s{lineNumber, lastAt, -1, step, false};
    if (step.contains("at")) {
      if (!step["at"].is_number() || step["at"].get<double>() < 0)
        return fail("\"at\" must be a number of seconds, 0 or more");
      s.at = step["at"].get<double>();
    }
    if (step.contains("frame")) {
      if (!step["frame"].is_number_integer() || step["frame"].get<long>() < 1)
        return fail("\"frame\" must be a frame number, 1 or more");
      s.frame = step["frame"].get<long>();
    }
    lastAt = s.at;

    const bool isAction = step.contains("do"), isProbe = step.contains("probe");
    if (isAction == isProbe) return fail("a step has either \"do\" or \"probe\"");
    const Json& kind = isAction ? step["do"] : step["probe"];
    if (!kind.is_string()) return fail("the step's name must be a text");
    const std::string name = kind.get<std::string>();
    std::string problem;
    if (isAction) {
      auto it = actions_.find(name);
      if (it == actions_.end()) return fail("unknown action \"" + name + "\"");
      if (it->second.check) problem = it->second.check(step);
    } else {
      auto it = probes_.find(name);
      if (it == probes_.end()) return fail("unknown probe \"" + name + "\"");
      if (it->second.check) problem = it->second.check(step);
    }
    if (!problem.empty()) return fail(problem);
    steps.push_back(std::move(s));
  }
  steps_ = std::move(steps);
  next_ = 0;
  return true;
}

void Scenario::BeginFrame() {
  const double now = engine::Time::unscaledTime();
  const long frame = engine::Time::frameCount();
  // Every due step runs, in the file's order; a step may be timed by seconds
  // or by frame.
  for (Step& s : steps_) {
    if (s.done) continue;
    bool due = s.frame >= 0 ? frame >= s.frame : now + 1e-9 >= s.at;
    if (!due) continue;
    s.done = true;
    ++next_;
    const Json& j = s.json;
    if (j.contains("do")) {
      actions_.at(j["do"].get<std::string>()).run(j);
      continue;
    }
    const std::string name = j["probe"].get<std::string>();
    Json line = Json::object();
    line["t"] = std::round(now * 10000.0) / 10000.0;
    line["frame"] = frame;
    line["probe"] = name;
    Json fields = probes_.at(name).read(j);
    if (fields.is_object())
      for (auto& [k, v] : fields.items()) line[k] = v;
    out_ << line.dump() << "\n";
    out_.flush();
  }
}

std::vector<std::pair<std::string, std::string>> Scenario::TakeLogLines() {
  std::lock_guard lock(logs_->mutex);
  auto lines = std::move(logs_->lines);
  logs_->lines.clear();
  return lines;
}

}  // namespace app
