// The main window of the game and its window procedure.
#pragma once
#include <cstdint>

#include "platform/Events.h"

namespace platform {
class Window;
}

// BRAWLWORKS_WINDOW_PLACE=I/N, for several programs on one desktop: the
// window opens as window I (1..N) of N (at most 8) in a row across the
// desktop. False for anything else.
bool ParseWindowPlace(const char* value, int& index, int& count);

class CMainFrame {
 public:
  CMainFrame() = default;
  ~CMainFrame();

  // Creates the window with a client area of 640 x 480, at the place
  // BRAWLWORKS_WINDOW_PLACE asks for; nonzero on success.
  int Create();
  platform::Window* Window() const { return window_; }

  intptr_t WindowProc(const platform::Message& message);
  void OnActivate(int state, int minimised);
  // Windowed (with caption), client area width x height, or borderless
  // over the desktop (platform::Window::SetMode); returns 1.
  int SetWindowMode(int fullScreen, int width, int height);
  int DestroyWindow();

 private:
  platform::Window* window_ = nullptr;
};
