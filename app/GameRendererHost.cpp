// The game's renderer draws the game's screens and cursor in the game's main
// window through this host; the renderer itself knows nothing of the game,
// so that it can be used without it (tests, tools).
#include "app/GameRendererHost.h"

#include "app/Game.h"
#include "platform/Window.h"
#include "render/Image2D.h"
#include "render/SceneRenderer.h"
#include "ui/ScreenManager.h"

namespace {

class GameRendererHost : public RendererHost {
 public:
  platform::Window* MainWindow() override {
    Game* game = Game::Existing();
    platform::Window* window = game ? game->MainWindow() : nullptr;
    return window ? window : platform::Window::Main();
  }
  bool IsInactive() override {
    Game* game = Game::Existing();
    return game && game->IsPaused();
  }
  void ConfigureMainWindow(int fullScreen, int width, int height) override {
    if (Game* game = Game::Existing()) game->ConfigureMainWindow(fullScreen, width, height);
  }
  // The screens draw on the display image.
  void DrawCurrentScreen(Image2D* target) override {
    if (Game* game = Game::Existing()) game->DrawCurrentScreen(target, nullptr, 0);
  }
  void DrawCursor(Image2D* target) override {
    if (Game* game = Game::Existing()) game->DrawCursor(target);
  }
  Image2D* ScreenImage() override {
    Game* game = Game::Existing();
    return game ? game->ScreenImage() : nullptr;
  }
  // The interface's surface and font pages follow the display.
  void CreateUiSurface() override {
    if (ScreenManager* screens = Game::Screens()) screens->CreateUiSurface();
  }
  void ReleaseUiSurface() override {
    if (ScreenManager* screens = Game::Screens()) screens->ReleaseUiSurface();
  }
  void ReloadFonts() override {
    if (ScreenManager* screens = Game::Screens()) screens->ReloadFonts();
  }
  void ReleaseFontSurface() override {
    if (ScreenManager* screens = Game::Screens()) screens->ReleaseFontSurface();
  }
  PhysicsWorld* Physics() override { return Game::Existing() ? Game::Physics() : nullptr; }
};

}  // namespace

RendererHost* GameRendererHostInstance() {
  static GameRendererHost host;
  return &host;
}
