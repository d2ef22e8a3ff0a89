// The wager: the last step before a challenge fight. The player's money and
// the amount at stake, raised and lowered with plus and minus (100 a step
// below 1000, 500 from 1000 up, wrapping at both ends, never above 10000 or
// the player's money); Begin starts the fight.
#pragma once

#include "ui/controls/UiWindow.h"

class UiButton;
class UiLabel;

// The wager brought into range for the money: a wager above 10000 or above
// the money wraps to 100, one below 100 to 10000; an end the player cannot
// pay becomes the money rounded down (to 500 above 1000, else to 100), or
// the money itself below 100. Never below 0: a player in debt stakes nothing.
int ClampWager(int money, int wager);

class WagerScreen : public UiWindow {
 public:
  static const char kNoMoney[];

  // The wager one step up or down (before ClampWager).
  static int RaisedWager(int wager) { return wager >= 1000 ? wager + 500 : wager + 100; }
  static int LoweredWager(int wager) { return wager > 1000 ? wager - 500 : wager - 100; }

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // 1 the fight; 2 back to the arena choice.
  void OnSlideEnd(int data);
  void OnBegin();

  int hoverSound = -1;
  int clickSound = -1;
  UiWindow* wagerPanel = nullptr;
  UiWindow* topBar = nullptr;
  UiWindow* bottomBar = nullptr;
  UiWindow* titleBox = nullptr;
  UiWindow* titleWindow = nullptr;
  UiLabel* moneyLabel = nullptr;
  UiButton* plusButton = nullptr;
  UiButton* minusButton = nullptr;
  UiLabel* wagerLabel = nullptr;
  UiWindow* navBar = nullptr;
  UiButton* helpButton = nullptr;
  UiButton* backButton = nullptr;
  UiButton* beginButton = nullptr;

 private:
  int Build();
  // The wager of the setup clamped for the player's money, and shown.
  void SetWager(int wager);
};
