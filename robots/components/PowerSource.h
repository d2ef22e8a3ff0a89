// A store of energy the robot draws from: one pool, refilled by the kinds
// (batteries with power, the compressed-air tank with air).
#pragma once
#include "robots/BotComponent.h"

class PowerSource : public BotComponent {
 public:
  // All or nothing: the pool covers the whole draw, or stays as it was and
  // the answer is what it lacks.
  float DrawPower(float amount) override;
  // All or nothing: on failure the whole amount is passed on.
  float DrawAir(float amount) override;
  float PowerAvailable(float dt) override { return pool; }
  float AirAvailable(float dt) override { return pool; }
  int Accept(ComponentVisitor& visitor) override { return visitor.VisitPowerSource(this); }
  void ResetForMatch() override { pool = static_cast<float>(stats.energy); }
  float PowerStored() const override { return pool > 0.0f ? pool : 0.0f; }

  float powerRechargeRate = 10.0f;
  float airRefillRate = 0.1f;
  float pool = 0.0f;
};

// The draws of one pool: t = amount + pool; t >= 0 takes it (answer 0).
// Otherwise the pool stays and the power draw answers t, the air draw the
// whole amount.
float DrawFromPool(float& pool, float amount);
float DrawAirFromPool(float& pool, float amount);
