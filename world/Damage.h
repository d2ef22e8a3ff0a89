// The value in which every hurt travels: three damage channels and a flag.
#pragma once
#include <cstdint>

struct Damage {
  Damage() = default;
  Damage(int32_t pierce_, int32_t slash_, int32_t batter_, bool speedScaled_ = false)
      : pierce(pierce_), slash(slash_), batter(batter_), speedScaled(speedScaled_) {}

  void Clear() { *this = Damage(); }
  // Held to the int32 range (channels come from files and peers).
  int32_t Total() const {
    const int64_t t = static_cast<int64_t>(pierce) + slash + batter;
    return t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : static_cast<int32_t>(t);
  }
  // Each channel times f, truncated toward zero; the flag is kept.
  Damage Scaled(float f) const { return Damage(ScaledChannel(pierce, f), ScaledChannel(slash, f), ScaledChannel(batter, f), speedScaled); }
  // The decal family of the hurt: 0 batter, 1 pierce, 2 slash; ties go to
  // batter first, then pierce.
  int DominantChannel() const {
    if (batter >= pierce && batter >= slash) return 0;
    if (pierce >= slash) return 1;
    return 2;
  }

  // Truncated toward zero and held to the int32 range (NaN gives 0).
  static int32_t ScaledChannel(int32_t v, float f) {
    const double x = static_cast<double>(v) * f;
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(x);
  }

  int32_t pierce = 0;
  int32_t slash = 0;
  int32_t batter = 0;
  // The damage grows with the impact speed; when clear, the full damage
  // applies only while the dealing component is active.
  bool speedScaled = false;
};
