// The small loading components: the percentage slider with its one
// interstitial, the filled bar that leads to build index 1, and the offline
// guard.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/menus/checkinternet.h"
#include "src/menus/fill_image.h"
#include "src/menus/loading_ad.h"
#include "tests/src/menus/menu_screens_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// The tests put one component on a new object, give it widgets on the shared canvas and step
// frames, then judge it by the widgets, the loaded scene and the fixture's record of ad calls.
// That record keeps both order and time, so a call that comes early, late or twice shows up.
class LoadingScreensTest : public menutest::MenuScreensTest {};

TEST_F(LoadingScreensTest, LoadingAdShowsItsInterstitialOnceOnTheFirstFramePast40AndStopsPast100) {
  auto* slider = engine::UiFactory::CreateSlider(Canvas(), "Percent");
  slider->maxValue = 100.0f;
  slider->SetValue(55.0f);  // whatever the scene left, it starts from 0
  auto* text = engine::UiFactory::CreateText(Canvas(), "PercentText", "");
  auto* loading = GameObject::Create("Loading")->AddComponent<LoadingAd>();
  // The widgets are handed over before the first frame runs, because the component resets them to
  // 0 in that frame.
  loading->slider = slider;
  loading->percentageText = text;

  RunFrames(1);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(text->text, "0%");
  int frames = 1;
  // Going one frame at a time stops the loop in the very frame of the ad call, which the checks on
  // the running value rely on. The frame count carries on into the second loop, so the two share
  // one limit of 5000 and a component that never finishes cannot hang the test.
  while (ads.empty() && frames < 5000) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_EQ(Calls(), std::vector<std::string>{"ShowInterstitial"});
  // The call came in the frame whose step took the value past 40.
  EXPECT_GT(loading->runningValue(), LoadingAd::kInterstitialAfter);
  // One step earlier the value was still at or below the threshold, so this was the frame that
  // crossed it. The margin covers rounding from adding up many small steps.
  EXPECT_LE(loading->runningValue() - LoadingAd::kStepPerFrame,
            LoadingAd::kInterstitialAfter + 1e-3f);
  EXPECT_EQ(text->text, "40%");

  while (loading->running() && frames < 5000) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_FALSE(loading->running());
  // The running value ends a little beyond the end mark, while the slider and the label must still
  // stop at 100.
  EXPECT_GT(loading->runningValue(), LoadingAd::kEnd);
  EXPECT_LE(slider->value(), LoadingAd::kEnd);
  EXPECT_EQ(text->text, "100%");
  // The first loop ended at the first call, so only this second look at the record can show that
  // none followed.
  EXPECT_EQ(Calls(), std::vector<std::string>{"ShowInterstitial"}) << "exactly one interstitial";
  const std::string scene = SceneName();
  RunFrames(20);
  EXPECT_EQ(SceneName(), scene) << "it loads nothing";
}

TEST_F(LoadingScreensTest, FillImageSwapsTheBannersShowsAnInterstitialAndLoadsBuildIndexOne) {
  const auto scenes = engine::SceneManager::registeredScenes();
  // The scene at index 1 is read below, so the test must stop here if fewer than two are
  // registered.
  ASSERT_GE(scenes.size(), 2u);
  auto* image = engine::UiFactory::CreateImage(Canvas(), "Fill", {400, 30});
  image->type = engine::Image::Type::Filled;
  image->fillAmount = 0.0f;
  GameObject::Create("Loading")->AddComponent<FillImage>()->fillimage = image;
  RunFrames(1);
  // The first ad call marks the moment the sequence began, and the later times are measured from
  // it. With no calls the value is only a placeholder, since the comparison of the call list then
  // ends the test before it is used.
  const float startedAt = ads.empty() ? -1.0f : ads.front().at;
  // This stops just short of the three seconds, when the bar must be nearly full.
  RunSeconds(2.9f);
  EXPECT_GT(image->fillAmount, 0.9f);
  // The exact frame of the load depends on how the frame times add up, so up to ten single frames
  // are allowed, ending as soon as the scene changes.
  for (int i = 0; i < 10 && SceneName() != scenes[1].name; ++i) RunFrames(1);
  EXPECT_EQ(SceneName(), scenes[1].name);
  ASSERT_EQ(Calls(), (std::vector<std::string>{"HideAdaptiveBannerTop", "ShowBannerRectangle",
                                               "ShowInterstitial", "HidePrimaryBannerRectangle"}));
  // A wait ends on a frame and not at its exact time, hence the tolerance.
  EXPECT_NEAR(ads[2].at - startedAt, 1.5f, 0.021f);
  EXPECT_NEAR(ads[3].at - startedAt, 3.0f, 0.021f);
}

TEST_F(LoadingScreensTest, CheckinternetHidesItsObjectAndTheBannersOnlyWithNoNetworkAtAll) {
  struct Case {
    engine::NetworkReachability reach;
    bool stays;
  };
  const Case cases[] = {{engine::NetworkReachability::NotReachable, false},
                        {engine::NetworkReachability::ReachableViaCarrierDataNetwork, true},
                        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, true}};
  for (const Case& c : cases) {
    // The override lies outside the fixture's own objects and outlasts a case, so it is cleared
    // after the loop. The checks in between are EXPECTs, which do not leave the function, so a
    // failed one does not skip that.
    engine::Platform::SetReachabilityOverride(c.reach);
    ads.clear();
    // The first case leaves its object hidden, so each case needs a new one.
    GameObject* button = GameObject::Create("VideoButton");
    button->AddComponent<Checkinternet>();
    RunFrames(1);
    EXPECT_EQ(button->activeSelf(), c.stays) << int(c.reach);
    const std::vector<std::string> hidden = {"HideAdaptiveBannerTop", "HidePrimaryBannerRectangle",
                                             "HidePrimaryBannerTop"};
    EXPECT_EQ(Calls(), c.stays ? std::vector<std::string>{} : hidden) << int(c.reach);
  }
  engine::Platform::SetReachabilityOverride(std::nullopt);
}

}  // namespace
}  // namespace game
