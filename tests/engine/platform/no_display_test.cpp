// Without a display the window is refused in words for the player: SDL's
// offscreen driver, which shows nothing, is used only when asked for by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/window.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;

// Sets (or, with nullopt, removes) an environment variable for the test's
// length.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

WindowSettings Small() {
  WindowSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.visible = false;
  return settings;
}

TEST(NoDisplayTest, WithoutADisplayTheWindowIsRefusedUnlessOffscreenIsAsked) {
  ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
      driver("SDL_VIDEODRIVER", std::nullopt);
  std::string error;
  EXPECT_EQ(Window::CreateSdl(Small(), error), nullptr);
  EXPECT_NE(error.find("There is no display"), std::string::npos) << error;
  EXPECT_EQ(Window::Current(), nullptr);

  // Asked for by name, the offscreen driver draws without a display.
  ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
  error.clear();
  auto window = Window::CreateSdl(Small(), error);
  ASSERT_NE(window, nullptr) << error;
  testsupport::KeepGlDriverLoaded();
  EXPECT_TRUE(window->hasGraphics());
  EXPECT_GE(window->refreshRate(), 0);
}

}  // namespace
