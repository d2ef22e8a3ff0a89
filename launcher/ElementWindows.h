// The windows of scene elements: the image button, the static text or
// picture, the read-only edit box, the video window and the background
// picture, with the mouse tracking through which they report mouse-over,
// mouse-out and click to the main window.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "launcher/Widgets.h"

namespace launcher {

class ClipPlayer;

// Notification codes of the item message.
enum ItemNotification : int { kItemOver = 0, kItemOut = 1, kItemClick = 2 };
// Posts an item message (notification, element id) to the main window.
using ItemNotify = std::function<void(int notification, int id)>;

// Mouse tracking: the first move inside posts mouse-over and captures the
// mouse; a move outside releases the capture; losing the capture (to another
// window or by a release) posts mouse-out.
class HoverTracker {
 public:
  HoverTracker(Widget& owner, ItemNotify notify, int id) : owner_(owner), notify_(std::move(notify)), id_(id) {}
  void Move(int x, int y);
  void CaptureLost();
  bool Hover() const { return hover_; }
  void Post(int notification) const {
    if (notify_) notify_(notification, id_);
  }

 private:
  Widget& owner_;
  ItemNotify notify_;
  int id_;
  bool hover_ = false;
};

struct ButtonLook {
  bool trackLook = false;
  bool hyperLook = false;
  bool wordBreak = true;
  bool drawFocus = false;
  bool horizontalText = false;
  int hAlign = 1;  // 0 left, 1 centre, 2 right; negative: none (centre)
  int vAlign = 1;  // 0 top, 1 centre, 2 bottom; negative: none (centre)
};

class ItemButton : public Widget {
 public:
  ItemButton(ItemNotify notify, int id) : tracker_(*this, std::move(notify), id) {}
  void SetLook(const ButtonLook& look);
  const ButtonLook& Look() const { return look_; }
  void SetText(std::string text);
  const std::string& Text() const { return text_; }
  void SetFont(std::shared_ptr<Font> font);
  void SetTextColour(uint32_t argb) { textColour_ = argb; Invalidate(); }
  uint32_t TextColour() const { return textColour_; }
  void SetTooltip(bool on, std::string text);
  // The picture shown (transparent pixels show the face); autoSize: the
  // button takes the size of its contents.
  void SetPicture(Image picture, bool autoSize);
  const Image& Picture() const { return picture_; }
  void SizeToContents();
  bool Pressed() const { return pressed_; }
  bool Hover() const { return tracker_.Hover(); }

  void Paint(Canvas& canvas) override;
  void MouseMove(int x, int y) override { tracker_.Move(x, y); }
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  void CaptureLost() override;
  bool Key(int key, bool shift) override;
  bool TakesFocus() const override { return true; }
  platform::gui::Cursor CursorShape() const override;
  std::string TooltipText() const override { return tooltipOn_ ? tooltip_ : std::string(); }

 private:
  void ContentSize(int availableWidth, int& w, int& h, std::vector<std::string>* lines) const;
  HoverTracker tracker_;
  ButtonLook look_;
  std::string text_;
  std::shared_ptr<Font> font_;
  uint32_t textColour_ = kTextColour;
  bool tooltipOn_ = false;
  std::string tooltip_;
  Image picture_;
  bool pressed_ = false;
};

class ItemStatic : public Widget {
 public:
  enum class Mode { Text, Bitmap, Icon };
  ItemStatic(ItemNotify notify, int id) : tracker_(*this, std::move(notify), id) {}
  void SetMode(Mode mode, int alignment, bool centreImage);
  Mode GetMode() const { return mode_; }
  // The window text. With a tooltip on, the text after the last line feed
  // becomes the tooltip (none when there is no line feed or it ends the
  // text) and the text before it is shown.
  void SetWindowText(const std::string& text);
  // Shows text and tooltip as given, whatever lines the text has.
  void SetTextAndTooltip(const std::string& text, const std::string& tooltip);
  const std::string& ShownText() const { return text_; }
  const std::string& Tooltip() const { return tooltip_; }
  bool HasTooltipControl() const { return tooltipControl_; }
  void SetFont(std::shared_ptr<Font> font);
  // -1: the default colour.
  void SetTextColour(int32_t colour) { colour_ = colour; Invalidate(); }
  int32_t TextColour() const { return colour_; }
  // Shows a picture (only a picture static does); false when it cannot.
  bool SetPicture(Image picture, bool icon);
  const Image& Picture() const { return picture_; }
  bool Hover() const { return tracker_.Hover(); }

  void Paint(Canvas& canvas) override;
  void MouseMove(int x, int y) override { tracker_.Move(x, y); }
  void MouseDown(int x, int y, int button) override;
  void CaptureLost() override { tracker_.CaptureLost(); }
  std::string TooltipText() const override { return tooltipControl_ ? tooltip_ : std::string(); }

 private:
  HoverTracker tracker_;
  Mode mode_ = Mode::Text;
  int alignment_ = 0;
  bool centreImage_ = false;
  std::string text_;
  std::string tooltip_;
  bool tooltipControl_ = false;
  std::shared_ptr<Font> font_;
  int32_t colour_ = -1;
  Image picture_;
};

// A read-only multi-line text with words wrapped and an optional vertical
// scroll bar (the pop-up texts' window and the base of the edit element).
class TextView : public Widget {
 public:
  void SetText(std::string text);
  const std::string& Text() const { return text_; }
  void SetFont(std::shared_ptr<Font> font);
  void SetAlignment(int alignment) { alignment_ = alignment; Invalidate(); }
  void SetScrollBar(bool on) { scrollBar_ = on; Invalidate(); }
  void SetSunken(bool on) { sunken_ = on; Invalidate(); }
  int FirstLine() const { return firstLine_; }
  int LineCount() const;
  void ScrollTo(int line);

  void Paint(Canvas& canvas) override;
  void MouseDown(int x, int y, int button) override;
  void MouseMove(int x, int y) override;
  void MouseUp(int x, int y, int button) override;
  void Wheel(int delta) override { ScrollTo(firstLine_ - delta * 3); }
  bool Key(int key, bool shift) override;
  bool TakesFocus() const override { return true; }

 protected:
  Rect TextBox() const;
  Rect BarBox() const;
  int VisibleLines() const;

 private:
  std::string text_;
  std::shared_ptr<Font> font_;
  int alignment_ = 0;
  bool scrollBar_ = false;
  bool sunken_ = true;
  int firstLine_ = 0;
  int dragFrom_ = -1;  // pointer y where a thumb drag began, -1: none
  int dragLine_ = 0;
};

class ItemEdit : public TextView {
 public:
  ItemEdit(ItemNotify notify, int id) : tracker_(*this, std::move(notify), id) {}
  bool Hover() const { return tracker_.Hover(); }
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  void CaptureLost() override { tracker_.CaptureLost(); }

 private:
  HoverTracker tracker_;
};

// The video window: shows the current picture of its clip player, scaled
// to the window or not.
class ItemAviHost : public Widget {
 public:
  ItemAviHost(ItemNotify notify, int id) : tracker_(*this, std::move(notify), id) {}
  void SetFrame(const Image* frame, bool scaleToWindow);
  bool Hover() const { return tracker_.Hover(); }

  void Paint(Canvas& canvas) override;
  void MouseMove(int x, int y) override { tracker_.Move(x, y); }
  void MouseDown(int x, int y, int button) override;
  void CaptureLost() override { tracker_.CaptureLost(); }

 private:
  HoverTracker tracker_;
  const Image* frame_ = nullptr;
  bool scale_ = false;
  Image scaled_;
};

// The main window's background picture: drawn at the top-left or centred,
// transparent to the mouse.
class BackgroundPicture : public Widget {
 public:
  BackgroundPicture(Image picture, bool centred) : picture_(std::move(picture)), centred_(centred) {}
  void Paint(Canvas& canvas) override;
  bool HitTest(int, int) const override { return false; }

 private:
  Image picture_;
  bool centred_;
};

}  // namespace launcher
