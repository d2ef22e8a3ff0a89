// The credits: one picture with a Close button back to the main menu.
#pragma once
#include "ui/controls/UiWindow.h"

class UiButton;

class CreditsScreen : public UiWindow {
 public:
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  UiWindow* picture = nullptr;
  UiButton* closeButton = nullptr;
};
