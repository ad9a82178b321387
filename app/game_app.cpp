// Start-up, the main loop and shut-down.
#include "app/game_app.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <thread>

#include "app/frame_pacer.h"
#include "app/options.h"
#include "app/prefs_flush.h"
#include "app/presentation.h"
#include "app/race_runner.h"
#include "app/race_steps.h"
#include "app/scenario.h"
#include "app/timing_steps.h"
#include "src/ads/ad_networks.h"
#include "src/control/mobile_control_manager.h"
#include "src/control/setting_controller.h"
#include "src/menus/game_settings.h"
#include "src/menus/stored_keys.h"
#include "src/race_ui/fps_display_script.h"
#include "src/replay/ghost_store.h"
#include "content/content.h"
#include "content/tracks/track_catalog.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/log_file.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shader.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/file_prefs_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "src/core/race_enums.h"

namespace app {
namespace {

// Headless runs step a fixed frame time, so a run with a given seed and
// script is the same every time.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

// The cap when neither says and the display's refresh rate is unknown.
constexpr int kFallbackMaxFps = 60;

// The frame-rate cap of a windowed run: --max-fps, the stored choice, else
// the display's refresh rate.
int ChosenMaxFps(const Options& o, std::ostream& err) {
  if (o.maxFps) return *o.maxFps;
  if (game::stored::MaxFps.Has()) {
    const int stored = game::stored::MaxFps.Get();
    if (stored >= 0 && stored <= game::stored::kMaxFpsLimit) return stored;
    err << "gridrush: the stored \"" << game::stored::MaxFps.name()
        << "\" is no frame rate from 0 to 1000: using the display's\n";
  }
  const engine::Window* window = engine::Window::Current();
  const int refresh = window ? window->refreshRate() : 0;
  return refresh > 0 ? refresh : kFallbackMaxFps;
}

std::atomic<bool> stopRequested{false};
extern "C" void OnStopSignal(int) { stopRequested = true; }

}  // namespace

const char* Version() { return "0.1.0"; }

int RunGame(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParseResult parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    err << "gridrush: " << parsed.error << "\n\n";
    PrintUsage(err);
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    PrintUsage(out);
    return 0;
  }
  if (o.version) {
    out << "gridrush " << Version() << "\n";
    return 0;
  }

  content::RegisterAll();
  const auto scenes = engine::SceneManager::registeredScenes();
  if (o.listScenes) {
    for (const auto& s : scenes) out << s.buildIndex << "\t" << s.name << "\n";
    return 0;
  }
  std::string sceneName = o.scene.empty() ? content::StartScene() : o.scene;
  if (!engine::SceneManager::IsRegistered(sceneName)) {
    err << "gridrush: no scene is named '" << sceneName << "' (--list-scenes shows them)\n";
    return 2;
  }
  const content::TrackDefinition* track = content::FindTrack(sceneName);
  if (o.race() && !track) {
    err << "gridrush: a race needs a race scene (a track): '" << sceneName << "' is none\n";
    return 2;
  }
  if (!o.raceType.empty() && !game::ParseRaceType(o.raceType)) {
    err << "gridrush: no race type is named '" << o.raceType << "'\n";
    return 2;
  }
  // Any vehicle the player can drive, in any case, stored as the catalog
  // spells it (an opponents' car would make a race without a player).
  std::string vehicle;
  if (!o.vehicle.empty()) {
    const std::optional<std::string> named = PlayerVehicleNamed(o.vehicle);
    if (!named) {
      err << "gridrush: no vehicle the player can drive is named '" << o.vehicle << "' (" << VehicleList()
          << ")\n\n";
      PrintUsage(err);
      return 2;
    }
    vehicle = *named;
  }
  const RaceSetup raceSetup{sceneName, o.raceType, o.opponents.value_or(-1), vehicle, o.difficulty,
                            o.laps.value_or(0)};
  if (o.race())
    for (const std::string& note : GridNotes(raceSetup, track->gridSlots)) err << "gridrush: " << note << "\n";

  engine::Runtime runtime;
  engine::Random::InitState(o.seed.value_or(engine::RandomSource::kDefaultSeed));
  engine::Input::Reset();

  const std::string dataDir =
      o.dataDir.empty() ? engine::DefaultPrefsDirectory().string() : o.dataDir;
  engine::Application::SetPersistentDataPath(dataDir);

  // A bad script is refused before any window opens.
  std::unique_ptr<Scenario> scenario;
  if (!o.script.empty()) {
    scenario = std::make_unique<Scenario>(out);
    RegisterStandardSteps(*scenario);
    RegisterRaceSteps(*scenario);
    RegisterTimingSteps(*scenario);
    std::string error;
    if (!scenario->LoadFile(o.script, error)) {
      err << "gridrush: " << error << "\n";
      return 2;
    }
  }

  // A race or a scenario from the command line keeps its coins and choices
  // to itself, unless it is given a data folder: a test script must not
  // spend the player's real coins.
  if ((o.race() || !o.script.empty()) && o.dataDir.empty()) {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    game::GhostStore::UseMemory();
  } else {
    engine::Prefs::Use(std::make_unique<engine::FilePrefsStore>(dataDir));
    game::GhostStore::UseFolder(dataDir);
  }
  // Before the first scene is built: its on-screen controls follow both.
  game::MobileControlManager::SetTouchFromCommandLine(o.touch);
  game::SettingController::ApplyStoredChoice();
  PrefsFlush prefsFlush;
  engine::PhysicsWorld physics;
  std::unique_ptr<RaceWatcher> race;
  if (o.race()) {
    StoreRaceChoices(raceSetup);
    race = std::make_unique<RaceWatcher>(o.raceToEnd, 1200.0f, raceSetup.laps);
  }

  // The first scene is built while the window, GL and the sound device open
  // (a tenth of a second or more, mostly the driver loading): nothing the
  // opening does touches the scene's objects, and the scene wakes only once
  // everything is open. The interface's font is baked there too, before any
  // interface exists. Headless, both happen one after the other.
  engine::Shader::RegisterBuiltins();
  std::unique_ptr<engine::Scene> firstScene;
  std::thread builder;
  if (!o.headless)
    builder = std::thread([&] {
      engine::Font::Default();
      firstScene = runtime.BuildScene(sceneName);
    });
  const auto joinBuilder = [&] {
    if (builder.joinable()) builder.join();
  };

  // The window (a null one when headless), renderer, interface and sound.
  engine::WindowSettings windowSettings;
  windowSettings.fullscreen = o.fullscreen;
  windowSettings.vsync = engine::ParseVSyncMode(o.vsync).value_or(engine::VSyncMode::On);
  windowSettings.gl = o.gl == "es"        ? engine::GlProfile::Es
                      : o.gl == "desktop" ? engine::GlProfile::Desktop
                                          : engine::GlProfile::Auto;
  Presentation presentation;
  std::string openError;
  const bool opened = presentation.Open(
      o.headless, windowSettings,
      {std::string("Grid Rush ") + Version(), "Data folder: " + dataDir,
       "Log folder: " + engine::LogFile::DefaultDirectory().string(),
       "Screenshots (F12): " + engine::ScreenCapture::directory().string()},
      openError);
  joinBuilder();
  if (!opened) {
    err << "gridrush: " << openError << " (--headless runs without a window)\n";
    return 1;
  }
  if (o.headless) firstScene = runtime.BuildScene(sceneName);

  // Systems in frame order: the event pump, the scenario's steps (which feed
  // the input read next), input, then drawing and sound.
  presentation.JoinBeforeInput(runtime);
  if (scenario) runtime.AddSystem(scenario.get());
  engine::InputSystem input;
  runtime.AddSystem(&input);
  presentation.JoinAfterInput(runtime);
  runtime.AddSystem(&prefsFlush);
  // The settings panel's stored window and pad choices (the command line wins).
  game::GameSettings::ApplyStored(o.displayGiven, o.vsyncGiven);

  // A run that saves a picture of frame N, or is asked to, steps a fixed
  // time a frame as a headless run does, so that it plays the same from run
  // to run.
  const bool fixedSteps = o.headless || o.fixedStep || (o.frames && !o.screenshot.empty());
  // The two ad networks; the first scene's InitializeAdsManager starts the ads.
  // Runs that step a fixed time a frame move the networks' clock with the
  // frames too, so their countdowns keep pace with the game.
  game::AdNetworks::Start({.noAds = o.noAds || game::stored::NoAds.IsSet(),
                           .followFrameClock = fixedSteps});
  if (engine::System* adClock = game::AdNetworks::frameClockSystem()) runtime.AddSystem(adClock);
  if (!o.headless) {
    game::AdNetworks::InstallOverlayScreen();
    if (engine::Window* window = engine::Window::Current())
      game::AdNetworks::ForwardWindowFocus(*window);
  }

  stopRequested = false;
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  runtime.AddSystem(&physics);
  if (race) runtime.AddSystem(race.get());

  runtime.ActivateBuiltScene(std::move(firstScene));
  // The frame counter stays for the whole run once made.
  if (o.showFps) {
    auto* counter = engine::GameObject::Create("FPSDisplay")->AddComponent<game::FPSDisplayScript>();
    counter->textStyle.fontSize = 22;
    counter->textStyle.bold = true;
    counter->textStyle.alignment = engine::TextAnchor::MiddleCenter;
    counter->textStyle.background = engine::Color(0.0f, 0.0f, 0.0f, 0.45f);
  }
  long frames = 0;
  // Without --headless the frames keep to real time, as a player would see them,
  // and to the frame-rate cap (vsync alone may not hold them: it can be off,
  // or ignored by the driver); headless runs go as fast as they can.
  using Clock = std::chrono::steady_clock;
  FramePacer pacer(o.headless ? 0 : ChosenMaxFps(o, err));
  // The settings panel changes the cap at once (unless --max-fps fixed it).
  if (!o.headless && !o.maxFps)
    game::GameSettings::SetFrameCapHandler([&pacer, &o, &err](std::optional<int>) {
      pacer = FramePacer(ChosenMaxFps(o, err));
      engine::Log::Info(pacer.maxFps() > 0 ? "Frames are limited to " + std::to_string(pacer.maxFps()) + " a second"
                                           : std::string("Frames are not limited"));
    });
  if (!o.headless)
    engine::Log::Info(pacer.maxFps() > 0 ? "Frames are limited to " + std::to_string(pacer.maxFps()) + " a second"
                                         : std::string("Frames are not limited"));
  auto lastFrame = Clock::now();
  while (!runtime.quitRequested()) {
    double frameSeconds = kHeadlessFrameSeconds;
    if (!fixedSteps) {
      const auto start = pacer.FrameStart(Clock::now());
      if (start > Clock::now()) std::this_thread::sleep_until(start);
      const auto now = Clock::now();
      if (frames > 0) frameSeconds = std::chrono::duration<double>(now - lastFrame).count();
      lastFrame = now;
    }
    if (!o.screenshot.empty() && o.frames && frames + 1 == *o.frames)
      engine::ScreenCapture::CaptureScreenshot(o.screenshot);
    runtime.Tick(frameSeconds);
    ++frames;
    if (o.frames && frames >= *o.frames) break;
    if (scenario && scenario->finished() && !o.frames) break;
    if (race && race->done()) break;
    if (stopRequested) break;
  }

  game::GameSettings::SetFrameCapHandler(nullptr);
  int exitCode = runtime.exitCode();
  if (race) {
    const RaceOutcome outcome = race->Outcome();
    if (outcome.noPlayerVehicle) {
      exitCode = 1;  // the race manager has said why
    } else {
      PrintResults(out, outcome);
      if (outcome.timedOut) {
        err << "gridrush: the race had not ended " << int(outcome.sceneSeconds)
            << " s after the race scene started\n";
        exitCode = 3;
      }
    }
    runtime.RemoveSystem(race.get());
  }
  runtime.RemoveSystem(&physics);

  if (!engine::Prefs::Save())
    err << "gridrush: the stored preferences could not be written to " << dataDir << "\n";
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  runtime.RemoveSystem(&prefsFlush);
  if (engine::System* adClock = game::AdNetworks::frameClockSystem()) runtime.RemoveSystem(adClock);
  game::AdNetworks::Stop();
  presentation.Leave(runtime);
  runtime.RemoveSystem(&input);
  if (scenario) runtime.RemoveSystem(scenario.get());
  return exitCode;
}

}  // namespace app
