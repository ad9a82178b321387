// OpenAL Soft behind the audio system: the device, the listener, one voice
// per playing source and a pool of voices for one-shots.
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

AudioSystem* current = nullptr;
unsigned currentGeneration = 0;
unsigned nextGeneration = 1;

#if defined(__linux__) && !defined(__ANDROID__)
void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card, OpenAL and the ALSA library it loads each print a
// handful of lines of their own; the game says it once, in its log. A log
// level the user set for OpenAL is kept.
void QuietenSoundLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
#if defined(__linux__) && !defined(__ANDROID__)
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // ALSA prints through a handler that can be replaced; this copy of the
  // library stays loaded, so OpenAL finds the same one.
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&DiscardAlsaMessage);
  }
#endif
}

// Our world is left-handed, OpenAL's right-handed: z turns round.
void ToAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

struct AudioSystem::Al {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  struct OneShotVoice {
    ALuint source = 0;
    std::uint64_t id = 0;  // the one-shot it plays, 0 free
  };
  std::vector<OneShotVoice> oneShotVoices;
  std::unordered_map<std::uint64_t, bool> started;  // one-shot ids given a voice
};

AudioSystem* AudioSystem::Current() { return current; }
unsigned AudioSystem::generation() { return currentGeneration; }

AudioSystem::AudioSystem(Device device) {
  assert(!current && "one audio system at a time");
  current = this;
  if (device == Device::Null) return;
  QuietenSoundLibraries();
  auto al = std::make_unique<Al>();
  if (device == Device::Loopback) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    al->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open && al->renderSamples) al->device = open(nullptr);
    al->loopback = true;
    if (al->device) {
      const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, kLoopbackFrequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
      al->context = alcCreateContext(al->device, attributes);
    }
  } else {
    al->device = alcOpenDevice(nullptr);
    if (al->device) al->context = alcCreateContext(al->device, nullptr);
  }
  if (!al->device || !al->context || !alcMakeContextCurrent(al->context)) {
    if (al->context) alcDestroyContext(al->context);
    if (al->device) alcCloseDevice(al->device);
    Log::Warning("No sound device could be opened: the game goes on without sound");
    return;
  }
  const ALCchar* name = alcGetString(al->device, ALC_DEVICE_SPECIFIER);
  deviceName_ = al->loopback ? "loopback" : (name ? name : "OpenAL Soft");
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  al_ = std::move(al);
  currentGeneration = nextGeneration++;
  Log::Info("Sound device: " + deviceName_);
}

AudioSystem::~AudioSystem() {
  if (al_) {
    for (AudioSource* s : AudioSource::All()) ReleaseVoice(s->voice, s->voiceGeneration);
    for (auto& v : al_->oneShotVoices) alDeleteSources(1, &v.source);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(al_->context);
    alcCloseDevice(al_->device);
  }
  currentGeneration = 0;
  if (current == this) current = nullptr;
}

bool AudioSystem::hasDevice() const { return al_ != nullptr; }

std::vector<float> AudioSystem::RenderLoopback(int frames) {
  if (!al_ || !al_->loopback || frames <= 0) return {};
  std::vector<float> out(size_t(frames) * 2);
  al_->renderSamples(al_->device, out.data(), frames);
  return out;
}

void AudioSystem::EndFrame() {
  if (al_) Sync();
}

void AudioSystem::Sync() {
  // Listener: where it is and which way it looks; the master volume.
  const AudioListener* listener = AudioListener::current();
  Vector3 listenerPos;
  Quaternion listenerRot;
  if (listener) {
    listenerPos = listener->transform()->position();
    listenerRot = listener->transform()->rotation();
  }
  ALfloat p[3];
  ToAl(listenerPos, p);
  alListenerfv(AL_POSITION, p);
  ALfloat orientation[6];
  ToAl(listenerRot * Vector3::forward, orientation);
  ToAl(listenerRot * Vector3::up, orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::clamp(AudioListener::volume, 0.0f, 1.0f));
  const Quaternion toListener = Quaternion::Inverse(listenerRot);

  // Where a source sounds from: positional sources sit where they are; flat
  // ones at the listener; in between, pulled towards the listener by the blend
  // (listener-relative, so the ears stay where they are).
  auto place = [&](ALuint voice, const AudioSource& s) {
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    const Vector3 relative = toListener * (s.transform()->position() - listenerPos) * blend;
    // Relative to the listener: x right, y up, and its forward is -z for OpenAL.
    const ALfloat rel[3] = {relative.x, relative.y, -relative.z};
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(voice, AL_POSITION, rel);
    alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
    alSourcef(voice, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
    alSourcef(voice, AL_ROLLOFF_FACTOR, 1.0f);
  };

  for (AudioSource* s : AudioSource::All()) {
    if (s->voice && s->voiceGeneration != currentGeneration) s->voice = 0;
    if (!s->voice) {
      alGenSources(1, &s->voice);
      s->voiceGeneration = currentGeneration;
      s->appliedSerial = 0;
    }
    const ALuint v = s->voice;
    place(v, *s);
    alSourcef(v, AL_GAIN, s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f));
    alSourcef(v, AL_PITCH, std::clamp(s->pitch, 0.01f, 3.0f));
    alSourcei(v, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
    if (s->appliedSerial != s->playSerial()) {
      // Played, stopped or moved in the clip since the last frame.
      alSourceStop(v);
      alSourcei(v, AL_BUFFER, 0);
      if (s->isPlaying() && s->clip) {
        alSourcei(v, AL_BUFFER, ALint(s->clip->NativeBuffer()));
        alSourcef(v, AL_SEC_OFFSET, s->time());
        alSourcePlay(v);
      }
      s->appliedSerial = s->playSerial();
    }
    ALint state = 0;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    const bool wantPaused = AudioListener::pause || s->paused();
    if (wantPaused && state == AL_PLAYING) alSourcePause(v);
    if (!wantPaused && state == AL_PAUSED && s->isPlaying()) alSourcePlay(v);
    if (!s->isPlaying() && !s->paused() && state == AL_PLAYING) alSourceStop(v);

    for (const AudioSource::OneShot& shot : s->oneShots()) {
      if (al_->started.count(shot.id)) continue;
      Al::OneShotVoice* free = nullptr;
      for (auto& ov : al_->oneShotVoices) {
        ALint st = 0;
        alGetSourcei(ov.source, AL_SOURCE_STATE, &st);
        if (st != AL_PLAYING && st != AL_PAUSED) {
          al_->started.erase(ov.id);
          free = &ov;
          break;
        }
      }
      if (!free && al_->oneShotVoices.size() < 32) {
        al_->oneShotVoices.push_back({});
        alGenSources(1, &al_->oneShotVoices.back().source);
        free = &al_->oneShotVoices.back();
      }
      if (!free) break;  // every voice busy: this one-shot is dropped
      free->id = shot.id;
      al_->started[shot.id] = true;
      place(free->source, *s);
      alSourcei(free->source, AL_LOOPING, AL_FALSE);
      alSourcef(free->source, AL_GAIN, s->mute ? 0.0f : std::clamp(s->volume * shot.volume, 0.0f, 1.0f));
      alSourcef(free->source, AL_PITCH, std::clamp(s->pitch, 0.01f, 3.0f));
      alSourcei(free->source, AL_BUFFER, ALint(shot.clip->NativeBuffer()));
      alSourcePlay(free->source);
    }
  }
}

void AudioSystem::ReleaseVoice(unsigned& voice, unsigned& generation) {
  if (voice && generation == currentGeneration && currentGeneration != 0) {
    ALuint v = voice;
    alSourceStop(v);
    alDeleteSources(1, &v);
  }
  voice = 0;
  generation = 0;
}

}  // namespace engine
