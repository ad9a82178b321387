// The race's sound service: the stored master volume, the playlist in order,
// at random and as a single loop, the music volume, named sounds, one-shots
// at a point, and when the race starts the music.
#include "src/race/sound_manager.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "src/race/race_manager.h"
#include "tests/src/race/race_fixture.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::GameObject;

// A silent clip of `seconds` (at 1000 samples per second).
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
  // The product is cut to whole samples, so 0.1 s becomes 100 samples, which last 0.1 s at this
  // rate.
  return AudioClip::Create(name, std::vector<float>(std::size_t(seconds * 1000.0f), 0.0f), 1000);
}

// Preferences, the random state and the listener's volume are shared by the whole process. The
// constructor sets the first two, and the destructor puts back an empty store and full volume,
// because a value left by one test could decide the result of the next.
class SoundManagerTest : public testsupport::EngineTest {
 protected:
  SoundManagerTest() {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    // A fixed seed makes the shuffled playlist come out the same on each run.
    engine::Random::InitState(7);
  }
  ~SoundManagerTest() override {
    engine::Prefs::Use(std::make_unique<engine::MemoryPrefsStore>());
    engine::AudioListener::volume = 1.0f;
  }
  // A sound manager with its own source; `setup` runs before its first frame.
  SoundManager* Make(const std::function<void(SoundManager&)>& setup = {}) {
    GameObject* holder = GameObject::Create("Sounds");
    holder->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* sounds = holder->AddComponent<SoundManager>();
    if (setup) setup(*sounds);
    return sounds;
  }
  // The first `count` tracks started, frame by frame (at most 2000 frames).
  std::vector<int> TrackStarts(SoundManager* sounds, std::size_t count) {
    // Starts are told apart by the source's play serial and not by the track number, so a track
    // started twice in a row is listed twice. The random mode test depends on that.
    std::vector<int> out;
    std::uint64_t lastPlay = 0;
    for (int i = 0; i < 2000 && out.size() < count; ++i) {
      RunFrames(1);
      engine::AudioSource* music = sounds->musicSource();
      // There is no source until music starts, and lastPlay begins at 0, so a source whose serial
      // is still 0 counts as not started.
      if (!music || music->playSerial() == lastPlay) continue;
      lastPlay = music->playSerial();
      out.push_back(sounds->lastStartedTrack());
    }
    return out;
  }
};

TEST_F(SoundManagerTest, TheMasterVolumeIsTheStoredVolumeOrFull) {
  engine::AudioListener::volume = 0.2f;
  // No frame runs after this, so the volume has to be applied while the component is being added.
  // The 0.2 set before shows that the 1 is not just left over.
  Make();
  EXPECT_EQ(engine::AudioListener::volume, 1.0f) << "no stored volume: full";
  engine::Prefs::SetFloat("SoundsVolume", 0.4f);
  // SetVolume reads the preference again, so the listener goes from 1 to 0.4 without a new
  // manager.
  SoundManager::instance->SetVolume();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.4f);
  SoundManager::instance->MuteSoundOncompletPause();
  EXPECT_EQ(engine::AudioListener::volume, 0.0f);
}

TEST_F(SoundManagerTest, ASingleTrackPlaysInALoop) {
  SoundManager* sounds = Make([](SoundManager& s) { s.backgroundMusic = {Clip("only", 0.1f)}; });
  RunFrames(1);
  engine::AudioSource* music = sounds->musicSource();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->gameObject()->name, "Background Music");
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->spatialBlend, 0.0f);
  // A 0.1 s clip is over within eight frames, as the point sound test below shows, so it takes a
  // loop to be playing after thirty more.
  RunFrames(30);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(sounds->lastStartedTrack(), 0);
}

// Five starts from three tracks take the list past its end: 0, 1, 2, then 0 and 1 again. A track
// must end before the next can start, so the source may not loop here.
TEST_F(SoundManagerTest, OrderModePlaysTheTracksInTurn) {
  SoundManager* sounds = Make([](SoundManager& s) {
    s.backgroundMusic = {Clip("a", 0.1f), Clip("b", 0.1f), Clip("c", 0.1f)};
  });
  EXPECT_EQ(TrackStarts(sounds, 5), (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_FALSE(sounds->musicSource()->loop);
}

TEST_F(SoundManagerTest, RandomModeNeverRepeatsATrackStraightAway) {
  SoundManager* sounds = Make([](SoundManager& s) {
    s.playMode = SoundManager::PlayMode::Random;
    s.backgroundMusic = {Clip("a", 0.04f), Clip("b", 0.04f), Clip("c", 0.04f)};
  });
  // Sixty starts within 2000 frames leave about 33 frames for each, which is why the clips are so
  // short.
  std::vector<int> starts = TrackStarts(sounds, 60);
  // TrackStarts returns fewer entries when its frames run out. Without this check a stalled
  // playlist could pass with nothing compared.
  ASSERT_EQ(starts.size(), 60u);
  for (std::size_t i = 1; i < starts.size(); ++i)
    EXPECT_NE(starts[i], starts[i - 1]) << "start " << i;
  // Swapping between two tracks would also avoid repeats, so all three must turn up.
  EXPECT_EQ(std::set<int>(starts.begin(), starts.end()).size(), 3u);
}

TEST_F(SoundManagerTest, NoPlaylistNoMusic) {
  SoundManager* sounds = Make();
  RunFrames(5);
  EXPECT_EQ(sounds->musicSource(), nullptr);
  EXPECT_EQ(GameObject::Find("Background Music"), nullptr);
}

TEST_F(SoundManagerTest, TheMusicVolumeIsAppliedEveryFrameAndAPauseLeavesIt) {
  SoundManager* sounds = Make([](SoundManager& s) { s.backgroundMusic = {Clip("only", 1.0f)}; });
  RunFrames(1);
  // The setup leaves musicVolume alone, so 0.25 is its default.
  EXPECT_FLOAT_EQ(sounds->musicSource()->volume, 0.25f);
  sounds->musicVolume = 0.6f;
  // The new value reaches the source during a frame, so one has to run before the check.
  RunFrames(1);
  EXPECT_FLOAT_EQ(sounds->musicSource()->volume, 0.6f);
  // The master volume sits on the listener and the music level on the source. Muting the first
  // leaves the second at 0.6, so the level needs no restoring afterwards.
  SoundManager::SetMasterVolume(0.0f);  // what a pause does
  RunFrames(1);
  EXPECT_FLOAT_EQ(sounds->musicSource()->volume, 0.6f);
  EXPECT_EQ(engine::AudioListener::volume, 0.0f);
}

// PlaySound goes through the whole list: "horn" matches two entries and adds two one-shots,
// "crash" makes it three, and an unknown name adds none. The flag sets the blend of the shared
// source, 0 for true and 1 for false.
TEST_F(SoundManagerTest, NamedSoundsPlayEveryMatchFlatOrPositional) {
  SoundManager* sounds = Make([](SoundManager& s) {
    s.additionalGameSounds = {{"horn", Clip("h1", 0.5f)}, {"crash", Clip("c", 0.5f)},
                              {"horn", Clip("h2", 0.5f)}};
  });
  engine::AudioSource* own = sounds->GetComponent<engine::AudioSource>();
  sounds->PlaySound("horn", true);
  EXPECT_EQ(own->oneShotCount(), 2);
  EXPECT_EQ(own->spatialBlend, 0.0f);
  sounds->PlaySound("crash", false);
  EXPECT_EQ(own->oneShotCount(), 3);
  EXPECT_EQ(own->spatialBlend, 1.0f);
  sounds->PlaySound("none", true);
  EXPECT_EQ(own->oneShotCount(), 3);

  sounds->PlaySoundAtLocation("horn", {5, 0, 5});
  // No playlist was set, so no music source adds to this count.
  EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 3u)
      << "two one-shot objects besides the manager's own source";
}

TEST_F(SoundManagerTest, AClipAtAPointPlaysOnItsOwnObjectUntilItEnds) {
  SoundManager* sounds = Make();
  sounds->PlayClip(Clip("bang", 0.1f), {3, 1, 2}, 0.8f, 4.0f);
  GameObject* shot = GameObject::Find("One shot audio");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->transform()->position(), engine::Vector3(3, 1, 2));
  auto* source = shot->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 0.8f);
  EXPECT_FLOAT_EQ(source->minDistance, 4.0f);
  EXPECT_EQ(source->spatialBlend, 1.0f);
  // Three frames fall inside the 0.1 s clip and eight lie beyond it, so the object's life follows
  // the clip's length.
  RunFrames(3);
  EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
  RunFrames(5);
  EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(SoundManagerTest, DefaultSoundsPlayOnceOnTheManagersSourceAndMissingOnesAreSkipped) {
  SoundManager* sounds = Make();
  engine::AudioSource* own = sounds->GetComponent<engine::AudioSource>();
  // The source is made positional first, so the 0 read at the end shows that PlayDefaultSound
  // flattens it.
  own->spatialBlend = 1.0f;
  sounds->PlayDefaultSound(nullptr);
  EXPECT_EQ(own->oneShotCount(), 0);
  sounds->PlayDefaultSound(Clip("beep", 0.2f));
  EXPECT_EQ(own->oneShotCount(), 1);
  EXPECT_EQ(own->spatialBlend, 0.0f);
}

// ---- When the race starts the music ----------------------------------------------------------

class RaceMusicTest : public racetest::RaceTest {};

TEST_F(RaceMusicTest, TheMusicStartsWhereTheSceneSays) {
  struct Case {
    SoundManager::MusicStart start;
    bool playingOnTheGrid;
  };
  // The flag is the state right after LoadTrack, while the countdown is not yet over.
  const Case cases[] = {{SoundManager::MusicStart::Immediate, true},
                        {SoundManager::MusicStart::BeforeCountdown, true},
                        {SoundManager::MusicStart::AfterCountdown, false}};
  for (const Case& c : cases) {
    racetest::TrackOptions o;
    o.extra = [c] {
      GameObject* holder = GameObject::Create("Sounds");
      holder->AddComponent<engine::AudioSource>()->playOnAwake = false;
      auto* sounds = holder->AddComponent<SoundManager>();
      sounds->musicStart = c.start;
      sounds->backgroundMusic = {Clip("race", 30.0f)};
    };
    LoadTrack(o);
    // The music source is created when the music starts, so null stands for silence.
    EXPECT_EQ(SoundManager::instance->musicSource() != nullptr, c.playingOnTheGrid)
        << int(c.start);
    // Eight seconds outlast the countdown, which the next line confirms.
    Run(8.0f);
    ASSERT_TRUE(race()->raceStarted);
    EXPECT_NE(SoundManager::instance->musicSource(), nullptr) << int(c.start);
    // The holder's own source and the music make two. Starting the music again on another source
    // would make three.
    EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 2u)
        << "one music source, started once";
  }
}

}  // namespace
}  // namespace game
