// The programs' top-level window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Window {
 public:
  // Creates a window whose client area is width x height, centred on the
  // screen, not resizable, with the caption given in code page 1251.
  // Returns nullptr when no window can be had.
  static Window* Create(std::string_view captionCp1251, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  // Windowed: bordered, client area width x height, at the window's place
  // (see SetRowPlace). Full screen: borderless over the whole of its
  // display, the desktop's own size (width and height are not used), ready
  // for the video driver's full-screen state, which keeps it so with or
  // without a window manager. A window that is as asked already is left
  // alone, where the player may have moved it.
  void SetMode(bool fullScreen, int width, int height);
  // Where a window opens: window index (1..count) of count in a row across
  // the desktop, overlapping evenly where the desktop is too narrow for
  // them; 1 of 1, the desktop's centre, unless told otherwise. A window
  // (not full screen) moves there at once.
  void SetRowPlace(int index, int count);
  void SetCaption(std::string_view captionCp1251);
  void ClientSize(int& width, int& height) const;
  void Position(int& x, int& y) const;
  bool IsMinimised() const;
  bool HasInputFocus() const;
  // The refresh rate of the display the window is on, in Hz; 0 when the
  // video driver does not know it.
  int RefreshRate() const;
  uint32_t Id() const;
  // The SDL window, for the parts of the platform layer that draw into it.
  void* Native() const { return native_; }

  // The window that events are reported for (the last one created).
  static Window* Main();

 private:
  explicit Window(void* native) : native_(native) {}
  void Place(int width, int height);
  void* native_;
  int rowIndex_ = 1;
  int rowCount_ = 1;
};

// Hides or shows the system cursor while it is over a window of the program.
void SetCursorVisible(bool visible);
// Moves the system cursor inside the window's client area.
void WarpCursor(Window* window, int x, int y);

}  // namespace platform
