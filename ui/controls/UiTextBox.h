// A single-line text entry built on the label. The caret is part of the
// caption ('_' appended while shown) and blinks while the box has the focus.
#pragma once
#include <string>

#include "ui/controls/UiLabel.h"

class UiTextBox : public UiLabel {
 public:
  // The characters that may be typed by default: printable ASCII.
  static const char kDefaultAllowedChars[];

  // A label default-constructed, at most 256 characters.
  UiTextBox();
  // A visible child holding the initial text, at most 15 characters.
  UiTextBox(const char* initialText, int x, int y, int width, int height, UiWindow* parent);

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int Update(Image2D* surface, const Rect* destination, int extra) override;
  int OnKillFocus() override;
  int OnMouseEnter(int x, int y, uintptr_t flags) override;
  int OnMouseLeave(int x, int y, uintptr_t flags) override;
  int OnLButtonDown(int x, int y, uintptr_t flags) override;
  int OnLButtonUp(int x, int y, uintptr_t flags) override;
  // A text becomes the box's content; the caption is built again either way.
  void SetCaption(const char* text) override;
  // The content, without prefix or caret.
  const char* GetCaption() const override { return text.c_str(); }
  const std::string& GetText() const { return text; }

  uint32_t caretPeriod = 400;
  int maxLength = 256;
  char caretChar = '_';
  char prefixChar = 0;
  int caretShown = 0;
  uint32_t caretElapsed = 0;
  std::string text;
  std::string allowedChars = kDefaultAllowedChars;

 private:
  // A character typed while the box has the focus; whether it was taken.
  bool Append(unsigned char c);
  void RebuildCaption();
};
