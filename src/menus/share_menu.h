// The share button: hands the game's promotional text, with its store link,
// to the phone's share sheet. Where there is none (the desktop) the text goes
// on the clipboard instead and a short notice says so.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ShareMenu final : public engine::Behaviour {
 public:
  ShareMenu();
  ShareMenu(const ShareMenu&) = default;

  // The notice shown for `toastSeconds` after the text went on the clipboard
  // (an object with a Text on it or below it); empty: no notice.
  engine::Ref<engine::GameObject> toast;
  float toastSeconds = 2.5f;

  // The game's store link; kept for the screens, the share does not use it.
  const std::string& AppLinkURL() const { return appLinkURL_; }
  void SetAppLinkURL(std::string url) { appLinkURL_ = std::move(url); }

  // The share button: starts the share unless one is under way.
  void shareImage();
  // True while a share is under way (further presses are ignored).
  bool isProcessing() const { return isProcessing_; }
  // The text shared: the slogan and the download line with the store link.
  std::string SharedText() const { return shareText + gameLink; }

  // What the clipboard notice says.
  static constexpr char kCopiedNotice[] = "Copied to the clipboard - paste it to share Grid Rush";

 private:
  engine::Routine ShareScreenshot();
  void HideToast();

  bool isProcessing_ = false;
  std::string appLinkURL_;
  std::string shareText;
  std::string gameLink;
};

}  // namespace game
