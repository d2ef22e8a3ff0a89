// Fixtures of the match tests: one stand-in for the game around the match
// world and the robots (drawing and camera calls recorded), and robots made
// of the generated robot files.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchServices.h"
#include "match/MatchWorld.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"
#include "tests/robots/RobotTestSupport.h"

namespace matchtest {

// The robots' recording services (sounds with use counts, start points,
// models from the generated program folder), serving the match world too.
class FakeGame : public MatchServices, public robottest::FakeServices {
 public:
  FakeGame();
  ~FakeGame() override;

  // ---- The game.
  Player* LocalPlayer() override { return local; }
  GameSetup* Setup() override { return &setup; }
  int GameMode() override { return gameMode; }
  int MatchType() override { return matchType; }
  bool HostArbitration() override { return hostArbitration; }
  uint32_t TickCount() override { return tick; }
  NetGame* Net() override { return net; }
  bool IsSinglePlayer() override { return MatchServices::IsSinglePlayer(); }
  bool IsHosting() override { return MatchServices::IsHosting(); }

  // ---- Scene: the start points of the robots' services, for any arena.
  int CountStartPoints(const GameObject* arena) override { return static_cast<int>(startPoints.size()); }
  bool StartPoint(const GameObject* arena, int index, Matrix4& out) override;
  using FakeServices::StartPoint;
  Model* LoadModel(const std::string& name) override { return FakeServices::LoadModel(name); }
  int LoadTexture(const std::string& name) override { return FakeServices::LoadTexture(name); }
  bool ShadowsEnabled() override { return shadows; }
  void AddModelToScene(GameObject* object, MatrixStack* stack) override;
  void DrawTrail(const PositionTrail& trail) override { ++trailsDrawn; }
  void ForgetCameraSubject(GameObject* object) override { forgotten.push_back(object); }
  PhysicsWorld* Physics() override { return physics; }

  // ---- One sound table for the robots and the match.
  int LoadSound(const std::string& name, int flags) override { return FakeServices::LoadSound(name, flags); }
  void PlaySound(int index, int flags) override { FakeServices::PlaySound(index, flags); }
  void StopSound(int index) override { FakeServices::StopSound(index); }
  bool IsSoundPlaying(int index) override { return FakeServices::IsSoundPlaying(index); }
  void SetSoundVolume(int index, int volume) override { FakeServices::SetSoundVolume(index, volume); }
  void ReleaseSound(int index) override { FakeServices::ReleaseSound(index); }
  bool Playing(int index) const;

  // ---- The robots' match hooks go to the world.
  Bot* OtherBot(const Bot* bot) override { return world ? world->OtherBot(bot) : nullptr; }
  void QueueTimedExplosion(Bot* owner, BotComponent* component, int delay, bool flag) override {
    if (world) world->QueueTimedExplosion(owner, component, static_cast<float>(delay), flag);
  }
  void NotifyAmbience(const GameMessage& message) override {
    if (world) world->NotifyAmbience(message);
  }

  MatchWorld* world = nullptr;
  Player* local = nullptr;
  GameSetup setup;
  int gameMode = 0;
  int matchType = 1;
  bool shadows = true;
  uint32_t tick = 0;
  NetGame* net = nullptr;
  std::vector<std::string> drawn;  // names of the objects queued
  int trailsDrawn = 0;
  std::vector<GameObject*> forgotten;
};

// A robot of a generated robot file (with the generated catalogue loaded).
std::unique_ptr<Bot> LoadBot(const std::string& file);

// A player whose current robot is the given one (owned by the player).
std::unique_ptr<Player> PlayerWith(std::unique_ptr<Bot> bot, const std::string& name);

}  // namespace matchtest
