// Four floats side by side in one vector register, for the few places where
// the physics and the renderer compare many floats at a time.
#pragma once
#include <cstdint>
#if defined(__SSE__)
#include <immintrin.h>
#endif

// Four floats, and a comparison's answer for each (all bits set or none).
using FourFloats = float __attribute__((vector_size(16)));
using FourMasks = int32_t __attribute__((vector_size(16)));
// Which lanes of a comparison's answer are set, lane i in bit i (in one
// instruction where the processor has one: or-ing the lanes one by one costs
// many more in the hottest culls).
[[gnu::always_inline]] inline int LanesSet(FourMasks m) {
#if defined(__SSE__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
  int bits = 0;
  for (int i = 0; i < 4; ++i) bits |= (m[i] != 0 ? 1 : 0) << i;
  return bits;
#endif
}
