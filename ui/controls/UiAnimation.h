// A window that shows one of its frame windows at a time, stepping through
// them at a fixed period while it runs.
#pragma once
#include <vector>

#include "ui/controls/UiWindow.h"

class UiAnimation : public UiWindow {
 public:
  UiAnimation(int x, int y, int width, int height, UiWindow* parent);

  // A frame from a picture file. Frames are placed at the animation's
  // position measured from the animation's parent (so the parent is expected
  // at the origin). The first frame is shown, later ones hidden. A picture
  // that does not load adds nothing.
  void AddFrame(const char* path);
  // A further frame sharing frame n's picture (ping-pong loops).
  void AddFrameCopy(int n);
  // Hides the frame shown and shows that one; an index out of range is only
  // stored.
  void ShowFrame(int index);
  // Runs from the start at that period (a period of 0 steps every millisecond).
  void Start(uint32_t periodMs);

  int Update(Image2D* surface, const Rect* destination, int extra) override;
  int OnLButtonUp(int x, int y, uintptr_t flags) override;
  int OnMouseLeave(int x, int y, uintptr_t flags) override { return 1; }
  int OnMouseEnter(int x, int y, uintptr_t flags) override { return 1; }
  int OnLButtonDown(int x, int y, uintptr_t flags) override { return 1; }
  int SetColorKey(uint32_t colour);
  int SetAlpha(int32_t value);

  std::vector<UiWindow*> frames;
  int currentFrame = -1;
  int running = 0;
  uint32_t elapsed = 0;
  uint32_t framePeriod = 500;

 private:
  UiWindow* NewFrame(int frameId, int width, int height);
};
