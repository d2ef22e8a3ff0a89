// A screen whose own page is not there yet: a plain full-screen background
// with the game's title and the screen's name, so that switching to it
// shows where the game is.
#pragma once
#include <string>

#include "ui/controls/UiWindow.h"

class UnbuiltScreen : public UiWindow {
 public:
  UnbuiltScreen(std::string screenName, uint32_t fillColour);
  // Builds the window on the first activation; 1.
  int Activate(int transition) override;

  std::string screenName;
  uint32_t fillColour;
};
