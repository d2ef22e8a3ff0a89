// Where a fight begins, for the front end's walks: it names the fight the
// front end set up (the player's robot, the opponent, the arena, the mode and
// the time limit) and goes back to the main menu on a click or a key, as the
// match screen's Main Menu does.
#pragma once

#include "ui/controls/UiWindow.h"

class UiLabel;

class MatchStandInScreen : public UiWindow {
 public:
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // The screen it was started from (the transition value).
  int startedFrom = 0;
  UiLabel* fightLabel = nullptr;
};
