// A private X server for tests that need a real window. Xvfb picks a free
// display number itself and reports it back, so tests running side by side
// never race for one (two `xvfb-run -a` started at once can pick the same
// number, and one of them then cannot connect).
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class VirtualDisplay {
 public:
  // Starts Xvfb with one screen of `screen` (width x height x depth, e.g.
  // "1280x720x24"). ok() tells whether it runs; error() says why not.
  explicit VirtualDisplay(const std::string& screen);
  // Stops the server.
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ > 0 && !name_.empty(); }
  const std::string& error() const { return error_; }
  // The display's name for DISPLAY (":N").
  const std::string& name() const { return name_; }

  // True when Xvfb is installed.
  static bool Available();

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace testsupport
