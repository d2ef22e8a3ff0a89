// The help screen: the help page of the screen that opened it (five pages
// for the Bot Lab, two for the join screen), and Close back to that screen.
#pragma once
#include "ui/controls/UiWindow.h"

class UiButton;

class HelpScreen : public UiWindow {
 public:
  // The transition is the ScreenId of the screen that asks for help.
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // The picture file of a caller's page; null for a screen without help.
  static const char* PageFile(int callerScreen, int page);
  // How many pages a caller's help has (0 for a screen without help).
  static int PageCount(int callerScreen);

  UiWindow* picture = nullptr;
  UiButton* closeButton = nullptr;
  UiButton* nextButton = nullptr;
  UiButton* previousButton = nullptr;
  int page = 0;
  int callerScreen = 0;

 private:
  void ShowPage();
  void TurnPage(int step);
};
