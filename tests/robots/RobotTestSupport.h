// Fixtures of the robot tests: services that record what the robots ask of
// the game, models from the generated program folder, a small catalogue and
// component kinds of the tests' own.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/vxf/ModelManager.h"
#include "robots/Bot.h"
#include "robots/MatchEvent.h"
#include "robots/RobotServices.h"
#include "robots/components/Armor.h"
#include "robots/components/Chassis.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/Locomotion.h"
#include "robots/components/PowerSource.h"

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
  int LoadTexture(const std::string& name) override;
  bool StartPoint(int index, Vector3& position) override;
  PhysicsWorld* Physics() override { return physics; }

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
  void NotifyAmbience(const MatchEvent& message) override { events.push_back(message); }
  void ReportFileError(std::string_view text, std::string_view caption) override;

  // Sound slots: name -> index, uses per index.
  int SoundIndex(const std::string& name) const;
  int Uses(int index) const;
  int LiveSounds() const;
  std::vector<SoundCall> CallsOf(const std::string& what) const;
  void ClearCalls() { calls.clear(); }

  PhysicsWorld* physics = nullptr;
  bool forces = false;
  bool hostArbitration = false;
  bool hosting = false;
  bool singlePlayer = true;
  std::vector<Bot*> bots;  // OtherBot answers the other one of two
  std::vector<Vector3> startPoints;
  std::vector<std::pair<Bot*, BotComponent*>> explosions;
  std::vector<MatchEvent> events;
  std::vector<std::string> reports;
  std::vector<SoundCall> calls;
  std::map<int, bool> playing;

 private:
  ScopedRobotServices installed_{this};
  ModelManager models_;
  std::map<std::string, int> soundNames_;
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

}  // namespace robottest
