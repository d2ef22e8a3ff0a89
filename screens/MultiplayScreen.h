// The multiplayer choice: host a network game or join one. Built with the
// other screens; the robot and arena choices lead to the host and join
// screens directly.
#pragma once

#include "ui/controls/UiWindow.h"

class UiButton;
class UiLabel;

class MultiplayScreen : public UiWindow {
 public:
  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  UiLabel* titleLabel = nullptr;
  UiButton* backButton = nullptr;
  UiLabel* hostLabel = nullptr;
  UiLabel* joinLabel = nullptr;
};
