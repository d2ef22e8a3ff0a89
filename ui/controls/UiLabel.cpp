/*
 * Draws a caption over the window's background in currentFont, which the mouse handlers and the
 * enabled and checked setters switch between the label's fonts. The fonts are borrowed and may
 * serve several labels, so clip and word break are set around each use and not left behind. Update
 * draws at TextRect, which applies scrolling and alignment.
 */
#include "ui/controls/UiLabel.h"

#include "render/Font.h"
#include "render/Image2D.h"
#include "render/Texture.h"

UiLabel::UiLabel() = default;

UiLabel::UiLabel(const char* text, int x, int y, int width, int height, UiWindow* parent) {
  if (text) caption = text;
  id = NextControlId();
  Create(ControlName(id).c_str(), WS_UI_VISIBLE | WS_UI_CHILD, 1, x, y, width, height, parent, id);
}

void UiLabel::SetCaption(const char* text) {
  if (!text) return;
  caption = text;
  // Without a font there is nothing to measure with, so lineCount keeps its old value.
  if (!currentFont) return;
  // The fonts are shared: their word-break flag is only borrowed.
  const int previous = currentFont->WordBreak();
  currentFont->SetWordBreak(wordBreak);
  // No surface is passed; the call is made for the line count it returns.
  lineCount = currentFont->DrawText(nullptr, caption.c_str(), rect);
  currentFont->SetWordBreak(previous);
}

const char* UiLabel::GetCaption() const { return caption.c_str(); }

int UiLabel::VisibleLineCount() const {
  if (!currentFont || currentFont->LineHeight() <= 0) return 0;
  // Whole lines only: a height of 50 with lines of 16 gives 3.
  return rect.Height() / currentFont->LineHeight();
}

void UiLabel::SetImage(const char* path) {
  NextControlId();
  std::unique_ptr<Texture> picture = LoadUiPicture(path);
  if (!picture) return;
  const int w = picture->Width(), h = picture->Height();
  rect = Rect{rect.left, rect.top, rect.left + w, rect.top + h};
  localRect = Rect{0, 0, w, h};
  AdoptPicture(picture.get());
}

void UiLabel::SetEnabled(int flag) {
  enabled = flag;
  // A label without a disabled font keeps its normal look when disabled.
  if (flag) currentFont = normalFont;
  else currentFont = disabledFont ? disabledFont : normalFont;
  SetCaption(nullptr);
}

void UiLabel::SetChecked(int flag) {
  checked = flag;
  // Checking leaves the font alone; the mouse handlers choose it from the flag later.
  if (!flag) currentFont = normalFont;
}

int UiLabel::SetColorKey(uint32_t colour) { return SetBackgroundColorKey(colour); }
int UiLabel::SetAlpha(int32_t value) { return SetBackgroundAlpha(value); }

Rect UiLabel::TextRect() const {
  Rect text{rect.left + textOffsetX, rect.top + textOffsetY, rect.right, rect.bottom};
  if (!currentFont) return text;
  // A height of 40 and a line of 16 move the top down by 12. One line is assumed, however many the
  // caption has.
  if (centreVertically) text.top += (rect.Height() - currentFont->LineHeight()) / 2;
  // A system font is measured by its average width, a bitmap font glyph by glyph.
  const int captionWidth = currentFont->IsSystemFont()
                               ? currentFont->AverageCharWidth() * static_cast<int>(caption.size())
                               : currentFont->TextWidth(caption.c_str());
  // In a label 200 wide, a caption of 80 moves right by 60 when centred and by 119 when
  // right-aligned, leaving one pixel at the edge. A wider caption gives a negative shift and
  // starts left of the label.
  if (align == 1) text.left += (rect.Width() - captionWidth) / 2;
  else if (align == 2) text.left += rect.Width() - captionWidth - 1;
  return text;
}

int UiLabel::Update(Image2D* surface, const Rect* destination, int extra) {
  const std::weak_ptr<void> alive = LifeToken();
  const int result = UiWindow::Update(surface, destination, extra);
  // The base update may end with the label destroyed, after which no member can be read.
  if (alive.expired()) return result;
  // Recomputed each frame from firstLine, so a value set from outside does not last. With
  // firstLine 2 and lines of 16 the offset is -32, which brings the third line to the top.
  textOffsetY = currentFont ? -(firstLine * currentFont->LineHeight()) : 0;
  if (!visible || !currentFont || !surface) return result;
  // Scrolled text starts above the label, and the clip keeps those lines from being drawn outside
  // it.
  currentFont->SetClip(&rect);
  currentFont->SetWordBreak(wordBreak);
  surface->SetFont(currentFont);
  surface->DrawText(caption.c_str(), TextRect());
  currentFont->SetClip(nullptr);
  currentFont->SetWordBreak(0);
  return result;
}

int UiLabel::OnMouseEnter(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  // The hover font wins over the checked look. With neither, the current font stays.
  if (hoverFont) currentFont = hoverFont;
  else if (toggle && checked) currentFont = pressedFont ? pressedFont : normalFont;
  return 1;
}

int UiLabel::OnMouseLeave(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  if (toggle && checked) {
    if (pressedFont) currentFont = pressedFont;
  } else {
    currentFont = normalFont;
  }
  NotifyParent(NC_RELEASED);
  return 1;
}

int UiLabel::OnLButtonDown(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  if (pressedFont) currentFont = pressedFont;
  else if (toggle && checked) currentFont = normalFont;
  NotifyParent(NC_PRESSED);
  return 1;
}

int UiLabel::OnLButtonUp(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  if (hoverFont) currentFont = hoverFont;
  else if (toggle && checked) currentFont = pressedFont ? pressedFont : normalFont;
  // The parent hears of the click before the check item flips (a list
  // selects the rest of the row in between), and may take the label down.
  const std::weak_ptr<void> alive = LifeToken();
  NotifyParent(NC_CLICKED);
  if (alive.expired()) return 1;
  // In a UiList the click has just cleared this flag, so the flip turns it on and a clicked cell
  // ends up checked even if it was checked before.
  if (toggle) checked = !checked;
  if (checked && pressedFont) currentFont = pressedFont;
  return 1;
}
