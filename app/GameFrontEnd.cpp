/*
 * Passes the front-end screens' requests on to the Game object. Apart from Quit, each call looks
 * Game::Existing() up anew, so the adapter holds no state of its own and never brings a game into
 * being. While there is no game, questions get a fixed fallback answer and commands do nothing.
 * One static instance serves all the screens; installing it hands them its address, and switching
 * off hands them null.
 */
#include "app/GameFrontEnd.h"

#include "app/Game.h"
#include "core/net/NetSession.h"
#include "match/protocol/NetGame.h"
#include "platform/Events.h"
#include "screens/FrontEndServices.h"

namespace {

class GameFrontEnd : public FrontEndServices {
 public:
  GameSetup* Setup() override { return Game::Existing() ? Game::Existing()->Setup() : nullptr; }
  Player* CurrentPlayer() override { return Game::Existing() ? Game::Existing()->CurrentPlayer() : nullptr; }
  void SetupCurrentPlayer() override {
    if (Game* g = Game::Existing()) g->SetupCurrentPlayer();
  }
  int GameMode() override { return Game::Existing() ? Game::Existing()->GameMode() : 0; }
  void SetGameMode(int mode) override {
    if (Game* g = Game::Existing()) g->SetGameMode(mode);
  }
  // Without a game the answers are match type 1, a limit of 5 minutes and hazards on.
  int MatchType() override { return Game::Existing() ? Game::Existing()->MatchType() : 1; }
  void SetMatchType(int type) override {
    if (Game* g = Game::Existing()) g->SetMatchType(type);
  }
  int TimeLimit() override { return Game::Existing() ? Game::Existing()->TimeLimit() : 5; }
  void SetTimeLimit(int minutes) override {
    if (Game* g = Game::Existing()) g->SetTimeLimit(minutes);
  }
  int HazardsEnabled() override { return Game::Existing() ? Game::Existing()->HazardsEnabled() : 1; }
  void SetHazardsEnabled(int on) override {
    if (Game* g = Game::Existing()) g->SetHazardsEnabled(on);
  }
  ::NetSession* Session() override { return Game::Existing() ? Game::Existing()->NetSession() : nullptr; }
  bool HasSession() override { return Game::Existing() && Game::Existing()->HasNetSession(); }
  // HasNetSession is asked first, so the session is only touched when there is one. The cast gives
  // null when its event handler is not a NetGame, so callers must expect null even during a
  // session.
  NetGame* Net() override {
    Game* g = Game::Existing();
    return g && g->HasNetSession() ? dynamic_cast<NetGame*>(g->NetSession()->EventHandler()) : nullptr;
  }
  void EndNetSession() override {
    if (Game* g = Game::Existing()) g->EndNetSession();
  }
  // Only queues the quit message: the caller runs on, and the message loop ends when it takes the
  // message out.
  void Quit() override { platform::PostQuitMessage(0); }
  void SetUpPreviewView() override {
    Game* g = Game::Existing();
    if (!g) return;
    g->SetCameraEye(0.0f, 35.0f, -50.0f);
    // A pitch of -0.5235988 radians is -30 degrees (pi / 6), with no yaw or roll.
    g->SetCameraOffset(-0.5235988f, 0.0f, 0.0f);
    g->EnablePhysics(0);
    g->ResetLight();
  }
  void DrawModelInViewport(GameObject* object, int x, int y, int width, int height) override {
    if (Game* g = Game::Existing(); g && object) g->DrawModelInViewport(object, x, y, width, height, 0);
  }
  void RenderScene() override {
    if (Game* g = Game::Existing()) g->RenderScene();
  }
};

GameFrontEnd g_frontEnd;

}  // namespace

void InstallGameFrontEnd(bool on) { SetFrontEndServices(on ? &g_frontEnd : nullptr); }
