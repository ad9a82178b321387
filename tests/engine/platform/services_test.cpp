// Device services: which web addresses may be opened and how the opener is
// started, network reachability from interfaces and its overrides, the null
// window, and the log file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/log_file.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gridrush-platform-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override {
    Platform::SetUrlOpener({"xdg-open"});
    Platform::SetReachabilityOverride(std::nullopt);
    unsetenv("GRIDRUSH_NETWORK");
    fs::remove_all(dir);
  }
  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(ServicesTest, OnlyWebAddressesAreOpenedAndThenExactlyAsGiven) {
  // A recorder in place of the browser: each run writes its arguments, one a
  // line, to a file of its own named by its process id, and renames it into
  // place only once complete. The openers run side by side, so which finishes
  // first is left open.
  const fs::path recorder = dir / "opener.sh";
  {
    std::ofstream s(recorder);
    s << "#!/bin/sh\nf='" << (dir / "opened.").string() << "'$$\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$f.part\"; done\nmv \"$f.part\" \"$f\"\n";
  }
  fs::permissions(recorder, fs::perms::owner_all);
  Platform::SetUrlOpener({recorder.string()});
  // What each finished run was given, in no particular order.
  const auto records = [&] {
    std::multiset<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("opened.", 0) == 0 && e.path().extension() != ".part") found.insert(ReadFile(e.path()));
    }
    return found;
  };

  LogCapture log;
  for (const char* bad : {"ftp://example.com", "javascript:alert(1)", "file:///etc/passwd", "http://",
                          "https://exa mple.com", "https:///path", "--help", "mailto:a@b.c",
                          "https://example.com/\nrm"}) {
    EXPECT_FALSE(Platform::OpenURL(bad)) << bad;
  }
  EXPECT_TRUE(log.Contains("Only http and https addresses can be opened"));
  EXPECT_TRUE(records().empty());

  // Shell characters reach the opener untouched: nothing runs them, and each
  // address arrives as one argument.
  const std::string tricky = "https://example.com/a?b=1&c=$(touch${IFS}" + (dir / "ran").string() + ");d`id`";
  ASSERT_TRUE(Platform::OpenURL(tricky));
  ASSERT_TRUE(Platform::OpenURL("HTTP://Example.com/Page"));
  // A loaded machine may take a while to start two shells; the wait ends as
  // soon as both have written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (records().size() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(records(), (std::multiset<std::string>{tricky + "\n", "HTTP://Example.com/Page\n"}));
  EXPECT_FALSE(fs::exists(dir / "ran"));

  // A missing opener is a log line, not a crash.
  Platform::SetUrlOpener({(dir / "no-such-program").string()});
  EXPECT_FALSE(Platform::OpenURL("https://example.com"));
}

TEST_F(ServicesTest, ReachabilityComesFromInterfacesUnlessOverridden) {
  using R = NetworkReachability;
  struct Case {
    std::vector<NetworkInterface> interfaces;
    R expected;
  } cases[] = {
      {{}, R::NotReachable},
      {{{"lo", true, true, true}}, R::NotReachable},
      {{{"eth0", false, false, true}}, R::NotReachable},  // down
      {{{"eth0", true, false, false}}, R::NotReachable},  // no address
      {{{"wlan0", true, false, true}}, R::ReachableViaLocalAreaNetwork},
      {{{"rmnet0", true, false, true}}, R::ReachableViaCarrierDataNetwork},
      {{{"wwan0", true, false, true}, {"enp3s0", true, false, true}}, R::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) EXPECT_EQ(Platform::ReachabilityOf(c.interfaces), c.expected);

  // The system's own list always has a loopback on Linux.
  bool loopback = false;
  for (const auto& i : Platform::SystemInterfaces()) loopback = loopback || i.loopback;
  EXPECT_TRUE(loopback);

  setenv("GRIDRUSH_NETWORK", "carrier", 1);
  EXPECT_EQ(Platform::internetReachability(), R::ReachableViaCarrierDataNetwork);
  Platform::SetReachabilityOverride(R::NotReachable);  // wins over the environment
  EXPECT_EQ(Platform::internetReachability(), R::NotReachable);
}

TEST_F(ServicesTest, TheNullWindowKeepsItsSizeAndAPrivateClipboard) {
  WindowSettings settings;
  settings.width = 800;
  settings.height = 600;
  auto window = Window::CreateNull(settings);
  EXPECT_EQ(Window::Current(), window.get());
  EXPECT_FALSE(window->hasGraphics());
  EXPECT_EQ(window->width(), 800);
  EXPECT_TRUE(Platform::hasFocus());
  Platform::SetClipboardText("Grid Rush");
  EXPECT_EQ(Platform::clipboardText(), "Grid Rush");
  EXPECT_FALSE(window->InjectMouseClick({10, 10}));
  window->PumpEvents();
  EXPECT_EQ(window->pumpCount(), 1u);
  window.reset();
  EXPECT_EQ(Window::Current(), nullptr);
}

TEST_F(ServicesTest, TheLogFileStartsWithItsFirstLinesAndKeepsThePreviousRun) {
  {
    LogFile file(dir, {"Grid Rush 0.1.0", "Data folder: /somewhere"});
    ASSERT_TRUE(file.isOpen());
    Log::Warning("Tyres are cold");
  }
  {
    LogFile file(dir, {"Grid Rush 0.1.0 (second run)"});
    Log::Info("Green flag");
  }
  // Each logged line is stamped with its seconds since the start.
  const std::regex stamp(R"( *\d+\.\d{3} )");
  EXPECT_EQ(std::regex_replace(ReadFile(dir / "gridrush.log"), stamp, "T "),
            "Grid Rush 0.1.0 (second run)\nT [info] Green flag\n");
  EXPECT_EQ(std::regex_replace(ReadFile(dir / "gridrush.previous.log"), stamp, "T "),
            "Grid Rush 0.1.0\nData folder: /somewhere\nT [warning] Tyres are cold\n");

  setenv("XDG_STATE_HOME", dir.c_str(), 1);
  EXPECT_EQ(LogFile::DefaultDirectory(), dir / "gridrush");
  unsetenv("XDG_STATE_HOME");

  LogCapture log;
  LogFile blocked("/proc/no-such-place", {"x"});
  EXPECT_FALSE(blocked.isOpen());
  EXPECT_TRUE(log.Contains("The log file could not be written in /proc/no-such-place"));
}

TEST(VSyncNamesTest, NamesParseBack) {
  for (VSyncMode m : {VSyncMode::Off, VSyncMode::On, VSyncMode::Adaptive})
    EXPECT_EQ(ParseVSyncMode(VSyncModeName(m)), m);
  EXPECT_EQ(ParseVSyncMode("sometimes"), std::nullopt);
}

}  // namespace
