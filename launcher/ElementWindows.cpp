/*
 * Draws the elements of a scene and turns mouse and key input on them into item events. Setters
 * store state and call Invalidate, and Paint later works out the whole layout from that state and
 * the current bounds. Hovering goes through HoverTracker, which holds the mouse capture while the
 * pointer is inside its owner, so that it also sees the pointer leave. TextView keeps its scroll
 * position as a line number that changes through ScrollTo, and it derives the scroll bar from it
 * anew for painting and for hit testing.
 */
#include "launcher/ElementWindows.h"

#include <algorithm>

#include "launcher/SceneValues.h"

namespace launcher {

namespace gui = platform::gui;

namespace {
constexpr int kBarWidth = 16;
constexpr int kButtonPadding = 4;
constexpr int kGap = 4;
}  // namespace

// ---------------------------------------------------------------- tracking

void HoverTracker::Move(int x, int y) {
  Host* host = owner_.GetHost();
  if (!host) return;
  if (owner_.Bounds().Contains(x, y)) {
    if (!hover_) {
      Post(kItemOver);
      host->SetCapture(&owner_);
    }
    hover_ = true;
  } else if (hover_) {
    // The hover flag stays set here. CaptureLost clears it and posts kItemOut, so a capture lost
    // in some other way ends the hover by the same route.
    host->ReleaseCapture();
  }
}

void HoverTracker::CaptureLost() {
  hover_ = false;
  Post(kItemOut);
}

// ------------------------------------------------------------------ button

void ItemButton::SetLook(const ButtonLook& look) {
  look_ = look;
  Invalidate();
}

void ItemButton::SetText(std::string text) {
  text_ = std::move(text);
  Invalidate();
}

void ItemButton::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  Invalidate();
}

// No repaint is asked for, because Paint does not draw the tooltip.
void ItemButton::SetTooltip(bool on, std::string text) {
  tooltipOn_ = on;
  tooltip_ = std::move(text);
}

void ItemButton::SetPicture(Image picture, bool autoSize) {
  picture_ = std::move(picture);
  if (autoSize) SizeToContents();
  Invalidate();
}

// Measures picture and text together, side by side or stacked, with the gap counted only when both
// are present. A 32 by 32 picture and one line of 50 by 16 take 86 by 32 side by side and 50 by 52
// stacked. The laid out lines are handed back so that Paint draws exactly what was measured.
void ItemButton::ContentSize(int available, int& w, int& h, std::vector<std::string>* lines) const {
  const Font& font = font_ ? *font_ : *Font::Default();
  const int pw = picture_.width, ph = picture_.height;
  int textWidth = look_.horizontalText && pw > 0 ? available - pw - kGap : available;
  std::vector<std::string> l;
  if (!text_.empty()) l = LayoutText(font, text_, std::max(1, textWidth), look_.wordBreak);
  int tw = 0;
  for (const auto& s : l) tw = std::max(tw, font.TextWidth(s));
  const int th = static_cast<int>(l.size()) * font.LineHeight();
  const bool both = pw > 0 && !l.empty();
  if (look_.horizontalText) {
    w = pw + tw + (both ? kGap : 0);
    h = std::max(ph, th);
  } else {
    w = std::max(pw, tw);
    h = ph + th + (both ? kGap : 0);
  }
  if (lines) *lines = std::move(l);
}

void ItemButton::SizeToContents() {
  int w = 0, h = 0;
  // The huge width keeps ordinary text from wrapping, so the button grows to its natural size. The
  // top-left corner stays in place.
  ContentSize(1 << 20, w, h, nullptr);
  const Rect r = Bounds();
  SetBounds(Rect{r.left, r.top, r.left + w + 2 * kButtonPadding, r.top + h + 2 * kButtonPadding});
}

void ItemButton::Paint(Canvas& canvas) {
  const Rect r = Bounds();
  // A held button looks pressed only while the pointer is over it, matching MouseUp, which posts
  // no click when released outside.
  const bool down = pressed_ && tracker_.Hover();
  if (!look_.hyperLook) {
    canvas.Fill(r, kFaceColour);
    if (down)
      canvas.Edge(r, false);
    else if (!look_.trackLook || tracker_.Hover())
      canvas.Edge(r, true, look_.trackLook);
  }
  const Rect inner = r.Inset(kButtonPadding);
  std::vector<std::string> lines;
  int w = 0, h = 0;
  ContentSize(inner.Width(), w, h, &lines);
  // A negative alignment means centred. After that 0 is left or top, 2 is right or bottom, and
  // other values centre too.
  const int ha = look_.hAlign < 0 ? 1 : look_.hAlign, va = look_.vAlign < 0 ? 1 : look_.vAlign;
  int x = ha == 0 ? inner.left : ha == 2 ? inner.right - w : inner.left + (inner.Width() - w) / 2;
  int y = va == 0 ? inner.top : va == 2 ? inner.bottom - h : inner.top + (inner.Height() - h) / 2;
  if (down) {
    ++x;
    ++y;
  }
  const Font& font = font_ ? *font_ : *Font::Default();
  int textX = x, textY = y, textW = w;
  if (picture_.width > 0) {
    if (look_.horizontalText) {
      canvas.Draw(picture_, x, y + (h - picture_.height) / 2);
      textX = x + picture_.width + kGap;
      // The text keeps the block's width less picture and gap, so the lines are aligned within
      // their own part and not across the picture.
      textW = w - picture_.width - kGap;
      textY = y + (h - static_cast<int>(lines.size()) * font.LineHeight()) / 2;
    } else {
      canvas.Draw(picture_, x + (w - picture_.width) / 2, y);
      textY = y + picture_.height + kGap;
    }
  }
  for (const auto& line : lines) {
    const int lw = font.TextWidth(line);
    const int lx = ha == 0 ? textX : ha == 2 ? textX + textW - lw : textX + (textW - lw) / 2;
    canvas.Line(font, line, lx, textY, textColour_);
    if (look_.hyperLook && tracker_.Hover())
      canvas.Fill(Rect{lx, textY + font.Ascent() + 1, lx + lw, textY + font.Ascent() + 2}, textColour_);
    textY += font.LineHeight();
  }
  // An inset of 3 puts the focus frame just outside the contents, which start at 4.
  if (look_.drawFocus && GetHost() && GetHost()->Focus() == this) canvas.DottedFrame(r.Inset(3));
}

void ItemButton::MouseDown(int x, int y, int button) {
  if (button != 1 || !GetHost()) return;
  pressed_ = true;
  GetHost()->SetCapture(this);
  Invalidate();
}

void ItemButton::MouseUp(int x, int y, int button) {
  // A release counts only if the press began on this button.
  if (button != 1 || !pressed_ || !GetHost()) return;
  pressed_ = false;
  Invalidate();
  const bool inside = Bounds().Contains(x, y);
  // The button lets the mouse go before it reports the click.
  GetHost()->ReleaseCapture();
  if (inside) tracker_.Post(kItemClick);
}

void ItemButton::CaptureLost() {
  tracker_.CaptureLost();
  Invalidate();
}

bool ItemButton::Key(int key, bool) {
  if (key != gui::KeySpace) return false;
  // The space key clicks at once, without going through the pressed state.
  tracker_.Post(kItemClick);
  return true;
}

gui::Cursor ItemButton::CursorShape() const { return look_.hyperLook ? gui::Cursor::Hand : gui::Cursor::Arrow; }

// ------------------------------------------------------------------ static

void ItemStatic::SetMode(Mode mode, int alignment, bool centreImage) {
  mode_ = mode;
  alignment_ = alignment;
  centreImage_ = centreImage;
  Invalidate();
}

void ItemStatic::SetWindowText(const std::string& text) {
  if (!tooltipControl_) {
    text_ = text;
  } else {
    // The part after the last line feed becomes the tooltip, and earlier line breaks stay in the
    // text. "Name\r\nHint" gives the text "Name" and the tooltip "Hint".
    const size_t lf = text.rfind('\n');
    if (lf == std::string::npos) {
      text_ = text;
      tooltip_.clear();
    } else {
      text_ = text.substr(0, lf);
      if (!text_.empty() && text_.back() == '\r') text_.pop_back();
      tooltip_ = text.substr(lf + 1);
    }
  }
  Invalidate();
}

void ItemStatic::SetTextAndTooltip(const std::string& text, const std::string& tooltip) {
  text_ = text;
  tooltip_ = tooltip;
  // Once a tooltip has been given the control stays in this mode, even if a later tooltip is
  // empty, and SetWindowText goes on splitting its text.
  tooltipControl_ = tooltipControl_ || !tooltip.empty();
  Invalidate();
}

void ItemStatic::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  Invalidate();
}

bool ItemStatic::SetPicture(Image picture, bool icon) {
  // A text static never turns into a picture one, and an empty picture is refused; either way the
  // old contents stay.
  if (mode_ == Mode::Text || picture.width <= 0) return false;
  picture_ = std::move(picture);
  mode_ = icon ? Mode::Icon : Mode::Bitmap;
  if (!centreImage_) {
    // A picture static takes the size of its picture.
    const Rect r = Bounds();
    SetBounds(Rect{r.left, r.top, r.left + picture_.width, r.top + picture_.height});
  }
  Invalidate();
  return true;
}

void ItemStatic::Paint(Canvas& canvas) {
  const Rect r = Bounds();
  if (mode_ != Mode::Text) {
    if (picture_.width <= 0) {
      canvas.Fill(r, kFaceColour);
      return;
    }
    if (centreImage_) {
      // The space around a centred bitmap takes its top-left pixel's colour.
      canvas.Fill(r, mode_ == Mode::Bitmap ? (picture_.At(0, 0) | 0xFF000000u) : kFaceColour);
      canvas.Draw(picture_, r.left + (r.Width() - picture_.width) / 2, r.top + (r.Height() - picture_.height) / 2);
    } else {
      canvas.Fill(r, kFaceColour);
      canvas.Draw(picture_, r.left, r.top);
    }
    return;
  }
  canvas.Fill(r, kFaceColour);
  TextFormat f;
  f.hAlign = alignment_ == 1 || alignment_ == 2 ? alignment_ : 0;
  f.wrap = true;
  canvas.Text(font_ ? *font_ : *Font::Default(), text_, r, f, ColourToArgb(colour_, kTextColour));
}

void ItemStatic::MouseDown(int, int, int button) {
  // The click is posted on the press, with no capture and no wait for the release as in
  // ItemButton.
  if (button == 1) tracker_.Post(kItemClick);
}

// --------------------------------------------------------------- text view

void TextView::SetText(std::string text) {
  text_ = std::move(text);
  // Scrolling to the same line clamps it again, since the new text may have fewer lines than the
  // old.
  ScrollTo(firstLine_);
  Invalidate();
}

void TextView::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  Invalidate();
}

Rect TextView::TextBox() const {
  // Edge, scroll bar and margin come off in turn. A sunken 100 by 50 view at the origin with a bar
  // leaves 4, 3 to 80, 47, so lines wrap at 76 pixels.
  Rect r = Bounds().Inset(sunken_ ? 2 : 0);
  if (scrollBar_) r.right -= kBarWidth;
  return Rect{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
}

Rect TextView::BarBox() const {
  const Rect r = Bounds().Inset(sunken_ ? 2 : 0);
  return Rect{r.right - kBarWidth, r.top, r.right, r.bottom};
}

int TextView::LineCount() const {
  const Font& font = font_ ? *font_ : *Font::Default();
  // This must wrap at the same width and with the same font as Paint, or the scroll range would
  // not fit the lines drawn.
  return static_cast<int>(LayoutText(font, text_, std::max(1, TextBox().Width()), true).size());
}

int TextView::VisibleLines() const {
  const Font& font = font_ ? *font_ : *Font::Default();
  // A partly visible last line is not counted. The minimum of 1 lets the page keys move even in a
  // very low view.
  return std::max(1, TextBox().Height() / font.LineHeight());
}

void TextView::ScrollTo(int line) {
  const int maxFirst = std::max(0, LineCount() - VisibleLines());
  const int first = std::clamp(line, 0, maxFirst);
  if (first != firstLine_) {
    firstLine_ = first;
    Invalidate();
  }
}

void TextView::Paint(Canvas& canvas) {
  const Rect r = Bounds();
  canvas.Fill(r, kFaceColour);
  if (sunken_) canvas.Edge(r, false);
  const Font& font = font_ ? *font_ : *Font::Default();
  TextFormat f;
  f.hAlign = alignment_ == 1 || alignment_ == 2 ? alignment_ : 0;
  f.wrap = true;
  f.firstLine = firstLine_;
  canvas.Text(font, text_, TextBox(), f, kTextColour);
  if (!scrollBar_) return;
  const Rect bar = BarBox();
  canvas.Fill(bar, kLightColour);
  const Rect up{bar.left, bar.top, bar.right, bar.top + kBarWidth};
  const Rect down{bar.left, bar.bottom - kBarWidth, bar.right, bar.bottom};
  for (const Rect& b : {up, down}) {
    canvas.Fill(b, kFaceColour);
    canvas.Edge(b, true);
  }
  // Arrows: small triangles.
  const int cx = bar.left + kBarWidth / 2;
  // Row i is 2i + 1 pixels wide, so the arrows grow from 1 to 7 pixels, the upper one downwards
  // and the lower one upwards.
  for (int i = 0; i < 4; ++i) {
    canvas.Fill(Rect{cx - i, up.top + 6 + i, cx + i + 1, up.top + 7 + i}, kTextColour);
    canvas.Fill(Rect{cx - i, down.bottom - 7 - i, cx + i + 1, down.bottom - 6 - i}, kTextColour);
  }
  const int lines = LineCount(), visible = VisibleLines();
  const int track = bar.Height() - 2 * kBarWidth;
  if (lines > visible && track > 8) {
    const int thumb = std::max(8, track * visible / lines);
    const int maxFirst = lines - visible;
    const int top = up.bottom + (track - thumb) * firstLine_ / maxFirst;
    const Rect t{bar.left, top, bar.right, top + thumb};
    canvas.Fill(t, kFaceColour);
    canvas.Edge(t, true);
  }
}

void TextView::MouseDown(int x, int y, int button) {
  if (button != 1 || !scrollBar_) return;
  const Rect bar = BarBox();
  if (!bar.Contains(x, y)) return;
  const int lines = LineCount(), visible = VisibleLines();
  if (y < bar.top + kBarWidth) {
    ScrollTo(firstLine_ - 1);
  } else if (y >= bar.bottom - kBarWidth) {
    ScrollTo(firstLine_ + 1);
  } else if (lines > visible) {
    const int track = bar.Height() - 2 * kBarWidth;
    // The same arithmetic as in Paint; the two must change together, or presses would miss the
    // thumb on screen.
    const int thumb = std::max(8, track * visible / lines);
    const int top = bar.top + kBarWidth + (track - thumb) * firstLine_ / (lines - visible);
    if (y < top) {
      ScrollTo(firstLine_ - visible);
    } else if (y >= top + thumb) {
      ScrollTo(firstLine_ + visible);
    } else {
      // Both the pixel and the line at the start are kept for MouseMove. A negative dragFrom_
      // means that no drag is going on.
      dragFrom_ = y;
      dragLine_ = firstLine_;
    }
  }
}

void TextView::MouseMove(int, int y) {
  if (dragFrom_ < 0) return;
  const int lines = LineCount(), visible = VisibleLines();
  const int track = BarBox().Height() - 2 * kBarWidth;
  // The line count is kept above zero because this division comes before the test that leaves when
  // nothing can scroll.
  const int thumb = std::max(8, track * visible / std::max(1, lines));
  if (lines <= visible || track <= thumb) return;
  // Reckoned from the start of the drag and not from the last move, so rounding does not add up.
  // With a track of 100, a thumb of 25 and 5 of 20 lines visible, 25 pixels move 25 * 15 / 75 = 5
  // lines.
  ScrollTo(dragLine_ + (y - dragFrom_) * (lines - visible) / (track - thumb));
}

void TextView::MouseUp(int, int, int) { dragFrom_ = -1; }

bool TextView::Key(int key, bool) {
  switch (key) {
    case gui::KeyUp: ScrollTo(firstLine_ - 1); return true;
    case gui::KeyDown: ScrollTo(firstLine_ + 1); return true;
    case gui::KeyPageUp: ScrollTo(firstLine_ - VisibleLines()); return true;
    case gui::KeyPageDown: ScrollTo(firstLine_ + VisibleLines()); return true;
    case gui::KeyHome: ScrollTo(0); return true;
    // One past the last line is clamped to the start of the last full page.
    case gui::KeyEnd: ScrollTo(LineCount()); return true;
    default: return false;
  }
}

// -------------------------------------------------------------------- edit

void ItemEdit::MouseMove(int x, int y) {
  TextView::MouseMove(x, y);
  tracker_.Move(x, y);
}

void ItemEdit::MouseDown(int x, int y, int button) {
  TextView::MouseDown(x, y, button);
  // An edit box holds the mouse while its button is down, never reports a
  // click, and lets the mouse go when the button comes up.
  if (button == 1 && GetHost()) GetHost()->SetCapture(this);
}

void ItemEdit::MouseUp(int x, int y, int button) {
  TextView::MouseUp(x, y, button);
  // The capture is released only if this box still holds it, so that another window's capture is
  // left alone.
  if (button == 1 && GetHost() && GetHost()->Capture() == this) GetHost()->ReleaseCapture();
}

// ------------------------------------------------------------------- video

void ItemAviHost::SetFrame(const Image* frame, bool scaleToWindow) {
  // Only the pointer is kept, so the image must outlive its use here or be replaced first; null
  // leaves the window black.
  frame_ = frame;
  scale_ = scaleToWindow;
  Invalidate();
}

void ItemAviHost::Paint(Canvas& canvas) {
  const Rect r = Bounds();
  canvas.Fill(r, 0xFF000000u);
  if (!frame_ || frame_->width <= 0) return;
  if (scale_ && (frame_->width != r.Width() || frame_->height != r.Height())) {
    // The stretched copy is made anew at each paint, as the picture behind the pointer may have
    // changed. A frame that already fits is drawn directly.
    scaled_ = Stretch(*frame_, r.Width(), r.Height());
    canvas.Draw(scaled_, r.left, r.top);
  } else {
    canvas.Draw(*frame_, r.left, r.top);
  }
}

void ItemAviHost::MouseDown(int, int, int button) {
  if (button == 1) tracker_.Post(kItemClick);
}

// -------------------------------------------------------------- background

void BackgroundPicture::Paint(Canvas& canvas) {
  const Rect r = Bounds();
  // Without a picture nothing is painted, not even a fill.
  if (picture_.width <= 0) return;
  if (centred_) {
    // The corner pixel's colour surrounds the picture, with its alpha forced to opaque.
    canvas.Fill(r, picture_.At(0, 0) | 0xFF000000u);
    canvas.Draw(picture_, r.left + (r.Width() - picture_.width) / 2, r.top + (r.Height() - picture_.height) / 2);
  } else {
    canvas.Draw(picture_, r.left, r.top);
  }
}

}  // namespace launcher
