// Sound: play states that advance without a device (once, looped, pitched,
// paused, one-shots, copies), the silent fallback when no output opens, what
// OpenAL renders (panning in our left-handed world, pitch, volumes, stop),
// and the synthesised clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// OpenAL reads its settings once, at the first call: no output driver exists
// for this program, so a default device never opens (as on a machine without
// sound), while loopback devices, which need none, still do.
const bool kNoOutput = [] {
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  setenv("ALSOFT_LOGLEVEL", "0", 1);
  return true;
}();

std::shared_ptr<AudioClip> Tone(float hz, float seconds) {
  std::vector<float> s(size_t(seconds * 44100.0f));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / 44100.0f);
  return AudioClip::Create("Tone", s, 44100);
}

class AudioTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
  }
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    GameObject* o = GameObject::Create("Speaker");
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->clip = std::move(clip);
    return s;
  }
};

TEST_F(AudioTest, PlayStatesAdvanceWithRealTimeWithoutADevice) {
  AudioSource* once = Source(Tone(440, 1.0f));
  AudioSource* looped = Source(Tone(440, 1.0f));
  AudioSource* fast = Source(Tone(440, 1.0f));
  looped->loop = true;
  fast->pitch = 2.0f;
  once->Play();
  looped->Play();
  fast->Play();
  RunFrames(30);  // 0.6 s
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.6f, 1e-3f);
  EXPECT_FALSE(fast->isPlaying());  // twice as fast: done at 0.5 s
  RunFrames(25);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.1f, 1e-3f);

  // Pausing holds the position; the listener's pause holds everything.
  looped->Pause();
  RunFrames(10);
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.1f, 1e-3f);
  looped->UnPause();
  AudioListener::pause = true;
  RunFrames(10);
  EXPECT_NEAR(looped->time(), 0.1f, 1e-3f);
  AudioListener::pause = false;

  // One-shots overlap and end on their own; time scale does not touch sound.
  Time::SetTimeScale(0.0f);
  once->PlayOneShot(Tone(880, 0.2f));
  once->PlayOneShot(Tone(880, 0.5f));
  RunFrames(15);
  EXPECT_EQ(once->oneShotCount(), 1);
  RunFrames(15);
  EXPECT_EQ(once->oneShotCount(), 0);
  Time::SetTimeScale(1.0f);
}

TEST_F(AudioTest, CopiesPlayOnTheirOwnAndDisablingStops) {
  // Added to a live scene, the source woke before it had a clip: start it by hand.
  AudioSource* engineSound = Source(AudioSynth::EngineNote(), true);
  engineSound->loop = true;
  engineSound->Play();
  RunFrames(10);
  GameObject* copy = Instantiate(engineSound->gameObject());
  auto* copied = copy->GetComponent<AudioSource>();
  EXPECT_TRUE(copied->isPlaying());  // play on awake, with the clip it was copied with
  EXPECT_EQ(copied->time(), 0.0f);   // from the start, not where the original is
  EXPECT_GT(engineSound->time(), 0.1f);
  EXPECT_FLOAT_EQ(copied->pitch, engineSound->pitch);
  copy->SetActive(false);
  EXPECT_FALSE(copied->isPlaying());
}

TEST_F(AudioTest, WithoutAnOutputTheGameGoesOnSilently) {
  LogCapture log;
  AudioSystem audio(AudioSystem::Device::Default);
  runtime.AddSystem(&audio);
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(log.Count("No sound device could be opened: the game goes on without sound"), 1);
  AudioSource* s = Source(AudioSynth::CountdownBeep());
  s->Play();
  RunFrames(5);
  EXPECT_TRUE(s->isPlaying());
  RunFrames(20);
  EXPECT_FALSE(s->isPlaying());
  runtime.RemoveSystem(&audio);
}

class LoopbackTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    audio = std::make_unique<AudioSystem>(AudioSystem::Device::Loopback);
    ASSERT_TRUE(audio->hasDevice());
    runtime.AddSystem(audio.get());
    listener = GameObject::Create("Ears")->AddComponent<AudioListener>();
  }
  void TearDown() override {
    runtime.RemoveSystem(audio.get());
  }
  struct Levels {
    double left = 0, right = 0;
    int crossings = 0;  // of the left channel
  };
  // Syncs a frame to the device, then measures 0.1 s of what it renders.
  Levels Render() {
    RunFrames(1);
    audio->RenderLoopback(2205);  // let gain changes settle
    const auto pcm = audio->RenderLoopback(4410);
    Levels l;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
      l.left += pcm[i] * pcm[i];
      l.right += pcm[i + 1] * pcm[i + 1];
      if (i >= 2 && (pcm[i] >= 0) != (pcm[i - 2] >= 0)) ++l.crossings;
    }
    l.left = std::sqrt(l.left / 4410);
    l.right = std::sqrt(l.right / 4410);
    return l;
  }
  std::unique_ptr<AudioSystem> audio;
  AudioListener* listener = nullptr;
};

TEST_F(LoopbackTest, PositionalSoundsComeFromTheirSideOfTheListener) {
  AudioSource* s = Source(Tone(440, 5.0f));
  s->spatialBlend = 1.0f;
  s->transform()->SetPosition({5, 0, 0});  // to the right of a listener looking along +Z
  s->Play();
  Levels l = Render();
  EXPECT_GT(l.right, l.left * 1.5);
  // Turned round, the listener hears it on the left.
  listener->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  l = Render();
  EXPECT_GT(l.left, l.right * 1.5);
  // Flat sounds are the same in both ears wherever they are.
  s->spatialBlend = 0.0f;
  l = Render();
  EXPECT_NEAR(l.left, l.right, l.left * 0.05);
  // Far away a positional sound fades.
  s->spatialBlend = 1.0f;
  const double near = Render().right + Render().left;
  s->transform()->SetPosition({0, 0, 40});
  const Levels far = Render();
  EXPECT_LT(far.left + far.right, near * 0.5);
}

TEST_F(LoopbackTest, PitchVolumesAndStopReachTheOutput) {
  AudioSource* s = Source(Tone(441, 5.0f));
  s->loop = true;
  s->Play();
  const Levels normal = Render();
  EXPECT_NEAR(normal.crossings, 88, 4);  // 441 Hz: two crossings a cycle in 0.1 s
  s->pitch = 2.0f;
  EXPECT_NEAR(Render().crossings, 176, 6);
  s->pitch = 1.0f;
  s->volume = 0.5f;
  EXPECT_NEAR(Render().left, normal.left * 0.5, normal.left * 0.05);
  AudioListener::volume = 0.0f;  // the master volume
  EXPECT_LT(Render().left, 1e-4);
  AudioListener::volume = 1.0f;
  s->Stop();
  EXPECT_LT(Render().left, 1e-4);
  // A one-shot sounds over a stopped source.
  s->PlayOneShot(Tone(441, 1.0f));
  EXPECT_GT(Render().left, normal.left * 0.5);
  // A source that goes away takes its sound with it.
  s->Play();
  Destroy(s->gameObject());
  RunFrames(1);
  audio->RenderLoopback(44100);  // the one-shot ends
  EXPECT_LT(Render().left, 1e-4);
}

TEST(AudioSynthTest, ClipsAreTheSameEveryTimeAudibleAndLoopsAreSeamless) {
  struct Case {
    std::shared_ptr<AudioClip> (*make)();
    float minLength, maxLength;
    bool loop;
  } cases[] = {
      {AudioSynth::EngineNote, 0.99f, 1.01f, true},    {AudioSynth::Skid, 0.9f, 1.1f, true},
      {AudioSynth::CountdownBeep, 0.2f, 0.3f, false},  {AudioSynth::StartHorn, 0.7f, 0.9f, false},
      {AudioSynth::Chime, 0.6f, 0.8f, false},          {AudioSynth::Crash, 0.7f, 0.9f, false},
      {AudioSynth::Cheer, 1.9f, 2.1f, false},          {AudioSynth::MenuMusicLoop, 19.0f, 19.4f, true},
      {AudioSynth::RaceMusicLoop, 13.5f, 14.0f, true}, {AudioSynth::Click, 0.02f, 0.04f, false},
      {AudioSynth::BikeEngineNote, 0.99f, 1.01f, true}, {AudioSynth::NitroRoar, 0.95f, 1.05f, true},
  };
  for (const Case& c : cases) {
    auto a = c.make(), b = c.make();
    SCOPED_TRACE(a->name());
    EXPECT_EQ(a->data(), b->data());
    EXPECT_GE(a->length(), c.minLength);
    EXPECT_LE(a->length(), c.maxLength);
    int peak = 0;
    for (auto v : a->data()) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000);
    if (c.loop) {
      // The end leads into the start: no jump bigger than the clip's own steps.
      int biggestStep = 0;
      for (size_t i = 1; i < a->data().size(); ++i)
        biggestStep = std::max(biggestStep, std::abs(int(a->data()[i]) - int(a->data()[i - 1])));
      EXPECT_LE(std::abs(int(a->data().front()) - int(a->data().back())), biggestStep + 200);
    }
  }
}

}  // namespace
