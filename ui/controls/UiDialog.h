// The base of the interface's modal boxes: a window with a running flag and
// the code it ended with. Its opener waits while it runs.
#pragma once
#include "ui/controls/UiWindow.h"

class UiDialog : public UiWindow {
 public:
  const char* GetKindName() const override { return "dialog"; }

  int running = 0;
  int result = 0;
};
