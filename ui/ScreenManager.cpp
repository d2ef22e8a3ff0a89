// Screen routing. The screens themselves are added as they are built; until
// then there is no current screen and every message is answered with 0.
#include "ui/ScreenManager.h"

#include <cstring>

#include "render/Image2D.h"
#include "ui/controls/UiDialog.h"

namespace {
ScreenManager* g_instance = nullptr;

const char* const kScreenNames[SCREEN_COUNT] = {
    "SPLASH", "INTRO", "MAIN_MENU", "CHOOSE_BOT", "CHOOSE_ARENA", "GAME_SETUP", "BOT_LAB",
    "MULTIPLAY", "MULTIPLAY_HOST", "MULTIPLAY_JOIN", "OPTIONS", "OPTIONS_GRAPHICS", "OPTIONS_CONTROLS",
    "OPTIONS_SOUND", "MAIN_GAME", "END_FIGHT", "GAME_HELP", "GAME_CREDITS", nullptr, "WAGER_SCREEN",
    "BOT_MANAGER"};
}  // namespace

ScreenManager* ScreenManager::Instance() {
  if (!g_instance) g_instance = new ScreenManager();
  return g_instance;
}

ScreenManager::ScreenManager() = default;

ScreenManager::~ScreenManager() {
  for (auto*& s : screens_) {
    delete s;
    s = nullptr;
  }
  if (g_instance == this) g_instance = nullptr;
}

int ScreenManager::Init() {
  // The cursor picture, its tip on the top-left pixel.
  cursor_ = std::make_unique<Sprite>("\\graphics\\cursor.bmp", 0, 0);
  SetCurrentScreen(SCREEN_MAIN_MENU);
  return 1;
}

int ScreenManager::Tick() {
  if (current_) current_->WindowProc(1024, 0, 0);
  return 1;
}

intptr_t ScreenManager::DispatchInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!current_) return 0;
  intptr_t r = current_->WindowProc(message, wParam, lParam);
  UiWindow* focus = FocusWindow();
  if (r == 0 && focus && focus != current_) r = focus->WindowProc(message, wParam, lParam);
  return r;
}

void ScreenManager::DrawScreen(void*, int, int) {}
void ScreenManager::DrawCursor(void* target, int x, int y) {
  if (cursor_ && cursor_->Image() && active_ && target) cursor_->Draw(static_cast<Image2D*>(target), x, y);
}

void ScreenManager::SetCurrentScreen(int id) {
  if (id >= 0 && id < SCREEN_COUNT) current_ = screens_[id];
  active_ = 1;
}

int ScreenManager::FocusScreen(int id) {
  if (id >= 0 && id < SCREEN_COUNT && screens_[id]) {
    SetFocusWindow(screens_[id]);
    SetCaptureWindow(screens_[id]);
  }
  return 1;
}

int ScreenManager::ActivateCurrentScreen(int) { return 1; }
UiDialog* ScreenManager::GetOpenDialog() { return nullptr; }
void* ScreenManager::ScreenImage() { return nullptr; }

int ScreenManager::ScreenIdFromName(const char* name) {
  if (name) {
    for (int i = 0; i < SCREEN_COUNT; ++i)
      if (kScreenNames[i] && std::strcmp(kScreenNames[i], name) == 0) return i;
  }
  return SCREEN_MAIN_MENU;
}
