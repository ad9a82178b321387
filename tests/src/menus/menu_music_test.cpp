// The menus' music across scene loads: silent while a race scene is loaded,
// playing on (not from the start) once a scene without a race is back, and
// the master volume a race's end panels leave at 0 set back to 1 then.
#include "src/menus/menu_music.h"

#include <string>

#include "src/menus/stored_keys.h"
#include "src/race/race_manager.h"
#include "tests/src/menus/menu_screens_fixture.h"

namespace game {
namespace {

using engine::AudioListener;
using engine::GameObject;

class MenuMusicTest : public menutest::MenuScreensTest {
 protected:
  void SetUp() override {
    MenuScreensTest::SetUp();
    if (!engine::SceneManager::IsRegistered(kRaceScene))
      engine::SceneManager::Register(kRaceScene, [](engine::Scene&) {
        GameObject::Create("RaceManager")->AddComponent<RaceManager>();
      });
    if (!engine::SceneManager::IsRegistered(kOtherMenu))
      engine::SceneManager::Register(kOtherMenu, [](engine::Scene&) {});
  }
  void Load(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    RunFrames(2);
    ASSERT_EQ(SceneName(), scene);
  }
  static constexpr char kRaceScene[] = "MenuMusicTest.Race";
  static constexpr char kOtherMenu[] = "MenuMusicTest.Garage";
};

TEST_F(MenuMusicTest, TheMusicIsSilentInARaceAndPlaysOnWhereItWasInTheNextMenu) {
  stored::SoundsVolume.Set(0.3f);
  engine::AudioSource* music = Music(0.3f);
  RunFrames(10);
  const auto serial = music->playSerial();

  Load(kRaceScene);
  ASSERT_EQ(engine::GameObject::Find(kMusicSoundName), music->gameObject())
      << "kept across the load";
  EXPECT_FALSE(music->isPlaying());
  const float pausedAt = music->time();
  RunFrames(20);
  EXPECT_FLOAT_EQ(music->time(), pausedAt);

  Load("Menu");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->playSerial(), serial) << "it did not start over";
  EXPECT_GE(music->time(), pausedAt);
}

TEST_F(MenuMusicTest, ASceneWithoutARaceSetsTheMasterVolumeBackToOneAndTheMusicToTheStoredVolume) {
  stored::SoundsVolume.Set(0.7f);
  engine::AudioSource* music = Music(0.7f);
  Load(kRaceScene);
  // What the race's end panels do.
  AudioListener::volume = 0.0f;
  music->volume = 0.1f;
  Load(kOtherMenu);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FLOAT_EQ(music->volume, 0.7f);

  // A race scene does not touch the master volume: the race sets its own.
  AudioListener::volume = 0.4f;
  Load(kRaceScene);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.4f);
}

TEST_F(MenuMusicTest, AMenuSceneMendsTheMasterVolumeEvenWhenTheRunHasNoMusicYet) {
  AudioListener::volume = 0.0f;
  GameObject::Create("MenuAudio")->AddComponent<MenuSceneAudio>();
  // Made here: the run began in a race scene, so nothing made the music yet.
  RunFrames(2);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
  engine::AudioSource* music = MenuMusic::FindSource();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  EXPECT_GT(music->clip->length(), 5.0f);
}

}  // namespace
}  // namespace game
