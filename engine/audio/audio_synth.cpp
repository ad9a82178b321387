// Sound synthesis for the game's clips: oscillators, filtered noise and
// envelopes, all deterministic.
#include "engine/audio/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Each clip starts as a zeroed buffer of floats at kRate, is filled from oscillators, envelopes
// and sometimes filtered noise, then scaled by Normalise and handed to AudioClip::Create.
// Oscillators take their phase in cycles, not radians, so a steady tone is simply hertz times
// seconds. Noise and BandPass carry state between samples, so each clip makes its own and runs
// them in sample order. Both music loops go through Tune, which adds all its layers into one
// buffer.
constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

// An xorshift generator: equal seeds give equal sequences. The seed must not be zero, since
// shifting and xoring zero gives zero and Next would return -1 for ever.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed) {}
  float Next() {  // -1..1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state >> 8) / float(1u << 23) - 1.0f;
  }
};

// A two-pole resonant band-pass (state-variable filter).
struct BandPass {
  float low = 0, band = 0, f, q;
  BandPass(float hz, float resonance) : f(2.0f * std::sin(3.14159265f * hz / float(kRate))), q(1.0f / resonance) {}
  float Run(float x) {
    // The order matters: low takes the previous sample's band, high needs the new low, and band
    // then takes in that high. q is the damping: resonance 8 gives 0.125, which rings longer than
    // resonance 2 with 0.5.
    low += f * band;
    const float high = x - low - q * band;
    band += f * high;
    return band;
  }
};

// One cycle of a sine, read with linear interpolation: the clips are made when
// a scene is built, and a table read costs a fraction of std::sin (the error,
// below 1e-6, is far under what 16-bit samples hold).
constexpr int kSineTableSize = 4096;
// (An array, which nothing destroys at exit: clips may still be in the making
// on another thread while the program ends.)
const float* SineTable() {
  static const std::array<float, kSineTableSize + 1> table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) t[size_t(i)] = std::sin(kTwoPi * float(i) / float(kSineTableSize));
    return t;
  }();
  return table.data();
}
float Sine(float phase) {
  const float cycles = phase - std::floor(phase);
  const float at = cycles * float(kSineTableSize);
  // A tiny negative phase can round to a full 1.0 cycle, making at 4096. Held at 4095, i + 1 still
  // lands on the table's extra last entry.
  const int i = std::min(int(at), kSineTableSize - 1);
  const float* t = SineTable();
  return t[i] + (t[i + 1] - t[i]) * (at - float(i));
}
float Saw(float phase) { return 2.0f * (phase - std::floor(phase + 0.5f)); }
float Square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }

// Attack and exponential decay, t in seconds.
float Envelope(float t, float attack, float decay) {
  // The ramp reaches 1 just where the decay starts from exp(0) = 1, so there is no step. decay is
  // a time constant: that many seconds after the attack, about 0.37 is left.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

std::vector<float> Samples(float seconds) { return std::vector<float>(size_t(seconds * float(kRate)), 0.0f); }

void Normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0) for (float& v : s) v *= peak / m;
}

// Fades the last part of a loop into its first part, so the seam is smooth.
void CrossfadeLoop(std::vector<float>& s, int fade) {
  const int n = int(s.size());
  // At most half the buffer, so the head and the tail never overlap.
  fade = std::min(fade, n / 2);
  std::vector<float> head(s.begin(), s.begin() + fade);
  for (int i = 0; i < fade; ++i) {
    const float t = float(i) / float(fade);
    s[size_t(n - fade + i)] = s[size_t(n - fade + i)] * (1.0f - t) + head[size_t(i)] * t;
  }
  // The tail now ends on the head's material, so the head itself must go: playback then wraps to
  // the sample that originally followed it. The buffer ends up shorter by fade samples.
  s.erase(s.begin(), s.begin() + fade);
}

float MidiHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// A simple tune: chords (root notes, minor or major), a bass and an arpeggio.
std::vector<float> Tune(float bpm, const int* roots, const bool* minor, int bars, float drive, std::uint32_t seed) {
  const float beat = 60.0f / bpm;
  const int beatsPerBar = 4;
  auto s = Samples(beat * float(beatsPerBar * bars));
  Noise noise(seed);
  for (int bar = 0; bar < bars; ++bar) {
    const int root = roots[bar];
    const int third = minor[bar] ? 3 : 4;
    const int chord[4] = {root, root + third, root + 7, root + 12};
    const float bassHz = MidiHz(root - 24);
    const float padHz[3] = {MidiHz(chord[0]), MidiHz(chord[1]), MidiHz(chord[2])};
    for (int step = 0; step < beatsPerBar * 4; ++step) {  // sixteenth notes
      // Worked out from the tune's start rather than summed step by step, so rounding does not
      // pile up. At 100 bpm, bar 1 step 2 starts at 4.5 * 0.6 = 2.7 s.
      const float start = (float(bar * beatsPerBar) + float(step) * 0.25f) * beat;
      const size_t first = size_t(start * float(kRate));
      const float len = beat * 0.25f;
      const float arpHz = MidiHz(chord[step % 4] + 12);
      // Notes stop at the end of their sixteenth even if the envelope is still sounding. The
      // second test keeps rounded positions inside the buffer.
      for (size_t i = 0; i < size_t(len * float(kRate)) && first + i < s.size(); ++i) {
        const float t = float(i) / float(kRate);
        s[first + i] += 0.18f * Sine(arpHz * t) * Envelope(t, 0.005f, 0.09f);
        if (step % 4 == 0) {  // bass on every beat
          s[first + i] += 0.35f * (0.6f * Sine(bassHz * t) + 0.4f * Saw(bassHz * t) * drive) *
                          Envelope(t, 0.01f, 0.25f);
        }
        if (drive > 0.5f && step % 8 == 4)  // snare on two and four
          s[first + i] += 0.25f * noise.Next() * Envelope(t, 0.002f, 0.05f);
        // The phase (60 - 40t)t has the slope 60 - 80t, so the pitch drops from 60 Hz to about 51
        // Hz over a 0.107 s step at 140 bpm.
        if (step % 8 == 0)  // kick
          s[first + i] += 0.5f * Sine((60.0f - 40.0f * t) * t) * Envelope(t, 0.002f, 0.12f) * drive;
      }
    }
    // A pad holding the chord under the bar.
    const size_t barStart = size_t(float(bar * beatsPerBar) * beat * float(kRate));
    const size_t barLen = size_t(float(beatsPerBar) * beat * float(kRate));
    for (size_t i = 0; i < barLen && barStart + i < s.size(); ++i) {
      const float t = float(i) / float(kRate);
      // Half a sine cycle over the bar: the pad rises from silence and returns to it, which hides
      // the change of chord.
      const float swell = Sine(0.5f * float(i) / float(barLen));
      float pad = 0;
      for (int k = 0; k < 3; ++k) pad += Sine(padHz[k] * t);
      s[barStart + i] += 0.06f * pad * swell;
    }
  }
  Normalise(s, 0.7f);
  return s;
}

}  // namespace

std::shared_ptr<AudioClip> AudioSynth::EngineNote() {
  // 55 Hz fits a whole number of cycles into the second, so the loop is seamless.
  auto s = Samples(1.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    const float rumble = 1.0f + 0.15f * Sine(7.0f * t);
    s[i] = rumble * (0.6f * Saw(55.0f * t) + 0.3f * Square(110.0f * t) * 0.5f + 0.2f * Sine(165.0f * t));
  }
  Normalise(s, 0.8f);
  return AudioClip::Create("EngineNote", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::Skid() {
  // The extra 0.1 s is used up by the crossfade: 48510 samples less 4410 leave 44100, one second.
  // Noise has no period, so it cannot loop without this.
  auto s = Samples(1.1f);
  Noise noise(7);
  BandPass squeal(1200.0f, 8.0f), body(600.0f, 2.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float n = noise.Next();
    s[i] = squeal.Run(n) * 0.8f + body.Run(n) * 0.3f;
  }
  CrossfadeLoop(s, kRate / 10);
  // Scaled after the crossfade, which changes samples and drops others and so can move the peak.
  Normalise(s, 0.7f);
  return AudioClip::Create("Skid", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::CountdownBeep() {
  auto s = Samples(0.25f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    // Short ramps at both ends avoid clicks; at 0.235 s the closing one is at half.
    s[i] = Sine(880.0f * t) * std::min(1.0f, t / 0.005f) * std::min(1.0f, (0.25f - t) / 0.03f);
  }
  Normalise(s, 0.7f);
  return AudioClip::Create("CountdownBeep", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::StartHorn() {
  auto s = Samples(0.8f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    const float tone = Square(440.0f * t) * 0.4f + Square(554.37f * t) * 0.3f + Square(659.25f * t) * 0.3f;
    s[i] = tone * std::min(1.0f, t / 0.01f) * std::min(1.0f, (0.8f - t) / 0.1f);
  }
  Normalise(s, 0.6f);
  return AudioClip::Create("StartHorn", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::Chime() {
  auto s = Samples(0.7f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    // The second tone runs on its own clock from 0.12 s, so its phase and attack both start at
    // zero. Without the test, Envelope would get negative times and return large negative gains,
    // -40 at t = 0.
    s[i] = Sine(1318.5f * t) * Envelope(t, 0.003f, 0.25f) +
           (t > 0.12f ? Sine(1760.0f * (t - 0.12f)) * Envelope(t - 0.12f, 0.003f, 0.3f) : 0.0f);
  }
  Normalise(s, 0.6f);
  return AudioClip::Create("Chime", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::Crash() {
  auto s = Samples(0.8f);
  Noise noise(99);
  BandPass crunch(900.0f, 1.5f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    // The pitch falls as 80 - 100t and reaches 0 Hz only at 0.8 s, when the envelope has all but
    // silenced the thump.
    const float thump = Sine((80.0f - 50.0f * t) * t) * Envelope(t, 0.002f, 0.15f);
    s[i] = thump + crunch.Run(noise.Next()) * 2.0f * Envelope(t, 0.001f, 0.2f);
  }
  Normalise(s, 0.9f);
  return AudioClip::Create("Crash", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::Cheer() {
  auto s = Samples(2.0f);
  Noise noise(1234);
  BandPass voices(1000.0f, 1.2f), shouts(2200.0f, 3.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    const float swell = std::min(1.0f, t / 0.3f) * std::min(1.0f, (2.0f - t) / 0.6f);
    const float flutter = 0.7f + 0.3f * Sine(5.3f * t) * Sine(3.1f * t + 0.2f);
    s[i] = (voices.Run(noise.Next()) + 0.5f * shouts.Run(noise.Next()) * (0.5f + 0.5f * Sine(9.0f * t))) *
           swell * flutter;
  }
  Normalise(s, 0.7f);
  return AudioClip::Create("Cheer", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::MenuMusicLoop() {
  static const int roots[8] = {57, 53, 48, 55, 57, 53, 48, 52};  // Am F C G ...
  // Tune reads one entry of each array per bar, so both need at least as many entries as the bar
  // count passed. Root 52 with false gives 52, 56, 59: E major.
  static const bool minor[8] = {true, false, false, false, true, false, false, false};
  return AudioClip::Create("MenuMusic", Tune(100.0f, roots, minor, 8, 0.3f, 5), kRate);
}

std::shared_ptr<AudioClip> AudioSynth::RaceMusicLoop() {
  static const int roots[8] = {52, 52, 48, 50, 52, 52, 55, 50};  // Em Em C D ...
  static const bool minor[8] = {true, true, false, false, true, true, false, false};
  return AudioClip::Create("RaceMusic", Tune(140.0f, roots, minor, 8, 1.0f, 11), kRate);
}

std::shared_ptr<AudioClip> AudioSynth::Click() {
  auto s = Samples(0.03f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    s[i] = Sine(2000.0f * t) * Envelope(t, 0.001f, 0.008f);
  }
  Normalise(s, 0.5f);
  return AudioClip::Create("Click", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::BikeEngineNote() {
  // A V-twin fires unevenly: two pulses close together, then a gap, 45 times
  // a second (a whole number per second, so the loop is seamless).
  auto s = Samples(1.0f);
  Noise noise(23);
  BandPass intake(700.0f, 3.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    const float cycle = 45.0f * t - std::floor(45.0f * t);
    // The second pulse peaks 0.3 of a cycle after the first, about 6.7 ms at 45 cycles a second,
    // at 0.8 of its height. The remaining 0.7 of the cycle is the gap.
    const float pulse = std::exp(-cycle * 18.0f) + 0.8f * std::exp(-std::fabs(cycle - 0.3f) * 22.0f);
    s[i] = 0.7f * pulse * Sine(90.0f * t) + 0.35f * Saw(45.0f * t) + 0.25f * Sine(180.0f * t) +
           0.12f * intake.Run(noise.Next()) * pulse;
  }
  Normalise(s, 0.8f);
  return AudioClip::Create("BikeEngineNote", s, kRate);
}

std::shared_ptr<AudioClip> AudioSynth::NitroRoar() {
  auto s = Samples(1.1f);
  Noise noise(31);
  BandPass roar(420.0f, 1.5f), hiss(2500.0f, 2.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / float(kRate);
    const float n = noise.Next();
    // 60 Hz and 9 Hz both fit whole cycles into the one second left after the crossfade, so the
    // rumble's tail and head blend in phase.
    s[i] = 0.8f * roar.Run(n) + 0.25f * hiss.Run(n) + 0.3f * Sine(60.0f * t) * (0.7f + 0.3f * Sine(9.0f * t));
  }
  CrossfadeLoop(s, kRate / 10);
  Normalise(s, 0.75f);
  return AudioClip::Create("NitroRoar", s, kRate);
}

}  // namespace engine
