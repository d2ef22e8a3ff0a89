// The six chassis kinds: model, shadow, names, bitmaps, where the smoke comes
// out; the Circular chassis turns in place.
#pragma once
#include "robots/components/Chassis.h"
#include "robots/components/KindConstants.h"

// Turns constructor arguments into the answers of Chassis's virtual methods, so a concrete kind
// needs only a constructor. Chassis::ShowDamageEffect reads the smoke position and spread once,
// when it makes the effect.
class ChassisKind : public WithConstants<Chassis> {
 public:
  ChassisKind(const KindConstants& k, const char* shadow, float smokeZ, float spread = 0.18f, bool turns = false)
      : WithConstants<Chassis>(k), shadow_(shadow), smokeZ_(smokeZ), spread_(spread), turns_(turns) {}
  std::string ShadowModelFile() const override { return shadow_; }
  bool TurnsInPlace() const override { return turns_; }
  Vector3 SmokePosition() const override { return Vector3(0.0f, 0.0f, smokeZ_); }
  Vector3 SmokeSpread() const override { return Vector3(spread_, spread_, spread_); }

 private:
  // Kept as a plain pointer and turned into a std::string on each call, so it must be non-null and
  // outlive the chassis; the kinds pass string literals.
  const char* shadow_;
  // Height only: the smoke stays centred in x and y.
  float smokeZ_;
  float spread_;
  bool turns_;
};

class Box1Chassis : public ChassisKind {
 public:
  Box1Chassis();
};
class Box2Chassis : public ChassisKind {
 public:
  Box2Chassis();
};
class CircularChassis : public ChassisKind {
 public:
  CircularChassis();
};
class UltralightChassis : public ChassisKind {
 public:
  UltralightChassis();
};
class ShovelnoseChassis : public ChassisKind {
 public:
  ShovelnoseChassis();
};
class HoverbotChassis : public ChassisKind {
 public:
  HoverbotChassis();
};
