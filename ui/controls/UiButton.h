// The four-state picture button: normal, rollover, clicked and disabled
// pictures stacked in one strip, of which the button shows one band.
#pragma once
#include "ui/controls/UiWindow.h"

class UiButton : public UiWindow {
 public:
  enum State { kNormal = 0, kRollover = 1, kClicked = 2, kDisabled = 3 };

  // Loads the pictures that are given (null or empty: none) into a strip as
  // wide as the normal picture and four of its heights tall. Without a normal
  // picture the button is 0 x 0. A button without a parent is a top-level
  // window (the cached prototypes of the button sets).
  UiButton(int x, int y, const char* normalPath, const char* rolloverPath, const char* clickedPath,
           const char* disabledPath, UiWindow* parent);
  // A button that shares a prototype's strip, toggle flag and sounds. Without
  // a prototype it is still made, 0 x 0, so that its parent owns it.
  UiButton(int x, int y, UiButton* prototype, UiWindow* parent);

  const char* GetKindName() const override { return "button"; }
  void SetEnabled(int flag) override;
  void SetChecked(int flag) override;
  int OnMouseEnter(int x, int y, uintptr_t flags) override;
  int OnMouseMove(int x, int y, uintptr_t flags) override;
  int OnMouseLeave(int x, int y, uintptr_t flags) override;
  int OnLButtonDown(int x, int y, uintptr_t flags) override;
  int OnLButtonUp(int x, int y, uintptr_t flags) override;

  // 0x00RRGGBB (magenta for the interface's pictures), -1 none; 1.
  virtual int SetColorKey(uint32_t colour);
  // -1 none, 255 opaque, below that blended; 1.
  virtual int SetAlpha(int32_t value);
  // A new owned strip of four bands of that size filled with the colour.
  virtual void ResizeStrip(int width, int height, uint32_t colour);
  // Shows the band of a state; a state without a picture shows the normal
  // band, and a disabled button shows its disabled band whatever is asked.
  virtual void SetState(int state);
  // The band shown now.
  int ShownBand() const { return rect.Height() > 0 ? localRect.top / rect.Height() : 0; }
  bool HasPicture(int state) const;

  int hasNormal = 0;
  int hasRollover = 0;
  int hasClicked = 0;
  int hasDisabled = 0;
  // Stays down while checked and flips checked on each click.
  int toggle = 0;
};

// A picture set's file for a state: the final "_N" before ".bmp" of the
// normal picture's name becomes "_R", "_C" or "_D" ('R', 'C', 'D'). Empty
// when the name has no such ending.
std::string ButtonPicturePath(const std::string& normalPath, char state);
