// Fixtures of the match tests: one stand-in for the game around the match
// world and the robots (sounds with use counts, start points, models from
// the generated program folder, drawing and camera calls recorded), and
// robots made of the generated robot files.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/vxf/ModelManager.h"
#include "match/MatchServices.h"
#include "match/MatchWorld.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"

namespace matchtest {

class FakeGame : public MatchServices, public RobotServices {
 public:
  struct SoundCall {
    std::string what;
    int index;
    int value;
  };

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

  // ---- Scene: the start points below, for any arena object given.
  int CountStartPoints(const GameObject* arena) override;
  bool StartPoint(const GameObject* arena, int index, Matrix4& out) override;
  bool StartPoint(int index, Vector3& position) override;
  Model* LoadModel(const std::string& name) override;
  int LoadTexture(const std::string& name) override { return 7; }
  bool ShadowsEnabled() override { return shadows; }
  void AddModelToScene(GameObject* object, MatrixStack* stack) override;
  void DrawTrail(const PositionTrail& trail) override { ++trailsDrawn; }
  void ForgetCameraSubject(GameObject* object) override { forgotten.push_back(object); }
  PhysicsWorld* Physics() override { return physics; }

  // ---- Sounds (one table for the robots and the match).
  int LoadSound(const std::string& name, int flags) override;
  void PlaySound(int index, int flags) override;
  void StopSound(int index) override;
  bool IsSoundPlaying(int index) override;
  void SetSoundVolume(int index, int volume) override;
  void SetSoundFrequency(int index, int hertz) override {}
  void ReleaseSound(int index) override;

  // ---- The robots' match hooks go to the world.
  Bot* OtherBot(const Bot* bot) override { return world ? world->OtherBot(bot) : nullptr; }
  void QueueTimedExplosion(Bot* owner, BotComponent* component, int delay, bool flag) override {
    if (world) world->QueueTimedExplosion(owner, component, static_cast<float>(delay), flag);
  }
  void NotifyAmbience(const GameMessage& message) override {
    if (world) world->NotifyAmbience(message);
  }
  void ReportFileError(std::string_view text, std::string_view caption) override {}

  int SoundIndex(const std::string& name) const;
  int Uses(int index) const;
  // Sounds with at least one use.
  int LiveSounds() const;
  std::vector<SoundCall> CallsOf(const std::string& what) const;
  bool Playing(int index) const;

  MatchWorld* world = nullptr;
  Player* local = nullptr;
  GameSetup setup;
  int gameMode = 0;
  int matchType = 1;
  bool hostArbitration = false;
  bool shadows = true;
  uint32_t tick = 0;
  NetGame* net = nullptr;
  PhysicsWorld* physics = nullptr;
  std::vector<Vector3> startPoints;
  std::vector<std::string> drawn;  // names of the objects queued
  int trailsDrawn = 0;
  std::vector<GameObject*> forgotten;
  std::vector<SoundCall> calls;

 private:
  ScopedRobotServices installed_{this};
  ModelManager models_;
  std::map<std::string, int> soundNames_;
  std::map<int, int> uses_;
  std::map<int, bool> playing_;
  int nextSound_ = 0;
};

// A robot of a generated robot file (with the generated catalogue loaded).
std::unique_ptr<Bot> LoadBot(const std::string& file);

// A player whose current robot is the given one (owned by the player).
std::unique_ptr<Player> PlayerWith(std::unique_ptr<Bot> bot, const std::string& name);

}  // namespace matchtest
