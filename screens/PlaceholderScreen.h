// A screen with only a caption and a Back button: the intro and end-fight
// screens, and the control options screen.
#pragma once
#include <string>

#include "ui/controls/UiWindow.h"

class UiButton;
class UiLabel;

class PlaceholderScreen : public UiWindow {
 public:
  // The caption names the window and is shown at its top left; Back
  // switches to the screen of that name.
  PlaceholderScreen(std::string caption, std::string backScreen);

  // Builds the window on the first activation; every activation shows the
  // shared screen picture. 1.
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  UiLabel* captionLabel = nullptr;
  UiButton* backButton = nullptr;

 protected:
  std::string caption_;
  std::string backScreen_;
};

class IntroScreen : public PlaceholderScreen {
 public:
  IntroScreen() : PlaceholderScreen("Intro Screen", "GAME_SETUP") {}
};

class EndFightScreen : public PlaceholderScreen {
 public:
  EndFightScreen() : PlaceholderScreen("End Fight Screen", "GAME_SETUP") {}
};
