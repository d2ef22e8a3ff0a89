// Fixtures of the robot tests: services that record what the robots ask of
// the game, models from the generated program folder, a small catalogue and
// component kinds of the tests' own.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/vxf/ModelManager.h"
#include "robots/Bot.h"
#include "robots/GameMessage.h"
#include "robots/ComponentEffect.h"
#include "robots/RobotServices.h"
#include "robots/components/Armor.h"
#include "robots/components/Chassis.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/Locomotion.h"
#include "robots/components/PowerSource.h"

class GameObject;
class PhysicsWorld;

namespace robottest {

// Records sounds, explosions and crowd events; models come from the
// generated program folder.
class FakeServices : public RobotServices {
 public:
  struct SoundCall {
    std::string what;
    int index;
    int value;
  };

  FakeServices();
  ~FakeServices() override;

  Model* LoadModel(const std::string& name) override;
  // A texture index of its own for every name (from 100).
  int LoadTexture(const std::string& name) override;
  bool StartPoint(int index, Vector3& position) override;
  PhysicsWorld* Physics() override { return physics; }
  // Recorded; the physics world answers when there is one, else rayAnswer.
  float RayFraction(const Vector3& from, const Vector3& to, GameObject* excluded, uint32_t mask) override;
  void AddImpactDecal(GameObject* object, const Vector3& start, const Vector3& end, int texture, float size,
                      float angle) override {
    decals.push_back({object, start, end, texture, size});
  }
  uint32_t TickCount() override { return clock; }

  int LoadSound(const std::string& name, int flags) override;
  void PlaySound(int index, int flags) override;
  void StopSound(int index) override;
  bool IsSoundPlaying(int index) override;
  void SetSoundVolume(int index, int volume) override;
  void SetSoundFrequency(int index, int hertz) override;
  void ReleaseSound(int index) override;

  bool Forces() override { return forces; }
  bool HostArbitration() override { return hostArbitration; }
  bool IsHosting() override { return hosting; }
  bool IsSinglePlayer() override { return singlePlayer; }

  Bot* OtherBot(const Bot* bot) override;
  void QueueTimedExplosion(Bot* owner, BotComponent* component, int delay, bool flag) override;
  void NotifyAmbience(const GameMessage& message) override { events.push_back(message); }
  Bot* OpponentBot() override { return opponent; }
  Bot* LocalBot() override { return local; }
  Bot* JamOpponent(Bot* bot) override {
    jams.push_back(bot);
    return RobotServices::JamOpponent(bot);
  }
  void SpawnHitExplosion(BotComponent* component, int pieces, const Vector3& point, const Vector3& direction) override {
    debris.push_back({component, pieces});
  }
  void SendComponentDamage(BotComponent* component, const Damage& damage) override {
    sentDamage.push_back({component, damage});
  }
  // Recorded, then the stand-in.
  std::unique_ptr<AttachedEffect> MakeEffect(const EmitterSettings& settings, GameObject* owner) override {
    effects.push_back(settings);
    return RobotServices::MakeEffect(settings, owner);
  }
  void ReportFileError(std::string_view text, std::string_view caption) override;

  // Sound slots: name -> index, uses per index.
  int SoundIndex(const std::string& name) const;
  int Uses(int index) const;
  int LiveSounds() const;
  std::vector<SoundCall> CallsOf(const std::string& what) const;
  void ClearCalls() { calls.clear(); }
  // Every texture name asked for.
  const std::map<std::string, int>& TextureNames() const { return textures_; }

  struct Ray {
    Vector3 from, to;
    GameObject* excluded;
    uint32_t mask;
  };
  struct Decal {
    GameObject* object;
    Vector3 start, end;
    int texture;
    float size;
  };

  PhysicsWorld* physics = nullptr;
  uint32_t clock = 100000;
  float rayAnswer = 1.0f;
  std::vector<Ray> rays;
  std::vector<Decal> decals;
  Bot* opponent = nullptr;
  Bot* local = nullptr;
  std::vector<Bot*> jams;
  std::vector<std::pair<BotComponent*, int>> debris;
  std::vector<std::pair<BotComponent*, Damage>> sentDamage;
  std::vector<EmitterSettings> effects;
  bool forces = false;
  bool hostArbitration = false;
  bool hosting = false;
  bool singlePlayer = true;
  std::vector<Bot*> bots;  // OtherBot answers the other one of two
  std::vector<Vector3> startPoints;
  std::vector<std::pair<Bot*, BotComponent*>> explosions;
  std::vector<GameMessage> events;
  std::vector<std::string> reports;
  std::vector<SoundCall> calls;
  std::map<int, bool> playing;

 private:
  ScopedRobotServices installed_{this};
  ModelManager models_;
  std::map<std::string, int> soundNames_;
  std::map<std::string, int> textures_;
  std::map<int, int> uses_;
  int nextSound_ = 0;
};

// A catalogue for the tests' kinds (installed as the shared catalogue for
// the life of the object).
class TestCatalogue {
 public:
  TestCatalogue();
  ~TestCatalogue();
};

// The tests' own kinds, on generated models.
class TestChassis : public Chassis {
 public:
  std::string ModelFile() const override { return "ch_type01_bin.vxf"; }
  std::string Name() const override { return "TestBox"; }
  std::string DisplayName() const override { return "Корпус T600 Спорт"; }
};

class TestArmour : public Armor {
 public:
  explicit TestArmour(float factor = 1.5f) : factor_(factor) {}
  float HealthFactor() const override { return factor_; }
  std::string Name() const override { return "TestSteel"; }
  std::string DisplayName() const override { return "Стал.броня"; }
  bool OccupiesAttachmentPoint() const override { return false; }

 private:
  float factor_;
};

// Wheels with the drive kinds' controls and handler, on a generated model.
class TestWheels : public StandardDrive {
 public:
  std::string ModelFile() const override { return "lc_tire_metal_small_bin.vxf"; }
  std::string Name() const override { return "TestWheels"; }
  std::string DisplayName() const override { return "8\" брон.колесо"; }
  int TypeCode() const override { return 2; }
  int DriveForce() const override { return 110; }
  int Acceleration() const override { return 65; }
  float LoadTolerance() const override { return 0.65f; }
  std::string LoopSound() const override { return "sounds\\wheel_loop.wav"; }
  bool Update(Bot* bot, float dt) override {
    BotComponent::Update(bot, dt);
    UpdateMotor(bot, dt);
    return true;
  }
};

// A weapon-like part with one control on R (19) that counts its calls.
class TestGadget : public BotComponent {
 public:
  std::string Name() const override { return "TestGadget"; }
  std::string DisplayName() const override { return "Штука"; }
  std::string ModelFile() const override { return "att_camera_bin.vxf"; }
  int AppendControlActions(ControlList& list) override;
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override {
    ++(released ? ups : downs);
  }
  int downs = 0;
  int ups = 0;
};

class TestBattery : public PowerSource {
 public:
  std::string Name() const override { return "TestBattery"; }
  int TypeCode() const override { return 32; }
  bool OccupiesAttachmentPoint() const override { return false; }
};

// A robot of the kinds above: a chassis (with armour when asked), four
// wheels on the chassis model's wheel points, a gadget on the first N point.
std::unique_ptr<Bot> MakeTestBot(bool armour = true);

// A robot of the game's own kinds on the generated models: the chassis, its
// drive on every point of the drive's type (none for a null drive), then
// the parts as given.
struct Mount {
  std::unique_ptr<BotComponent> part;
  int point = -1;
  std::vector<int> extras = {};
  float angle = 0.0f;
};
std::unique_ptr<Bot> BuildRobot(std::unique_ptr<BotComponent> chassis, const std::function<std::unique_ptr<BotComponent>()>& drive,
                                std::vector<Mount> parts);

// Node world matrices as the renderer leaves them after a frame (the
// weapons' reach tests and the jammer's beam read node 0 of their parts).
void PlaceNodes(GameObject* object, const Matrix4& parent);

// A fight in a real physics world with the generated catalogue: robots
// enter as the match world sets them up (impact handlers on every part),
// and frames run the robots and then the physics step.
class Fight {
 public:
  Fight();
  ~Fight();
  // The robot stands at the point facing heading (radians) when the fight begins.
  void Enter(Bot& bot, const Vector3& at, float heading);
  // Every robot's update, then the step; the node matrices are placed after it.
  void Frame(float dt);
  // What the match world does after a fight.
  void Leave(Bot& bot);

  FakeServices services;
  PhysicsWorld* world;
  std::vector<Bot*> bots;

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace robottest
