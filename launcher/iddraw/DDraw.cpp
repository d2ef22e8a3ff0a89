/*
 * Puts the main window into full screen and takes it out again through a replaceable Display, with
 * results given as DirectDraw codes. DDInit and DDSetMode each pass on one step, return 1 or 0 and
 * report a failure; two flags record which steps succeeded. DDRelease reads those flags, so it
 * touches the display only after a success. SetMainWindow has to come first, because the built-in
 * display refuses both steps without a window.
 */
#include "launcher/iddraw/DDraw.h"
#include "launcher/iddraw/DDrawTesting.h"

#include <cstdio>

#include "platform/Report.h"
#include "platform/gui/GuiWindow.h"

namespace launcher::iddraw {
namespace {

// The real display: SDL's full-screen mode for the main window.
class WindowDisplay : public Display {
 public:
  int32_t TakeExclusive() override {
    int w = 0, h = 0;
    if (!platform::gui::ScreenSize(w, h)) return DDERR_NODIRECTDRAWHW;
    return window_ ? DD_OK : DDERR_NOEXCLUSIVEMODE;
  }
  int32_t SetMode(int width, int height, int bitsPerPixel) override {
    bool noSuchMode = false;
    std::string why;
    if (window_ && window_->EnterFullScreen(width, height, bitsPerPixel, &noSuchMode, &why)) return DD_OK;
    platform::Report("gatelume3", "full screen " + std::to_string(width) + " x " + std::to_string(height) + ": " + why);
    // A null window_ also ends here, as DDERR_UNSUPPORTEDMODE with an empty reason.
    return noSuchMode ? DDERR_INVALIDMODE : DDERR_UNSUPPORTEDMODE;
  }
  void Restore() override {
    // DDRelease also calls this after DDInit alone, when no mode was switched, hence the
    // full-screen test.
    if (window_ && window_->IsFullScreen()) window_->LeaveFullScreen();
  }
  platform::gui::TopWindow* window_ = nullptr;
};

WindowDisplay g_window;
Display* g_display = nullptr;
std::function<void(const std::string&)> g_sink;
// What is held: the display's exclusive use, and the changed mode.
bool g_exclusive = false;
bool g_modeSet = false;

Display& Current() { return g_display ? *g_display : g_window; }

}  // namespace

void SetMainWindow(platform::gui::TopWindow* window) { g_window.window_ = window; }
void SetDisplay(Display* display) { g_display = display; }
void SetReportSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

const char* DDErrorName(int32_t code) {
  switch (code) {
    case DDERR_GENERIC: return "DDERR_GENERIC";
    case DDERR_NODIRECTDRAWHW: return "DDERR_NODIRECTDRAWHW";
    case DDERR_NOEXCLUSIVEMODE: return "DDERR_NOEXCLUSIVEMODE";
    case DDERR_INVALIDMODE: return "DDERR_INVALIDMODE";
    case DDERR_UNSUPPORTEDMODE: return "DDERR_UNSUPPORTEDMODE";
    default: return "Unknown Error";
  }
}

void DDReportError(int32_t code, const char* file, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "DirectDraw Error %s\nin file %s at line %d\n", DDErrorName(code), file, line);
  if (g_sink) g_sink(text);
  else platform::Report("", text);
}

int DDInit() {
  const int32_t r = Current().TakeExclusive();
  if (r != DD_OK) {
    DDReportError(r, __FILE__, __LINE__);
    // Gives up a mode or exclusive use left from earlier calls, so a failed DDInit leaves nothing
    // held.
    DDRelease();
    return 0;
  }
  g_exclusive = true;
  return 1;
}

int DDSetMode(int width, int height, int bitsPerPixel) {
  const int32_t r = Current().SetMode(width, height, bitsPerPixel);
  if (r != DD_OK) {
    DDReportError(r, __FILE__, __LINE__);
    // g_exclusive stays as it was, so after a successful DDInit a later DDRelease still calls
    // Restore.
    return 0;
  }
  g_modeSet = true;
  return 1;
}

void DDRelease() {
  if (g_exclusive || g_modeSet) Current().Restore();
  g_exclusive = false;
  g_modeSet = false;
}

}  // namespace launcher::iddraw
