// Loading, checking and running scenario steps.
#include "app/scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace app {
namespace {

// Scripts are a few hundred lines; anything this big is no script.
constexpr std::size_t kMaxScriptBytes = 4u << 20;
// A step is a flat object; nesting this deep is never one (and parsing or
// copying much deeper values would run out of stack).
constexpr int kMaxNesting = 32;

// How deep arrays and objects nest in `text`, counted outside strings; stops
// at `limit` + 1.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// What is wrong with the first number in `value` that a step can't hold, or
// nothing: whole numbers must fit 32 bits (they would wrap silently: 4294967296
// would read as 0), other numbers a float. `field` names where it sits.
std::string CheckNumbers(const Scenario::Json& value, const std::string& field) {
  if (value.is_number_integer()) {
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                          : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
    if (!fits)
      return "\"" + field + "\": " + value.dump() + " is out of range (whole numbers run from " +
             std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")";
    return {};
  }
  if (value.is_number_float()) {
    if (std::fabs(value.get<double>()) > double(FLT_MAX))
      return "\"" + field + "\": " + value.dump() + " is too large";
    return {};
  }
  if (value.is_object()) {
    for (const auto& [key, item] : value.items())
      if (std::string e = CheckNumbers(item, key); !e.empty()) return e;
  } else if (value.is_array()) {
    for (const auto& item : value)
      if (std::string e = CheckNumbers(item, field); !e.empty()) return e;
  }
  return {};
}

// Reads the regular file at `path` whole, refusing folders, pipes, devices and
// files over `limit` bytes (a pipe or /dev/zero would be read forever).
bool ReadScriptFile(const std::string& path, std::size_t limit, std::string& text,
                    std::string& error) {
  // Non-blocking, so that opening a pipe with no writer does not wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "can't open the script '" + path + "' (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the script '" + path + "' is " +
            (S_ISDIR(info.st_mode) ? "a folder" : "not a regular file");
    ::close(fd);
    return false;
  }
  text.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "can't read the script '" + path + "' (" + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    text.append(buffer, std::size_t(n));
    if (text.size() > limit) {
      error = "the script '" + path + "' is larger than " + std::to_string(limit >> 20) + " MiB";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace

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
  std::string text;
  if (!ReadScriptFile(path, kMaxScriptBytes, text, error)) return false;
  std::istringstream in(std::move(text));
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
    if (NestingDepth(text, kMaxNesting) > kMaxNesting)
      return fail("values nest deeper than " + std::to_string(kMaxNesting) + " levels");
    Json step = Json::parse(text, nullptr, false);
    if (step.is_discarded() || !step.is_object()) return fail("not a JSON object");
    if (std::string e = CheckNumbers(step, ""); !e.empty()) return fail(e);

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
    // A check that reads a field of the wrong type throws; that is a bad
    // script like any other.
    try {
      if (isAction) {
        auto it = actions_.find(name);
        if (it == actions_.end()) return fail("unknown action \"" + name + "\"");
        if (it->second.check) problem = it->second.check(step);
      } else {
        auto it = probes_.find(name);
        if (it == probes_.end()) return fail("unknown probe \"" + name + "\"");
        if (it->second.check) problem = it->second.check(step);
      }
    } catch (const Json::exception& e) {
      problem = std::string("a field has the wrong type (") + e.what() + ")";
    }
    if (!problem.empty()) return fail(problem);
    steps.push_back(std::move(s));
  }
  steps_ = std::move(steps);
  next_ = 0;
  return true;
}

void Scenario::WatchEveryFrame(std::function<void()> watch) { watches_.push_back(std::move(watch)); }

void Scenario::BeginFrame() {
  for (const auto& watch : watches_) watch();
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
    // Steps were checked on loading; should one still throw, it is reported
    // and the run goes on.
    try {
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
      out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
      out_.flush();
    } catch (const std::exception& e) {
      engine::Log::Error("Script line " + std::to_string(s.line) + " failed: " + e.what());
    }
  }
}

std::vector<std::pair<std::string, std::string>> Scenario::TakeLogLines() {
  std::lock_guard lock(logs_->mutex);
  auto lines = std::move(logs_->lines);
  logs_->lines.clear();
  return lines;
}

}  // namespace app
