// The screen manager: every screen of the game, the current one, and the
// routing of messages to it.
#pragma once
#include <cstdint>

#include <memory>

class UiWindow;
class UiDialog;
class Sprite;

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

class ScreenManager {
 public:
  // The create-once screen manager (not initialised).
  static ScreenManager* Instance();
  virtual ~ScreenManager();

  // Builds every screen and shows the first; 1 on success.
  virtual int Init();
  // Sends the per-frame message 1024 to the current screen; returns 1.
  virtual int Tick();
  // Sends a message to the current screen, and to the focus window when the
  // screen answers 0; 0 without a current screen.
  virtual intptr_t DispatchInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
  virtual void DrawScreen(void* target, int a, int b);
  virtual void DrawCursor(void* target, int x, int y);
  virtual void SetCurrentScreen(int id);
  virtual int FocusScreen(int id);
  virtual int ActivateCurrentScreen(int transition);
  virtual UiDialog* GetOpenDialog();
  virtual void* ScreenImage();

  static int ScreenIdFromName(const char* name);
  UiWindow* CurrentScreen() const { return current_; }

 protected:
  ScreenManager();
  UiWindow* screens_[SCREEN_COUNT] = {};
  std::unique_ptr<Sprite> cursor_;
  UiWindow* current_ = nullptr;
  int active_ = 0;
};
