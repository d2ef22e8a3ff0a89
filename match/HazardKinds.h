// The striking hazards. The mechanical ones move parts of their model as
// bodies of their own toward poses relative to the parts' mounting points
// (the physics step moves them there and stops them on contact); the
// flamethrower runs three particle effects.
//
//   harpoon      six spears rest 25 units out and shoot in to their mounts
//   floor spikes rise from 14.2 units below the floor
//   saw blade    rises from 17 units below and spins a turn a second for 4 s
//   hammer       slams 50 units up from its mount and drops back
//   flamethrower burns for 6 s, the flames shortening as it goes
//
// A part whose collision object the model lacks has no body and does not
// move; a strike then ends at once.
#pragma once
#include <memory>
#include <string>

#include "match/Hazard.h"

class ParticleEffect;
class RigidBody;
struct ParticleEmitterSettings;

// The kinds with moving parts: a part tree on the hazard's body, the root on
// the model's base mount with the moving parts below it.
class MechanicalHazard : public Hazard {
 public:
  struct Part {
    const char* attach;     // the model node the part moves with
    const char* collision;  // its collision object, or null
    float mass;             // its body's mass (and the reciprocal)
  };

  MechanicalHazard(MatchServices* services, const std::string& modelFile, const Part& root, const Part* moving,
                   int movingCount);
  // The body of moving part i, or null.
  RigidBody* PartBody(int i) const;

 protected:
  // Moves part i toward pos (relative to its mount, no turn) over seconds.
  void MovePart(int i, const Vector3& pos, float seconds);
  // Part i has no motion left (or no body).
  bool PartArrived(int i) const;
};

class HarpoonHazard : public MechanicalHazard {
 public:
  explicit HarpoonHazard(MatchServices* services);
  void Activate() override;
  bool IsDone() const override { return PartArrived(0); }
  void Finish() override;
  int HitInterval() const override { return 250; }
};

class SpikesHazard : public MechanicalHazard {
 public:
  explicit SpikesHazard(MatchServices* services);
  void Activate() override;
  bool IsDone() const override { return PartArrived(0); }
  void Finish() override;
  int HitInterval() const override { return 250; }
};

class SawbladeHazard : public MechanicalHazard {
 public:
  static constexpr float kRunTime = 4.0f;
  explicit SawbladeHazard(MatchServices* services);
  void Update(float dt) override;
  void Activate() override;
  void ActiveUpdate() override;
  bool IsDone() const override { return runTime_ > kRunTime; }
  void Finish() override;
  int HitInterval() const override { return 250; }
  float SpinAngle() const { return spinAngle_; }

 private:
  float runTime_ = 0.0f;
  float spinAngle_ = 0.0f;
};

class HammerHazard : public MechanicalHazard {
 public:
  explicit HammerHazard(MatchServices* services);
  void Activate() override;
  bool IsDone() const override { return PartArrived(0); }
  void Finish() override;
  int HitInterval() const override { return 250; }
};

class FlamethrowerHazard : public Hazard {
 public:
  static constexpr float kBurnTime = 6.0f;
  enum Flame { kSmoke = 0, kPuff = 1, kLick = 2 };

  explicit FlamethrowerHazard(MatchServices* services);
  ~FlamethrowerHazard() override;
  void Update(float dt) override;
  void Activate() override;
  bool IsDone() const override { return burnTime_ > kBurnTime; }
  void Finish() override;
  int HitInterval() const override { return 500; }

  // The effect, while the hazard still holds it (its effects own them).
  ParticleEffect* FlameEffect(Flame which) const;
  float BurnTime() const { return burnTime_; }
  int FireSound() const { return fireSound_; }

 private:
  void SetLife(Flame which, float seconds);

  float burnTime_ = 0.0f;
  ParticleEffect* flames_[3] = {nullptr, nullptr, nullptr};
  int fireSound_ = -1;
};

// The hazard of a kind bit (HazardType) standing on nothing yet; null for a
// bit that names no kind (the bit without a model, -1, anything else).
std::unique_ptr<Hazard> MakeHazard(MatchServices* services, int kindBit);
