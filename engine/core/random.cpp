// The xoshiro128** generator and the conversions from raw bits to ranges,
// points and rotations. Only integer and basic float arithmetic (and sqrt,
// which IEEE rounds exactly) so results match bit for bit across platforms.
#include "engine/core/random.h"

#include "engine/core/log.h"

namespace engine {
namespace {

std::uint32_t RotateLeft(std::uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool IsZero(const RandomState& s) {
  return s.words[0] == 0 && s.words[1] == 0 && s.words[2] == 0 && s.words[3] == 0;
}

}  // namespace

void RandomSource::InitState(std::uint32_t seed) {
  std::uint64_t mix = seed;
  const std::uint64_t a = SplitMix64(mix);
  const std::uint64_t b = SplitMix64(mix);
  state_.words = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                  static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
  // splitmix64 is a bijection, so two consecutive outputs are never both zero;
  // keep the guard anyway since an all-zero state would stick at zero.
  if (IsZero(state_)) state_.words[0] = 1;
}

std::uint32_t RandomSource::NextUInt32() {
  auto& s = state_.words;
  const std::uint32_t result = RotateLeft(s[1] * 5u, 7) * 9u;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = RotateLeft(s[3], 11);
  return result;
}

int RandomSource::Range(int a, int b) {
  if (a == b) return a;
  const bool up = a < b;
  const std::int64_t low = up ? a : b;
  const std::int64_t high = up ? b : a;
  const std::uint32_t span = static_cast<std::uint32_t>(high - low);
  // Multiply-and-shift with rejection of the few low products that would
  // favour some results: unbiased for every span.
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt32()) * span;
  std::uint32_t low32 = static_cast<std::uint32_t>(product);
  if (low32 < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low32 < threshold) {
      product = static_cast<std::uint64_t>(NextUInt32()) * span;
      low32 = static_cast<std::uint32_t>(product);
    }
  }
  const std::int64_t offset = static_cast<std::int64_t>(product >> 32);  // in [0, span)
  // Counting up from a gives [a, b); counting down from a gives (b, a].
  return static_cast<int>(up ? low + offset : high - offset);
}

float RandomSource::value() {
  // 24 bits mapped so that both 0 and 1 are reachable exactly.
  return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float RandomSource::Range(float a, float b) {
  const double t = value();
  // Double keeps (b - a) finite for the widest float ranges.
  const double blended = static_cast<double>(a) + (static_cast<double>(b) - a) * t;
  float result = static_cast<float>(blended);
  const float low = a < b ? a : b;
  const float high = a < b ? b : a;
  if (result < low) result = low;
  if (result > high) result = high;
  return result;
}

Vector3 RandomSource::insideUnitSphere() {
  for (;;) {
    const Vector3 p(2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f);
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 RandomSource::insideUnitCircle() {
  for (;;) {
    const Vector2 p(2.0f * value() - 1.0f, 2.0f * value() - 1.0f);
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::onUnitSphere() {
  for (;;) {
    const Vector3 p(2.0f * value() - 1.0f, 2.0f * value() - 1.0f, 2.0f * value() - 1.0f);
    const float sqr = p.sqrMagnitude();
    // Points very near the centre would lose precision when scaled up.
    if (sqr <= 1.0f && sqr > 1e-4f) return p / std::sqrt(sqr);
  }
}

Quaternion RandomSource::rotation() {
  // A uniform point in the 4D ball, pushed out to the unit 3-sphere, is a
  // uniform unit quaternion, and so a uniform rotation.
  for (;;) {
    const float x = 2.0f * value() - 1.0f;
    const float y = 2.0f * value() - 1.0f;
    const float z = 2.0f * value() - 1.0f;
    const float w = 2.0f * value() - 1.0f;
    const float sqr = x * x + y * y + z * z + w * w;
    if (sqr <= 1.0f && sqr > 1e-4f) {
      const float inv = 1.0f / std::sqrt(sqr);
      return Quaternion(x * inv, y * inv, z * inv, w * inv);
    }
  }
}

void RandomSource::SetState(const RandomState& state) {
  if (IsZero(state)) {
    Log::Warning("Random state is all zero; reseeding with the default seed.");
    InitState(kDefaultSeed);
    return;
  }
  state_ = state;
}

RandomSource& Random::global() {
  static RandomSource source(RandomSource::kDefaultSeed);
  return source;
}

}  // namespace engine
