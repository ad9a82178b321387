// The real windowed game under Xvfb on the widget demo: it draws some
// frames, saves a screenshot that shows what the scene draws (sky, ground,
// the panel and its widgets, the minimap, the 3D sign), and a scripted click,
// delivered as SDL mouse events, changes the click counter's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/screen_capture.h"
#include "tests/support/game_run.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Rgb {
  int r, g, b;
};

Rgb At(const engine::PixelBuffer& image, int x, int y) {
  const std::uint32_t p = image.PixelRGBA(x, y);
  return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
}

// Pixels in the box (top-left origin) for which `match` holds.
template <class F>
int Count(const engine::PixelBuffer& image, int x0, int y0, int x1, int y1, F match) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += match(At(image, x, y)) ? 1 : 0;
  return n;
}

using WindowedDemoTest = testsupport::GameRunTest;

TEST_F(WindowedDemoTest, DrawsTheDemoAndAClickChangesTheCounter) {
  {
    std::ofstream script(dir / "click.jsonl");
    // The game's clock stands still, so the gauge's sweep (which follows the
    // clock) is where it starts however long the frames take on a busy machine.
    script << R"({"frame":1,"do":"time_scale","value":0})" << "\n"
           << R"({"frame":20,"probe":"text","object":"ClickCount"})" << "\n"
           << R"({"frame":21,"do":"click","object":"ClickButton"})" << "\n"
           << R"({"frame":30,"probe":"text","object":"ClickCount"})" << "\n"
           << R"({"frame":30,"probe":"active","object":"Panel"})" << "\n";
  }
  // The leak checker stays out of the game's run: Mesa and D-Bus keep a few
  // blocks for the process that are not ours (the tests of our own code check leaks).
  testsupport::VirtualDisplay display("1280x720x24");
  ASSERT_TRUE(display.ok()) << display.error();
  const std::string command =
      "env DISPLAY=" + display.name() + " ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" +
      (dir / "state").string() + " " + game.string() +
      " --scene WidgetDemo --frames 40 --screenshot " + (dir / "demo.png").string() + " --data-dir " +
      (dir / "data").string() + " --script " + (dir / "click.jsonl").string() + " > " +
      (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
  const int status = std::system(command.c_str());
  std::ifstream errIn(dir / "err.txt");
  std::stringstream errText;
  errText << errIn.rdbuf();
  ASSERT_EQ(status, 0) << errText.str();
  // Without a sound card the game says so once in its own words; the sound
  // libraries' own complaints stay out of the terminal.
  EXPECT_EQ(errText.str().find("ALSA lib"), std::string::npos) << errText.str();
  EXPECT_EQ(errText.str().find("AL lib"), std::string::npos) << errText.str();

  std::vector<Json> probes;
  std::ifstream out(dir / "out.txt");
  for (std::string line; std::getline(out, line);) {
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.is_object() && j.contains("probe")) probes.push_back(j);
  }
  ASSERT_EQ(probes.size(), 3u) << errText.str();
  EXPECT_EQ(probes[0]["text"], "Clicks: 0");
  EXPECT_EQ(probes[1]["text"], "Clicks: 1");
  EXPECT_EQ(probes[2]["activeInHierarchy"], true);

  const engine::PixelBuffer shot = engine::ScreenCapture::LoadPng(dir / "demo.png");
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  // Places on a 1280x720 screen, from the scene's layout (the panel fills
  // the left third; the camera looks over the ground at the boxes).
  const Rgb sky = At(shot, 1100, 60), ground = At(shot, 1100, 660);
  EXPECT_GT(sky.b, 180);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(ground.g, ground.r + 20);
  EXPECT_GT(ground.g, ground.b + 20);
  const Rgb panel = At(shot, 415, 430), button = At(shot, 80, 125);
  EXPECT_LT(panel.r + panel.g + panel.b, 3 * 90);
  EXPECT_GT(button.r + button.g + button.b, 3 * 220);
  auto white = [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; };
  auto orange = [](Rgb c) { return c.r > 200 && c.g > 100 && c.g < 180 && c.b < 80; };
  auto green = [](Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; };
  EXPECT_GT(Count(shot, 100, 40, 360, 90, white), 400);     // the title
  EXPECT_GT(Count(shot, 540, 140, 790, 190, orange), 400);  // the 3D sign
  EXPECT_GT(Count(shot, 55, 450, 130, 590, orange), 300);   // the gauge, half full
  EXPECT_GT(Count(shot, 255, 450, 398, 590, green), 5000);  // the minimap sees the ground
}

}  // namespace
