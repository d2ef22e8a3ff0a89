// The interface's message box: a text and a row of OK, Cancel, Yes and No
// buttons laid out for the box's flags. The screen manager keeps one and
// shows it with ShowMessageDialog.
#pragma once
#include "ui/controls/UiDialog.h"

class UiButton;
class UiLabel;

// Results of the message box (and of ShowMessageDialog); 0 when it was
// closed from outside.
enum MessageResult : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

class MessageDialog : public UiDialog {
 public:
  MessageDialog(int x, int y, const char* picturePath, UiWindow* parent);

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void SetText(const char* text);
  // flags & 15: 0 OK; 1 OK and Cancel; 3 Yes, No and Cancel; any other
  // value leaves the buttons as they are.
  void Layout(int flags);

  UiButton* okButton = nullptr;
  UiButton* cancelButton = nullptr;
  UiButton* yesButton = nullptr;
  UiButton* noButton = nullptr;
  UiLabel* textLabel = nullptr;
  int layoutFlags = 0;
};
