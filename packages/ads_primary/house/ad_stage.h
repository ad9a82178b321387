// The screen as the simulated ad networks see it: at most one full-screen house
// ad (an overlay with a countdown and a close or skip button) and any number of
// banners. Networks put ads on the stage; whoever draws the game (the drawn
// AdOverlayScreen in a window, nothing in a headless run) reads it every
// frame, and the player's close or skip reaches it through Close.
//
// Rules of use:
// - Every member may be called from any thread.
// - An overlay's handlers always run on the worker thread of the network that
//   opened it, never on the caller's thread, so a network's callbacks stay on
//   its worker whoever closes the ad.
// - With ads switched off (SetAdsVisible(false)) nothing reaches the screen: an
//   overlay counts as run to its end at once, banners are kept but not shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace house_ads {

class AdClock;
class CallbackWorker;

// What a house ad says: one of the game's own modes or cars.
struct HouseCreative {
  std::string headline;
  std::string body;
  std::string callToAction;
  std::string advertiser;
};

// Where a banner sits.
enum class ScreenAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// "Top", "Bottom", "TopLeft", ...
std::string_view ScreenAnchorName(ScreenAnchor anchor);

// One banner on the stage. Sizes are in density-independent points.
struct BannerInfo {
  int id = 0;           // given by the stage
  std::string network;  // "primary", ...
  std::string adUnitId;
  int width = 0;
  int height = 0;
  ScreenAnchor anchor = ScreenAnchor::Top;
  HouseCreative creative;
};

// A banner's rectangle on a screen of `screenWidth` x `screenHeight` points:
// left and top edge from the top-left corner, centred along an edge or in the
// middle as its anchor says.
struct BannerRect {
  int left = 0, top = 0, width = 0, height = 0;
};
BannerRect PlaceBanner(const BannerInfo& banner, int screenWidth, int screenHeight);

enum class OverlayKind {
  Interstitial,  // closable once its countdown ran out
  Rewarded,      // pays when its countdown runs out; skippable earlier, for nothing
  AppOpen,       // closable once its countdown ran out
  Video,         // a placement video: skippable after skipAfterSeconds
};
// "Interstitial", "Rewarded", "AppOpen", "Video".
std::string_view OverlayKindName(OverlayKind kind);

// How an overlay left the screen.
enum class OverlayEnd {
  Finished,     // its countdown ran out (then it closed by itself or was closed)
  Skipped,      // the player closed it before its countdown ran out
  Interrupted,  // taken down without the player deciding (the game went away)
};
std::string_view OverlayEndName(OverlayEnd end);

// What a network asks to show.
struct OverlayRequest {
  OverlayKind kind = OverlayKind::Interstitial;
  std::string network;
  std::string adUnitId;  // or the placement name
  HouseCreative creative;
  double durationSeconds = 5.0;  // countdown, on the network's clock
  // From when the player may close it before the end (Skipped). Equal to or
  // above the duration: never before the end.
  double skipAfterSeconds = 1e9;
};

// The overlay as a presenter draws it this frame.
struct OverlayView {
  int id = 0;
  OverlayRequest request;
  double secondsLeft = 0.0;    // of the countdown
  bool countdownDone = false;  // the close button is on
  bool canSkip = false;        // the skip button is on (before the end)
};

// Called, in this order, when an overlay has been put up, when its countdown
// runs out (not when it is closed earlier) and when it leaves the screen; all
// on the opening network's worker thread.
struct OverlayHandlers {
  std::function<void()> opened;
  std::function<void()> countdownDone;
  std::function<void(OverlayEnd)> ended;
};

// The drawing side. The stage tells it what changed; a presenter that draws
// reads CurrentOverlay and VisibleBanners each frame instead.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // True when an overlay leaves by itself as its countdown runs out (nobody is
  // there to press close, as in a headless run).
  virtual bool ClosesOverlaysItself() const = 0;
  // Notifications, called without the stage's lock on any thread; keep them short.
  virtual void OverlayOpened(int /*overlayId*/, const OverlayRequest& /*request*/) {}
  virtual void OverlayEnded(int /*overlayId*/, OverlayEnd /*how*/) {}
  virtual void BannerShown(const BannerInfo& /*banner*/) {}
  virtual void BannerHidden(int /*bannerId*/) {}
};

// Draws nothing: every overlay runs its countdown in real (or manual) time and
// closes by itself, unless Close or Interrupt ends it first.
class HeadlessAdPresenter final : public AdPresenter {
 public:
  bool ClosesOverlaysItself() const override { return true; }
};

class AdStage {
 public:
  // Null `presenter`: a headless one.
  explicit AdStage(std::shared_ptr<AdPresenter> presenter = nullptr);
  ~AdStage();
  AdStage(const AdStage&) = delete;
  AdStage& operator=(const AdStage&) = delete;

  // ---- what the networks call --------------------------------------------

  // Puts a full-screen ad up and starts its countdown on `worker`'s clock.
  // Returns its id, or 0 when another overlay is on screen (nothing happens,
  // no handler is called). With ads switched off the overlay never shows: it
  // opens, its countdown counts as done and it ends Finished at once (the
  // handlers run on `worker`, in order). The stage keeps `worker` until the overlay has ended.
  int OpenOverlay(OverlayRequest request, std::shared_ptr<CallbackWorker> worker,
                  OverlayHandlers handlers);

  // Puts a banner up (or keeps it, unseen, while ads are off). Returns its id.
  int ShowBanner(BannerInfo banner);
  // Takes a banner down; unknown ids are ignored.
  void HideBanner(int bannerId);

  // ---- what the player, the presenter, scenarios and tests call -------------

  // The overlay on screen, if any.
  std::optional<OverlayView> CurrentOverlay() const;
  // The close or skip button: ends the overlay Finished once its countdown ran
  // out, Skipped when skipping is offered, and is refused (false) otherwise or
  // when no overlay is up.
  bool Close();
  // Takes the overlay down without a player decision (the game went to the
  // background or is shutting down): ends Interrupted. False when none is up.
  bool Interrupt();

  // Banners on screen now (empty while ads are off), in the order shown.
  std::vector<BannerInfo> VisibleBanners() const;

  // Switches every ad's appearance on or off (the player's no-ads choice).
  // Switching off interrupts nothing already on screen.
  void SetAdsVisible(bool visible);
  bool adsVisible() const;

  // Replaces the presenter (null: headless). Overlays already up keep running.
  void SetPresenter(std::shared_ptr<AdPresenter> presenter);

 private:
  // The state lives in a block that countdown tasks reach through a weak
  // pointer, so a stage may go while a network still holds a countdown.
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace house_ads
