// The base window of every screen and control.
#pragma once
#include <cstdint>

class UiWindow {
 public:
  UiWindow() = default;
  virtual ~UiWindow() = default;

  // The window procedure: message numbers as the screens know them.
  virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) { return 0; }

  virtual int IsVisible() const { return visible_; }
  virtual void SetVisible(int flag) { visible_ = flag; }
  UiWindow* Parent() const { return parent_; }
  void SetParent(UiWindow* parent) { parent_ = parent; }

 protected:
  UiWindow* parent_ = nullptr;
  int visible_ = 0;
};

// A modal dialog over a screen.
class UiDialog : public UiWindow {
 public:
  int running = 0;
  int result = 0;
};

// Keyboard focus and mouse capture.
void SetFocusWindow(UiWindow* window);
UiWindow* FocusWindow();
UiWindow* SetCaptureWindow(UiWindow* window);
UiWindow* CaptureWindow();
