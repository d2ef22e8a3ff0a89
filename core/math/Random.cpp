#include "core/math/Random.h"

namespace {
unsigned long g_next = 1;
}

int GameRand() {
  g_next = g_next * 214013UL + 2531011UL;
  return static_cast<int>((g_next >> 16) & 0x7FFF);
}

void GameSrand(unsigned seed) { g_next = seed; }
