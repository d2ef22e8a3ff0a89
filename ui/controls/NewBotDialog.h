// The robot-name dialog of the Bot Manager: a name box with OK and Cancel.
// In delete-confirmation mode the same dialog shows the robot's name framed
// and fixed, over a picture that asks whether to delete it.
#pragma once
#include <string>

#include "ui/controls/UiDialog.h"

class UiButton;
class UiTextBox;

class NewBotDialog : public UiDialog {
 public:
  // What the name box holds until it is first clicked.
  static const char kPlaceholder[];

  NewBotDialog(int x, int y, const char* picturePath, UiWindow* parent);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  std::string GetBotName() const;
  void SetBotName(const char* name);
  // Swaps the picture and turns the name box into a fixed, framed label
  // (set) or back into an editable box (cleared).
  void SetConfirmDeleteMode(int flag);

  uint8_t confirmDeleteMode = 0;
  UiButton* okButton = nullptr;
  UiButton* cancelButton = nullptr;
  UiTextBox* nameBox = nullptr;
};
