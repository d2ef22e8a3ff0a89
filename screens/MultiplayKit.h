// What the multiplayer host and join screens share: the chat line, the
// message log with its scroll bar, the local echo of a chat line, and the
// interface sounds they play.
#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "ui/controls/NavButtonPanel.h"
#include "ui/controls/UiTextBox.h"

class UiLabel;
class UiScrollBar;

// The chat line: Enter tells the parent (MSG_ENTER_PRESSED) instead of
// handing the focus back.
class ChatInputBox : public UiTextBox {
 public:
  using UiTextBox::UiTextBox;
  // The lobby's chat line: one line of at most 80 characters, text centred
  // vertically and set in from the left.
  ChatInputBox(int x, int y, int width, int height, Font* font, int textOffsetX, UiWindow* parent);
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
};

// The message log: a word-wrapped label and the bar that scrolls it. It
// keeps the newest kMaxLines lines (a chatty lobby would otherwise grow it,
// and the measuring of it, without end) and shows the newest line.
class MultiplayLog {
 public:
  static constexpr size_t kMaxLines = 100;

  void Attach(UiLabel* label, UiScrollBar* bar) {
    label_ = label;
    bar_ = bar;
  }
  void Clear();
  void Append(const std::string& line);
  // The label's first shown line follows the bar.
  void FollowBar();
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  void Show();
  UiLabel* label_ = nullptr;
  UiScrollBar* bar_ = nullptr;
  std::deque<std::string> lines_;
};

// The host and join screens: the navigation bar, the log, and the guard
// their messages are handled in: a session failure or a runtime error is
// shown with its text, and the screen keeps its state.
class MultiplayPanelScreen : public NavButtonPanel {
 public:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // The log's first shown line follows its bar.
  int Update(Image2D* surface, const Rect* destination, int extra) override;
  void AppendLogLine(const std::string& text) { log.Append(text); }

  MultiplayLog log;
  // The sliding panel that holds the screen's controls.
  UiWindow* panel = nullptr;

 protected:
  // The window, its metal bars, title box and title, the panel with its
  // picture, and the navigation bar (with Begin Game when asked); 0 when
  // the window cannot be made.
  int BuildFrame(const char* caption, const char* titlePicture, int x, int y, int width, int height,
                 const char* panelPicture, int beginGame);
  // One message inside the guard; toBase (false at first, and kept as it
  // stands when the handling fails) sends it on to the navigation bar.
  virtual intptr_t Handle(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& toBase) = 0;
};

// The local player's own chat line as the log shows it, in the form the
// session gives the peers' lines: "<name> text".
std::string OwnChatLine(const std::string& text);
// The session failure's text, or the runtime error's message, in a box.
void ShowNetFailure(const std::string& text);
