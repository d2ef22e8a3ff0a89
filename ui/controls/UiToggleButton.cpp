/*
 * Lays two buttons over each other and shows the one for the current state. Both are children of
 * the toggle, so their click commands reach its WindowProc, which flips the state through SetOn
 * and then reports to the parent. Rectangle, enabling, sounds, colour key and alpha go to both
 * buttons, so the hidden one is ready when it appears.
 */
#include "ui/controls/UiToggleButton.h"

#include "ui/controls/UiButton.h"

UiToggleButton::UiToggleButton(int x, int y, const char* offNormal, const char* offRollover, const char* offDisabled,
                               const char* onNormal, const char* onRollover, const char* onDisabled,
                               UiWindow* parent) {
  id = NextControlId();
  offButton = new UiButton(x, y, offNormal, offRollover, nullptr, offDisabled, this);
  onButton = new UiButton(x, y, onNormal, onRollover, nullptr, onDisabled, this);
  // The buttons are made first because the toggle's size is read from the off button.
  Create(ControlName(id).c_str(), WS_UI_VISIBLE | WS_UI_CHILD, 1, x, y, offButton->Width(), offButton->Height(),
         parent, id);
  // The buttons were placed before the toggle had its rectangle; now both take its absolute one.
  offButton->SetRect(rect.left, rect.top, rect.right, rect.bottom);
  onButton->SetRect(rect.left, rect.top, rect.right, rect.bottom);
  onButton->SetVisible(0);
}

void UiToggleButton::SetOn(int flag) {
  // A nonzero flag counts as on and is stored as 1.
  on = flag ? 1 : 0;
  onButton->SetVisible(on);
  offButton->SetVisible(!on);
}

intptr_t UiToggleButton::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND && CommandCode(wParam) == NC_CLICKED &&
      (CommandFrom(wParam, lParam, onButton) || CommandFrom(wParam, lParam, offButton))) {
    // Flipped before the notice, so a parent that asks IsOn gets the new state.
    SetOn(!on);
    if (enabled && visible) NotifyParent(NC_CLICKED);
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

void UiToggleButton::SetRect(int left, int top, int right, int bottom) {
  onButton->SetRect(left, top, right, bottom);
  offButton->SetRect(left, top, right, bottom);
  UiWindow::SetRect(left, top, right, bottom);
}

void UiToggleButton::SetEnabled(int flag) {
  UiWindow::SetEnabled(flag);
  onButton->SetEnabled(flag);
  offButton->SetEnabled(flag);
}

void UiToggleButton::SetHoverSound(int index) {
  UiWindow::SetHoverSound(index);
  onButton->SetHoverSound(index);
  offButton->SetHoverSound(index);
}

void UiToggleButton::SetClickSound(int index) {
  UiWindow::SetClickSound(index);
  onButton->SetClickSound(index);
  offButton->SetClickSound(index);
}

int UiToggleButton::SetColorKey(uint32_t colour) {
  onButton->SetColorKey(colour);
  return offButton->SetColorKey(colour);
}

int UiToggleButton::SetAlpha(int32_t value) {
  onButton->SetAlpha(value);
  return offButton->SetAlpha(value);
}
