/*
 * Lets the lab screens read the player and draw robot views through the Game object. The game is
 * looked up on each call and may be missing: lookups then give null, 0 or -1, and drawing is
 * skipped. The pointer is the exception, as its two methods fall back on, or also call, the plain
 * LabServices version. A single static instance is lent to the screens while the services are on.
 */
#include "app/GameLabServices.h"

#include "app/Game.h"
#include "core/input/InputManager.h"
#include "screens/LabServices.h"

namespace {

class GameLabServices : public LabServices {
 public:
  Player* CurrentPlayer() override { return Game::Existing() ? Game::Existing()->CurrentPlayer() : nullptr; }
  GameSetup* Setup() override { return Game::Existing() ? Game::Existing()->Setup() : nullptr; }
  void SetupCurrentPlayer() override {
    if (Game* g = Game::Existing()) g->SetupCurrentPlayer();
  }
  // The same steps as the front end's preview view, but the caller picks the eye and the angles.
  // Physics goes off and the light is reset on each call, so a caller that needs either must set
  // it again afterwards.
  void SetUpView(float eyeX, float eyeY, float eyeZ, float pitch, float yaw, float roll) override {
    Game* g = Game::Existing();
    if (!g) return;
    g->SetCameraEye(eyeX, eyeY, eyeZ);
    g->SetCameraOffset(pitch, yaw, roll);
    g->EnablePhysics(0);
    g->ResetLight();
  }
  void DrawModelInViewport(GameObject* object, int x, int y, int width, int height, int flags) override {
    if (Game* g = Game::Existing()) g->DrawModelInViewport(object, x, y, width, height, flags);
  }
  void DrawModelAtScreenPoint(ModelInstance* instance, int x, int y, int width, int height, int screenX, int screenY,
                              int mode) override {
    if (Game* g = Game::Existing()) g->DrawModelAtScreenPoint(instance, x, y, width, height, screenX, screenY, mode);
  }
  // The result is 0 without a game, and out is then left as it was; test the result before using
  // the point.
  int WorldToScreen(const Vector3& point, Vector3& out, float width, float height) override {
    return Game::Existing() ? Game::Existing()->WorldToScreen(point, out, width, height) : 0;
  }
  void DrawQuadList(HudQuad* quad, float x, float y) override {
    if (Game* g = Game::Existing()) g->DrawQuadList(quad, x, y);
  }
  void DrawRectOutlines(const ZoomRect* rings) override {
    if (Game* g = Game::Existing()) g->DrawRectOutlines(rings);
  }
  void RenderScene() override {
    if (Game* g = Game::Existing()) g->RenderScene();
  }
  int LoadTexture(const char* name) override { return Game::Existing() ? Game::Existing()->LoadTexture(name) : -1; }
  // The input manager's cursor is preferred; the plain services answer only when there is no input
  // manager.
  void MousePosition(int& x, int& y) override {
    if (InputManager* input = Game::Input()) {
      x = input->CursorX();
      y = input->CursorY();
      return;
    }
    LabServices::MousePosition(x, y);
  }
  // The plain services are told the position in either case, with or without a game, because
  // MousePosition may have to ask them.
  void SetMousePosition(int x, int y) override {
    if (Game* g = Game::Existing()) g->SetMousePosition(x, y);
    LabServices::SetMousePosition(x, y);
  }
};

GameLabServices g_lab;

}  // namespace

void InstallGameLabServices(bool on) { SetLabServices(on ? &g_lab : nullptr); }
