// The phone's GL (OpenGL ES 3.0) and the desktop's (GL 3.3 core) draw the
// game alike: the widget demo and the first frames of a race, each run
// once with `--gl es` and once with `--gl desktop` under Xvfb (a run that
// saves a frame steps a fixed time a frame, so both draw the same moment), give pictures that differ by no more than the two
// drivers' rounding. Each run's log names the GL it got, so a run that
// quietly fell back to the other profile is caught.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/screen_capture.h"
#include "tests/support/game_run.h"
#include "tests/support/pictures.h"
#include "tests/support/virtual_display.h"

namespace {

class GlProfilesTest : public testsupport::GameRunTest {
 protected:
  // Runs `scene` (with `extra` options) for `frames` frames in the profile
  // and returns the last; `renderer` gets the log's GL line.
  engine::PixelBuffer Frame(const testsupport::VirtualDisplay& display, const std::string& scene,
                            const std::string& extra, int frames, const std::string& profile, std::string& renderer) {
    const std::string run = scene + "-" + profile;
    const std::string command = "env DISPLAY=" + display.name() + " ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" +
                                (dir / ("state-" + run)).string() + " ALSOFT_DRIVERS=null " + game.string() +
                                " --scene " + scene + " " + extra + " --gl " + profile +
                                " --no-ads --seed 7 --frames " + std::to_string(frames) + " --screenshot " +
                                (dir / (run + ".png")).string() + " --data-dir " + (dir / ("data-" + run)).string() +
                                " > " + (dir / (run + ".out")).string() +
                                " 2> " + (dir / (run + ".err")).string();
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFile(dir / (run + ".err"));
    const std::string log = testsupport::ReadFile(dir / ("state-" + run) / "gridrush" / "gridrush.log");
    const size_t at = log.find("GL renderer: ");
    renderer = at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
    return engine::ScreenCapture::LoadPng(dir / (run + ".png"));
  }

  void ExpectAlike(const std::string& scene, const std::string& extra, int frames) {
    testsupport::VirtualDisplay display("1280x720x24");
    ASSERT_TRUE(display.ok()) << display.error();
    std::string esRenderer, desktopRenderer;
    const engine::PixelBuffer es = Frame(display, scene, extra, frames, "es", esRenderer);
    const engine::PixelBuffer desktop = Frame(display, scene, extra, frames, "desktop", desktopRenderer);
    EXPECT_NE(esRenderer.find("OpenGL ES 3"), std::string::npos) << esRenderer;
    EXPECT_EQ(desktopRenderer.find("OpenGL ES"), std::string::npos) << desktopRenderer;
    EXPECT_NE(desktopRenderer, "") << "the desktop run logged no GL";
    ASSERT_EQ(es.width, 1280);
    ASSERT_EQ(es.height, 720);
    ASSERT_EQ(desktop.width, es.width);
    ASSERT_EQ(desktop.height, es.height);
    // Something was drawn, and the two are alike pixel by pixel: the mean
    // difference stays within rounding and almost every pixel matches.
    EXPECT_GT(testsupport::Spread(es), 10.0);
    EXPECT_LT(testsupport::Difference(es, desktop), 1.0);
    size_t off = 0;
    for (size_t i = 0; i < es.rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(es.rgba[i + c]) - int(desktop.rgba[i + c])) > 8) {
          ++off;
          break;
        }
    EXPECT_LT(double(off) / double(es.width * es.height), 0.005) << off << " pixels differ by more than 8";
  }
};

TEST_F(GlProfilesTest, TheWidgetDemoLooksTheSameOnEsAndDesktopGl) { ExpectAlike("WidgetDemo", "", 30); }

TEST_F(GlProfilesTest, ARaceLooksTheSameOnEsAndDesktopGl) {
  // Two and a half seconds in: the fade is over and the countdown shows.
  ExpectAlike("HarbourOval", "--race-type Circuit --opponents 5", 150);
}

}  // namespace
