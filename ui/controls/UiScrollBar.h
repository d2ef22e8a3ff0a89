// A vertical or horizontal scroll bar: two arrow buttons with auto-repeat, a
// track, and a thumb that can be dragged along it.
#pragma once
#include <memory>
#include <string>

#include "ui/controls/UiWindow.h"

class UiButton;

// The scroll bar's pictures; an empty path is no picture. The arrows have
// four states, the thumb and the track only normal and disabled.
struct UiScrollBarPictures {
  std::string decreaseNormal, decreaseRollover, decreaseClicked, decreaseDisabled;
  std::string increaseNormal, increaseRollover, increaseClicked, increaseDisabled;
  std::string thumbNormal, thumbDisabled;
  std::string trackNormal, trackDisabled;
};

// The interface's common arrows and thumb (graphics\common); rollover adds
// the arrows' rollover pictures.
UiScrollBarPictures CommonScrollBarPictures(bool rollover = false);

class UiScrollBar : public UiWindow {
 public:
  static constexpr uint32_t kRepeatDelayMs = 350;

  // Bit 0 of the style makes a vertical bar. The parts are stacked from
  // (x, y), measured from the parent's top-left, each at its picture's size.
  UiScrollBar(int x, int y, const UiScrollBarPictures& pictures, uint32_t style, UiWindow* parent);

  // Builds the parts and the bar around them.
  int Create(const char* name, uint32_t style, uint32_t extraFlags, int x, int y, int width, int height,
             UiWindow* parent, int id, const char* kind = nullptr) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int Update(Image2D* surface, const Rect* destination, int extra) override;
  int OnMouseMove(int x, int y, uintptr_t flags) override;
  // A release outside the thumb ends its drag as one on it does.
  int OnReleaseOutside(int x, int y, uintptr_t flags) override;
  // Stacks the parts again from the rectangle's top-left.
  void SetRect(int left, int top, int right, int bottom) override;
  void SetEnabled(int flag) override;
  void SetHoverSound(int index) override;
  void SetClickSound(int index) override;
  int SetColorKey(uint32_t colour);

  // The track takes that size; the parts are stacked again and the bar
  // becomes their bounding box.
  void Layout(int trackWidth, int trackHeight);
  // Clamps to [minimum, maximum] and moves the thumb; tells no one.
  void SetPosition(int value);
  int Position() const { return position; }

  UiButton* decreaseArrow = nullptr;
  UiButton* increaseArrow = nullptr;
  UiButton* thumb = nullptr;
  UiButton* track = nullptr;
  UiWindow* savedCapture = nullptr;
  UiScrollBarPictures pictures;
  int vertical = 0;
  uint32_t repeatElapsed = 0;
  uint32_t repeatPeriod = 70;
  int repeatStep = 0;
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int step = 1;
  int dragging = 0;
  int lastMouseX = -1;
  int lastMouseY = -1;
  int dragOffsetX = 0;
  int dragOffsetY = 0;
  int repeating = 0;

 private:
  void Stack(int left, int top);
  // The thumb follows the mouse during a drag, and the position the thumb.
  void Drag(int x, int y);
  // The button is up: the thumb stays where the last move left it.
  void EndDrag();
  std::weak_ptr<void> savedCaptureAlive_;
};
