/*
 * Implements the window tree under the controls: owned children, mouse routing, focus and capture,
 * backgrounds, slides and drawing. A mouse message enters WindowProc, which looks for the deepest
 * visible and enabled child under the point and calls its handler; the base handlers pass the call
 * up the parents. Update steps the slide, then draws the background and the children. Focus,
 * capture, hover and the top-level list are shared plain pointers, which the destructor clears.
 * Handlers and callbacks may delete windows, so life tokens are checked after such calls.
 */
#include "ui/controls/UiWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/FrameTime.h"
#include "platform/Events.h"
#include "platform/Report.h"
#include "render/Image2D.h"
#include "render/Texture.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiDialog.h"

namespace {

// None of these three owns its window; the destructor nulls those that point to the window going
// away.
UiWindow* g_focus = nullptr;
UiWindow* g_capture = nullptr;
UiWindow* g_hover = nullptr;
int g_controlCounter = 0;
UiServices* g_services = nullptr;

// Built on first use, so it does not depend on the order in which static objects are set up.
std::vector<UiWindow*>& TopLevel() {
  static std::vector<UiWindow*> list;
  return list;
}

// Right and bottom are outside, so two windows that share an edge never both claim a point on it.
bool Contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Limits a value to a bound on the bound's side of zero.
double LimitTo(double value, double bound) { return bound > 0 ? std::min(value, bound) : std::max(value, bound); }

}  // namespace

// ---------------------------------------------------------------------------
// Shared state

UiWindow* SetFocusWindow(UiWindow* window) {
  UiWindow* previous = g_focus;
  // Changed before the old window is told, so an OnKillFocus that asks FocusWindow sees the new
  // one. Setting the same window again also calls its OnKillFocus.
  g_focus = window;
  if (previous) previous->OnKillFocus();
  return previous;
}
UiWindow* FocusWindow() { return g_focus; }

UiWindow* SetCaptureWindow(UiWindow* window) {
  // The window losing the capture is not told; the caller gets it back and can restore it later.
  UiWindow* previous = g_capture;
  g_capture = window;
  return previous;
}
UiWindow* CaptureWindow() { return g_capture; }
UiWindow* HoverWindow() { return g_hover; }
const std::vector<UiWindow*>& TopLevelWindows() { return TopLevel(); }
int NextControlId() { return ++g_controlCounter; }
// A negative time would turn into a huge unsigned one, so it counts as 0.
uint32_t UiFrameTime() { return FrameMilliseconds > 0 ? static_cast<uint32_t>(FrameMilliseconds) : 0; }
void SetUiServices(UiServices* services) { g_services = services; }
UiServices* GetUiServices() { return g_services; }

std::unique_ptr<Texture> LoadUiPicture(const char* path) {
  if (!path || !*path) return nullptr;
  return CreateTextureFromFile(path, 1, g_services ? g_services->TextureSource() : nullptr, 0, 0);
}

std::string ControlName(int id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Control%d", id);
  return buf;
}

bool CommandFrom(uintptr_t wParam, intptr_t lParam, const UiWindow* control) {
  if (!control) return false;
  // The sender's pointer decides when there is one. Otherwise the id is compared in its low 16
  // bits, as the command word holds no more: id 65541 matches 5.
  if (lParam) return reinterpret_cast<const UiWindow*>(lParam) == control;
  return CommandId(wParam) == (control->id & 0xFFFF);
}

// ---------------------------------------------------------------------------
// Slide easing

double SlidePhaseAccelerate(double t, double duration, int n, double distance) {
  n = std::max(n, 1);
  const double d = duration / n;
  const double k = std::trunc(t / d);
  if (k >= n) return distance;  // the phase is over
  const double s = n * (n + 1) / 2.0;
  // The finished steps weigh 1, 2, 3 and so on out of s, so each covers more than the last. With n
  // = 4, s is 10, and after two steps 3/10 of the distance is done.
  const double completed = distance * (k * (k + 1) / 2) / s;
  const double partial = ((t - k * d) / d) * (k * distance / s);
  return LimitTo(completed + partial, distance);
}

double SlidePhaseDecelerate(double t, double duration, int n, double distance) {
  n = std::max(n, 1);
  const double d = duration / n;
  const double k = std::trunc(t / d);
  if (k >= n) return distance;
  const double s = n * (n + 1) / 2.0;
  // n + (n - 1) + ... + (n - k + 1)
  const double completed = distance * (k * n - k * (k - 1) / 2) / s;
  const double partial = ((t - k * d) / d) * ((n - k + 1) * distance / s);
  return LimitTo(completed + partial, distance);
}

double SlideOffset(uint32_t tMs, uint32_t durationMs, int n, double distance, double inFraction,
                   double outFraction) {
  // Without a duration the slide is at its end at once, which also keeps the divisions below from
  // dividing by zero.
  if (durationMs == 0) return distance;
  const double t = tMs, total = durationMs;
  double fi = std::fabs(inFraction), fo = std::fabs(outFraction);
  // Fractions that add up to more than the whole are both dropped, which leaves an even slide.
  if (fi + fo > 1) fi = fo = 0;
  double a = 0;
  // Each phase yields its own share of the distance and keeps it once over, so the sum of the
  // three is the offset. For distance 100 in 1000 ms with fractions 0.25 and 0.25, 500 ms gives 25
  // + 25 + 0 = 50.
  if (fi > 0.0001) a = SlidePhaseAccelerate(t, fi * total, n, fi * distance);
  const double fl = 1 - fi - fo;
  double l = 0;
  if (fl > 0.0001) {
    const double u = t - fi * total;
    if (u > 0) l = u * distance / total;
    // The even phase stops at its share, while the last phase goes on adding.
    l = LimitTo(l, fl * distance);
  }
  double b = 0;
  if (fo > 0.0001) {
    const double w = t - fl * total - fi * total;
    if (w > 0) b = SlidePhaseDecelerate(w, fo * total, n, fo * distance);
  }
  return LimitTo(a + l + b, distance);
}

// ---------------------------------------------------------------------------
// Construction and destruction

UiWindow::UiWindow() : life_(std::make_shared<int>(0)) {}

UiWindow::~UiWindow() {
  // The token expires first, so whoever holds one sees the window as gone while the rest is taken
  // down.
  life_.reset();
  std::erase(TopLevel(), this);
  // Out of the parent's list, so that nothing draws or routes to it any more.
  if (parent_) parent_->RemoveChild(this);
  parent_ = nullptr;
  ReleaseBackground();
  ownedTexture.reset();
  if (g_hover == this) g_hover = nullptr;
  if (g_focus == this) g_focus = nullptr;
  if (g_capture == this) g_capture = nullptr;
  // Children belong to their parent and go with it.
  DeleteChildren();
}

int UiWindow::CreateWithImage(int x, int y, SurfaceImage* image, UiWindow* parent, const char* name, uint32_t style,
                              uint32_t extraFlags, int id, const char* kind) {
  const std::string n = name ? std::string(name) : ControlName(id);
  // Create picks the parent's list or the top-level list by this bit.
  if (parent) style |= WS_UI_CHILD;
  if (!image) {
    // Without an image the window is still created, 0 by 0, though the result is 0.
    Create(n.c_str(), style, extraFlags, x, y, 0, 0, parent, id, kind);
    return 0;
  }
  if (!Create(n.c_str(), style, extraFlags, x, y, image->Width(), image->Height(), parent, id, kind)) return 0;
  // This also clears the ownership flag, so the image set next stays the caller's and is not
  // deleted here.
  ReleaseBackground();
  background = image;
  return 1;
}

int UiWindow::Create(const char* windowName, uint32_t windowStyle, uint32_t extra, int x, int y, int width,
                     int height, UiWindow* parent, int windowId, const char* kind) {
  if (parent) {
    const UiWindow* origin = parent;
    // With the kind "anim" the position counts from the grandparent's corner instead of the
    // parent's.
    if (kind && std::strcmp(kind, "anim") == 0) origin = parent->parent_;
    if (origin) {
      x += origin->rect.left;
      y += origin->rect.top;
    }
  }
  // rect is absolute; localRect is the same area from (0, 0) and serves as the background's source
  // area when drawing.
  rect = Rect{x, y, x + width, y + height};
  localRect = Rect{0, 0, width, height};
  style = windowStyle;
  extraFlags = extra;
  id = windowId;
  name = windowName ? std::string(windowName) : ControlName(windowId);
  // On a second Create the old parent lets go first, so the window is never in two child lists.
  if (parent_ && parent_ != parent) parent_->RemoveChild(this);
  parent_ = parent;
  // The style can only disable or show here; without these bits the flags stay as they were.
  if (style & WS_UI_DISABLED) enabled = 0;
  if (style & WS_UI_VISIBLE) visible = 1;
  if (style & WS_UI_CHILD) {
    if (!parent) {
      ReleaseBackground();
      return 0;
    }
    parent->AddChild(this);
  } else {
    auto& list = TopLevel();
    for (UiWindow* w : list) {
      // Top-level ids must be unique. The window itself is skipped, so it may be created again; on
      // a clash the call fails before the window is added to the list.
      if (w != this && w->id == id) {
        platform::Report("UiWindow::Create", "\"" + name + "\" not created, top-level id " + std::to_string(id) +
                                                 " is taken by \"" + w->name + "\"");
        ReleaseBackground();
        return 0;
      }
    }
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  }
  created = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Messages

void UiWindow::PlayUiSound(int index) {
  // Silent without services or with index -1.
  if (g_services && index != -1) g_services->PlaySound(index, 0);
}

intptr_t UiWindow::NotifyParent(int code) {
  if (!parent_) return 0;
  // The sender goes along in lParam, so CommandFrom can tell it from another control with the same
  // id.
  return parent_->WindowProc(WM_COMMAND, CommandParam(id, code), reinterpret_cast<intptr_t>(this));
}

intptr_t UiWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Signed halves, so points left of or above the origin stay negative.
  const int x = platform::LoWordSigned(lParam), y = platform::HiWordSigned(lParam);
  switch (message) {
    case WM_MOUSEMOVE: {
      // While another window holds the capture it gets the move directly, and the hover stays as
      // it is.
      if (g_capture && g_capture != this) return g_capture->OnMouseMove(x, y, wParam);
      UiWindow* target = FindChildAt(x, y);
      if (!target) target = this;
      // No leave, enter or hover sound while the pointer stays on the same window.
      if (target == g_hover) return target->OnMouseMove(x, y, wParam);
      // The leave and enter handlers tell the parents, which may take the
      // target down; it gets nothing more then.
      const std::weak_ptr<void> alive = target->LifeToken();
      if (g_hover) g_hover->OnMouseLeave(x, y, wParam);
      if (alive.expired()) return 0;
      g_hover = target;
      PlayUiSound(target->hoverSound);
      target->OnMouseEnter(x, y, wParam);
      if (alive.expired()) return 0;
      return target->OnMouseMove(x, y, wParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      UiWindow* target = FindChildAt(x, y);
      // A button event outside the capture holder's subtree goes to this window instead of the
      // child under the pointer.
      const bool outsideCapture = g_capture && !g_capture->IsInSubtree(target ? target : this);
      if (!target || outsideCapture) target = this;
      if (message == WM_LBUTTONUP) {
        if (outsideCapture) {
          // The holder's handler may delete this window, and target is this window here.
          const std::weak_ptr<void> alive = LifeToken();
          g_capture->OnReleaseOutside(x, y, wParam);
          if (alive.expired()) return 0;
        }
        return target->OnLButtonUp(x, y, wParam);
      }
      PlayUiSound(target->clickSound);
      return target->OnLButtonDown(x, y, wParam);
    }
    // Other messages climb the parents until a window handles them; at the root the answer is 0.
    default: return parent_ ? parent_->WindowProc(message, wParam, lParam) : 0;
  }
}

int UiWindow::OnKillFocus() { return 1; }
// The base mouse handlers have no effect of their own: a call climbs to the nearest ancestor that
// overrides the handler, or returns 0.
int UiWindow::OnMouseMove(int x, int y, uintptr_t flags) { return parent_ ? parent_->OnMouseMove(x, y, flags) : 0; }
int UiWindow::OnMouseLeave(int x, int y, uintptr_t flags) { return parent_ ? parent_->OnMouseLeave(x, y, flags) : 0; }
int UiWindow::OnMouseEnter(int x, int y, uintptr_t flags) { return parent_ ? parent_->OnMouseEnter(x, y, flags) : 0; }
int UiWindow::OnLButtonDown(int x, int y, uintptr_t flags) {
  return parent_ ? parent_->OnLButtonDown(x, y, flags) : 0;
}
int UiWindow::OnLButtonUp(int x, int y, uintptr_t flags) { return parent_ ? parent_->OnLButtonUp(x, y, flags) : 0; }
int UiWindow::OnReleaseOutside(int x, int y, uintptr_t flags) {
  return parent_ ? parent_->OnReleaseOutside(x, y, flags) : 0;
}

// ---------------------------------------------------------------------------
// Geometry and flags

void UiWindow::SetRect(int left, int top, int right, int bottom) { rect = Rect{left, top, right, bottom}; }

void UiWindow::MoveRelative(int x, int y) {
  if (parent_) {
    x += parent_->rect.left;
    y += parent_->rect.top;
  }
  // The children's offsets are taken from the old corner, as rect has already moved when they are
  // reached. A window going from 10 to 50 with a child at 15 passes 5 on, and the child lands at
  // 55.
  const int oldLeft = rect.left, oldTop = rect.top;
  rect = Rect{x, y, x + rect.Width(), y + rect.Height()};
  for (size_t i = 0; i < children_.size(); ++i) {
    UiWindow* c = children_[i];
    c->MoveRelative(c->rect.left - oldLeft, c->rect.top - oldTop);
  }
}

// Takes absolute coordinates and shifts the whole subtree by the same difference.
void UiWindow::MoveTo(int x, int y) { OffsetTree(x - rect.left, y - rect.top); }

void UiWindow::OffsetTree(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  rect = Rect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
  for (UiWindow* c : children_) c->OffsetTree(dx, dy);
}

int UiWindow::IsEnabled() const { return enabled; }
void UiWindow::SetEnabled(int flag) { enabled = flag; }
int UiWindow::IsVisible() const { return visible; }
void UiWindow::SetVisible(int flag) { visible = flag; }
const char* UiWindow::GetKindName() const { return ""; }
void UiWindow::SetHoverSound(int index) { hoverSound = index; }
void UiWindow::SetClickSound(int index) { clickSound = index; }
void UiWindow::SetChecked(int flag) { checked = flag; }
int UiWindow::Activate(int) { return 0; }

UiWindow* UiWindow::FocusAndActivate(int transition) {
  UiWindow* previous = SetFocusWindow(this);
  Activate(transition);
  return previous;
}

void UiWindow::EnableTree(int flag) {
  // A window already in that state ends the walk, so nothing below it is visited.
  if (flag == enabled) return;
  enabled = flag;
  for (UiWindow* c : children_) c->EnableTree(flag);
}

void UiWindow::ResetButtonStates() {
  for (UiWindow* c : children_) {
    // The cast is unchecked: a class that reports "button" must derive from UiButton.
    if (std::strcmp(c->GetKindName(), "button") == 0) static_cast<UiButton*>(c)->SetState(0);
    c->ResetButtonStates();
  }
}

// ---------------------------------------------------------------------------
// The child list

void UiWindow::AddChild(UiWindow* window) {
  // Null and duplicates are ignored. The end of the list is the front: drawn last and searched
  // first by FindChildAt.
  if (window && std::find(children_.begin(), children_.end(), window) == children_.end())
    children_.push_back(window);
}

// Only takes the pointer out; the child is not deleted and its parent_ stays set.
void UiWindow::RemoveChild(UiWindow* child) { std::erase(children_, child); }

void UiWindow::SetParent(UiWindow* newParent) {
  if (newParent == parent_) return;
  if (parent_) parent_->RemoveChild(this);
  // The rectangle keeps its absolute place under the new parent.
  parent_ = newParent;
  if (newParent) newParent->AddChild(this);
}

void UiWindow::BringChildToFront(UiWindow* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  children_.push_back(child);
}

void UiWindow::DeleteChildren() {
  // Each child leaves the list before it goes, so that whatever its
  // destructor reaches never finds it half deleted.
  while (!children_.empty()) {
    UiWindow* c = children_.back();
    children_.pop_back();
    // With no parent set, the child's destructor does not come back to this list.
    c->parent_ = nullptr;
    delete c;
  }
}

UiWindow* UiWindow::FindChildAt(int x, int y) {
  // From front to back. The first hit decides, and siblings under it are not tried; a child that
  // sticks out of its parent is not found outside the parent's rectangle, which is tested on the
  // way down.
  for (size_t i = children_.size(); i-- > 0;) {
    UiWindow* c = children_[i];
    if (c->visible && c->enabled && Contains(c->rect, x, y)) {
      UiWindow* deeper = c->FindChildAt(x, y);
      return deeper ? deeper : c;
    }
  }
  return nullptr;
}

UiWindow* UiWindow::FindChildById(int childId) const {
  for (UiWindow* c : children_)
    if (c->id == childId) return c;
  return nullptr;
}

UiWindow* UiWindow::FindDescendantById(int childId) const {
  // Searches the last child first, each with its whole subtree before the next, so with duplicate
  // ids the frontmost branch wins.
  for (size_t i = children_.size(); i-- > 0;) {
    UiWindow* c = children_[i];
    if (c->id == childId) return c;
    if (UiWindow* found = c->FindDescendantById(childId)) return found;
  }
  return nullptr;
}

UiDialog* UiWindow::FindOpenDialog() {
  for (UiWindow* c : children_) {
    // A window that reports "dialog" must be a UiDialog for this cast.
    if (std::strcmp(c->GetKindName(), "dialog") == 0 && static_cast<UiDialog*>(c)->running)
      return static_cast<UiDialog*>(c);
    if (UiDialog* found = c->FindOpenDialog()) return found;
  }
  return nullptr;
}

bool UiWindow::IsInSubtree(const UiWindow* window) const {
  // A window counts as part of its own subtree; null gives false.
  for (const UiWindow* w = window; w; w = w->parent_)
    if (w == this) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Backgrounds

SurfaceImage* UiWindow::SetBackground(SurfaceImage* image) {
  // Swaps the pointer only: nothing is deleted and the ownership flag stays as it is.
  SurfaceImage* previous = background;
  background = image;
  return previous;
}

void UiWindow::ReleaseBackground() {
  // A shared image is just forgotten. Both fields are cleared, so a second call does nothing.
  if (ownsBackground) delete background;
  background = nullptr;
  ownsBackground = 0;
}

bool UiWindow::AdoptPicture(Texture* picture) {
  // The old background goes even if no new one can be made. The picture stays the caller's;
  // LoadBackground frees it right after this call.
  ReleaseBackground();
  if (!picture) return false;
  auto image = std::make_unique<SurfaceImage>();
  if (!image->Create(SurfaceSpec(picture->SurfaceFlags(), picture->Width(), picture->Height())) ||
      !image->GetSurface())
    return false;
  image->LoadPicture(picture);
  // Until here the smart pointer frees the image on a failure; now the window owns it.
  background = image.release();
  ownsBackground = 1;
  return true;
}

int UiWindow::LoadBackground(const char* path) {
  // Uses up a control id without assigning it, so the next control gets a number one higher.
  NextControlId();
  std::unique_ptr<Texture> picture = LoadUiPicture(path);
  if (!picture) return 0;
  return AdoptPicture(picture.get()) ? 1 : 0;
}

void UiWindow::Resize(int width, int height, uint32_t fillColour) {
  // A negative size keeps the present one.
  if (width < 0) width = rect.Width();
  if (height < 0) height = rect.Height();
  // A shared background is only let go; its owner keeps it.
  ReleaseBackground();
  auto image = std::make_unique<SurfaceImage>();
  if (!image->Create(SurfaceSpec(imageflags::kSystemMemory, width, height)) || !image->GetSurface()) return;
  const Rect all{0, 0, width, height};
  image->Fill(fillColour, &all);
  background = image.release();
  ownsBackground = 1;
  // Reached only when the new image exists; on a failure the window keeps its old size and has no
  // background.
  rect = Rect{rect.left, rect.top, rect.left + width, rect.top + height};
  localRect = all;
}

int UiWindow::SetBackgroundColorKey(uint32_t colour) {
  if (!background) return 1;
  // 0xFFFFFFFF removes the key. Any other colour has its red and blue bytes swapped: 0x112233
  // becomes 0x332211.
  if (colour == 0xFFFFFFFF) {
    background->ClearColorKey();
  } else {
    // The image takes the system's colour order, 0x00BBGGRR.
    background->SetColorKey(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
  }
  return 1;
}

int UiWindow::SetBackgroundAlpha(int32_t value) {
  if (background) background->SetAlpha(value);
  return 1;
}

// ---------------------------------------------------------------------------
// Slides and drawing

void UiWindow::SetAnimCallback(UiSlideCallback callback, int data) {
  slideEndCallback = std::move(callback);
  slideEndData = data;
}

void UiWindow::StartSlide(uint32_t durationMs) {
  // A slide still under way is not restarted; 1 means none is running.
  if (slideDone != 1) return;
  slideDuration = durationMs;
  slideElapsed = 0;
  slideDone = 0;
}

void UiWindow::FinishSlide() {
  slideDone = 1;
  // Lands exactly on the target, whatever rounding the last step left.
  MoveTo(slideTargetX, slideTargetY);
  if (slideEndCallback) {
    // Cleared before the call, so that the callback may chain a new one.
    UiSlideCallback callback = std::move(slideEndCallback);
    slideEndCallback = nullptr;
    // The callback may delete the window, so no member is touched after it.
    callback(slideEndData);
  }
}

void UiWindow::StepSlide() {
  // A duration of 0 means there is no slide to step.
  if (slideDuration == 0) return;
  slideElapsed += UiFrameTime();
  if (slideElapsed >= slideDuration) {
    FinishSlide();
    return;
  }
  // Each axis is eased over its own signed distance with the same time, so both arrive together.
  const int x = slideStartX + static_cast<int>(SlideOffset(slideElapsed, slideDuration, slideSteps,
                                                           slideTargetX - slideStartX, slideInFraction,
                                                           slideOutFraction));
  const int y = slideStartY + static_cast<int>(SlideOffset(slideElapsed, slideDuration, slideSteps,
                                                           slideTargetY - slideStartY, slideInFraction,
                                                           slideOutFraction));
  MoveTo(x, y);
  // Within 10 pixels on both axes the rest is skipped and the slide ends early.
  if (std::abs(x - slideTargetX) <= 10 && std::abs(y - slideTargetY) <= 10) FinishSlide();
  else slideDone = 0;
}

int UiWindow::Update(Image2D* surface, const Rect* destination, int extra) {
  // A hidden window does not advance its slide either, and its children are not updated.
  if (!visible) return 1;
  const std::weak_ptr<void> alive = LifeToken();
  StepSlide();
  if (alive.expired()) return 1;  // the slide's callback took the window down
  // borderUnder 1 puts the border beneath the background, 0 above the children.
  if (borderUnder == 1) DrawBorder(surface);
  if (surface && background) {
    const Rect dest = destination ? *destination : rect;
    // A failed draw returns 0 and leaves the children out for this frame.
    if (!surface->DrawImage(dest, background, &localRect)) return 0;
  }
  DrawChildren(surface, destination, extra);
  if (borderUnder == 0) DrawBorder(surface);
  return 1;
}

void UiWindow::DrawChildren(Image2D* surface, const Rect* destination, int extra) {
  // By index: a child's slide callback may change the list.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Update(surface, destination, extra);
}

void UiWindow::DrawBorder(Image2D* surface) {
  // The border shows only while the window is checked.
  if (!surface || !checked) return;
  const int w = borderWidth;
  const Rect& r = rect;
  if (borderStyle == 1) {
    surface->Fill(borderColour, &r);
  } else if (borderStyle == 2) {
    // Four bands inside the rectangle: with right at 50 and a width of 2, the right one covers 48
    // to 50.
    const Rect bands[4] = {{r.left, r.top, r.right, r.top + w},
                           {r.left, r.bottom - w, r.right, r.bottom},
                           {r.left, r.top, r.left + w, r.bottom},
                           {r.right - w, r.top, r.right, r.bottom}};
    for (const Rect& b : bands) surface->Fill(borderColour, &b);
  }
}
