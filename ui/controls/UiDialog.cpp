/*
 * Runs a dialog modally by pumping messages in a nested loop instead of blocking. RunModalDialog
 * opens the dialog and loops; a handler reached through the pump calls EndDialog or Abort, which
 * clears running and so stops the loop. Handlers may also delete windows meanwhile, so life tokens
 * guard the pointers kept across it.
 */
#include "ui/controls/UiDialog.h"

#include "platform/Report.h"
#include "render/Texture.h"

UiDialog::UiDialog() = default;

UiDialog::UiDialog(int x, int y, const char* picturePath, UiWindow* parent) {
  id = NextControlId();
  const std::string dialogName = ControlName(id);
  std::unique_ptr<Texture> picture = LoadUiPicture(picturePath);
  if (!picture) {
    Create(dialogName.c_str(), WS_UI_CHILD, 1, x, y, 0, 0, parent, id);
    return;
  }
  if (Create(dialogName.c_str(), WS_UI_CHILD, 1, x, y, picture->Width(), picture->Height(), parent, id))
    AdoptPicture(picture.get());
}

int UiDialog::SetColorKey(uint32_t colour) { return SetBackgroundColorKey(colour); }
int UiDialog::SetAlpha(int32_t value) { return SetBackgroundAlpha(value); }

void UiDialog::EndDialog(int code) {
  running = 0;
  result = code;
  SetVisible(0);
  SetFocusWindow(parent_);
  SetCaptureWindow(parent_);
}

void UiDialog::Abort() {
  EndDialog(0);
  abandoned = 1;
}

int RunModalDialog(UiDialog* dialog, UiWindow* parent) {
  if (!dialog) return 0;
  UiWindow* savedFocus = FocusWindow();
  UiWindow* savedCapture = CaptureWindow();
  const std::weak_ptr<void> focusAlive = savedFocus ? savedFocus->LifeToken() : std::weak_ptr<void>();
  const std::weak_ptr<void> captureAlive = savedCapture ? savedCapture->LifeToken() : std::weak_ptr<void>();
  const std::weak_ptr<void> dialogAlive = dialog->LifeToken();

  if (parent) dialog->SetParent(parent);
  dialog->SetVisible(1);
  dialog->running = 1;
  // Cleared on each opening, since a dialog can be run again and would otherwise keep its last
  // result.
  dialog->result = 0;
  dialog->abandoned = 0;
  SetFocusWindow(dialog);
  SetCaptureWindow(dialog);
  if (UiWindow* p = dialog->Parent()) p->BringChildToFront(dialog);
  dialog->Activate(0);

  UiServices* services = GetUiServices();
  // The token is tested first, because the dialog may have been deleted during the last pass and
  // running could then not be read.
  while (!dialogAlive.expired() && dialog->running) {
    if (!services || !services->PumpPendingMessage()) {
      platform::Report("RunModalDialog", "no message loop to wait in; the dialog \"" + dialog->name + "\" ends at once");
      dialog->Abort();
      break;
    }
  }
  if (dialogAlive.expired()) return 0;
  if (!dialog->abandoned) {
    // A window that was null has an empty token, which counts as expired, so the focus stays where
    // EndDialog put it. The dialog itself is passed over because it is hidden by now.
    if (savedFocus != dialog && !focusAlive.expired()) SetFocusWindow(savedFocus);
    if (savedCapture != dialog && !captureAlive.expired()) SetCaptureWindow(savedCapture);
  }
  return dialog->result;
}
