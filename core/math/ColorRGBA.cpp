/*
 * Clamps channels on construction and blends colours through that same constructor, so a blend
 * also stays in range.
 */
#include "core/math/ColorRGBA.h"

namespace {
// Not above 0 (NaN included) gives 0; 1 or more gives 1.
float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  if (v >= 1.0f) return 1.0f;
  return v;
}
}  // namespace

ColorRGBA::ColorRGBA(float r_, float g_, float b_, float a_)
    : r(Clamp01(r_)), g(Clamp01(g_)), b(Clamp01(b_)), a(Clamp01(a_)) {}

ColorRGBA::ColorRGBA(float r_, float g_, float b_) : ColorRGBA(r_, g_, b_, 1.0f) {}

ColorRGBA::~ColorRGBA() = default;

ColorRGBA& ColorRGBA::Lerp(ColorRGBA& out, const ColorRGBA& c1, const ColorRGBA& c2, float t) {
  // The factor itself is not clamped: from 0.2 to 0.8 with t = 2 gives 1.4, stored as 1. The new
  // colour is complete before it is assigned, so out may be c1 or c2.
  out = ColorRGBA(c1.r + t * (c2.r - c1.r), c1.g + t * (c2.g - c1.g), c1.b + t * (c2.b - c1.b),
                  c1.a + t * (c2.a - c1.a));
  return out;
}

ColorRGBA ColorRGBA::Lerp(const ColorRGBA& c1, const ColorRGBA& c2, float t) {
  ColorRGBA out;
  return Lerp(out, c1, c2, t);
}
