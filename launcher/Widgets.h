// The launcher's small window toolkit: a top-level window (Host) holding
// child windows (Widget) that it paints into one picture and hands mouse and
// keyboard input to, with the system's rules for mouse capture and keyboard
// focus and a tooltip that shows after the pointer rests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/Canvas.h"
#include "platform/gui/GuiWindow.h"

namespace launcher {

class Host;

class Widget {
 public:
  Widget() = default;
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  Host* GetHost() const { return host_; }
  const Rect& Bounds() const { return rect_; }
  void SetBounds(const Rect& r);
  void Invalidate();

  virtual void Paint(Canvas& canvas) = 0;
  virtual void MouseMove(int x, int y) {}
  virtual void MouseDown(int x, int y, int button) {}
  virtual void MouseUp(int x, int y, int button) {}
  virtual void Wheel(int delta) {}
  // The mouse capture went to another window or was released.
  virtual void CaptureLost() {}
  // True when the key was used.
  virtual bool Key(int key, bool shift) { return false; }
  virtual bool TakesFocus() const { return false; }
  virtual platform::gui::Cursor CursorShape() const { return platform::gui::Cursor::Arrow; }
  // The tooltip shown while the pointer rests on the window; empty: none.
  virtual std::string TooltipText() const { return std::string(); }
  // False for windows the mouse passes through.
  virtual bool HitTest(int x, int y) const { return rect_.Contains(x, y); }

 private:
  friend class Host;
  Host* host_ = nullptr;
  Rect rect_;
};

class Host {
 public:
  // A window (null: nothing is shown, for tests of behaviour alone) whose
  // picture is width x height, cleared to background before painting.
  Host(std::unique_ptr<platform::gui::TopWindow> window, int width, int height, uint32_t background);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  platform::gui::TopWindow* Window() const { return window_.get(); }
  uint32_t WindowId() const;
  int Width() const { return picture_.width; }
  int Height() const { return picture_.height; }
  void Resize(int width, int height);
  void SetBackground(uint32_t argb);

  // Child windows; the last added is on top.
  void Add(Widget* w);
  // Forgets the window: capture and focus it held go away without notice.
  void Remove(Widget* w);
  const std::vector<Widget*>& Children() const { return children_; }

  void SetCapture(Widget* w);
  void ReleaseCapture();
  Widget* Capture() const { return capture_; }
  void SetFocus(Widget* w);
  Widget* Focus() const { return focus_; }

  // Routes one event of this window. False for a key no window used.
  bool HandleEvent(const platform::gui::Event& e);

  void Invalidate() { dirty_ = true; }
  // Paints when something changed, then shows the picture (always when forced).
  void Present(bool force = false);
  const Image& Picture() const { return picture_; }

  // Tooltip timing: the tick at which Tick has work to do (0: none).
  uint32_t NextDeadline() const;
  void Tick(uint32_t now);
  bool TooltipShown() const { return tipShown_; }

 private:
  Widget* WidgetAt(int x, int y) const;
  void TrackTooltip(Widget* over, int x, int y);
  void PaintTooltip(Canvas& canvas);

  std::unique_ptr<platform::gui::TopWindow> window_;
  Image picture_;
  uint32_t background_;
  std::vector<Widget*> children_;
  Widget* capture_ = nullptr;
  Widget* focus_ = nullptr;
  bool dirty_ = true;
  int mouseX_ = -1, mouseY_ = -1;
  Widget* tipWidget_ = nullptr;
  uint32_t tipSince_ = 0;
  bool tipShown_ = false;
  int tipX_ = 0, tipY_ = 0;
};

}  // namespace launcher
