// The main window of the game and its window procedure.
#pragma once
#include <cstdint>

#include "platform/Events.h"

namespace platform {
class Window;
}

class CMainFrame {
 public:
  CMainFrame() = default;
  ~CMainFrame();

  // Creates the window with a client area of 640 x 480; nonzero on success.
  int Create();
  platform::Window* Window() const { return window_; }

  intptr_t WindowProc(const platform::Message& message);
  void OnActivate(int state, int minimised);
  // Windowed (with caption) or borderless, client area width x height,
  // centred; returns 1.
  int SetWindowMode(int fullScreen, int width, int height);
  int DestroyWindow();

 private:
  platform::Window* window_ = nullptr;
};
