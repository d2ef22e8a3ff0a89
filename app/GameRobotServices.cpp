#include "app/GameRobotServices.h"

#include "app/Game.h"
#include "robots/GameSetup.h"
#include "robots/RobotServices.h"

namespace {

class GameRobotServices : public RobotServices {
 public:
  Model* LoadModel(const std::string& name) override {
    Game* game = Game::Existing();
    return game ? game->LoadModel(name.c_str()) : nullptr;
  }
  int LoadTexture(const std::string& name) override {
    Game* game = Game::Existing();
    return game ? game->LoadTexture(name.c_str()) : -1;
  }
  PhysicsWorld* Physics() override { return Game::Physics(); }
  bool Forces() override {
    Game* game = Game::Existing();
    return game && game->Forces() != 0;
  }
  bool HostArbitration() override {
    Game* game = Game::Existing();
    return game && game->HostArbitration() != 0;
  }
  bool IsHosting() override {
    Game* game = Game::Existing();
    return game && game->Setup() && game->Setup()->IsHosting();
  }
  bool IsSinglePlayer() override {
    Game* game = Game::Existing();
    return !game || !game->Setup() || game->Setup()->IsSinglePlayer();
  }
};

GameRobotServices g_services;

}  // namespace

void InstallGameRobotServices(bool on) { RobotServices::Install(on ? &g_services : nullptr); }
