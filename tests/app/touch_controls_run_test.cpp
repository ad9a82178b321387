// The windowed game raced by touch (--touch) under Xvfb: two fingers hold
// the gas and steer, a car with the tilt panel steers by the accelerometer,
// and the Viper is steered by turning its wheel. The screenshots stay in the
// build folder (screenshots/touch-controls/, touch-controls-tilt/ and
// touch-controls-wheel/) to be looked at; the held buttons show in the
// accent colour.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/screen_capture.h"
#include "tests/support/game_run.h"
#include "tests/support/pictures.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Canvas units are 1080 to the screen's height: at 1280x720, two thirds of a pixel.
constexpr float kScale = 720.0f / 1080.0f;
struct Point {
  float x, y;  // canvas units from the bottom left
};
// Spots to press on a canvas 1920 units wide. The gas is at x = 1920 - 40 - 95 = 1785, which
// kScale turns into pixel 1190.
constexpr Point kGas{1920 - 40 - 95, 190};
constexpr Point kSteerRight{400, 150};
// Both wheel points lie 110 units from (205, 205), one straight above and one to the right, so
// going from the first to the second is a quarter turn clockwise.
constexpr Point kWheelTop{205, 205 + 110};
constexpr Point kWheelRight{205 + 110, 205};

class TouchControlsRunTest : public testsupport::GameRunTest {
 protected:
  // One script line for a touch, with the point turned into window pixels still counted from the
  // bottom: kSteerRight (400, 150) becomes about (266.67, 100). The finger number tells touches
  // held at the same time apart, so an "end" or "move" must carry the number its "begin" had.
  static std::string Touch(float at, const char* phase, Point p, int finger) {
    return R"({"at": )" + std::to_string(at) + R"(, "do": "touch", "phase": ")" + phase + R"(", "x": )" +
           std::to_string(p.x * kScale) + R"(, "y": )" + std::to_string(p.y * kScale) + R"(, "finger": )" +
           std::to_string(finger) + "}";
  }
  // Plays `lines` in a 1280x720 window with the on-screen controls; returns
  // the probes' lines.
  std::vector<Json> Play(const std::vector<std::string>& lines) {
    // Has to outlive the game's run below, which draws on it.
    testsupport::VirtualDisplay display("1280x720x24");
    EXPECT_TRUE(display.ok()) << display.error();
    {
      // The inner block closes the file, so the whole script is on disk before the game starts.
      std::ofstream script(dir / "touch.jsonl");
      for (const std::string& line : lines) script << line << "\n";
    }
    // State and data go under the test's own folder, so the preferences a script sets stay out of
    // the user's own.
    const std::string command = "env DISPLAY=" + display.name() + " ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" +
                                (dir / "state").string() + " " + game.string() + " --touch --no-ads --data-dir " +
                                (dir / "data").string() + " --script " + (dir / "touch.jsonl").string() + " > " +
                                (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
    // Waits until the game exits, which is why each script here ends with a "quit".
    const int status = std::system(command.c_str());
    // An ASSERT cannot be used in a function that returns a value, so a failed run still returns
    // its probes; callers assert their number before indexing them.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadFile(dir / "err.txt");
    std::vector<Json> probes;
    std::istringstream out(testsupport::ReadFile(dir / "out.txt"));
    for (std::string line; std::getline(out, line);) {
      // With exceptions off, a line that is not JSON gives a discarded value, which is no object
      // and is skipped.
      Json j = Json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("probe")) probes.push_back(j);
    }
    return probes;
  }
  // How much more red than blue the picture is round a point: the accent
  // orange of a held button against the dark grey of a free one.
  static double Warmth(const engine::PixelBuffer& image, Point p) {
    // Picture rows count from the top while points count from the bottom, so y is flipped: for
    // kSteerRight in a picture 720 high, the row is 720 - 1 - 100 = 619 and the column 266.
    const int cx = int(p.x * kScale), cy = image.height - 1 - int(p.y * kScale);
    double sum = 0;
    int n = 0;
    for (int y = cy - 20; y <= cy + 20; ++y)
      for (int x = cx - 20; x <= cx + 20; ++x) {
        // The square is 41 pixels a side; whatever falls outside the picture is left out of both
        // the sum and the count.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        // Four bytes a pixel, row after row: red is at i and blue at i + 2.
        const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
        sum += double(image.rgba[i]) - double(image.rgba[i + 2]);
        ++n;
      }
    return n ? sum / n : 0;
  }
  // Signed change in x between two racer probes. Callers take its absolute value, so they check
  // that the car was steered but not to which side.
  static float Sideways(const Json& a, const Json& b) {
    return b["position"][0].get<float>() - a["position"][0].get<float>();
  }
};

TEST_F(TouchControlsRunTest, TwoFingersRaceTheCarAndTheHeldButtonsLightUp) {
  const fs::path shots = ShotFolder("touch-controls");
  const auto shot = [&](const char* name) { return (shots / name).string(); };
  // The first racer probe is the baseline, taken as both fingers go down; the second follows 2 s
  // later with them still held. The second picture waits half a second after the fingers lift, so
  // the buttons are free again in it.
  const std::vector<std::string> lines = {
      R"({"at": 0, "do": "set", "key": "PlayerVehicle", "string": "Comet"})",
      R"({"at": 0, "do": "load", "scene": "HarbourOval"})",
      R"({"at": 8.5, "probe": "racer"})",
      Touch(8.5, "begin", kGas, 0),
      Touch(8.5, "begin", kSteerRight, 1),
      R"({"at": 10.5, "probe": "racer"})",
      R"({"at": 10.5, "do": "screenshot", "file": ")" + shot("1-gas-and-right-held.png") + R"("})",
      Touch(11, "end", kSteerRight, 1),
      Touch(11, "end", kGas, 0),
      R"({"at": 11.5, "do": "screenshot", "file": ")" + shot("2-let-go.png") + R"("})",
      R"({"at": 11.7, "probe": "active", "object": "MobileControls/TouchControls/TouchPanel"})",
      R"({"at": 11.7, "probe": "active", "object": "MobileControls/TouchControls/TiltPanel"})",
      R"({"at": 11.8, "do": "quit"})",
  };
  const std::vector<Json> probes = Play(lines);
  // Two racer probes and two panel probes, in the script's order; the indexes below rely on it.
  ASSERT_EQ(probes.size(), 4u) << testsupport::ReadFile(dir / "err.txt");
  const Json& before = probes[0];
  const Json& after = probes[1];
  // The player's own input drove the car, not the computer.
  EXPECT_FALSE(after["ai"].get<bool>());
  EXPECT_GT(after["speed"].get<float>(), 10.0f) << after;
  EXPECT_GT(std::fabs(Sideways(before, after)), 0.5f) << "steered while accelerating: " << before << after;
  EXPECT_EQ(probes[2]["activeInHierarchy"], true);
  EXPECT_EQ(probes[3]["activeInHierarchy"], false);

  const engine::PixelBuffer held = engine::ScreenCapture::LoadPng(shots / "1-gas-and-right-held.png");
  const engine::PixelBuffer free = engine::ScreenCapture::LoadPng(shots / "2-let-go.png");
  ASSERT_EQ(held.width, 1280);
  ASSERT_EQ(free.width, 1280);
  // The same spot is compared in both pictures, so the button's own colour and the track behind it
  // matter little; being held must add more than 40 levels of red over blue.
  for (Point p : {kGas, kSteerRight})
    EXPECT_GT(Warmth(held, p), Warmth(free, p) + 40.0) << p.x << "," << p.y;
}

TEST_F(TouchControlsRunTest, WithTiltChosenTheCarSteersByTiltingThePhone) {
  const fs::path shots = ShotFolder("touch-controls-tilt");
  // The control type is set before the race scene loads. One finger holds the gas and none steers,
  // so the sideways movement has to come from the tilt. The reading (-0.5, 0, -0.85) has a length
  // of about 0.99, close to plain gravity, and leans some 30 degrees to one side.
  const std::vector<std::string> lines = {
      R"({"at": 0, "do": "set", "key": "PlayerVehicle", "string": "Comet"})",
      R"({"at": 0, "do": "set", "key": "MobileControlType", "string": "Tilt"})",
      R"({"at": 0, "do": "load", "scene": "HarbourOval"})",
      R"({"at": 8.5, "probe": "racer"})",
      Touch(8.5, "begin", kGas, 0),
      R"({"at": 8.5, "do": "tilt", "x": -0.5, "y": 0, "z": -0.85})",
      R"({"at": 10.5, "probe": "racer"})",
      R"({"at": 10.5, "do": "screenshot", "file": ")" + (shots / "1-tilted-left.png").string() + R"("})",
      R"({"at": 10.6, "probe": "active", "object": "MobileControls/TouchControls/TouchPanel"})",
      R"({"at": 10.6, "probe": "active", "object": "MobileControls/TouchControls/TiltPanel"})",
      R"({"at": 10.8, "do": "quit"})",
  };
  const std::vector<Json> probes = Play(lines);
  ASSERT_EQ(probes.size(), 4u) << testsupport::ReadFile(dir / "err.txt");
  EXPECT_GT(probes[1]["speed"].get<float>(), 10.0f) << probes[1];
  EXPECT_GT(std::fabs(Sideways(probes[0], probes[1])), 0.5f) << "the tilt steered: " << probes[0] << probes[1];
  // The reverse of the two-finger test: the tilt panel takes the touch panel's place.
  EXPECT_EQ(probes[2]["activeInHierarchy"], false);
  EXPECT_EQ(probes[3]["activeInHierarchy"], true);
}

TEST_F(TouchControlsRunTest, TheViperIsSteeredByTurningItsWheel) {
  const fs::path shots = ShotFolder("touch-controls-wheel");
  const auto shot = [&](const char* name) { return (shots / name).string(); };
  // The finger goes from the wheel's top to its right side by way of (283, 283), the 45 degree
  // point, as 110 times cos 45 is about 78. It is never lifted, so the wheel is still turned at
  // the last probe. The race loads at 4 s and is first probed 9 s later.
  const std::vector<std::string> lines = {
      R"({"at": 0, "do": "set", "key": "PlayerVehicle", "string": "Viper"})",
      // The wheel chosen on the settings' touch screen.
      R"({"at": 0, "do": "load", "scene": "Menu"})",
      R"({"at": 1.5, "do": "click", "object": "SettingsButton"})",
      R"({"at": 2.2, "do": "click", "object": "TouchButton"})",
      R"({"at": 3.0, "do": "click", "object": "SteeringWheelButton"})",
      R"({"at": 3.5, "do": "screenshot", "file": ")" + shot("1-settings.png") + R"("})",
      R"({"at": 3.7, "probe": "pref", "key": "GameControls"})",
      R"({"at": 4.0, "do": "load", "scene": "HarbourOval"})",
      R"({"at": 13.0, "probe": "racer"})",
      Touch(13.0, "begin", kGas, 0),
      Touch(13.0, "begin", kWheelTop, 1),
      Touch(13.3, "move", Point{205 + 78, 205 + 78}, 1),
      Touch(13.6, "move", kWheelRight, 1),
      R"({"at": 15.0, "probe": "racer"})",
      R"({"at": 15.0, "do": "screenshot", "file": ")" + shot("2-wheel-turned-right.png") + R"("})",
      R"({"at": 15.2, "do": "quit"})",
  };
  const std::vector<Json> probes = Play(lines);
  ASSERT_EQ(probes.size(), 3u) << testsupport::ReadFile(dir / "err.txt");
  // The clicks in the menu, not a "set" line, stored this choice, so the settings screen is tested
  // along with the wheel.
  EXPECT_EQ(probes[0]["value"], "Steering");
  const Json& before = probes[1];
  const Json& after = probes[2];
  // Confirms that the car chosen before the menu was opened is the one raced.
  EXPECT_EQ(after["vehicle"], "Viper");
  EXPECT_GT(after["speed"].get<float>(), 10.0f) << after;
  EXPECT_GT(std::fabs(Sideways(before, after)), 0.5f) << "the wheel steered: " << before << after;
}

}  // namespace
