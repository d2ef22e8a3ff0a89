// A two-picture switch: two buttons of which the one for the current state
// is shown; a click on it flips the state and tells the parent.
#pragma once
#include "ui/controls/UiWindow.h"

class UiButton;

class UiToggleButton : public UiWindow {
 public:
  // Each state's button has a normal, a rollover and a disabled picture. The
  // toggle takes the size of the off button.
  UiToggleButton(int x, int y, const char* offNormal, const char* offRollover, const char* offDisabled,
                 const char* onNormal, const char* onRollover, const char* onDisabled, UiWindow* parent);

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void SetRect(int left, int top, int right, int bottom) override;
  void SetEnabled(int flag) override;
  void SetHoverSound(int index) override;
  void SetClickSound(int index) override;
  int SetColorKey(uint32_t colour);
  int SetAlpha(int32_t value);

  // Sets the state and shows its button, without telling anyone.
  void SetOn(int flag);
  int IsOn() const { return on; }

  int on = 0;
  UiButton* onButton = nullptr;
  UiButton* offButton = nullptr;
};
