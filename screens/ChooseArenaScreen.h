// The arena choice: the arena list with its preview, name and description,
// the time limit, the match type and the hazards switch. Begin starts a
// practice fight; Next goes on to the wager (challenge) or the host screen
// (multiplayer).
#pragma once

#include "ui/controls/UiWindow.h"

class UiButton;
class UiLabel;
class UiScrollBar;
class UiToggleButton;

class ChooseArenaScreen : public UiWindow {
 public:
  static const char kNoArena[];
  // The arena chosen before the first practice fight.
  static const char kFirstArena[];

  // The time limit one arrow further: left shorter, right longer (0 to 20).
  static int ShorterTimeLimit(int minutes);
  static int LongerTimeLimit(int minutes);

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Steps the arena list and shows the selected arena.
  void ShowArena(int step);
  // 1 the practice fight; 2 back to the robot choice.
  void OnSlideEnd(int data);
  void OnWagerSlideEnd(int data);
  void OnHostSlideEnd(int data);

  int hoverSound = -1;
  int clickSound = -1;
  UiWindow* arenaPanel = nullptr;
  UiButton* helpButton = nullptr;
  UiButton* nextButton = nullptr;
  UiButton* beginButton = nullptr;
  UiButton* backButton = nullptr;
  UiScrollBar* descriptionScrollBar = nullptr;
  UiToggleButton* hazardsCheckBox = nullptr;
  UiLabel* timeLabel = nullptr;
  UiButton* timeLeftArrow = nullptr;
  UiButton* timeRightArrow = nullptr;
  UiLabel* arenaNameLabel = nullptr;
  UiButton* arenaLeftArrow = nullptr;
  UiButton* arenaRightArrow = nullptr;
  UiToggleButton* flagMatchRadio = nullptr;
  UiToggleButton* deathMatchRadio = nullptr;
  UiLabel* descriptionLabel = nullptr;
  UiLabel* previewLabel = nullptr;
  UiWindow* titleWindow = nullptr;
  int arenaChosen = 0;

 private:
  int Build();
  // Refuses a flag battle for a robot without a flag; true when it may go on.
  bool FlagCheck();
  // Begin and Next only with an arena to fight in.
  void EnableStart();
  void OnTimeArrow(bool longer);
};
