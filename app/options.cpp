// Command-line parsing: every option, its argument and its checks.
#include "app/options.h"

#include <charconv>

#include "app/race_runner.h"
#include "content/vehicles/vehicle_catalog.h"

namespace app {
namespace {

// Turns the argument list into an Options value or one error text, and prints the usage.
// ParseOptions walks the arguments once, splits each into a name and perhaps an inline value, and
// picks a branch by name; the branches read through two lambdas, flag and takeValue. ParseNumber
// converts numeric text, and the branches check the ranges. The first bad argument ends the parse,
// while rules between options wait until the loop is over. The options may be half filled after an
// error, so the caller has to look at the error first.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both tests are needed: "12x" converts to 12 without an error but leaves ptr at the x, while
  // empty text or a number too large for T sets ec.
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string VehicleList() {
  std::string list;
  // The list is still empty before the first name, so the separator goes between names and not in
  // front.
  for (const std::string& name : content::PlayerVehicleNames()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// A repeated option overwrites the earlier value: "--seed 1 --seed 2" leaves 2. Scene, race type
// and vehicle names are only checked for being non-empty here; RunGame looks them up once the
// content is registered.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Options that take a value accept "--opt VALUE" and "--opt=VALUE".
    std::string name = a, value;
    // Kept apart from the value because "--scene=" has an inline value that is empty; judged by
    // the text alone, it would swallow the next argument.
    bool inlineValue = false;
    // The split is at the first '=', so "--script=a=b" gives the value "a=b". Text without the
    // leading "--" stays whole, which makes "-h=x" an unknown option.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // Moves the loop's own index on, so the value is not parsed again as an option. The next
    // argument is taken whatever it looks like: "--opponents -1" reaches the range check with
    // "-1".
    auto takeValue = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = "option " + name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // A flag can only be switched on, so "--headless=0" is an error rather than a way to turn it
    // off.
    auto flag = [&](bool& out) -> bool {
      if (inlineValue) {
        r.error = "option " + name + " takes no value";
        return false;
      }
      out = true;
      return true;
    };

    if (name == "--help" || name == "-h") {
      if (!flag(o.help)) return r;
    } else if (name == "--version") {
      if (!flag(o.version)) return r;
    } else if (name == "--headless") {
      if (!flag(o.headless)) return r;
    } else if (name == "--list-scenes") {
      if (!flag(o.listScenes)) return r;
    } else if (name == "--no-ads") {
      if (!flag(o.noAds)) return r;
    } else if (name == "--fixed-step") {
      if (!flag(o.fixedStep)) return r;
    } else if (name == "--show-fps") {
      if (!flag(o.showFps)) return r;
    } else if (name == "--touch") {
      if (!flag(o.touch)) return r;
    } else if (name == "--scene") {
      if (!takeValue(o.scene)) return r;
      // RunGame reads an empty scene as "use the start scene", so an empty value is refused here
      // instead of being taken as not given. The folder and script checks below do the same.
      if (o.scene.empty()) {
        r.error = "--scene needs a scene name";
        return r;
      }
    } else if (name == "--seed") {
      std::string v;
      std::uint32_t seed = 0;
      if (!takeValue(v)) return r;
      // The unsigned type sets the range by itself: a minus sign is not accepted, and 4294967296
      // overflows, so no separate comparison is needed.
      if (!ParseNumber(v, seed)) {
        r.error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
        return r;
      }
      o.seed = seed;
    } else if (name == "--frames") {
      std::string v;
      long frames = 0;
      if (!takeValue(v)) return r;
      if (!ParseNumber(v, frames) || frames < 0) {
        r.error = "--frames needs a whole number of 0 or more, not '" + v + "'";
        return r;
      }
      o.frames = frames;
    } else if (name == "--data-dir") {
      if (!takeValue(o.dataDir)) return r;
      if (o.dataDir.empty()) {
        r.error = "--data-dir needs a folder";
        return r;
      }
    } else if (name == "--script") {
      if (!takeValue(o.script)) return r;
      if (o.script.empty()) {
        r.error = "--script needs a file";
        return r;
      }
    } else if (name == "--fullscreen" || name == "--windowed") {
      // A throwaway target: flag is called to refuse an inline value, and the name then picks the
      // setting. Of the two options, the later one wins.
      bool on = false;
      if (!flag(on)) return r;
      o.fullscreen = name == "--fullscreen";
      o.displayGiven = true;
    } else if (name == "--vsync") {
      if (!takeValue(o.vsync)) return r;
      // The mode is "on" by default, so the text alone cannot tell a given "on" from no option;
      // RunGame needs the difference to let the command line win.
      o.vsyncGiven = true;
      if (o.vsync != "off" && o.vsync != "on" && o.vsync != "adaptive") {
        r.error = "--vsync is off, on or adaptive, not '" + o.vsync + "'";
        return r;
      }
    } else if (name == "--gl") {
      if (!takeValue(o.gl)) return r;
      // RunGame treats whatever is neither "es" nor "desktop" as auto, so a misspelt profile has
      // to be caught here.
      if (o.gl != "auto" && o.gl != "es" && o.gl != "desktop") {
        r.error = "--gl is auto, es or desktop, not '" + o.gl + "'";
        return r;
      }
    } else if (name == "--max-fps") {
      std::string v;
      int fps = 0;
      if (!takeValue(v)) return r;
      // Zero is a real choice and leaves the optional set, which RunGame tells apart from an
      // option not given.
      if (!ParseNumber(v, fps) || fps < 0 || fps > 1000) {
        r.error = "--max-fps needs a whole number from 0 (no limit) to 1000, not '" + v + "'";
        return r;
      }
      o.maxFps = fps;
    } else if (name == "--screenshot") {
      if (!takeValue(o.screenshot)) return r;
      if (o.screenshot.empty()) {
        r.error = "--screenshot needs a file";
        return r;
      }
    } else if (name == "--race-type") {
      if (!takeValue(o.raceType)) return r;
      // Options::race() tests for non-empty text, so an empty type would count as no race option
      // at all.
      if (o.raceType.empty()) {
        r.error = "--race-type needs a race type";
        return r;
      }
    } else if (name == "--opponents") {
      std::string v;
      int n = 0;
      if (!takeValue(v)) return r;
      // Zero still asks for a race, since race() tests whether the optional is set and not its
      // value. RunGame uses -1 for not given, which this range keeps free.
      if (!ParseNumber(v, n) || n < 0 || n > 99) {
        r.error = "--opponents needs a whole number from 0 to 99, not '" + v + "'";
        return r;
      }
      o.opponents = n;
    } else if (name == "--vehicle") {
      if (!takeValue(o.vehicle)) return r;
      if (o.vehicle.empty()) {
        r.error = "--vehicle needs a vehicle name";
        return r;
      }
    } else if (name == "--difficulty") {
      if (!takeValue(o.difficulty)) return r;
      // The match is exact, so "easy" is refused, unlike vehicle names, which are found in any
      // case.
      if (o.difficulty != "Easy" && o.difficulty != "Medium" && o.difficulty != "Hard") {
        r.error = "--difficulty is Easy, Medium or Hard, not '" + o.difficulty + "'";
        return r;
      }
    } else if (name == "--laps") {
      std::string v;
      int n = 0;
      if (!takeValue(v)) return r;
      // The lower bound is 1 because RunGame passes 0 on when no lap count was given.
      if (!ParseNumber(v, n) || n < 1 || n > kMostTimeTrialLaps) {
        r.error = "--laps needs a whole number from 1 to " + std::to_string(kMostTimeTrialLaps) + ", not '" + v + "'";
        return r;
      }
      o.laps = n;
    } else if (name == "--race-to-end") {
      if (!flag(o.raceToEnd)) return r;
    } else {
      // Shows the whole argument, inline value included. Bare words end up here too, as there are
      // no positional arguments.
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // Checked after the loop so that --screenshot and --frames may come in either order. The else
  // reports one problem at a time, the missing frame count first.
  if (!o.screenshot.empty() && !o.frames) r.error = "--screenshot needs --frames N (the frame to save)";
  else if (!o.screenshot.empty() && o.headless) r.error = "--screenshot needs a window: drop --headless";
  return r;
}

// The vehicle list is built at run time; the other limits and defaults are plain text, so a change
// to a check above has to be made here too.
void PrintUsage(std::ostream& out) {
  out << "Usage: gridrush [options]\n"
         "\n"
         "  --help             show this text and exit\n"
         "  --version          show the version and exit\n"
         "  --headless         run without a window, a renderer or sound\n"
         "  --scene NAME       start in scene NAME instead of the splash screen\n"
         "  --list-scenes      print the scenes (build index and name) and exit\n"
         "  --no-ads           no ad overlays: interstitials pass, rewarded videos pay at once\n"
         "  --fixed-step       every frame steps 1/60 s however long it takes (scripted runs\n"
         "                     that must play the same on a busy machine)\n"
         "  --show-fps         show the frames drawn each second, top centre, in every scene\n"
         "  --touch            race with the on-screen controls: the mouse is a finger, the\n"
         "                     right button tilts (the stored \"TouchControls\" does the same)\n"
         "  --seed N           seed the random numbers (default: a fixed seed)\n"
         "  --frames N         stop after N frames\n"
         "  --data-dir DIR     keep stored preferences in DIR\n"
         "                     (default: $XDG_DATA_HOME/gridrush or ~/.local/share/gridrush)\n"
         "  --script FILE      run a scenario: one JSON object per line (see README)\n"
         "  --race-type TYPE   run a race with the computer driving the player's car too, print\n"
         "                     the results when the player's race ends and exit (TYPE: Circuit,\n"
         "                     LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination, Drift)\n"
         "  --opponents N      opponents on the grid of that race\n"
         "  --vehicle NAME     the player's vehicle, in any case (" << VehicleList() << ")\n"
         "  --difficulty D     the computer drivers' difficulty: Easy, Medium or Hard\n"
         "  --race-to-end      wait until every racer has finished or is out\n"
         "  --laps N           timed laps of a TimeTrial before it ends (default 3, at most 10)\n"
         "  --fullscreen       start in desktop fullscreen (Alt+Enter switches)\n"
         "  --windowed         start in a window (the default)\n"
         "  --vsync MODE       off, on (default) or adaptive\n"
         "  --gl PROFILE       auto (default: OpenGL ES 3.0, else desktop GL 3.3), es or desktop\n"
         "  --max-fps N        show at most N frames a second, 0 for no limit (default: the\n"
         "                     stored \"MaxFps\", else the display's refresh rate)\n"
         "  --screenshot FILE  save the last frame of a --frames run as a PNG (such a run\n"
         "                     steps 1/60 s a frame, so the picture repeats)\n"
         "                     (F12 saves one while playing)\n";
}

}  // namespace app
