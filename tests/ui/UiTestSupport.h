// Helpers of the interface tests: a fixture with a 32-bit surface device,
// recorded sounds and a clean set of focus, capture and frame time; windows
// that log what reaches them; pictures and a bitmap font written on the fly.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FrameTime.h"
#include "render/BitmapWriter.h"
#include "render/Font.h"
#include "render/Image2D.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/support/TestSupport.h"
#include "ui/controls/UiWindow.h"

namespace uitest {

using Log = std::vector<std::string>;

class RecordingServices : public UiServices {
 public:
  void PlaySound(int index, int flags) override { played.push_back(index); }
  std::vector<int> played;
};

// Logs every handler call and message as "<tag> <what> ...", then does what
// the base does. Commands are logged as "<tag> command <id> <code>".
class RecordingWindow : public UiWindow {
 public:
  RecordingWindow(Log& log, std::string tag) : log_(&log), tag_(std::move(tag)) {}

  intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
    if (m == WM_COMMAND) Add("command " + std::to_string(CommandId(w)) + " " + std::to_string(CommandCode(w)));
    else if (m != WM_MOUSEMOVE && m != WM_LBUTTONDOWN && m != WM_LBUTTONUP) Add("message " + std::to_string(m));
    if (m == WM_COMMAND && onCommand) onCommand(w, l);
    return UiWindow::WindowProc(m, w, l) | answer;
  }
  int OnKillFocus() override {
    Add("killfocus");
    return UiWindow::OnKillFocus();
  }
  int OnMouseMove(int x, int y, uintptr_t f) override { return Mouse("move", x, y) | UiWindow::OnMouseMove(x, y, f); }
  int OnMouseEnter(int x, int y, uintptr_t f) override { return Mouse("enter", x, y) | UiWindow::OnMouseEnter(x, y, f); }
  int OnMouseLeave(int x, int y, uintptr_t f) override { return Mouse("leave", x, y) | UiWindow::OnMouseLeave(x, y, f); }
  int OnLButtonDown(int x, int y, uintptr_t f) override {
    return Mouse("down", x, y) | UiWindow::OnLButtonDown(x, y, f);
  }
  int OnLButtonUp(int x, int y, uintptr_t f) override { return Mouse("up", x, y) | UiWindow::OnLButtonUp(x, y, f); }

  // Added to every WindowProc result (a screen that handles everything).
  intptr_t answer = 0;
  std::function<void(uintptr_t, intptr_t)> onCommand;

 private:
  void Add(const std::string& s) { log_->push_back(tag_ + " " + s); }
  int Mouse(const char* what, int x, int y) {
    Add(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
    return 0;
  }
  Log* log_;
  std::string tag_;
};

// The notification codes of the commands a recording window has logged;
// the log is emptied.
inline std::vector<int> TakeCommandCodes(Log& log, const std::string& tag) {
  std::vector<int> codes;
  const std::string prefix = tag + " command ";
  for (const std::string& l : log)
    if (l.rfind(prefix, 0) == 0) codes.push_back(std::stoi(l.substr(l.rfind(' ') + 1)));
  log.clear();
  return codes;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() : device(PixelFormat::Xrgb8888()) {
    SetSharedSurfaceDevice(&device);
    SetUiServices(&services);
    FrameMilliseconds = 0;
    SetFocusWindow(nullptr);
    SetCaptureWindow(nullptr);
  }
  ~UiTest() override {
    SetFocusWindow(nullptr);
    SetCaptureWindow(nullptr);
    SetUiServices(nullptr);
    FrameMilliseconds = 0;
    SetSharedSurfaceDevice(nullptr);
  }

  // A top-level window (a screen) of that size at the origin.
  template <class W = UiWindow, class... Args>
  std::unique_ptr<W> Screen(int width, int height, Args&&... args) {
    auto w = std::make_unique<W>(std::forward<Args>(args)...);
    const int screenId = NextControlId();
    EXPECT_EQ(w->Create("screen", WS_UI_VISIBLE, 0, 0, 0, width, height, nullptr, screenId), 1);
    return w;
  }
  // A visible child at (x, y) from the parent's top-left.
  template <class W = UiWindow, class... Args>
  W* Child(UiWindow* parent, int x, int y, int width, int height, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    const int childId = NextControlId();
    EXPECT_EQ(w->Create(nullptr, WS_UI_VISIBLE | WS_UI_CHILD, 0, x, y, width, height, parent, childId), 1);
    return w;
  }

  // A picture of one colour, with magenta at its top-left pixel.
  std::string Picture(const std::string& name, int width, int height, uint32_t colour) {
    bmp::RgbImage img(width, height, colour);
    img.At(0, 0) = 0xFF00FF;
    return dir.Write(name, bmp::Encode24(img));
  }
  // A surface to draw on, filled with a colour.
  std::unique_ptr<SurfaceImage> Target(int width, int height, uint32_t fill = 0x000000) {
    auto img = std::make_unique<SurfaceImage>();
    EXPECT_EQ(img->Create(SurfaceSpec(imageflags::kSystemMemory, width, height)), 1);
    const Rect all{0, 0, width, height};
    img->Fill(fill, &all);
    return img;
  }
  static uint32_t Pixel(const SurfaceImage& img, int x, int y) {
    return rendertest::Get(*img.GetSurface(), x, y) & 0xFFFFFF;
  }

  // A 16 x 16-cell font page: every printable character is a block of ink
  // 5 wide and 8 high (rows 2..9 of its cell), in the given colour.
  std::unique_ptr<Font> BlockFont(uint32_t ink = 0xFFFFFF) {
    bmp::RgbImage page(256, 256, 0xFF00FF);
    for (int c = 33; c < 127; ++c)
      for (int y = 2; y < 10; ++y)
        for (int x = 1; x < 6; ++x) page.At((c % 16) * 16 + x, (c / 16) * 16 + y) = ink;
    const std::string path = dir.Write("font" + std::to_string(ink) + ".bmp", bmp::Encode24(page));
    return Font::FromBitmap(path.c_str(), 0);
  }

  static intptr_t Move(UiWindow& w, int x, int y, uintptr_t buttons = 0) {
    return w.WindowProc(WM_MOUSEMOVE, buttons, MouseParam(x, y));
  }
  static intptr_t Down(UiWindow& w, int x, int y) { return w.WindowProc(WM_LBUTTONDOWN, 1, MouseParam(x, y)); }
  static intptr_t Up(UiWindow& w, int x, int y) { return w.WindowProc(WM_LBUTTONUP, 0, MouseParam(x, y)); }
  static intptr_t Char(UiWindow& w, unsigned char c) { return w.WindowProc(WM_CHAR, c, 0); }
  // One frame of that many milliseconds.
  static int Frame(UiWindow& w, uint32_t ms, Image2D* target = nullptr) {
    FrameMilliseconds = static_cast<int32_t>(ms);
    return w.Update(target, nullptr, 0);
  }

  SurfaceDevice device;
  RecordingServices services;
  bwtest::TempDir dir;
};

}  // namespace uitest
