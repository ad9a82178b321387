// A sound: mono 16-bit samples at a sample rate, made in code (see
// AudioSynth). Shared between sources through std::shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // From samples in -1..1 (clipped beyond). A rate below 1 becomes 44100.
  static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples,
                                           int frequency = 44100);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Samples per second.
  int frequency() const { return frequency_; }
  int samples() const { return int(data_.size()); }
  int channels() const { return 1; }
  // Seconds.
  float length() const { return frequency_ > 0 ? float(data_.size()) / float(frequency_) : 0.0f; }
  const std::vector<std::int16_t>& data() const { return data_; }

  // The sound device's buffer, for the audio system (0 without a device).
  unsigned NativeBuffer() const;

  // Clips alive in the process right now.
  static long liveCount();

 private:
  AudioClip();
  std::string name_;
  int frequency_ = 44100;
  std::vector<std::int16_t> data_;
  mutable unsigned buffer_ = 0;
  mutable unsigned generation_ = 0;
};

}  // namespace engine
