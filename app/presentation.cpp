// Opening and joining the window, renderer, interface and sound.
#include "app/presentation.h"

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/input/merged_input_backend.h"
#include "engine/platform/log_file.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/sdl_input_backend.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace app {

Presentation::Presentation() = default;
Presentation::~Presentation() = default;

bool Presentation::Open(bool headless, const engine::WindowSettings& window,
                        const std::vector<std::string>& logLines, std::string& error) {
  if (headless) {
    window_ = engine::Window::CreateNull(window);
    ui_ = std::make_unique<engine::UiSystem>();
    audio_ = std::make_unique<engine::AudioSystem>(engine::AudioSystem::Device::Null);
    platform_ = std::make_unique<engine::PlatformSystem>(*window_);
    return true;
  }
  // The log file first, so that it records the GL renderer and the pads found.
  logFile_ = std::make_unique<engine::LogFile>(engine::LogFile::DefaultDirectory(), logLines);
  window_ = engine::Window::CreateSdl(window, error);
  if (!window_) return false;
  platform_ = std::make_unique<engine::PlatformSystem>(*window_);
  render_ = std::make_unique<engine::RenderSystem>(*window_);
  ui_ = std::make_unique<engine::UiSystem>(*window_);
  audio_ = std::make_unique<engine::AudioSystem>(engine::AudioSystem::Device::Default);
  // The player's devices and the scenario's script both drive the game.
  engine::Input::SetBackend(
      std::make_unique<engine::MergedInputBackend>(std::make_unique<engine::SdlInputBackend>()));
  return true;
}

void Presentation::JoinBeforeInput(engine::Runtime& runtime) {
  if (platform_) runtime.AddSystem(platform_.get());
}

void Presentation::JoinAfterInput(engine::Runtime& runtime) {
  if (render_) runtime.AddSystem(render_.get());
  if (ui_) runtime.AddSystem(ui_.get());
  if (audio_) runtime.AddSystem(audio_.get());
}

void Presentation::Leave(engine::Runtime& runtime) {
  for (engine::System* s : std::initializer_list<engine::System*>{audio_.get(), ui_.get(), render_.get(),
                                                                   platform_.get()})
    if (s) runtime.RemoveSystem(s);
  // The input backend reads the window's events: back to scripted input first.
  if (!headless()) engine::Input::Reset();
}

}  // namespace app
