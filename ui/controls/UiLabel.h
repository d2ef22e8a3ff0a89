// A text control with fonts for its normal, hover, pressed and disabled
// looks; it can also act as a check item that flips on each click.
#pragma once
#include <string>

#include "ui/controls/UiWindow.h"

class Font;

class UiLabel : public UiWindow {
 public:
  // Defaults only; the creator calls Create itself.
  UiLabel();
  // A visible child with the caption (null: none) and no fonts.
  UiLabel(const char* caption, int x, int y, int width, int height, UiWindow* parent);

  int Update(Image2D* surface, const Rect* destination, int extra) override;
  void SetEnabled(int flag) override;
  void SetChecked(int flag) override;
  int OnMouseEnter(int x, int y, uintptr_t flags) override;
  int OnMouseLeave(int x, int y, uintptr_t flags) override;
  int OnLButtonDown(int x, int y, uintptr_t flags) override;
  int OnLButtonUp(int x, int y, uintptr_t flags) override;

  // Stores the caption and counts its lines in the label with the current
  // font; null does nothing.
  virtual void SetCaption(const char* text);
  virtual const char* GetCaption() const;
  virtual int SetColorKey(uint32_t colour);
  virtual int SetAlpha(int32_t value);

  // Lines of the current font that fit in the height; 0 without a font.
  int VisibleLineCount() const;
  // The picture becomes the owned background and gives the label its size.
  void SetImage(const char* path);
  // Where the caption's text starts this frame (left and top of its line).
  Rect TextRect() const;

  std::string caption;
  Font* normalFont = nullptr;
  Font* hoverFont = nullptr;
  Font* pressedFont = nullptr;
  Font* disabledFont = nullptr;
  Font* currentFont = nullptr;
  int align = 0;  // 0 left, 1 centred, 2 right
  int centreVertically = 0;
  int wordBreak = 0;
  int textOffsetX = 0;
  int textOffsetY = 0;
  int toggle = 0;
  int lineCount = 0;
  int firstLine = 0;
};
