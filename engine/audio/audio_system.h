// Sound in the frame loop: at the end of every frame the listener, the
// master volume and every source's clip, volume, pitch, position and play
// state go to the sound device. The device is OpenAL Soft's default output;
// when no output can be opened the game goes on silent (one log line) and
// play states still advance, as they do headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class AudioSystem final : public System {
 public:
  enum class Device { Null, Default, Loopback };

  // Null: no device at all (headless). Default: the system's output, or
  // null when it cannot be opened. Loopback: OpenAL rendering into memory
  // (tests read it with RenderLoopback).
  explicit AudioSystem(Device device);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  void EndFrame() override;

  // True when sound goes to a device.
  bool hasDevice() const;
  // The device's name ("OpenAL Soft", "loopback", or empty without one).
  const std::string& deviceName() const { return deviceName_; }
  // Renders `frames` stereo frames (interleaved left, right floats) on a
  // loopback device; empty otherwise.
  std::vector<float> RenderLoopback(int frames);
  // Samples per second of the loopback device.
  static constexpr int kLoopbackFrequency = 44100;

  // The live audio system, or null.
  static AudioSystem* Current();
  // Generation of the open device (0 none); clips' buffers belong to one.
  static unsigned generation();
  // Stops and frees a source's voice if it belongs to the open device.
  static void ReleaseVoice(unsigned& voice, unsigned& generation);

 private:
  struct Al;
  void Sync();
  std::unique_ptr<Al> al_;
  std::string deviceName_;
};

}  // namespace engine
