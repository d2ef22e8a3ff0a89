#include "app/GameMatchServices.h"

#include "app/Game.h"
#include "core/net/NetSession.h"
#include "match/MatchServices.h"
#include "match/protocol/NetGame.h"
#include "render/SceneRenderer.h"
#include "robots/GameSetup.h"

namespace {

class GameMatchServices : public MatchServices {
 public:
  Player* LocalPlayer() override {
    Game* game = Game::Existing();
    return game ? game->CurrentPlayer() : nullptr;
  }
  GameSetup* Setup() override {
    Game* game = Game::Existing();
    return game ? game->Setup() : nullptr;
  }
  int GameMode() override {
    Game* game = Game::Existing();
    return game ? game->GameMode() : 0;
  }
  int MatchType() override {
    Game* game = Game::Existing();
    return game ? game->MatchType() : 1;
  }
  bool HazardsEnabled() override {
    Game* game = Game::Existing();
    return game && game->HazardsEnabled() != 0;
  }
  bool HostArbitration() override {
    Game* game = Game::Existing();
    return game && game->HostArbitration() != 0;
  }
  NetGame* Net() override {
    Game* game = Game::Existing();
    if (!game || !game->HasNetSession()) return nullptr;
    return dynamic_cast<NetGame*>(game->NetSession()->EventHandler());
  }

  Model* LoadModel(const std::string& name) override {
    Game* game = Game::Existing();
    return game ? game->LoadModel(name.c_str()) : nullptr;
  }
  int LoadTexture(const std::string& name) override {
    Game* game = Game::Existing();
    return game ? game->LoadTexture(name.c_str()) : -1;
  }
  bool ShadowsEnabled() override {
    SceneRenderer* renderer = Game::Renderer();
    return renderer && renderer->Device3D() && renderer->GfxDetail() == 1;
  }
  bool SupportsZBias() override {
    SceneRenderer* renderer = Game::Renderer();
    return renderer && renderer->SupportsZBias();
  }

  void ForgetCameraSubject(GameObject* object) override {
    if (Game* game = Game::Existing()) game->ForgetCameraSubject(object);
  }
  void FreezeCamera() override {
    if (Game* game = Game::Existing()) game->FreezeCamera();
  }
  void ClearCameraSubjects() override {
    if (Game* game = Game::Existing()) game->ClearCameraSubjects();
  }
  PhysicsWorld* Physics() override { return Game::Physics(); }
};

}  // namespace

MatchServices* GameMatchServicesInstance() {
  static GameMatchServices services;
  return &services;
}
