// The splash screen: the privacy terms on a first launch (accepted by
// themselves after 25 s), the name panel at once on later launches, the Next
// button's clickability, and the way into "Menu".
#include "src/menus/splash_controller.h"

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "settings/build_settings.h"
#include "src/menus/stored_keys.h"
#include "tests/src/menus/menu_screens_fixture.h"

namespace game {
namespace {

using engine::GameObject;
namespace stored = game::stored;

// Extends the menu fixture with a hand-built splash screen. A test stores its preferences first
// and then calls Build, because whether PrivacyAccepted is set decides which panel the controller
// opens. The panels start inactive, so any that is showing was opened by the controller.
class SplashControllerTest : public menutest::MenuScreensTest {
 protected:
  // The splash screen's controller with its three panels, the name field, a
  // Next button the scene leaves unclickable, and the loading bar.
  SplashController* Build() {
    auto* splash = GameObject::Create("SplashController")->AddComponent<SplashController>();
    privacy = Panel("PrivacyPanel");
    name = Panel("NamePanel");
    loading = Panel("LoadingPanel");
    // The controller can tell the panels apart only by position, so this order of privacy, name,
    // loading has to be kept.
    splash->panels = {privacy, name, loading};
    field = engine::UiFactory::CreateInputField(name->transform(), "NameField", "Your name");
    next = engine::UiFactory::CreateButton(name->transform(), "NextButton", "Next");
    // Next starts off, so a test that finds it clickable knows that the controller switched it on.
    next->interactable = false;
    // Press in the tests reaches NextBtn through this listener, as a click on the button would.
    next->onClick.AddListener(splash, &SplashController::NextBtn);
    bar = engine::UiFactory::CreateImage(loading->transform(), "Bar", {400, 30});
    bar->type = engine::Image::Type::Filled;
    bar->fillAmount = 0.0f;
    splash->nameField = field;
    splash->next = next;
    splash->loadingBar = bar;
    return splash;
  }

  GameObject* privacy = nullptr;
  GameObject* name = nullptr;
  GameObject* loading = nullptr;
  engine::InputField* field = nullptr;
  engine::Button* next = nullptr;
  engine::Image* bar = nullptr;
};

TEST_F(SplashControllerTest, AFirstLaunchLeftAloneAcceptsThePrivacyTermsAfter25Seconds) {
  // The music is created before the controller, at the stored volume. Nothing is stored yet, so
  // that is the default of 0, and the 0.5 at the end must come from the acceptance.
  engine::AudioSource* music = Music(stored::SoundsVolume.Get());
  Build();
  // 24.9 s is 1245 frames at 50 a second; the 10 frames run further down bring the total to 25.1
  // s. The two groups of checks therefore stand on either side of the 25 s limit.
  RunSeconds(24.9f);
  EXPECT_TRUE(privacy->activeSelf());
  EXPECT_FALSE(name->activeSelf());
  EXPECT_FALSE(stored::PrivacyAccepted.Has());
  EXPECT_FALSE(stored::SoundsVolume.Has());
  EXPECT_EQ(bar->fillAmount, 0.0f) << "the bar waits on a first launch";

  RunSeconds(0.2f);
  EXPECT_FALSE(privacy->activeSelf());
  EXPECT_TRUE(name->activeSelf());
  EXPECT_TRUE(stored::PrivacyAccepted.IsSet());
  EXPECT_FLOAT_EQ(stored::SoundsVolume.Get(), 0.5f);
  EXPECT_FLOAT_EQ(music->volume, 0.5f) << "the music comes up from silent";
}

TEST_F(SplashControllerTest, AcceptingByHandStoresTheSameAndTheTimedAcceptanceDoesNotComeAgain) {
  SplashController* splash = Build();
  RunFrames(2);
  splash->AcceptPrivacyBtn();
  EXPECT_TRUE(name->activeSelf());
  EXPECT_TRUE(stored::PrivacyAccepted.IsSet());
  // The player turns the music down on the name panel: 25 s on, nothing
  // sets it back to 0.5.
  stored::SoundsVolume.Set(0.2f);
  // This runs past the moment at which the timed acceptance would have come. If it were still
  // pending, it would store 0.5 over the player's 0.2.
  RunSeconds(26.0f);
  EXPECT_FLOAT_EQ(stored::SoundsVolume.Get(), 0.2f);
}

TEST_F(SplashControllerTest, ReadingThePolicyOpensTheBuildsAddressAndAcceptsNothing) {
  SplashController* splash = Build();
  RunFrames(2);
  // Opening the address leaves a log line, which is what the test looks for. Reading the terms
  // must neither close the panel nor store the acceptance.
  splash->ReadPrivacyPlocyBtn();
  EXPECT_EQ(log.Count("Opening " + BuildSettings::Get().web.privacyPolicy), 1);
  EXPECT_TRUE(privacy->activeSelf());
  EXPECT_FALSE(stored::PrivacyAccepted.Has());
}

TEST_F(SplashControllerTest, ALaterLaunchShowsTheNamePanelAtOnceAndTheBarFillsBeforeNext) {
  // The stored acceptance is what makes this a later launch.
  stored::PrivacyAccepted.Set();
  stored::SoundsVolume.Set(0.8f);
  Build();
  RunFrames(1);
  EXPECT_FALSE(privacy->activeSelf());
  EXPECT_TRUE(name->activeSelf());
  RunFrames(10);
  // Eleven frames have run since Build. The bounds demand a gradual fill: a bar that stands still
  // fails the lower one, and a bar that jumps ahead fails the upper one.
  EXPECT_GT(bar->fillAmount, 0.08f);
  EXPECT_LE(bar->fillAmount, 0.1f);
  RunFrames(200);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f) << "the fill stops at full";
  // Waiting well beyond 25 s shows that the timed acceptance was not started at all, since it
  // would have changed the volume from 0.8 to 0.5.
  RunSeconds(30.0f);
  EXPECT_FLOAT_EQ(stored::SoundsVolume.Get(), 0.8f) << "no privacy acceptance on later launches";
  EXPECT_NE(SceneName(), "Menu") << "nothing loads before Next";
}

TEST_F(SplashControllerTest, OneTypedCharacterMakesNextClickableAndDeletingItLeavesItSo) {
  stored::PrivacyAccepted.Set();
  Build();
  RunFrames(2);
  EXPECT_FALSE(next->interactable);
  field->SetText("A");
  // A frame is run after each change of the text, so that the controller has a chance to react
  // before the button is checked.
  RunFrames(1);
  EXPECT_TRUE(next->interactable);
  // The button does not follow the text back: once switched on it stays on, even with the field
  // empty again.
  field->SetText("");
  RunFrames(1);
  EXPECT_TRUE(next->interactable);
}

TEST_F(SplashControllerTest, NextStoresTheNameShowsTheLoadingPanelAndLoadsMenuThreeSecondsLater) {
  stored::PrivacyAccepted.Set();
  SplashController* splash = Build();
  RunFrames(2);
  field->SetText("Kim");
  RunFrames(1);
  next->Press();
  next->Press();  // a second press starts nothing more
  EXPECT_EQ(stored::PlayerName.Get(), "Kim");
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_TRUE(splash->startLoading());
  // A single running routine proves that the second press did not start another wait and, with it,
  // another load.
  EXPECT_EQ(splash->runningRoutineCount(), 1);
  const std::string splashScene = SceneName();
  // 2.9 s is 145 frames and the next 0.2 s adds 10, which puts the two checks on either side of
  // the 3 s wait, or 150 frames.
  RunSeconds(2.9f);
  EXPECT_EQ(SceneName(), splashScene);
  RunSeconds(0.2f);
  // The load may need a few frames to finish after the wait ends, so up to five more are allowed,
  // and the loop stops as soon as "Menu" is active.
  for (int i = 0; i < 5 && SceneName() != "Menu"; ++i) RunFrames(1);
  EXPECT_EQ(SceneName(), "Menu");
}

}  // namespace
}  // namespace game
