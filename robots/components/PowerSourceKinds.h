// The three stores: two batteries of power and the compressed-air tank.
// Their capacity is their catalogue energy; they refill a little every
// second of a fight.
#pragma once
#include "robots/components/KindConstants.h"
#include "robots/components/PowerSource.h"

class Battery : public WithConstants<PowerSource> {
 public:
  using WithConstants<PowerSource>::WithConstants;
  float DrawAir(float amount) override { return amount; }
  float AirAvailable(float dt) override { return 0.0f; }
  bool Update(Bot* bot, float dt) override;
  bool ExplodesWhenDestroyed() const override { return false; }
  bool OccupiesAttachmentPoint() const override { return false; }
};

class BasicBattery : public Battery {
 public:
  BasicBattery();
  std::string AttachSound() const override { return "basic_battery.wav"; }
};

class HeavyDutyBattery : public Battery {
 public:
  HeavyDutyBattery();
  std::string AttachSound() const override { return "Super_battery.wav"; }
};

class CompressedAirTank : public WithConstants<PowerSource> {
 public:
  CompressedAirTank();
  std::string AttachSound() const override { return "air.wav"; }
  float DrawPower(float amount) override { return amount; }
  float PowerAvailable(float dt) override { return 0.0f; }
  float PowerStored() const override { return 0.0f; }
  bool Update(Bot* bot, float dt) override;
};
