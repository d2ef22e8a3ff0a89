// The options screen: the graphics and the sound panel, which slide in from
// above; their tabs switch between them, and Back slides the panel out and
// returns to the main menu.
#pragma once
#include "ui/controls/UiWindow.h"

class GraphicsOptionsScreen;
class SoundOptionsScreen;

class OptionsScreen : public UiWindow {
 public:
  static constexpr uint32_t kSlideMs = 400;
  static constexpr int kPanelX = 90;
  static constexpr int kPanelOutY = -440;

  // Builds the window and both panels on the first activation; every
  // activation slides the current panel in and shows the device's graphics
  // settings again. 1.
  int Activate(int transition) override;
  // The panels' tabs, Apply and Back (WM_NOTIFY from a panel).
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // The end of the slide out.
  void OnPanelOut();

  GraphicsOptionsScreen* graphicsPanel = nullptr;
  SoundOptionsScreen* soundPanel = nullptr;
  UiWindow* currentPanel = nullptr;

 private:
  void ShowPanel(UiWindow* panel);
  void SlideOut();
};

// A panel tells the options screen that one of its tab, Apply or Back
// buttons was clicked.
void NotifyOptionsScreen(UiWindow* panel, UiWindow* control);
