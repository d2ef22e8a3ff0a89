// Message boxes drawn by the program in a window of their own, so that a box
// appears on every display the programs open windows on, whatever dialog
// programs the system has. The text is code page 1251 and may hold line feeds.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Canvas.h"
#include "platform/gui/GuiWindow.h"

namespace platform {
class Window;
}

namespace platform::gui {

// The box's content: layout, drawing and the answer its input gives.
class MessageForm {
 public:
  static constexpr int kMargin = 12;
  static constexpr int kButtonWidth = 80;
  static constexpr int kButtonHeight = 24;
  static constexpr int kButtonGap = 8;
  static constexpr int kTextWidth = 420;  // lines wrap at this width

  struct Button {
    int answer = 0;  // IDOK, IDCANCEL, IDYES or IDNO
    std::string label;
    Rect rect;
  };

  // type is a MessageBox type (buttons and icon). Null when no font is found.
  static std::unique_ptr<MessageForm> Create(std::string_view textCp1251, unsigned type);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<Button>& Buttons() const { return buttons_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  const Rect& TextBox() const { return textBox_; }
  // The answer of Escape, the close box and a request to end the program.
  int SafeAnswer() const { return buttons_.back().answer; }

  // The answer the event gives; 0 while the box stays open.
  int Handle(const Event& event);
  // The picture of the box as it is now; Dirty while it must be shown again.
  const Pixels& Picture();
  bool Dirty() const { return dirty_; }

 private:
  MessageForm() = default;
  int ButtonAt(int x, int y) const;
  void Paint();

  std::shared_ptr<Font> font_;
  std::shared_ptr<Font> iconFont_;
  unsigned icon_ = 0;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
  Rect textBox_;
  int width_ = 0;
  int height_ = 0;
  int focus_ = 0;     // the button Enter and Space press
  int pressed_ = -1;  // the button the left button went down on
  bool pointerOnPressed_ = false;
  bool dirty_ = true;
  Pixels picture_;
};

// Shows the box modally above the parent (centred on it; on the screen
// without one) and returns the button chosen; 0 when no window can be had
// (also before platform::Init or after it failed).
int ShowMessageWindow(const platform::Window* parent, std::string_view textCp1251, std::string_view captionCp1251,
                      unsigned type);

// Makes platform::MessageBox show its boxes with ShowMessageWindow.
void UseMessageWindows();

}  // namespace platform::gui
