// The share button's sequence.
#include "src/menus/share_menu.h"

#include <ctime>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "settings/build_settings.h"

namespace game {
namespace {

constexpr char kSlogan[] = " Unique Racing Fun Beyond The Expectations";
constexpr char kDownloadLine[] = "Download the game on play store at \n";

// "yyyy-MM-dd-HHmmss.png" of the local time now.
std::string PictureName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[40];
  std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S.png", &local);
  return name;
}

}  // namespace

ShareMenu::ShareMenu() : shareText(kSlogan), gameLink(kDownloadLine) {
  const std::string& link = BuildSettings::Get().web.storeLink;
  // A build without its store link still shares the slogan.
  if (link.empty())
    engine::Log::Warning("The build settings name no store link; the shared text has none");
  gameLink += link;
}

void ShareMenu::shareImage() {
  if (isProcessing_) return;
  StartRoutine(ShareScreenshot(), "ShareScreenshot");
}

engine::Routine ShareMenu::ShareScreenshot() {
  isProcessing_ = true;
  co_await engine::WaitForEndOfFrame();
  // Where a picture of the screen would go; none is taken, the text is shared.
  const std::filesystem::path path =
      std::filesystem::path(engine::Application::persistentDataPath()) / PictureName();
  engine::Log::Info(path.string());
  if (engine::Platform::hasShareSheet()) {
    engine::Platform::ShareText(SharedText());
  } else {
    engine::Platform::SetClipboardText(SharedText());
    if (toast) {
      toast->SetActive(true);
      CancelInvoke("HideToast");
      Invoke("HideToast", &ShareMenu::HideToast, toastSeconds);
    }
  }
  isProcessing_ = false;
}

void ShareMenu::HideToast() {
  if (toast) toast->SetActive(false);
}

}  // namespace game
