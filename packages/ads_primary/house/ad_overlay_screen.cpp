// The drawn house-ad overlay and banners.
#include "packages/ads_primary/house/ad_overlay_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "packages/ads_primary/house/ad_stage.h"

namespace house_ads {
namespace {

// Overlays stay up until the player closes them.
class DrawnAdPresenter final : public AdPresenter {
 public:
  // Tells the stage to leave closing to this screen, whose button calls AdStage::Close.
  bool ClosesOverlaysItself() const override { return false; }
};

// Red, green, blue and alpha from 0 to 1. At 0.88 alpha the shade lets a little of the game show
// through.
const engine::Color kShade{0.02f, 0.03f, 0.06f, 0.88f};
const engine::Color kCard{0.11f, 0.13f, 0.19f, 1.0f};
const engine::Color kAccent{0.98f, 0.55f, 0.12f, 1.0f};
const engine::Color kBanner{0.08f, 0.22f, 0.38f, 0.95f};
const engine::Color kLight{0.93f, 0.95f, 1.0f, 1.0f};
const engine::Color kDim{0.62f, 0.67f, 0.78f, 1.0f};

// Makes a centred line with no text yet; SyncOverlay fills it in when an ad appears. Callers that
// need another alignment change it afterwards.
engine::Text* Line(engine::Transform* parent, const char* name, int size, engine::Vector2 box,
                   engine::Vector2 at, engine::Color color) {
  engine::Text* text = engine::UiFactory::CreateText(parent, name, "", size, box);
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = color;
  text->GetComponent<engine::RectTransform>()->anchoredPosition = at;
  return text;
}

std::string KindLine(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Interstitial:
      return "Ad";
    case OverlayKind::Rewarded:
      return "Ad - watch to the end for your reward";
    case OverlayKind::AppOpen:
      return "Ad - welcome back";
    case OverlayKind::Video:
      return "Ad - video";
  }
  // Reached only by a value outside the enum.
  return "Ad";
}

std::string CountdownLine(const OverlayView& view) {
  // Rounded up, so 4.2 seconds left reads as 5 and the line does not show 0 while time remains.
  const int seconds = static_cast<int>(std::ceil(view.secondsLeft));
  const bool rewarded = view.request.kind == OverlayKind::Rewarded;
  // Tested first, so a finished countdown never shows a number. After that a rewarded ad names its
  // reward even if it can be skipped.
  if (view.countdownDone) return rewarded ? "Reward earned" : "";
  if (rewarded) return "Reward in " + std::to_string(seconds) + " s";
  if (view.canSkip) return std::to_string(seconds) + " s";
  return "Close in " + std::to_string(seconds) + " s";
}

}  // namespace

AdOverlayScreen* AdOverlayScreen::Install(std::shared_ptr<AdStage> stage) {
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas("HouseAds", kSortingOrder);
  canvas->followInterfaceScale = false;  // ads keep the sizes their network gives them
  engine::GameObject* root = canvas->gameObject();
  // The stage is in place before the screen wakes.
  root->SetActive(false);
  auto* screen = root->AddComponent<AdOverlayScreen>();
  screen->stage = std::move(stage);
  root->SetActive(true);
  engine::DontDestroyOnLoad(root);
  return screen;
}

engine::GameObject* AdOverlayScreen::overlayPanel() const { return panel_.get(); }
engine::Text* AdOverlayScreen::headline() const { return headline_.get(); }
engine::Text* AdOverlayScreen::countdown() const { return countdown_.get(); }
engine::Button* AdOverlayScreen::closeButton() const { return close_.get(); }

std::vector<engine::GameObject*> AdOverlayScreen::bannerViews() const {
  std::vector<engine::GameObject*> out;
  for (const auto& b : banners_)
    if (b && b->activeSelf()) out.push_back(b.get());
  // Views kept for reuse but hidden at the moment are left out.
  return out;
}

void AdOverlayScreen::Awake() {
  canvas_ = GetComponent<engine::Canvas>();
  // The widgets are built before the presenter is set, and Update relies on them being there.
  Build();
  if (stage) stage->SetPresenter(std::make_shared<DrawnAdPresenter>());
}

void AdOverlayScreen::OnDestroy() {
  // Takes the presenter back, so the stage does not go on leaving overlays for a screen that no
  // longer exists to close them.
  if (stage) stage->SetPresenter(nullptr);
}

void AdOverlayScreen::Build() {
  using engine::UiFactory;
  using engine::Vector2;
  engine::RectTransform* panel = UiFactory::CreatePanel(transform(), "HouseAdOverlay", kShade);
  panel_ = panel->gameObject();
  if (auto* shade = panel->GetComponent<engine::Image>()) {
    shade->sprite = nullptr;  // square corners: it covers the whole screen
    shade->type = engine::Image::Type::Simple;
  }
  engine::Image* card = UiFactory::CreateImage(panel->transform(), "Card", {1240, 780}, kCard);
  card_ = card;
  engine::Transform* c = card->transform();
  tag_ = Line(c, "Tag", 30, {800, 50}, {-170, 330}, kDim);
  tag_->alignment = engine::TextAnchor::MiddleLeft;
  countdown_ = Line(c, "Countdown", 34, {420, 60}, {110, 330}, kDim);
  countdown_->alignment = engine::TextAnchor::MiddleRight;
  headline_ = Line(c, "Headline", 68, {1100, 110}, {0, 170}, kLight);
  headline_->fontStyle = engine::FontStyle::Bold;
  body_ = Line(c, "Body", 40, {1000, 180}, {0, 10}, kLight);
  engine::Image* cta = UiFactory::CreateImage(c, "CallToAction", {560, 110}, kAccent);
  cta->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -170};
  callToAction_ = Line(cta->transform(), "Label", 46, {540, 100}, {0, 0}, {0.1f, 0.06f, 0.02f, 1});
  callToAction_->fontStyle = engine::FontStyle::Bold;
  advertiser_ = Line(c, "Advertiser", 30, {800, 50}, {0, -300}, kDim);

  engine::Button* close = UiFactory::CreateButton(c, "Close", "Close", {220, 80});
  close->GetComponent<engine::RectTransform>()->anchoredPosition = {480, 330};
  close->isBack = true;
  // Starts off so that SyncOverlay can notice the first frame on which the ad may be closed.
  close->interactable = false;
  close->onClick.AddListener(this, &AdOverlayScreen::OnClose);
  close_ = close;
  closeLabel_ = close->GetComponentInChildren<engine::Text>(true);
  // While the ad shows, the keys and pad are its alone: nothing under it moves
  // or presses, until the close button can be pressed.
  panel_->AddComponent<engine::FocusScope>()->defaultFocus = close;

  // Hidden until SyncOverlay finds an ad on the stage.
  panel_->SetActive(false);
}

void AdOverlayScreen::Update() {
  if (!stage) return;
  SyncOverlay();
  SyncBanners();
}

void AdOverlayScreen::SyncOverlay() {
  // Read once per frame, so the text, countdown and button all follow the same view.
  const std::optional<OverlayView> view = stage->CurrentOverlay();
  if (!view) {
    if (panel_->activeSelf()) panel_->SetActive(false);
    // Forgetting the id makes the next overlay fill in its texts and show the panel again.
    shownOverlayId_ = 0;
    return;
  }
  // The creative's texts are set once per overlay; only the countdown and the button are refreshed
  // on each update.
  if (view->id != shownOverlayId_) {
    shownOverlayId_ = view->id;
    const HouseCreative& creative = view->request.creative;
    tag_->text = KindLine(view->request.kind);
    headline_->text = creative.headline;
    body_->text = creative.body;
    callToAction_->text = creative.callToAction;
    advertiser_->text = creative.advertiser;
    panel_->SetActive(true);
  }
  countdown_->text = CountdownLine(*view);
  const bool canClose = view->countdownDone || view->canSkip;
  if (closeLabel_) closeLabel_->text = view->countdownDone ? "Close" : "Skip";
  // The button is made active before Select is called on it below.
  close_->gameObject()->SetActive(canClose);
  // interactable doubles as the memory of the last frame, so Select runs once when closing becomes
  // possible and does not pull the focus back on every update.
  if (canClose && !close_->interactable) {
    close_->interactable = true;
    close_->Select();  // Return and the pad's A press it
  } else if (!canClose) {
    // Also resets the button for a new ad that follows one that could be closed.
    close_->interactable = false;
  }
}

void AdOverlayScreen::SyncBanners() {
  const std::vector<BannerInfo> visible = stage->VisibleBanners();
  // The screen outlives scene loads; its banners are made in its own scene,
  // or the scene active when one first shows would take it along.
  std::optional<engine::Runtime::CreationScope> ownScene;
  // The scope is opened only when a view has to be made, and it lasts until the function returns.
  if (banners_.size() < visible.size()) ownScene.emplace(*engine::Runtime::Current(), gameObject()->scene());
  // The pool of views grows to the largest number seen at once and never shrinks. With two views
  // and one visible banner, the second is hidden and kept.
  while (banners_.size() < visible.size()) {
    engine::Image* image =
        engine::UiFactory::CreateImage(transform(), "HouseBanner", {320, 50}, kBanner);
    // Clicks pass through the banner to whatever lies beneath it.
    image->raycastTarget = false;
    engine::Text* text = engine::UiFactory::CreateText(image->transform(), "Headline", "", 24);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = kLight;
    text->GetComponent<engine::RectTransform>()->Stretch(6.0f);
    banners_.push_back(image->gameObject());
    // Banners sit under the full-screen overlay.
    panel_->transform()->SetAsLastSibling();
  }
  // Banners are laid out in the networks' points, which follow the screen's
  // pixels; the canvas may be scaled.
  const float screenWidth = static_cast<float>(std::max(1, engine::Screen::width()));
  // A canvas 1920 units wide on a 960 pixel screen gives 2, so a 320 by 50 banner becomes 640 by
  // 100 units. The width is held to at least 1 above, which avoids dividing by zero.
  const float unitsPerPoint = canvas_ ? canvas_->size().x / screenWidth : 1.0f;
  for (size_t i = 0; i < banners_.size(); ++i) {
    engine::GameObject* view = banners_[i].get();
    if (!view) continue;
    if (i >= visible.size()) {
      if (view->activeSelf()) view->SetActive(false);
      continue;
    }
    const BannerInfo& banner = visible[i];
    const BannerRect r = PlaceBanner(banner, engine::Screen::width(), engine::Screen::height());
    auto* rect = view->GetComponent<engine::RectTransform>();
    // Anchor and pivot are both the top left corner. PlaceBanner measures top downwards while the
    // canvas counts y upwards, hence the minus sign: a top of 10 at 2 units per point becomes -20.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->pivot = {0, 1};
    rect->sizeDelta = {r.width * unitsPerPoint, r.height * unitsPerPoint};
    rect->anchoredPosition = {r.left * unitsPerPoint, -r.top * unitsPerPoint};
    if (auto* text = view->GetComponentInChildren<engine::Text>(true)) {
      text->text = banner.creative.headline;
      // As large as the banner's height allows, but small enough for the
      // headline to wrap into the box (a glyph takes about 0.55 by 1.2 of the
      // size; leave room for the gaps the word wraps make).
      const float w = r.width * unitsPerPoint, h = r.height * unitsPerPoint;
      // At least 1, so an empty headline does not divide by zero.
      const float glyphs = std::max<size_t>(1, banner.creative.headline.size());
      // Solves for the size at which the glyphs, each 0.55 * 1.2 = 0.66 of the size squared, fill
      // 0.45 of the box. For 640 by 100 units and 60 glyphs that is the root of 28800 / 39.6,
      // about 26.9.
      const float fits = std::sqrt(0.45f * w * h / (0.66f * glyphs));
      // The smaller limit wins: with a height of 100 the cap is 30, so 26.9 is used and cut to 26.
      // The floor of 14 comes last and holds even where the headline then no longer fits.
      text->fontSize = std::max(14, static_cast<int>(std::min(h * 0.3f, fits)));
    }
    // Shown last, so a reused view does not appear with its former place or text.
    if (!view->activeSelf()) view->SetActive(true);
  }
}

void AdOverlayScreen::OnClose() {
  // Only the stage is told. The panel is hidden by SyncOverlay once the stage reports no current
  // overlay.
  if (stage) stage->Close();
}

}  // namespace house_ads
