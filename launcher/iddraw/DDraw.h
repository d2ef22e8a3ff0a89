// The full-screen module: takes the display for the main window, switches it
// to the scene's size, and gives it back when the scene is cleared. Every
// failure writes one diagnostic line and leaves the scene in a window.
#pragma once
#include <cstdint>

namespace platform::gui {
class TopWindow;
}

namespace launcher::iddraw {

// Result codes; DD_OK is success.
enum : int32_t {
  DD_OK = 0,
  DDERR_GENERIC = 0x10001,
  DDERR_NODIRECTDRAWHW,
  DDERR_NOEXCLUSIVEMODE,
  DDERR_INVALIDMODE,
  DDERR_UNSUPPORTEDMODE,
};

// What the module asks of the display; the real one works on the main window.
class Display {
 public:
  virtual ~Display() = default;
  // Exclusive use of the display for the main window.
  virtual int32_t TakeExclusive() = 0;
  virtual int32_t SetMode(int width, int height, int bitsPerPixel) = 0;
  // Gives the display back in the mode it had.
  virtual void Restore() = 0;
};

// The main window whose display is switched (set when it is created).
void SetMainWindow(platform::gui::TopWindow* window);

int DDInit();
int DDSetMode(int width, int height, int bitsPerPixel);
// Releases whatever is held and restores the display mode; a second call does nothing.
void DDRelease();
void DDReportError(int32_t code, const char* file, int line);
// The name of a result code, or "Unknown Error".
const char* DDErrorName(int32_t code);

}  // namespace launcher::iddraw
