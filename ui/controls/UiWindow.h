// The base window of every screen, dialog and control: a retained tree of
// windows drawn every frame from their background pictures, fed the screens'
// messages through one handler, with the focus, capture and hover windows
// shared by the whole interface.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Rect.h"
#include "ui/ScreenMessages.h"

class Image2D;
class SurfaceImage;
class Texture;
class CustomTextureSource;
class GameSetup;
class SceneRenderer;
class SoundManager;

// Style bits given to Create.
constexpr uint32_t WS_UI_DISABLED = 0x08000000;
constexpr uint32_t WS_UI_VISIBLE = 0x10000000;
constexpr uint32_t WS_UI_CHILD = 0x40000000;

class UiWindow;
class UiDialog;

// What WM_NOTIFY points to.
struct UiNotifyHeader {
  UiWindow* sender = nullptr;
  uintptr_t id = 0;
  int code = 0;
};

// wParam of WM_COMMAND. Ids above 16 bits lose their high bits here, so
// receivers tell senders apart with CommandFrom.
inline uintptr_t CommandParam(int id, int code) {
  return (static_cast<uintptr_t>(id) & 0xFFFF) | (static_cast<uintptr_t>(code & 0xFFFF) << 16);
}
inline int CommandId(uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }
inline int CommandCode(uintptr_t wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }
inline intptr_t MouseParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

// What the interface asks of the program around it: sounds, the renderer
// that loads pictures of kinds other than BMP and TGA, the display size, the
// message loop for modal waits, and the roster for the new-player dialog.
// The defaults play and load nothing, and cannot wait.
class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual void PlaySound(int index, int flags) {}
  virtual CustomTextureSource* TextureSource() { return nullptr; }
  // A sound of the sound manager's table (shared by name with 0x100000);
  // -1 when it cannot be loaded.
  virtual int LoadSound(const char* path, int flags) { return -1; }
  virtual void ReleaseSound(int index) {}
  // The interface's display size (every full-screen screen has it).
  virtual int DisplayWidth() { return 640; }
  virtual int DisplayHeight() { return 480; }
  // One pass of the program's message loop and one frame, for a modal wait;
  // false when there is no loop to run, and the wait then ends at once.
  virtual bool PumpPendingMessage() { return false; }
  virtual GameSetup* Setup() { return nullptr; }
  // Loads the roster's current player as the game's current player.
  virtual void SetupCurrentPlayer() {}
  // The renderer and the sound manager whose settings the options screen
  // changes (null: none).
  virtual SceneRenderer* Renderer() { return nullptr; }
  virtual SoundManager* Sound() { return nullptr; }
};

// The slide's end callback: called once with the data given with it.
using UiSlideCallback = std::function<void(int data)>;

class UiWindow {
 public:
  UiWindow();
  virtual ~UiWindow();
  UiWindow(const UiWindow&) = delete;
  UiWindow& operator=(const UiWindow&) = delete;

  // Create with the image's size and the image as the (not owned)
  // background; without an image a 0 x 0 window, result 0.
  virtual int CreateWithImage(int x, int y, SurfaceImage* image, UiWindow* parent, const char* name, uint32_t style,
                              uint32_t extraFlags, int id, const char* kind = nullptr);
  // x and y are measured from the parent's top-left (for kind "anim" from
  // the grandparent's). A child needs a parent; a top-level window needs an
  // id that no other top-level window has. 1 on success; a window that
  // fails keeps no background.
  virtual int Create(const char* name, uint32_t style, uint32_t extraFlags, int x, int y, int width, int height,
                     UiWindow* parent, int id, const char* kind = nullptr);
  // Routes the mouse messages to the window under the mouse; every other
  // message goes to the parent (0 without one). Nonzero: handled.
  virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
  virtual int OnKillFocus();
  // The mouse handlers forward to the parent's; 0 without a parent.
  virtual int OnMouseMove(int x, int y, uintptr_t flags);
  virtual int OnMouseLeave(int x, int y, uintptr_t flags);
  virtual int OnMouseEnter(int x, int y, uintptr_t flags);
  virtual int OnLButtonDown(int x, int y, uintptr_t flags);
  virtual int OnLButtonUp(int x, int y, uintptr_t flags);
  // The capture window hears of a release outside its subtree (which goes to
  // the window that received it), so that a drag it holds ends wherever the
  // button goes up. Forwarded to the parent; 0 without one.
  virtual int OnReleaseOutside(int x, int y, uintptr_t flags);
  virtual void SetRect(int left, int top, int right, int bottom);
  // Moves to (x, y) from the parent's top-left, the subtree keeping its layout.
  virtual void MoveRelative(int x, int y);
  virtual int IsEnabled() const;
  virtual void SetEnabled(int flag);
  virtual int IsVisible() const;
  virtual void SetVisible(int flag);
  // One frame: the slide step, then the border, background and children.
  // 0 when the background could not be drawn.
  virtual int Update(Image2D* surface, const Rect* destination, int extra);
  virtual void DrawChildren(Image2D* surface, const Rect* destination, int extra);
  // "button" for buttons, "dialog" for dialogs, else empty.
  virtual const char* GetKindName() const;
  virtual void SetHoverSound(int index);
  virtual void SetClickSound(int index);
  virtual void SetChecked(int flag);
  // Screens build their controls here on their first activation; 0.
  virtual int Activate(int transition);

  // The previous focus window.
  UiWindow* FocusAndActivate(int transition);
  void AddChild(UiWindow* window);
  // Moves this window from its parent's children to the new parent's.
  void SetParent(UiWindow* newParent);
  // Takes a child out of the list without deleting it (the caller owns it).
  void RemoveChild(UiWindow* child);
  void BringChildToFront(UiWindow* child);
  void DeleteChildren();
  // The deepest visible and enabled window under the point, last child first.
  UiWindow* FindChildAt(int x, int y);
  UiWindow* FindChildById(int id) const;
  UiWindow* FindDescendantById(int id) const;
  // The first running dialog of the subtree, depth first.
  UiDialog* FindOpenDialog();
  void EnableTree(int flag);
  // Every button of the subtree back to its normal picture.
  void ResetButtonStates();
  // Moves to the absolute point, the subtree by the same offset.
  void MoveTo(int x, int y);
  // Replaces the pointer only; the previous background.
  SurfaceImage* SetBackground(SurfaceImage* image);
  // A picture file as the owned background; 0 when it cannot be loaded.
  int LoadBackground(const char* path);
  // A new owned background of that size filled with the colour (0x00RRGGBB);
  // a negative width or height keeps the current one.
  void Resize(int width, int height, uint32_t fillColour);
  void SetAnimCallback(UiSlideCallback callback, int data);
  // Starts a slide unless one is running; the caller then sets its ends.
  void StartSlide(uint32_t durationMs);
  void DrawBorder(Image2D* surface);
  // Whether the window is this one or below it.
  bool IsInSubtree(const UiWindow* window) const;

  UiWindow* Parent() const { return parent_; }
  const std::vector<UiWindow*>& Children() const { return children_; }
  SurfaceImage* Background() const { return background; }
  int Width() const { return rect.Width(); }
  int Height() const { return rect.Height(); }
  // Expires when the window is deleted: handlers that tell others about an
  // event check it before they touch the window again.
  std::weak_ptr<void> LifeToken() const { return life_; }

  Rect rect{0, 0, 1, 1};
  uint32_t style = 0;
  uint32_t extraFlags = 0;
  int id = 0;
  std::string name;
  int enabled = 1;
  int visible = 0;
  int created = 0;
  std::unique_ptr<Texture> ownedTexture;
  SurfaceImage* background = nullptr;
  int ownsBackground = 0;
  Rect localRect{0, 0, 0, 0};
  int hoverSound = -1;
  int clickSound = -1;
  int slideStartX = -1;
  int slideStartY = -1;
  int slideTargetX = -1;
  int slideTargetY = -1;
  uint32_t slideDuration = 0;
  uint32_t slideElapsed = 0;
  int slideDone = 1;
  int slideSteps = 10;
  float slideInFraction = 0;
  float slideOutFraction = 0;
  UiSlideCallback slideEndCallback;
  int slideEndData = 0;
  int checked = 0;
  void* userData = nullptr;
  int borderUnder = 0;
  int borderStyle = 0;
  uint32_t borderColour = 0;
  int borderWidth = 2;

 protected:
  // WM_COMMAND (id | code << 16, this) to the parent; 0 without one.
  intptr_t NotifyParent(int code);
  // Colour key (0x00RRGGBB, -1 none) and blend level (-1 none, 255 opaque)
  // of the background; 1.
  int SetBackgroundColorKey(uint32_t colour);
  int SetBackgroundAlpha(int32_t value);
  // A new owned background holding the picture; false when none could be made.
  bool AdoptPicture(Texture* picture);
  // Drops an owned background.
  void ReleaseBackground();
  // The slide's step of this frame.
  void StepSlide();
  static void PlayUiSound(int index);

  UiWindow* parent_ = nullptr;
  std::vector<UiWindow*> children_;

 private:
  void OffsetTree(int dx, int dy);
  void FinishSlide();

  std::shared_ptr<int> life_;
};

// "Control%d": the name of a control the creator does not name.
std::string ControlName(int id);

// Whether a WM_COMMAND came from that control (by its pointer, or by its id
// when no sender is given).
bool CommandFrom(uintptr_t wParam, intptr_t lParam, const UiWindow* control);

// The interface's shared state.
// Returns the previous focus window, whose OnKillFocus then runs.
UiWindow* SetFocusWindow(UiWindow* window);
UiWindow* FocusWindow();
UiWindow* SetCaptureWindow(UiWindow* window);
UiWindow* CaptureWindow();
UiWindow* HoverWindow();
// Every created window without WS_UI_CHILD.
const std::vector<UiWindow*>& TopLevelWindows();
// The shared control counter: the next value (control ids, "Control%d").
int NextControlId();
// The last frame's time in milliseconds (the frame clock the game's tick sets).
uint32_t UiFrameTime();
void SetUiServices(UiServices* services);
UiServices* GetUiServices();
// Loads a picture as the interface does (the services' renderer for other kinds).
std::unique_ptr<Texture> LoadUiPicture(const char* path);

// The slide's offset after t of T milliseconds over a distance, with an
// accelerating and a decelerating share of n steps each.
double SlideOffset(uint32_t t, uint32_t T, int n, double distance, double inFraction, double outFraction);
// One phase after t of its duration: n steps growing 1, 2, ..., n (or
// shrinking n, ..., 1) in units of distance / (n (n + 1) / 2).
double SlidePhaseAccelerate(double t, double duration, int n, double distance);
double SlidePhaseDecelerate(double t, double duration, int n, double distance);
