// The base of the interface's modal boxes: a hidden child window with a
// picture as background, a running flag and the code it ended with. Its
// opener shows it with RunModalDialog, which keeps the game's frames going
// until the dialog ends itself.
#pragma once
#include "ui/controls/UiWindow.h"

class UiDialog : public UiWindow {
 public:
  // Not created (a dialog that only carries the flags).
  UiDialog();
  // A hidden child at (x, y) from the parent's top-left, as large as the
  // picture, which becomes its owned background; 0 x 0 when the picture
  // does not load.
  UiDialog(int x, int y, const char* picturePath, UiWindow* parent);

  const char* GetKindName() const override { return "dialog"; }
  // 0x00RRGGBB, -1 none; 1.
  virtual int SetColorKey(uint32_t colour);
  // -1 none, 255 opaque, below that blended; 1.
  virtual int SetAlpha(int32_t value);
  // Ends the dialog with the code: not running, hidden, and its parent
  // becomes the focus and capture window.
  virtual void EndDialog(int code);
  // Ends the dialog from outside (a quit or a screen switch): result 0, and
  // the wait that opened it gives focus and capture back to no one.
  void Abort();

  int running = 0;
  int result = 0;
  // Set by Abort, cleared when the dialog is opened again.
  int abandoned = 0;
};

// The modal protocol: the dialog goes under the parent, visible and in
// front, running with result 0, with the focus and the capture, and its
// Activate (0) runs; then the program's message loop runs one pass and one
// frame at a time (UiServices::PumpPendingMessage) until the dialog ends.
// A dialog that ended itself gives the focus and capture back to the
// windows that held them before it opened (a box over another dialog
// returns them to that dialog); one ended from outside leaves them where
// that put them. Without a message loop the dialog is ended at once with 0.
// Returns the dialog's result.
int RunModalDialog(UiDialog* dialog, UiWindow* parent);
