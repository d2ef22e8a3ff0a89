/*
 * Ties a wrapped text label to a scroll bar, beside a picture label and a close button. SetContent
 * fills both labels and resets the scroll range for the new text. Update then copies the bar's
 * position into the label before each drawing, so scrolling needs no message of its own. Close
 * hides the box and hands focus and capture to the parent.
 */
#include "screens/BotLabInfoDialog.h"

#include <algorithm>

#include "screens/ScreenKit.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"

BotLabInfoDialog::BotLabInfoDialog(int x, int y, const char* picturePath, UiWindow* parent)
    : UiDialog(x, y, picturePath, parent) {
  closeButton = new UiButton(408, 277, GetButtonImages(9, 1, 1), this);
  closeButton->SetColorKey(kMagenta);
  description = new UiLabel("", 249, 67, 204, 198, this);
  description->name = "Description";
  description->normalFont = UiFontBlack;
  description->currentFont = UiFontBlack;
  description->centreVertically = 0;
  description->wordBreak = 1;
  description->textOffsetX = 3;
  const UiScrollBarPictures p = CommonScrollBarPictures();
  scrollBar = new UiScrollBar(455, 68, p, 1, this);
  scrollBar->SetColorKey(kMagenta);
  scrollBar->Layout(20, 164);
  image = new UiLabel("", 30, 45, 198, 198, this);
  image->name = "Image";
}

void BotLabInfoDialog::SetButtonSounds(int hover, int click) {
  closeButton->SetHoverSound(hover);
  closeButton->SetClickSound(click);
}

void BotLabInfoDialog::SetContent(const std::string& text, const std::string& picturePath) {
  description->SetCaption(text.c_str());
  image->SetImage(picturePath.c_str());
  scrollBar->minimum = 0;
  // The range ends at the last line's index: 12 lines give 0 to 11, and empty text is held at 0
  // instead of -1.
  scrollBar->maximum = std::max(description->lineCount - 1, 0);
  scrollBar->SetPosition(0);
  description->firstLine = 0;
}

void BotLabInfoDialog::Close() {
  running = 0;
  result = 0;
  visible = 0;
  SetFocusWindow(parent_);
  SetCaptureWindow(parent_);
}

intptr_t BotLabInfoDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_CHAR && (wParam == 28 || wParam == 1)) {
    Close();
    return 1;
  }
  // Every notification from the button is consumed here, but only a click closes the box.
  if (message == WM_COMMAND && CommandFrom(wParam, lParam, closeButton)) {
    if (CommandCode(wParam) == NC_CLICKED) Close();
    return 1;
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

int BotLabInfoDialog::Update(Image2D* surface, const Rect* destination, int extra) {
  description->firstLine = scrollBar->Position();
  return UiWindow::Update(surface, destination, extra);
}
