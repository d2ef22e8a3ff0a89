/*
 * Connects the match screen to the running fight: its world, network session, cameras, drawing and
 * display mode. Nearly everything is forwarded to the Game object, which is looked up on each
 * call, with a fallback value or no action when there is none. Camera reset goes straight to the
 * scene renderer, and mouse movement comes from the input manager. A few methods do more than
 * forward: they choose the time limit, catch network errors, reload the player and build the
 * trophy.
 */
#include "app/GameMatchScreenServices.h"

#include "app/Game.h"
#include "app/PracticeFight.h"
#include "assets/vxf/Model.h"
#include "core/FrameTime.h"
#include "core/input/InputManager.h"
#include "core/net/NetSession.h"
#include "match/MatchWorld.h"
#include "match/protocol/NetGame.h"
#include "platform/Report.h"
#include "render/SceneRenderer.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/MatchScreenServices.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

class GameMatchScreenServices : public MatchScreenServices {
 public:
  MatchWorld* Match() override { return game() ? game()->Match() : nullptr; }
  Player* CurrentPlayer() override { return game() ? game()->CurrentPlayer() : nullptr; }
  GameSetup* Setup() override { return game() ? game()->Setup() : nullptr; }
  int GameMode() override { return game() ? game()->GameMode() : 0; }
  int TimeLimitSeconds() override {
    // A practice limit above zero wins and is already in seconds. The game's own limit is in
    // minutes: 3 gives 180 seconds, and with no game the answer is 300.
    if (const int practice = PracticeTimeLimitSeconds(); practice > 0) return practice;
    return game() ? game()->TimeLimit() * 60 : 5 * 60;
  }
  // Without a setup the fight counts as single player and not hosted, so the network paths stay
  // out of use.
  bool IsSinglePlayer() override { return !Setup() || Setup()->IsSinglePlayer(); }
  bool IsHosting() override { return Setup() && Setup()->IsHosting(); }
  // Null without a game, without a session, or when the session's handler is of another type;
  // PollNetwork relies on this to choose where it reports.
  NetGame* Net() override {
    if (!game() || !game()->HasNetSession()) return nullptr;
    return dynamic_cast<NetGame*>(game()->NetSession()->EventHandler());
  }
  // Network errors are thrown as pointers, so the handler here owns the exception and must delete
  // it. Nothing of type VtNetException* gets past this method into the frame.
  void PollNetwork() override {
    if (!game() || !game()->HasNetSession()) return;
    try {
      game()->NetSession()->Poll();
    } catch (VtNetException* e) {
      // The fight goes on; the next frame polls again.
      const std::string text = "Receiving: " + e->Text();
      // The text was copied into its own string above, since e cannot be read after this.
      delete e;
      if (NetGame* net = Net()) net->ReportProblem(text);
      else platform::Report("Network", text);
    }
  }
  void EndNetSession() override {
    if (game()) game()->EndNetSession();
  }
  // Milliseconds to seconds: a frame of 20 ms gives 0.02.
  float FrameSeconds() override { return static_cast<float>(FrameMilliseconds) * 0.001f; }
  // Reloads the player but keeps the robot selection. The selection is carried across as an id,
  // and the player is fetched again afterwards, so no pointer taken before SetupCurrentPlayer is
  // used after it. An id of -1 means that no robot was selected, and the reloaded player's own
  // choice then stands.
  Player* ReloadCurrentPlayer() override {
    if (!game()) return nullptr;
    Player* before = game()->CurrentPlayer();
    Bot* bot = before ? before->GetCurrentBot() : nullptr;
    const int id = bot ? bot->Id() : -1;
    game()->SetupCurrentPlayer();
    Player* now = game()->CurrentPlayer();
    if (now && id != -1) now->SelectBotById(id);
    return now;
  }

  int Display3DWidth() override { return game() ? game()->Display3DWidth() : 640; }
  int Display3DHeight() override { return game() ? game()->Display3DHeight() : 480; }
  void SetMousePosition(int x, int y) override {
    if (game()) game()->SetMousePosition(x, y);
  }
  void EnterMatchDisplayMode() override {
    if (game()) game()->EnterMatchDisplayMode();
  }
  void EnterInterfaceDisplayMode() override {
    if (game()) game()->EnterInterfaceDisplayMode();
  }
  // Both values are always written; without an input manager they are 0, which means no movement.
  void MouseDelta(int& dx, int& dy) override {
    InputManager* input = Game::Input();
    dx = input ? input->MouseDx() : 0;
    dy = input ? input->MouseDy() : 0;
  }

  std::unique_ptr<GameObject> LoadCurrentArena() override {
    return game() ? game()->LoadCurrentArena() : nullptr;
  }
  int CountStartPoints(const GameObject* arena) override { return game() ? game()->CountStartPoints(arena) : 0; }
  // Builds a new object around the trophy model, and the caller owns it. The order matters:
  // textures are applied to the model first, and the render object is asked for only once the
  // model is set, so that its material table is built from a textured model. Null means no game or
  // no model.
  std::unique_ptr<GameObject> LoadTrophy() override {
    if (!game()) return nullptr;
    Model* model = game()->LoadModel("Models\\Other\\trophy.vxf");
    if (!model) return nullptr;
    game()->ApplyTexture(model, "Models\\Other\\Maps\\");
    auto trophy = std::make_unique<GameObject>();
    trophy->SetModel(model);
    if (ModelInstance* instance = trophy->GetRenderObject()) instance->BuildMaterialTextureTable();
    return trophy;
  }
  void EnablePhysics(int on) override {
    if (game()) game()->EnablePhysics(on);
  }

  // The default cameras are created before anything is set, so that the position, angles, subject
  // and opponent apply to the new cameras and not to ones about to be replaced.
  void ResetMatchCamera(GameObject* local, GameObject* opponent) override {
    SceneRenderer* renderer = Game::Renderer();
    if (!renderer) return;
    renderer->CreateDefaultCameras();
    renderer->SetCameraPosition(0.0f, 60.0f, 50.0f);
    renderer->SetCameraAngles(0.0f, 0.0f, 0.0f);
    renderer->SetCameraSubject(local);
    renderer->SetCameraOpponent(opponent);
    renderer->SetCameraFlag(0);
  }
  void RotateCamera(float a, float b, float c) override {
    if (game()) game()->RotateCamera(a, b, c);
  }
  void SetCameraManual(int on) override {
    if (game()) game()->SetCameraManual(on);
  }
  void ZoomCameraByWheel() override {
    if (game()) game()->ZoomCameraByWheel();
  }
  void CycleCamera() override {
    if (game()) game()->CycleCamera();
  }
  std::string CameraModeName() override { return game() ? game()->CameraModeName() : std::string(); }
  void AddMountedCamera(GameObject* object, int number) override {
    if (game()) game()->AddMountedCamera(object, number);
  }
  void FreezeCamera() override {
    if (game()) game()->FreezeCamera();
  }
  void ClearCameraSubjects() override {
    if (game()) game()->ClearCameraSubjects();
  }
  bool MountedCameraLost() override { return game() && game()->MountedCameraLost(); }
  Vector3 CameraEye() override { return game() ? game()->CameraEye() : Vector3(); }
  void SetCameraEye(const Vector3& eye) override {
    if (game()) game()->SetCameraEye(eye.x, eye.y, eye.z);
  }
  void SetCameraOffset(float pitch, float yaw, float roll) override {
    if (game()) game()->SetCameraOffset(pitch, yaw, roll);
  }
  void SetCameraMode(int mode) override {
    if (game()) game()->SetCameraMode(mode);
  }
  // Follows match, arena, render object and model in turn, and a gap at any step gives the
  // identity matrix. Otherwise the result is camera 0 of the arena's model.
  Matrix4 ArenaCamera() override {
    MatchWorld* match = Match();
    GameObject* arena = match ? match->Arena() : nullptr;
    ModelInstance* instance = arena ? arena->GetRenderObject() : nullptr;
    const Model* model = instance ? instance->GetModel() : nullptr;
    return model ? model->CameraMatrix(0) : Matrix4::Identity();
  }
  // Without a game both vectors keep the values the caller gave them.
  void CameraAxes(Vector3& forward, Vector3& up) override {
    if (game()) game()->CameraAxes(forward, up);
  }
  void SetLight(const Vector3* position, const Vector3* direction) override {
    if (game()) game()->SetLight(position, direction);
  }

  void RenderMatchView(int x, int y, int width, int height) override {
    if (game()) game()->RenderMatchView(x, y, width, height, 0);
  }
  void RenderScene() override {
    if (game()) game()->RenderScene();
  }
  void AddModelToScene(GameObject* object) override {
    if (game() && object) game()->AddModelToScene(object);
  }
  int LoadTexture(const char* name) override { return game() ? game()->LoadTexture(name) : -1; }
  // Turns the game's integer result into a bool: any nonzero value is true. False also covers a
  // missing game, in which case out is not written. ScreenToWorld follows the same rule.
  bool WorldToScreen(const Vector3& point, Vector3& out, float width, float height) override {
    return game() && game()->WorldToScreen(point, out, width, height) != 0;
  }
  bool ScreenToWorld(const Vector3& screen, Vector3& out, float width, float height) override {
    return game() && game()->ScreenToWorld(screen, out, width, height) != 0;
  }
  int DrawText(const char* text, uint32_t colour, int& x, int& y, const Rect& bounds, const Font& font,
               uint32_t flags) override {
    return game() ? game()->DrawBitmapText(text, colour, x, y, bounds, font, flags) : 0;
  }
  // Drawn with a zero offset, so the quad's own coordinates decide where it appears.
  void DrawQuad(HudQuad* quad) override {
    if (game()) game()->DrawQuadList(quad, 0.0f, 0.0f);
  }

 private:
  // Asked for afresh each time and not kept in a member, so no pointer to a game that has since
  // gone can be left behind.
  static Game* game() { return Game::Existing(); }
};

GameMatchScreenServices g_services;

}  // namespace

// The screen is given the address of a static object, so nobody has to free it, and installing
// twice only sets the same pointer again.
void InstallGameMatchScreenServices() { SetMatchScreenServices(&g_services); }
