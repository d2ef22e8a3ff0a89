// An OK/Cancel confirmation on a picture: OK (or Enter) tells the parent
// with MSG_DIALOG_CONFIRMED; Cancel (or Escape) only closes it.
#pragma once
#include "ui/controls/UiDialog.h"

class UiButton;

class ConfirmDialog : public UiDialog {
 public:
  ConfirmDialog(int x, int y, const char* picturePath, UiWindow* parent);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  int hoverSound = -1;
  int clickSound = -1;
  UiButton* okButton = nullptr;
  UiButton* cancelButton = nullptr;
};
