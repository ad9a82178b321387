// Colours: Color with float channels in [0, 1] (values outside are allowed, e.g.
// for HDR tints) and Color32 with byte channels for vertex colours.
#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>

namespace engine {

struct Color32;

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Transparent black.
  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
  // Bytes 0..255 to 0..1.
  constexpr Color(const Color32& c);

  // Opaque named colours, and clear (0, 0, 0, 0). gray and grey are both (0.5, 0.5, 0.5).
  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // Blend of every channel, alpha included; t clamped to [0, 1] / not clamped.
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
  }
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                 x.a + (y.a - x.a) * t);
  }
  // Perceived brightness (Rec. 601 weights) of the colour channels.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // The largest of r, g and b.
  constexpr float maxColorComponent() const {
    const float rg = r > g ? r : g;
    return rg > b ? rg : b;
  }
  // The same colour with another alpha.
  constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }

  // Channel by index: 0 r, 1 g, 2 b, 3 a.
  float& operator[](int i) {
    assert(i >= 0 && i < 4 && "Color index out of range");
    return i == 3 ? a : (i == 2 ? b : (i == 1 ? g : r));
  }
  float operator[](int i) const {
    assert(i >= 0 && i < 4 && "Color index out of range");
    return i == 3 ? a : (i == 2 ? b : (i == 1 ? g : r));
  }

  // Channel-wise arithmetic (alpha included).
  friend constexpr Color operator+(const Color& x, const Color& y) {
    return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
  }
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
  }
  friend constexpr Color operator*(const Color& x, float s) {
    return Color(x.r * s, x.g * s, x.b * s, x.a * s);
  }
  friend constexpr Color operator*(float s, const Color& x) { return x * s; }
  friend constexpr Color operator/(const Color& x, float s) {
    return Color(x.r / s, x.g / s, x.b / s, x.a / s);
  }
  // Approximate: equal when the squared channel distance is below 1e-10.
  friend constexpr bool operator==(const Color& x, const Color& y) {
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
  }
};

// A colour with one byte per channel (vertex colours, pixels).
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
      : r(r), g(g), b(b), a(a) {}
  // Each channel clamped to [0, 1], scaled to 0..255 and rounded to nearest.
  Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

  // Channel-wise blend; t clamped to [0, 1].
  static Color32 Lerp(const Color32& x, const Color32& y, float t) {
    return Color32(Color::Lerp(Color(x), Color(y), t));
  }

  friend constexpr bool operator==(const Color32&, const Color32&) = default;

 private:
  static std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
  }
};

constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
