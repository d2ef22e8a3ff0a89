// The robot's body: it carries the attachment points (its model is the
// body's), the robot's own power and air pools, which refill over time, and
// smokes when badly damaged.
#pragma once
#include "robots/BotComponent.h"

class EffectSwitch;

class Chassis : public BotComponent {
 public:
  static constexpr float kPowerRecharge = 10.0f;
  static constexpr float kAirRefill = 0.1f;
  static constexpr float kAirCapacity = 10.0f;

  int TypeCode() const override { return 64; }
  std::string AttachSound() const override { return "boom.wav"; }
  float DrawPower(float amount) override;
  float DrawAir(float amount) override;
  // Refills the pools and sets the smoke by the robot's chassis status.
  bool Update(Bot* bot, float dt) override;
  float PowerAvailable(float dt) override { return powerPool; }
  float AirAvailable(float dt) override { return airPool; }
  int Accept(ComponentVisitor& visitor) override { return visitor.VisitChassis(this); }
  void ResetForMatch() override;
  bool ExplodesWhenDestroyed() const override { return false; }
  // The chassis is the body itself.
  bool OccupiesAttachmentPoint() const override { return false; }
  // Hangs the smoke effect on the body, once.
  void ShowDamageEffect(GameObject* body) override;
  bool TakesDamageDecals() const override { return true; }
  float PowerStored() const override { return powerPool > 0.0f ? powerPool : 0.0f; }

  // The model drawn as the robot's shadow; none in the base.
  virtual std::string ShadowModelFile() const { return std::string(); }
  // Makes the whole robot turn in place.
  virtual bool TurnsInPlace() const { return false; }
  // Where the smoke comes out (body space) and its spread box.
  virtual Vector3 SmokePosition() const { return Vector3(0.0f, 0.0f, 20.0f); }
  virtual Vector3 SmokeSpread() const { return Vector3(0.18f, 0.18f, 0.18f); }

  // Takes a health factor, a weight factor and the source's resistances,
  // keeping the health points lost so far (health stays in 0..max).
  void ApplyArmor(float healthFactor, float weightFactor, const ComponentCatalogueEntry& source);
  // The smoke on the robot's body, or null (none made, or deleted with the
  // body's effects).
  EffectSwitch* Smoke() const;

  float powerPool = 0.0f;
  float airPool = 0.0f;
};
