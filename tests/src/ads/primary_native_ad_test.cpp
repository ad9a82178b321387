// The native-ad panel: hidden until a native ad arrives, then filled with all
// five parts at once; an ad that came before the panel waits for it.
#include "src/ads/primary_native_ad.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "packages/ads_primary/native_ad.h"
#include "tests/src/ads/ads_fixture.h"

namespace game {
namespace {

class PrimaryNativeADTest : public adtest::AdsTest {
 protected:
  // A panel with its five widgets on a canvas, and the component beside it.
  PrimaryNativeAD* NewPanel() {
    using engine::UiFactory;
    engine::Canvas* canvas = UiFactory::CreateCanvas("AdCanvas");
    engine::RectTransform* panel = UiFactory::CreatePanel(canvas->transform(), "NativePanel");
    PrimaryNativeAD::Widgets w;
    w.adNativePanel = panel->gameObject();
    w.adIcon = UiFactory::CreateRawImage(panel->transform(), "Icon", {128, 128});
    w.adChoices = UiFactory::CreateRawImage(panel->transform(), "AdChoices", {32, 32});
    w.adHeadline = UiFactory::CreateText(panel->transform(), "Headline", "");
    w.adCallToAction = UiFactory::CreateText(panel->transform(), "CallToAction", "");
    w.adAdvertiser = UiFactory::CreateText(panel->transform(), "Advertiser", "");
    // Scene data is in place before the component wakes: built inactive.
    engine::GameObject* holder = engine::GameObject::Create("NativeAdView");
    holder->SetActive(false);
    auto* view = holder->AddComponent<PrimaryNativeAD>();
    view->SetWidgets(w);
    holder->SetActive(true);
    return view;
  }
  static bool Filled(const PrimaryNativeAD* view) {
    return !view->widgets().adHeadline->text.empty();
  }
};

TEST_F(PrimaryNativeADTest, StaysHiddenUntilTheNativeAdArrivesThenShowsAllFiveParts) {
  PrimaryNativeAD* view = NewPanel();
  EXPECT_EQ(PrimaryNativeAD::Instance(), view);
  const auto& w = view->widgets();
  EXPECT_FALSE(w.adNativePanel->activeSelf());

  Manager()->InitializeAds();  // requests the native ad
  RunFrames(3);
  EXPECT_FALSE(w.adNativePanel->activeSelf()) << "nothing has arrived";
  EXPECT_FALSE(Filled(view));

  Pass(0.5);  // arrives and is handed to the panel
  EXPECT_EQ(log.Count("Native ad loaded."), 1);
  RunFrames(1);
  EXPECT_TRUE(w.adNativePanel->activeSelf());
  EXPECT_FALSE(view->nativeLoaded);
  EXPECT_EQ(w.adHeadline->text, "Drift mode");
  EXPECT_EQ(w.adCallToAction->text, "Start drifting");
  EXPECT_EQ(w.adAdvertiser->text, "Grid Rush");
  ASSERT_TRUE(w.adIcon->texture);
  ASSERT_TRUE(w.adChoices->texture);
  EXPECT_EQ(w.adIcon->texture->width(), view->nativeAd->Icon()->width);
  EXPECT_EQ(w.adChoices->texture->height(), view->nativeAd->AdChoicesLogo()->height);
  // The icon's top row is the texture's top row.
  auto* icon = dynamic_cast<engine::Texture2D*>(w.adIcon->texture.get());
  ASSERT_TRUE(icon);
  const auto& rgba = view->nativeAd->Icon()->rgba;
  const engine::Color32 topLeft = icon->GetPixel(0, icon->height() - 1);
  EXPECT_EQ(topLeft.r, rgba[0]);
  EXPECT_EQ(topLeft.g, rgba[1]);
  EXPECT_EQ(topLeft.b, rgba[2]);

  const auto& views = view->nativeAd->views();
  EXPECT_EQ(views.icon.get(), w.adIcon->gameObject());
  EXPECT_EQ(views.adChoices.get(), w.adChoices->gameObject());
  EXPECT_EQ(views.headline.get(), w.adHeadline->gameObject());
  EXPECT_EQ(views.callToAction.get(), w.adCallToAction->gameObject());
  EXPECT_EQ(views.advertiser.get(), w.adAdvertiser->gameObject());
}

TEST_F(PrimaryNativeADTest, AFailedNativeAdLeavesThePanelHidden) {
  primary_ads::PrimaryNetwork::SetAdUnitFails(adtest::kNative, true);
  PrimaryNativeAD* view = NewPanel();
  ReadyManager(false);
  RunFrames(5);
  EXPECT_FALSE(view->widgets().adNativePanel->activeSelf());
  EXPECT_FALSE(Filled(view));
}

TEST_F(PrimaryNativeADTest, AnAdThatCameBeforeThePanelIsHandedToItWhenItIsCreated) {
  ReadyManager(false);
  EXPECT_FALSE(PrimaryNativeAD::Instance());
  PrimaryNativeAD* view = NewPanel();
  EXPECT_FALSE(view->widgets().adNativePanel->activeSelf());
  RunFrames(1);
  EXPECT_TRUE(view->widgets().adNativePanel->activeSelf());
  EXPECT_EQ(view->widgets().adHeadline->text, "Drift mode");

  // Only one panel gets it.
  EnterScene("PrimaryNativeADTest.Other");
  PrimaryNativeAD* second = NewPanel();
  RunFrames(1);
  EXPECT_FALSE(Filled(second));
}

}  // namespace
}  // namespace game
