// The shell that hardens a robot's chassis: no weight or health of its own in
// a match, it hands the chassis a health bonus, a weight bonus and its
// resistances (Bot::Rebuild, Chassis::ApplyArmor).
#pragma once
#include "robots/BotComponent.h"

class Armor : public BotComponent {
 public:
  // Its weight shows as the chassis's weight factor.
  int Weight() const override { return 0; }
  int TypeCode() const override { return 16; }
  int Accept(ComponentVisitor& visitor) override { return visitor.VisitArmor(this); }
  // The health factor it gives the chassis.
  virtual float HealthFactor() const { return static_cast<float>(MaxHealth()) * 0.1f; }
  // The stem of the chassis skin texture for this armour.
  virtual std::string TextureName() const { return std::string(); }
};
