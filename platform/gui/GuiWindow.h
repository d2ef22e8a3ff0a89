// Top-level windows drawn by the program itself: each window shows a picture
// of 32-bit pixels that the program paints, and reports mouse, keyboard and
// window events by window id. Used by the launcher, whose windows (the main
// window and its pop-ups) are plain pictures with elements drawn on them.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Window;
}

namespace platform::gui {

// 0xAARRGGBB pixels, top row first. Alpha is used only inside the program;
// a window shows the colour of every pixel.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> data;
  Pixels() = default;
  Pixels(int w, int h, uint32_t fill = 0) : width(w), height(h), data(static_cast<size_t>(w) * h, fill) {}
  uint32_t& At(int x, int y) { return data[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

enum class EventType {
  None,
  Quit,         // the program is asked to end (all windows closed, a signal)
  Close,        // the user closes the window
  MouseMove,    // x, y in client coordinates
  MouseDown,    // button 1 left, 2 middle, 3 right
  MouseUp,
  MouseWheel,   // wheel: positive away from the user
  MouseLeave,   // the pointer left the window
  KeyDown,      // key: one of Key
  Resized,      // x, y: the new client size
  Exposed,      // the window must be shown again
};

enum Key : int {
  KeyNone = 0,
  KeyTab = 9,
  KeyEnter = 13,
  KeyEscape = 27,
  KeySpace = 32,
  KeyUp = 256,
  KeyDown,
  KeyLeft,
  KeyRight,
  KeyPageUp,
  KeyPageDown,
  KeyHome,
  KeyEnd,
  KeyF1,
};

struct Event {
  EventType type = EventType::None;
  uint32_t window = 0;
  int x = 0;
  int y = 0;
  int button = 0;
  int wheel = 0;
  int key = KeyNone;
  bool shift = false;
};

enum class Cursor { Arrow, Hand };

struct WindowStyle {
  bool resizable = false;
  bool topmost = false;
};

constexpr int kCentred = INT_MIN;

class TopWindow {
 public:
  // A hidden window whose client area is width x height with its top-left
  // corner at x, y on the screen (kCentred: centred). Null when none can be had.
  static std::unique_ptr<TopWindow> Create(std::string_view captionCp1251, int x, int y, int width, int height,
                                           const WindowStyle& style);
  ~TopWindow();
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;

  uint32_t Id() const;
  void SetCaption(std::string_view captionCp1251);
  void SetIcon(const Pixels& icon);
  void Show();
  void SetClientSize(int width, int height);
  void ClientSize(int& width, int& height) const;
  // The client area's top-left corner on the screen.
  void SetClientPosition(int x, int y);
  void ClientPosition(int& x, int& y) const;
  // The frame around the client area; false (and zeros) when the system
  // does not tell.
  bool FrameSizes(int& left, int& top, int& right, int& bottom) const;
  // Shows the picture; a picture of another size than the client area is
  // shown from the top-left corner.
  void Present(const Pixels& picture);

  // Exclusive full screen in the display mode width x height, preferring
  // bitsPerPixel (other depths of that size are taken when the display has no
  // such depth). False, with the reason, when the display has no mode of that
  // size (noSuchMode set) or the mode cannot be set.
  bool EnterFullScreen(int width, int height, int bitsPerPixel, bool* noSuchMode, std::string* error);
  // Back to a window, restoring the display's own mode.
  void LeaveFullScreen();
  bool IsFullScreen() const;

 private:
  friend void RunModal(std::unique_ptr<TopWindow> window, const platform::Window* owner,
                       const std::function<bool(const Event&)>& handler);
  explicit TopWindow(void* native) : native_(native) {}
  void* native_;
};

// The size of the screen the windows open on; false when unknown.
bool ScreenSize(int& width, int& height);

// The pointer's look over every window of the program.
void SetCursor(Cursor cursor);

// Waits up to timeoutMs (negative: without end) for an event; false when none came.
bool WaitEvent(Event& event, int timeoutMs);

// Shows the window above its owner (null: none) and gives its events to the
// handler until the handler returns false; then the window is closed. Until
// then the program's other windows get no mouse or keyboard input, and their
// other events wait. A request to end the program reaches the handler as a
// Quit event and ends the loop; the program sees the request afterwards.
void RunModal(std::unique_ptr<TopWindow> window, const platform::Window* owner,
              const std::function<bool(const Event&)>& handler);

}  // namespace platform::gui
