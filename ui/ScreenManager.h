// The screen manager: every screen of the game, one of each, in a table by
// ScreenId; the current screen, which gets the frame's input and tick and is
// drawn with the cursor; the interface surface; the message box; and the
// sounds the interface plays. The screens are built by a factory handed
// down by the program (the screens stand above the interface).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct Rect;
class Image2D;
class Sprite;
class SurfaceImage;
class UiWindow;
class UiDialog;
class MessageDialog;

enum ScreenId : int {
  SCREEN_SPLASH = 0,
  SCREEN_INTRO,
  SCREEN_MAIN_MENU,
  SCREEN_CHOOSE_BOT,
  SCREEN_CHOOSE_ARENA,
  SCREEN_GAME_SETUP,
  SCREEN_BOT_LAB,
  SCREEN_MULTIPLAY,
  SCREEN_MULTIPLAY_HOST,
  SCREEN_MULTIPLAY_JOIN,
  SCREEN_OPTIONS,
  SCREEN_OPTIONS_GRAPHICS,
  SCREEN_OPTIONS_CONTROLS,
  SCREEN_OPTIONS_SOUND,
  SCREEN_MAIN_GAME,
  SCREEN_END_FIGHT,
  SCREEN_GAME_HELP,
  SCREEN_GAME_CREDITS,
  SCREEN_NONE = 18,
  SCREEN_WAGER_SCREEN,
  SCREEN_BOT_MANAGER,
  SCREEN_COUNT
};

// Transition values a screen is activated with.
constexpr int kTransitionNone = 0;
constexpr int kTransitionForward = 16;
constexpr int kTransitionBack = 32;

// Builds the screen of an id (a new top-level window the manager then owns);
// null when it cannot be made.
using ScreenFactory = std::function<UiWindow*(int id)>;

class ScreenManager {
 public:
  // The create-once screen manager (not initialised).
  static ScreenManager* Instance();
  // The manager the interface works with now (the last one made), or null.
  static ScreenManager* Active();
  virtual ~ScreenManager();
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  // Set before Init.
  void SetScreenFactory(ScreenFactory factory) { factory_ = std::move(factory); }

  // Fonts, sounds, every screen, the main menu as the current screen, the
  // interface surface, the cursor and the message box; 1 on success, 0 when
  // a screen could not be made.
  virtual int Init();
  // MSG_TICK to the current screen; 1.
  virtual int Tick();
  // The current screen's WindowProc, then, when it answers 0, the focus
  // window's (when that is another window); 0 without a current screen.
  virtual intptr_t DispatchInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Draws the current screen onto the target; 0 without a target, else what
  // the screen's Update answers (1 without a current screen).
  virtual int DrawScreen(Image2D* target, const Rect* destination, int extra);
  // The cursor at the point (minus its hot spot) while the manager is active.
  virtual void DrawCursor(Image2D* target, int x, int y);
  // The picture drawn as the cursor (not owned; the screen that sets it
  // sets null before it deletes it); null gives the default arrow back. A
  // screen made current starts with the default.
  void SetCursor(Sprite* cursor) { shownCursor_ = cursor; }
  Sprite* Cursor() const { return shownCursor_ ? shownCursor_ : cursor_.get(); }
  // An id without a screen is ignored.
  virtual void SetCurrentScreen(int id);
  virtual int FocusScreen(int id);
  virtual int ActivateCurrentScreen(int transition);
  // The first running dialog of the current screen, or null.
  virtual UiDialog* GetOpenDialog();
  // Ends every open dialog of the current screen with result 0.
  void CloseModalDialogs();
  // The shared full-screen picture of the screens (the interface surface).
  virtual Image2D* ScreenImage();
  // Copies a picture file into the shared picture; 1 when it was loaded.
  int LoadScreenPicture(const char* path);

  // Open dialogs are closed first; an unknown name or one without a screen
  // (such as "SPLASH") gives the main menu. Then the screen becomes current
  // with its buttons reset, gets the focus and the capture, and is activated
  // with the transition. 1.
  int Switch(const char* name, int transition);
  // The modal message box over the current screen: flags & 15 choose the
  // buttons, flags & 16 the error sound (else the alert sound). The result
  // of the box (1 OK, 2 Cancel, 6 Yes, 7 No), 0 when it was closed from
  // outside or cannot be shown.
  int ShowMessage(const char* text, int flags);

  // The interface surface, made at the display size and released when the
  // display goes away; the fonts' pages likewise.
  int CreateUiSurface();
  void ReleaseUiSurface();
  void ReleaseFontSurface();
  void ReloadFonts();

  // A sound the interface plays again and again (loaded once, released
  // with the manager); -1 when it cannot be loaded.
  int InterfaceSound(const char* path);

  // An exact, case-sensitive name of the table; anything else gives 2, the main menu.
  static int ScreenIdFromName(const char* name);
  static const char* ScreenName(int id);
  UiWindow* CurrentScreen() const { return current_; }
  UiWindow* Screen(int id) const { return id >= 0 && id < SCREEN_COUNT ? screens_[id] : nullptr; }
  MessageDialog* GetMessageDialog() const { return messageDialog_; }
  int IsActive() const { return active_; }
  // The interface cursor shown (1) or hidden (0), as the match screen wants it.
  void SetActive(int on) { active_ = on; }

 protected:
  ScreenManager();

 private:
  // The screen of an id, made by the factory the first time.
  UiWindow* Obtain(int id);

  ScreenFactory factory_;
  UiWindow* screens_[SCREEN_COUNT] = {};
  UiWindow* current_ = nullptr;
  std::unique_ptr<Sprite> cursor_;
  Sprite* shownCursor_ = nullptr;
  int active_ = 1;
  MessageDialog* messageDialog_ = nullptr;
  std::unique_ptr<SurfaceImage> uiSurface_;
  std::map<std::string, int> sounds_;
  bool fontsLoaded_ = false;
};

// ScreenManager::ShowMessage of the active manager; 0 without one.
int ShowMessageDialog(const char* text, int flags);
