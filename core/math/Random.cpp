#include "core/math/Random.h"

namespace {
// 32 bits, as the classic generator wraps.
unsigned g_next = 1;
}  // namespace

int GameRand() {
  g_next = g_next * 214013u + 2531011u;
  return static_cast<int>((g_next >> 16) & 0x7FFF);
}

void GameSrand(unsigned seed) { g_next = seed; }

float RandomFloat(float max) { return static_cast<float>(GameRand()) * (1.0f / 32767.0f) * max; }
