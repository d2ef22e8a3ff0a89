// The multiplayer host screen.
#pragma once
#include <cstdint>

class MultiplayHostScreen {
 public:
  // Set once the host has created a game; the game object clears it whenever
  // it ends a session.
  static uint8_t gameCreated;
};
