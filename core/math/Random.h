// The game's own random numbers: the classic 15-bit linear congruential
// generator (0..32767), the same on every system.
#pragma once

int GameRand();
void GameSrand(unsigned seed);
