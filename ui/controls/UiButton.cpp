/*
 * Stacks up to four pictures into one strip and shows one band of it by moving localRect. The
 * mouse handlers pick a state, SetState turns it into a band that has a picture, and NotifyParent
 * reports presses, clicks and releases. A button made from a prototype borrows that prototype's
 * strip, so the strip has to outlive every button that shares it.
 */
#include "ui/controls/UiButton.h"

#include <cctype>

#include "render/Image2D.h"
#include "render/Texture.h"

// For "UI_Exit_N.bmp" n is 13: the tail from index 7 is "_N.bmp" and index 8 holds the letter to
// replace, so state 'R' gives "UI_Exit_R.bmp". The ending matches in either case, and the rest of
// the path keeps its own.
std::string ButtonPicturePath(const std::string& normalPath, char state) {
  const size_t n = normalPath.size();
  if (n < 6) return {};
  const std::string tail = normalPath.substr(n - 6);
  std::string lower;
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast
  // through unsigned char.
  for (char c : tail) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "_n.bmp") return {};
  std::string path = normalPath;
  path[n - 5] = state;
  return path;
}

UiButton::UiButton(int x, int y, const char* normalPath, const char* rolloverPath, const char* clickedPath,
                   const char* disabledPath, UiWindow* parent) {
  id = NextControlId();
  const std::string controlName = ControlName(id);
  std::unique_ptr<Texture> pictures[4] = {LoadUiPicture(normalPath), LoadUiPicture(rolloverPath),
                                          LoadUiPicture(clickedPath), LoadUiPicture(disabledPath)};
  hasNormal = pictures[0] != nullptr;
  hasRollover = pictures[1] != nullptr;
  hasClicked = pictures[2] != nullptr;
  hasDisabled = pictures[3] != nullptr;
  const uint32_t windowStyle = WS_UI_VISIBLE | (parent ? WS_UI_CHILD : 0);
  // The strip takes its size from the normal picture, so without one no strip is built, even if
  // other pictures loaded.
  if (!hasNormal) {
    Create(controlName.c_str(), windowStyle, 1, x, y, 0, 0, parent, id);
    return;
  }
  const int w = pictures[0]->Width(), h = pictures[0]->Height();
  if (!Create(controlName.c_str(), windowStyle, 1, x, y, w, h, parent, id)) return;
  auto strip = std::make_unique<SurfaceImage>();
  if (!strip->Create(SurfaceSpec(pictures[0]->SurfaceFlags(), w, 4 * h)) || !strip->GetSurface()) return;
  // The bands follow the order of State: with a 64 x 20 picture the strip is 64 x 80 and the bands
  // start at rows 0, 20, 40 and 60.
  strip->StackTextures(pictures[0].get(), pictures[1].get(), pictures[2].get(), pictures[3].get());
  background = strip.release();
  ownsBackground = 1;
}

UiButton::UiButton(int x, int y, UiButton* prototype, UiWindow* parent) {
  id = NextControlId();
  const std::string controlName = ControlName(id);
  const uint32_t windowStyle = WS_UI_VISIBLE | WS_UI_CHILD;
  // Copied before the size is looked at, so a button of a prototype without a normal picture still
  // takes its toggle flag and sounds.
  if (prototype) {
    toggle = prototype->toggle;
    hasNormal = prototype->hasNormal;
    hasRollover = prototype->hasRollover;
    hasClicked = prototype->hasClicked;
    hasDisabled = prototype->hasDisabled;
    hoverSound = prototype->hoverSound;
    clickSound = prototype->clickSound;
  }
  if (!prototype || !prototype->hasNormal) {
    Create(controlName.c_str(), windowStyle, 1, x, y, 0, 0, parent, id);
    return;
  }
  if (!Create(controlName.c_str(), windowStyle, 1, x, y, prototype->Width(), prototype->Height(), parent, id))
    return;
  // Only the pointer is shared; the cleared flag marks the strip as not this button's to free.
  background = prototype->background;
  ownsBackground = 0;
}

bool UiButton::HasPicture(int state) const {
  switch (state) {
    case kNormal: return hasNormal;
    case kRollover: return hasRollover;
    case kClicked: return hasClicked;
    case kDisabled: return hasDisabled;
    default: return false;
  }
}

void UiButton::SetState(int state) {
  int band = 0;
  if (enabled) band = HasPicture(state) ? state : kNormal;
  else band = hasDisabled ? kDisabled : kNormal;
  const int w = rect.Width(), h = rect.Height();
  // At height 20 the rollover state shows rows 20 to 40, or rows 0 to 20 when there is no rollover
  // picture.
  localRect = Rect{0, band * h, w, band * h + h};
}

void UiButton::SetEnabled(int flag) {
  // Stored first, because SetState reads enabled to choose the band.
  enabled = flag;
  SetState(flag ? kNormal : kDisabled);
}

// Checking only stores the flag; the clicked band appears with the next mouse event that looks at
// it. Unchecking changes the picture at once.
void UiButton::SetChecked(int flag) {
  checked = flag;
  if (!flag) SetState(kNormal);
}

int UiButton::SetColorKey(uint32_t colour) { return SetBackgroundColorKey(colour); }
int UiButton::SetAlpha(int32_t value) { return SetBackgroundAlpha(value); }

void UiButton::ResizeStrip(int width, int height, uint32_t colour) {
  if (width < 0) width = rect.Width();
  if (height < 0) height = rect.Height();
  Resize(width, 4 * height, colour);
  // The button keeps showing one band of the new strip.
  if (background) {
    // Resize was given the height of all four bands. The rectangle is cut back to one, since
    // SetState multiplies the band number by its height: for height 20, Resize gets 80 and the
    // button ends up 20 high.
    rect.bottom = rect.top + height;
    localRect = Rect{0, 0, width, height};
  }
}

int UiButton::OnMouseEnter(int, int, uintptr_t) {
  // No check of enabled is needed here: SetState keeps a disabled button on its disabled or normal
  // band.
  SetState(toggle && checked ? kClicked : kRollover);
  return 1;
}

int UiButton::OnMouseMove(int x, int y, uintptr_t flags) {
  if (enabled && visible && parent_) parent_->OnMouseMove(x, y, flags);
  return 1;
}

int UiButton::OnMouseLeave(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  SetState(toggle && checked ? kClicked : kNormal);
  NotifyParent(NC_RELEASED);
  return 1;
}

int UiButton::OnLButtonDown(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  SetState(kClicked);
  NotifyParent(NC_PRESSED);
  return 1;
}

int UiButton::OnLButtonUp(int, int, uintptr_t) {
  if (!enabled || !visible) return 1;
  SetState(toggle && checked ? kClicked : kRollover);
  // The parent may take the button down when it hears of the click.
  const std::weak_ptr<void> alive = LifeToken();
  NotifyParent(NC_CLICKED);
  if (alive.expired()) return 1;
  NotifyParent(NC_RELEASED);
  if (alive.expired()) return 1;
  // Flipped only after both notifications, so the parent's handlers still see the value from
  // before the click.
  if (toggle) checked = !checked;
  if (checked) SetState(kClicked);
  return 1;
}
