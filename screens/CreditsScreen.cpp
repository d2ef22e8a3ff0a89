/*
 * Shows the credits picture and returns to the main menu when its Close button is clicked.
 */
#include "screens/CreditsScreen.h"

#include "core/ScreenSwitch.h"
#include "screens/ScreenKit.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiResources.h"

int CreditsScreen::Activate(int) {
  // The windows are made once; later activations only set the background again.
  if (!created) {
    hoverSound = UiHoverSound();
    clickSound = UiClickSound();
    if (!CreateScreenWindow(this, "Credits Screen")) return 0;
    picture = CreatePicture(this, "Credits ", 76, 80, 488, 400, "\\graphics\\Credits\\UI_Credits.bmp");
    closeButton = CreateSetButton(345, 298, "\\graphics\\Credits\\UI_Close_N.bmp", picture);
  }
  SetBackground(SharedScreenImage());
  return 1;
}

intptr_t CreditsScreen::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND && CommandFrom(wParam, lParam, closeButton)) {
    // Other notifications from the button are consumed without leaving the screen.
    if (CommandCode(wParam) == NC_CLICKED) SwitchScreen("MAIN_MENU", kTransitionNone);
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}
