// Clip samples and their device buffers.
#include "engine/audio/audio_clip.h"

#include <AL/al.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine {

namespace {
std::atomic<long> liveClips{0};
}  // namespace

AudioClip::AudioClip() { ++liveClips; }
long AudioClip::liveCount() { return liveClips.load(); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int frequency) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->frequency_ = frequency > 0 ? frequency : 44100;
  clip->data_.resize(samples.size());
  // Clamping first keeps the result within 16 bits: 1.5 is stored as 32767, -1 as -32767 and 0.5
  // as 16384.
  for (size_t i = 0; i < samples.size(); ++i)
    clip->data_[i] = std::int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  return clip;
}

AudioClip::~AudioClip() {
  --liveClips;
  // A buffer number from another device generation is left alone, since it may now name a
  // different buffer.
  if (buffer_ && generation_ == AudioSystem::generation()) alDeleteBuffers(1, &buffer_);
}

// Uploads on first use and again whenever the device generation has changed; the cached number
// counts only together with its generation.
unsigned AudioClip::NativeBuffer() const {
  const unsigned gen = AudioSystem::generation();
  if (gen == 0) return 0;
  if (buffer_ && generation_ == gen) return buffer_;
  buffer_ = 0;
  alGenBuffers(1, &buffer_);
  alBufferData(buffer_, AL_FORMAT_MONO16, data_.data(), ALsizei(data_.size() * sizeof(std::int16_t)),
               frequency_);
  generation_ = gen;
  return buffer_;
}

}  // namespace engine
