// Colours as four floats, each kept in 0..1 by the constructors: a value not
// above 0 (or not a number) becomes 0, a value of 1 or more becomes 1.
#pragma once

class ColorRGBA {
 public:
  ColorRGBA() = default;  // (1, 1, 1, 1)
  ColorRGBA(float r_, float g_, float b_, float a_);
  ColorRGBA(float r_, float g_, float b_);  // alpha 1
  ColorRGBA(const ColorRGBA&) = default;
  ColorRGBA& operator=(const ColorRGBA&) = default;
  virtual ~ColorRGBA();

  // out = c1 + t (c2 - c1) per channel, clamped.
  static ColorRGBA& Lerp(ColorRGBA& out, const ColorRGBA& c1, const ColorRGBA& c2, float t);
  static ColorRGBA Lerp(const ColorRGBA& c1, const ColorRGBA& c2, float t);

  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};
