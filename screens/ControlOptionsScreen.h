// The control options screen: a caption and a Back button to the options
// (a robot's keys are set in the Bot Lab). Its picture is drawn into the
// shared screen picture each time it is shown.
#pragma once
#include "screens/PlaceholderScreen.h"

class ControlOptionsScreen : public PlaceholderScreen {
 public:
  ControlOptionsScreen() : PlaceholderScreen("Control Options Screen", "OPTIONS") {}
  int Activate(int transition) override;
};
