// The game setup: a carousel of the four game modes in the middle, with big
// arrows, and help, back (to the main menu) and next (to the robot choice)
// on the navigation bar. Leaving by either button stores the mode shown.
#pragma once

#include "ui/controls/UiWindow.h"

class UiButton;

class GameSetupScreen : public UiWindow {
 public:
  // The carousel's order as game modes: practice, tournament, challenge,
  // multiplayer.
  static constexpr int kModeOrder[4] = {0, 2, 1, 3};

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // 1 on to the robot choice; 2 the bars slide out; 3 back to the main menu.
  void OnSlideEnd(int data);
  // One step of the carousel (+1 right, -1 left), wrapping.
  void StepCarousel(int step);
  // The mode the carousel shows.
  int ShownMode() const { return kModeOrder[carouselIndex]; }

  int hoverSound = -1;
  int clickSound = -1;
  UiButton* helpButton = nullptr;
  UiButton* nextButton = nullptr;
  UiButton* backButton = nullptr;
  UiButton* leftArrow = nullptr;
  UiButton* rightArrow = nullptr;
  UiWindow* previews[4] = {};
  int carouselIndex = 0;
  UiWindow* titleBox = nullptr;
  UiWindow* titleWindow = nullptr;
  UiWindow* carouselPanel = nullptr;
  UiWindow* navBar = nullptr;
  UiWindow* topBar = nullptr;
  UiWindow* bottomBar = nullptr;

 private:
  int Build();
};
