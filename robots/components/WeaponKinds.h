// The eight weapon kinds: their constants, controls and default keys,
// recovery times, hit intervals and what they report of their energy. (How
// each one strikes is built on top of these.)
#pragma once
#include "robots/components/KindConstants.h"
#include "robots/components/Weapon.h"

// One control per entry: type, label, default key.
struct WeaponControlSpec {
  int type;
  const char* label;
  int key;
};

class WeaponKind : public WithConstants<ActiveWeapon> {
 public:
  WeaponKind(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls);
  int AppendControlActions(ControlList& list) override;

 private:
  std::vector<WeaponControlSpec> controls_;
};

// The air-driven strokes: their energy is air, none of it power.
class AirRam : public WeaponKind {
 public:
  AirRam();
  float PowerAvailable(float dt) override { return 0.0f; }
  float AirAvailable(float dt) override { return static_cast<float>(stats.energy); }
  float RecoveryTime() const override { return 0.5f; }
};

class AirHarpoon : public WeaponKind {
 public:
  AirHarpoon();
  float PowerAvailable(float dt) override { return 0.0f; }
  float AirAvailable(float dt) override { return static_cast<float>(stats.energy); }
  float RecoveryTime() const override { return 0.25f; }
};

class Axe : public WeaponKind {
 public:
  Axe();
  bool CanRotate() const override { return true; }
  float RecoveryTime() const override { return 0.25f; }
};

class Hammer : public WeaponKind {
 public:
  Hammer();
  bool CanRotate() const override { return true; }
  float RecoveryTime() const override { return 0.25f; }
};

// Contact weapons: no controls; their damage grows with the impact.
class FixedRam : public WeaponKind {
 public:
  FixedRam();
  int HitInterval() const override { return 250; }
};

class Spikes : public WeaponKind {
 public:
  Spikes();
  int HitInterval() const override { return 250; }
};

// The saws draw power every second they run.
class FixedBlades : public WeaponKind {
 public:
  FixedBlades();
  float PowerAvailable(float dt) override { return static_cast<float>(stats.energy) * dt; }
  HitSound HitSoundId() const override { return {hitSound, 1}; }
  bool IsActive() const override { return state == kStriking || state == kReturning; }
  int HitInterval() const override { return 500; }
};

class MoveableBlades : public WeaponKind {
 public:
  MoveableBlades();
  float PowerAvailable(float dt) override { return static_cast<float>(stats.energy) * dt; }
  HitSound HitSoundId() const override { return {hitSound, 1}; }
  int HitInterval() const override { return 500; }
  bool CanRotate() const override { return true; }
};
