// The game's own random numbers: the classic 15-bit linear congruential
// generator (0..32767), the same on every system.
#pragma once

inline constexpr int kGameRandMax = 32767;

int GameRand();
void GameSrand(unsigned seed);

// GameRand() x (1 / 32767) x max: uniform in 0..max, max itself included.
float RandomFloat(float max);
