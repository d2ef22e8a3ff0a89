/*
 * Builds a scroll bar out of four buttons and keeps an integer position in step with the thumb's
 * place on the track. Create makes the parts and Stack lines them up; the buttons' commands arrive
 * in WindowProc, which steps the position for an arrow and starts or ends a drag for the thumb.
 * Update repeats the step of a held arrow, and OnMouseMove drives the drag. SetPosition goes from
 * value to pixels, Drag from pixels to value, and only a drag is reported to the parent.
 */
#include "ui/controls/UiScrollBar.h"

#include <algorithm>

#include "ui/controls/UiButton.h"

namespace {

void Place(UiWindow* w, int x, int y) { w->SetRect(x, y, x + w->Width(), y + w->Height()); }
// Turns an empty path, the struct's mark for no picture, into the null the button constructor is
// given.
const char* PathOrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

// The track's paths stay empty, so a bar made from this set can get its track size through Layout.
UiScrollBarPictures CommonScrollBarPictures(bool rollover) {
  const std::string common = "\\graphics\\common\\";
  UiScrollBarPictures p;
  p.decreaseNormal = common + "UI_ScrollUpArrow_N.bmp";
  p.decreaseClicked = common + "UI_ScrollUpArrow_C.bmp";
  p.decreaseDisabled = common + "UI_ScrollUpArrow_D.bmp";
  p.increaseNormal = common + "UI_ScrollDownArrow_N.bmp";
  p.increaseClicked = common + "UI_ScrollDownArrow_C.bmp";
  p.increaseDisabled = common + "UI_ScrollDownArrow_D.bmp";
  if (rollover) {
    p.decreaseRollover = common + "UI_ScrollUpArrow_R.bmp";
    p.increaseRollover = common + "UI_ScrollDownArrow_R.bmp";
  }
  p.thumbNormal = common + "UI_ScrollSlider_N.bmp";
  p.thumbDisabled = common + "UI_ScrollSlider_D.bmp";
  return p;
}

UiScrollBar::UiScrollBar(int x, int y, const UiScrollBarPictures& barPictures, uint32_t barStyle,
                         UiWindow* parent)
    : pictures(barPictures) {
  // The id comes first because the name is made from it; the zero size is ignored by Create, which
  // measures the parts.
  id = NextControlId();
  Create(ControlName(id).c_str(), barStyle | WS_UI_VISIBLE | WS_UI_CHILD, 0, x, y, 0, 0, parent, id);
}

int UiScrollBar::Create(const char* barName, uint32_t barStyle, uint32_t extra, int x, int y, int, int,
                        UiWindow* parent, int barId, const char* kind) {
  vertical = barStyle & 1;
  repeatElapsed = 0;
  // Milliseconds between steps once the first wait of kRepeatDelayMs is over.
  repeatPeriod = 70;
  repeatStep = 0;
  minimum = 0;
  maximum = 100;
  position = 0;
  step = 1;
  dragging = 0;
  lastMouseX = lastMouseY = -1;
  dragOffsetX = dragOffsetY = 0;
  repeating = 0;
  // Parts of an earlier Create go before their pointers are overwritten.
  DeleteChildren();
  const UiScrollBarPictures& p = pictures;
  decreaseArrow = new UiButton(0, 0, PathOrNull(p.decreaseNormal), PathOrNull(p.decreaseRollover),
                               PathOrNull(p.decreaseClicked), PathOrNull(p.decreaseDisabled), this);
  increaseArrow = new UiButton(0, 0, PathOrNull(p.increaseNormal), PathOrNull(p.increaseRollover),
                               PathOrNull(p.increaseClicked), PathOrNull(p.increaseDisabled), this);
  track = new UiButton(0, 0, PathOrNull(p.trackNormal), nullptr, nullptr, PathOrNull(p.trackDisabled), this);
  // The thumb hangs under the track, not the bar, so FindChildAt, which prefers the deepest hit,
  // returns the thumb where the two overlap.
  thumb = new UiButton(0, 0, PathOrNull(p.thumbNormal), nullptr, nullptr, PathOrNull(p.thumbDisabled), track);
  // Absolute corner for the parts, worked out here because the bar's own rectangle is set only by
  // the base Create at the end, which adds the same parent offset to x and y.
  const int left = x + (parent ? parent->rect.left : 0), top = y + (parent ? parent->rect.top : 0);
  Stack(left, top);
  const int w = vertical ? track->Width() : decreaseArrow->Width() + track->Width() + increaseArrow->Width();
  const int h = vertical ? decreaseArrow->Height() + track->Height() + increaseArrow->Height() : track->Height();
  return UiWindow::Create(barName, barStyle, extra, x, y, w, h, parent, barId, kind);
}

// Puts the thumb at the track's start and leaves position alone; a SetPosition afterwards moves it
// to its value. With top 20, an arrow 16 high and a track of 100, track and thumb start at 36 and
// the lower arrow at 136.
void UiScrollBar::Stack(int left, int top) {
  if (vertical) {
    Place(decreaseArrow, left, top);
    Place(track, left, top + decreaseArrow->Height());
    Place(thumb, left, top + decreaseArrow->Height());
    Place(increaseArrow, left, top + decreaseArrow->Height() + track->Height());
  } else {
    Place(decreaseArrow, left, top);
    Place(track, left + decreaseArrow->Width(), top);
    Place(thumb, left + decreaseArrow->Width(), top);
    Place(increaseArrow, left + decreaseArrow->Width() + track->Width(), top);
  }
}

void UiScrollBar::Layout(int trackWidth, int trackHeight) {
  // The track is resized before stacking, since the increase arrow's place depends on its length.
  track->SetRect(track->rect.left, track->rect.top, track->rect.left + trackWidth, track->rect.top + trackHeight);
  Stack(rect.left, rect.top);
  const UiButton* parts[3] = {decreaseArrow, track, increaseArrow};
  int w = 0, h = 0;
  for (const UiButton* part : parts) {
    if (vertical) {
      w = std::max(w, part->Width());
      h += part->Height();
    } else {
      w += part->Width();
      h = std::max(h, part->Height());
    }
  }
  rect = Rect{rect.left, rect.top, rect.left + w, rect.top + h};
}

void UiScrollBar::SetRect(int left, int top, int right, int bottom) {
  UiWindow::SetRect(left, top, right, bottom);
  Stack(left, top);
}

void UiScrollBar::SetPosition(int value) {
  // The minimum is applied last, so it wins if the two bounds are crossed.
  value = std::min(value, maximum);
  value = std::max(value, minimum);
  position = value;
  const int span = vertical ? track->Height() - thumb->Height() : track->Width() - thumb->Width();
  // With a track of 100, a thumb of 16 and a range of 0 to 100, position 50 gives 84 * 50 / 100 =
  // 42 pixels. The 64-bit product avoids overflow, and an empty range gives 0 instead of dividing
  // by zero.
  const int offset = maximum == minimum ? 0
                                        : static_cast<int>(static_cast<int64_t>(span) * (position - minimum) /
                                                           (maximum - minimum));
  if (vertical) thumb->MoveTo(rect.left, rect.top + decreaseArrow->Height() + offset);
  else thumb->MoveTo(rect.left + decreaseArrow->Width() + offset, rect.top);
}

intptr_t UiScrollBar::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND) {
    const int code = CommandCode(wParam);
    const bool decrease = CommandFrom(wParam, lParam, decreaseArrow);
    if (decrease || CommandFrom(wParam, lParam, increaseArrow)) {
      if (code == NC_PRESSED) {
        const int delta = decrease ? -step : step;
        SetPosition(position + delta);
        // A press steps at once; clearing this makes Update wait the longer first delay before it
        // repeats.
        repeating = 0;
        repeatElapsed = 0;
        repeatStep = delta;
        return 1;
      }
      if (code == NC_RELEASED) repeatStep = 0;
      return 1;
    }
    if (code == NC_RELEASED && CommandFrom(wParam, lParam, thumb)) {
      EndDrag();
      return 1;
    }
    if (code == NC_PRESSED && CommandFrom(wParam, lParam, thumb)) {
      // The command carries no coordinates, so the last move supplies them. The offset keeps the
      // grabbed spot under the pointer: mouse at 60 and thumb at 50 give 10, and a move to 75 puts
      // the thumb at 65.
      dragOffsetX = lastMouseX - thumb->rect.left;
      dragOffsetY = lastMouseY - thumb->rect.top;
      dragging = 1;
      // The capture keeps moves coming when the pointer leaves the thumb. The previous holder is
      // kept with its life token, as it may be deleted during the drag.
      savedCapture = SetCaptureWindow(thumb);
      savedCaptureAlive_ = savedCapture ? savedCapture->LifeToken() : std::weak_ptr<void>();
      return 1;
    }
  }
  return UiWindow::WindowProc(message, wParam, lParam);
}

int UiScrollBar::Update(Image2D* surface, const Rect* destination, int extra) {
  if (repeatStep != 0) {
    repeatElapsed += UiFrameTime();
    if (repeating) {
      // At most one step a frame.
      if (repeatElapsed > repeatPeriod) {
        repeatElapsed = 0;
        SetPosition(position + repeatStep);
      }
    } else if (repeatElapsed > kRepeatDelayMs) {
      repeating = 1;
    }
  }
  return UiWindow::Update(surface, destination, extra);
}

void UiScrollBar::Drag(int x, int y) {
  // The position follows the thumb's place on the track. A thumb that fills
  // the track leaves no way to go: the position is the minimum then.
  const int along = vertical ? y - dragOffsetY : x - dragOffsetX;
  const int trackStart = vertical ? track->rect.top : track->rect.left;
  const int trackEnd = vertical ? track->rect.bottom : track->rect.right;
  const int thumbSize = vertical ? thumb->Height() : thumb->Width();
  const int span = trackEnd - trackStart - thumbSize;
  int value = minimum;
  // For a track from 36 to 136 and a thumb of 16, a thumb at 78 gives 42 * 100 / 84 = 50.
  if (span > 0) value = minimum + static_cast<int>(static_cast<int64_t>(along - trackStart) * (maximum - minimum) / span);
  position = std::max(std::min(value, maximum), minimum);
  // Limited in pixels, apart from the value, so the thumb follows the pointer smoothly even when
  // the range has few steps.
  const int place = std::max(trackStart, std::min(along, trackEnd - thumbSize));
  if (vertical) thumb->MoveTo(rect.left, place);
  else thumb->MoveTo(place, rect.top);
}

void UiScrollBar::EndDrag() {
  // Makes a second end harmless; the capture is given back once.
  if (!dragging) return;
  dragging = 0;
  // An empty token also counts as expired, so no previous holder comes out as null.
  SetCaptureWindow(savedCaptureAlive_.expired() ? nullptr : savedCapture);
  savedCapture = nullptr;
}

int UiScrollBar::OnReleaseOutside(int, int, uintptr_t) {
  EndDrag();
  return 1;
}

int UiScrollBar::OnMouseMove(int x, int y, uintptr_t flags) {
  // A move that comes with the button up (its release went unseen) ends the
  // drag without moving the thumb.
  if (dragging && !(flags & 1)) EndDrag();
  if (dragging) {
    Drag(x, y);
    if (enabled && visible && parent_) {
      // The parent's handler may delete the bar; its members must not be touched after that.
      const std::weak_ptr<void> alive = LifeToken();
      UiNotifyHeader header{this, static_cast<uintptr_t>(id), NC_THUMB_DRAGGED};
      parent_->WindowProc(WM_NOTIFY, static_cast<uintptr_t>(id), reinterpret_cast<intptr_t>(&header));
      if (alive.expired()) return 0;
    }
  }
  // Kept on moves without a drag too, for the offset of the next thumb press.
  lastMouseX = x;
  lastMouseY = y;
  return 0;
}

void UiScrollBar::SetEnabled(int flag) {
  decreaseArrow->SetEnabled(flag);
  increaseArrow->SetEnabled(flag);
  track->SetEnabled(flag);
  thumb->SetEnabled(flag);
  UiWindow::SetEnabled(flag);
}

void UiScrollBar::SetHoverSound(int index) {
  // The track is left without sounds.
  UiWindow::SetHoverSound(index);
  decreaseArrow->SetHoverSound(index);
  increaseArrow->SetHoverSound(index);
  thumb->SetHoverSound(index);
}

void UiScrollBar::SetClickSound(int index) {
  UiWindow::SetClickSound(index);
  decreaseArrow->SetClickSound(index);
  increaseArrow->SetClickSound(index);
  thumb->SetClickSound(index);
}

int UiScrollBar::SetColorKey(uint32_t colour) {
  UiButton* parts[4] = {decreaseArrow, increaseArrow, track, thumb};
  for (UiButton* part : parts)
    if (part->Background()) part->SetColorKey(colour);
  return 1;
}
