// The Bot Lab's part-information box: the part's picture beside its
// description, which scrolls when it is long. It is not modal: it shows
// until Enter, Escape or Close.
#pragma once
#include <string>

#include "ui/controls/UiDialog.h"

class UiButton;
class UiLabel;
class UiScrollBar;

class BotLabInfoDialog : public UiDialog {
 public:
  BotLabInfoDialog(int x, int y, const char* picturePath, UiWindow* parent);

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int Update(Image2D* surface, const Rect* destination, int extra) override;

  // The description from its first line and the picture (found through the
  // data files; none when it does not load).
  void SetContent(const std::string& text, const std::string& picturePath);
  void SetButtonSounds(int hover, int click);
  // Hidden, with the focus and the capture back to the parent.
  void Close();

  UiButton* closeButton = nullptr;
  UiLabel* description = nullptr;
  UiScrollBar* scrollBar = nullptr;
  UiLabel* image = nullptr;
};
