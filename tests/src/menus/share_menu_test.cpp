// The share button: one share per press however quickly pressed again, the
// shared text's two parts, the picture path in the log, and on the desktop
// the clipboard and its notice.
#include "src/menus/share_menu.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "settings/build_settings.h"
#include "tests/support/engine_fixture.h"

namespace {

class ShareMenuTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath("/data/gridrush");
    engine::Platform::SetClipboardText("");
    engine::SceneManager::Register("ShareTest", [this](engine::Scene&) {
      share = engine::GameObject::Create("ShareButton")->AddComponent<game::ShareMenu>();
      toast = engine::GameObject::Create("Toast");
      toast->AddComponent<engine::Text>()->text = game::ShareMenu::kCopiedNotice;
      toast->SetActive(false);
      share->toast = toast;
    });
    ASSERT_TRUE(runtime.LoadSceneNow("ShareTest"));
  }
  void TearDown() override { engine::Application::SetPersistentDataPath(""); }

  // Log lines that name a picture path.
  static int PathLines(const engine::LogCapture& log) {
    static const std::regex path(R"(/data/gridrush/\d{4}-\d\d-\d\d-\d{6}\.png)");
    int n = 0;
    for (const engine::LogLine& line : log.lines()) n += std::regex_match(line.text, path) ? 1 : 0;
    return n;
  }

  game::ShareMenu* share = nullptr;
  engine::GameObject* toast = nullptr;
};

TEST_F(ShareMenuTest, TheTextStartsWithABlankAndRunsOnIntoTheDownloadLineWithTheStoreLink) {
  const std::string link = game::BuildSettings::Get().web.storeLink;
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(
      share->SharedText(),
      " Unique Racing Fun Beyond The ExpectationsDownload the game on play store at \n" + link);
  // The store link accessor is the screens' own; the share does not read it.
  share->SetAppLinkURL("https://elsewhere.example/");
  EXPECT_EQ(share->AppLinkURL(), "https://elsewhere.example/");
  EXPECT_EQ(share->SharedText().find("elsewhere"), std::string::npos);
}

TEST_F(ShareMenuTest, PressingTwiceInAFrameSharesOnceAndTheNextPressSharesAgain) {
  engine::LogCapture log;
  share->shareImage();
  EXPECT_TRUE(share->isProcessing());
  share->shareImage();
  // The share waits for the end of the frame.
  EXPECT_EQ(PathLines(log), 0);
  RunFrames(1);
  EXPECT_EQ(PathLines(log), 1);
  EXPECT_FALSE(share->isProcessing());
  share->shareImage();
  RunFrames(1);
  EXPECT_EQ(PathLines(log), 2);
}

TEST_F(ShareMenuTest, OnTheDesktopTheTextGoesOnTheClipboardAndANoticeSaysSoForAWhile) {
  ASSERT_FALSE(engine::Platform::hasShareSheet());
  share->shareImage();
  RunFrames(1);
  EXPECT_EQ(engine::Platform::clipboardText(), share->SharedText());
  EXPECT_TRUE(toast->activeSelf());
  RunFrames(100);  // 2 s
  EXPECT_TRUE(toast->activeSelf());
  RunFrames(30);
  EXPECT_FALSE(toast->activeSelf());
}

}  // namespace
