#include "app/GameRobotServices.h"

#include "app/Game.h"
#include "match/MatchWorld.h"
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

  // The match world answers for the fight.
  bool StartPoint(int index, Vector3& position) override {
    MatchWorld* match = Match();
    return match && match->StartPointPosition(index, position);
  }
  Bot* OtherBot(const Bot* bot) override {
    MatchWorld* match = Match();
    return match ? match->OtherBot(bot) : nullptr;
  }
  void QueueTimedExplosion(Bot* owner, BotComponent* component, int delay, bool flag) override {
    if (MatchWorld* match = Match()) match->QueueTimedExplosion(owner, component, static_cast<float>(delay), flag);
  }
  void NotifyAmbience(const GameMessage& message) override {
    if (MatchWorld* match = Match()) match->NotifyAmbience(message);
  }

 private:
  static MatchWorld* Match() {
    Game* game = Game::Existing();
    return game ? game->Match() : nullptr;
  }
};

GameRobotServices g_services;

}  // namespace

void InstallGameRobotServices(bool on) { RobotServices::Install(on ? &g_services : nullptr); }
