/*
 * Keeps the typed text apart from the caption that shows it: RebuildCaption joins prefix, text and
 * caret and hands the result to the label. WindowProc edits the text from key messages, and Update
 * blinks the caret while the box has the focus. A mouse release takes the focus and tells the
 * parent; Escape, Tab or Enter passes the focus to the parent.
 */
#include "ui/controls/UiTextBox.h"

#include "render/Font.h"

const char UiTextBox::kDefaultAllowedChars[] =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`1234567890-=~!@#$%^&*()_+[]{}\\|,<.>/?;:'\"";

UiTextBox::UiTextBox() = default;

UiTextBox::UiTextBox(const char* initialText, int x, int y, int width, int height, UiWindow* parent)
    : UiLabel(initialText, x, y, width, height, parent) {
  maxLength = 15;
  SetCaption(initialText);
}

void UiTextBox::RebuildCaption() {
  std::string built;
  if (prefixChar) built += prefixChar;
  built += text;
  if (caretShown) built += caretChar;
  UiLabel::SetCaption(built.c_str());
}

void UiTextBox::SetCaption(const char* newText) {
  // Null keeps the text. The length and character limits apply to typing, not here.
  if (newText) text = newText;
  RebuildCaption();
}

bool UiTextBox::Append(unsigned char c) {
  if (c == 0 || allowedChars.find(static_cast<char>(c)) == std::string::npos) return false;
  if (static_cast<int>(text.size()) >= maxLength) return false;
  if (currentFont) {
    const char caret[2] = {caretChar, 0};
    const char added[2] = {static_cast<char>(c), 0};
    // The caret counts even while hidden, so its blinking needs no extra room. In a box 100 wide,
    // text of 80 and a caret of 8 admit a character of 11 but not of 12.
    const int width =
        currentFont->TextWidth(text.c_str()) + currentFont->TextWidth(caret) + currentFont->TextWidth(added);
    if (width >= rect.Width()) return false;
  }
  text += static_cast<char>(c);
  RebuildCaption();
  return true;
}

intptr_t UiTextBox::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != WM_CHAR) return UiWindow::WindowProc(message, wParam, lParam);
  switch (wParam) {
    case 1:
    case 15:
    case 28:  // Escape, Tab and Enter hand the keys back to the parent
      // This calls OnKillFocus on the box if it had the focus, which removes the caret.
      SetFocusWindow(parent_);
      return 1;
    case 14:
      if (!text.empty()) text.pop_back();
      RebuildCaption();
      return 1;
    default:
      // Refused characters and larger codes still count as handled and do not reach the parent.
      if (wParam < 256) Append(static_cast<unsigned char>(wParam));
      return 1;
  }
}

int UiTextBox::Update(Image2D* surface, const Rect* destination, int extra) {
  if (FocusWindow() == this) {
    caretElapsed += UiFrameTime();
    if (caretElapsed > caretPeriod) {
      caretElapsed = 0;
      caretShown = !caretShown;
      RebuildCaption();
    }
  } else if (caretShown) {
    if (normalFont) currentFont = normalFont;
    caretShown = 0;
    RebuildCaption();
  }
  return UiLabel::Update(surface, destination, extra);
}

int UiTextBox::OnKillFocus() {
  if (normalFont) currentFont = normalFont;
  caretShown = 0;
  RebuildCaption();
  return 1;
}

int UiTextBox::OnMouseEnter(int, int, uintptr_t) {
  // A focused box keeps its font while the pointer comes and goes.
  if (enabled && visible && FocusWindow() != this && hoverFont) currentFont = hoverFont;
  return 1;
}

int UiTextBox::OnMouseLeave(int, int, uintptr_t) {
  if (enabled && visible && FocusWindow() != this && normalFont) currentFont = normalFont;
  return 1;
}

int UiTextBox::OnLButtonDown(int, int, uintptr_t) {
  if (enabled && visible && pressedFont) currentFont = pressedFont;
  return 1;
}

int UiTextBox::OnLButtonUp(int, int, uintptr_t) {
  if (!enabled || !visible || FocusWindow() == this) return 1;
  // The focus moves before the parent is told, so its handler already finds the box focused.
  SetFocusWindow(this);
  if (pressedFont) currentFont = pressedFont;
  NotifyParent(NC_CLICKED);
  return 1;
}
