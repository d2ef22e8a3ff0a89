// The drive kinds: treads, the hover fan built into the hover chassis, and
// the wheels. Each answers its constants; StandardDrive adds the four drive
// controls and their handler; the kinds animate their wheels, treads or
// hover height around the motor of Locomotion.
#pragma once
#include "core/math/Vector3.h"
#include "robots/components/KindConstants.h"
#include "robots/components/Locomotion.h"

class StandardDrive : public Locomotion {
 public:
  // Forward, back, left, right: types 0, 1, 3, 4 (W, S, A, D unless bound).
  int AppendControlActions(ControlList& list) override;
  // Forward: draw 64 a second and the drive force; back: 48 and
  // BackwardForce(); left and right: the steering target. A release of
  // forward or back clears both.
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override;
  virtual float BackwardForce() const { return -static_cast<float>(DriveForce()) * 0.8f; }

  float spinAngle = 0.0f;
};

// The wheel kinds with a wheel model: a tyre node on a pivot node, spun by
// the robot's travel and turned at the steering end.
class WheelDrive : public StandardDrive {
 public:
  bool Update(Bot* bot, float dt) override;
  void ResetForMatch() override;
  void SetupPhysics(ModelInstance* instance, RigidBody* body) override;

  virtual float WheelRadius() const = 0;
  // Names in the kind's model (used exactly as they stand).
  virtual const char* TyreCollisionName() const = 0;
  virtual const char* TyreAttachName() const = 0;
  virtual const char* PivotAttachName() const = 0;
  // Masses of the tyre and pivot bodies as fractions of the part's.
  virtual float TyreMassShare() const { return 0.8f; }
  virtual float PivotMassShare() const { return 0.1f; }
};

class TankTreads : public WithConstants<StandardDrive> {
 public:
  TankTreads();
  bool Update(Bot* bot, float dt) override;
  void ResetForMatch() override;
  bool TurnsInPlace() const override { return true; }
  int DriveForce() const override { return 80; }
  int Acceleration() const override { return 20; }
  float LoadTolerance() const override { return 0.8f; }
  std::string LoopSound() const override { return "sounds\\tanktread_loop.wav"; }

  // Texture offsets of the mirrored side and the other, kept in 0..1.
  float mirroredOffset = 0.0f;
  float otherOffset = 0.0f;
};

class HoverbotFan : public WithConstants<StandardDrive> {
 public:
  HoverbotFan();
  bool Update(Bot* bot, float dt) override;
  void ResetForMatch() override { initialised = false; }
  bool IsForSale() const override { return false; }
  bool OccupiesAttachmentPoint() const override { return false; }
  bool TurnsInPlace() const override { return true; }
  int DriveForce() const override { return 130; }
  int Acceleration() const override { return 30; }
  float LoadTolerance() const override { return 0.5f; }
  std::string LoopSound() const override { return "sounds\\hoverbot_loop.wav"; }
  // Full force backwards too.
  float BackwardForce() const override { return -static_cast<float>(DriveForce()); }

  float phaseTimer = 0.0f;
  float phaseDuration = 0.0f;
  float baseHeight = 0.0f;
  float randomLift = 0.0f;
  Vector3 springPoint;
  Vector3 target;
  Vector3 previousTarget;
  bool phaseFlag = false;
  bool initialised = false;
};

class LargeMetalWheels : public WithConstants<WheelDrive> {
 public:
  LargeMetalWheels();
  int DriveForce() const override { return 170; }
  int Acceleration() const override { return 25; }
  float LoadTolerance() const override { return 0.4f; }
  std::string LoopSound() const override { return "sounds\\wheel_loop.wav"; }
  float WheelRadius() const override { return 5.7f; }
  const char* TyreCollisionName() const override { return "lc_tire_metal_large_collision2"; }
  const char* TyreAttachName() const override { return "lc_tire_metal_large"; }
  const char* PivotAttachName() const override { return "lc_tire_metal_large_pivot"; }
};

class LargeRubberWheels : public WithConstants<WheelDrive> {
 public:
  LargeRubberWheels();
  int DriveForce() const override { return 200; }
  int Acceleration() const override { return 35; }
  float LoadTolerance() const override { return 0.3f; }
  std::string LoopSound() const override { return "sounds\\wheel_loop.wav"; }
  float WheelRadius() const override { return 5.7f; }
  const char* TyreCollisionName() const override { return "lc_collision01"; }
  const char* TyreAttachName() const override { return "lc_tire_rubber_large"; }
  const char* PivotAttachName() const override { return "lc_tire_rubber_lg_axle1"; }
  float TyreMassShare() const override { return 0.0f; }
  float PivotMassShare() const override { return 0.0f; }
};

class SmallRubberWheels : public WithConstants<WheelDrive> {
 public:
  SmallRubberWheels();
  int DriveForce() const override { return 130; }
  int Acceleration() const override { return 75; }
  float LoadTolerance() const override { return 0.5f; }
  std::string LoopSound() const override { return "sounds\\wheel_loop.wav"; }
  float WheelRadius() const override { return 4.5f; }
  const char* TyreCollisionName() const override { return "lc_tire_rubber_small_collision01"; }
  const char* TyreAttachName() const override { return "lc_tire_rubber_large"; }
  const char* PivotAttachName() const override { return "lc_tire_metal_small_pivot2"; }

 protected:
  explicit SmallRubberWheels(const KindConstants& k) : WithConstants<WheelDrive>(k) {}
};

class SmallMetalWheels : public WithConstants<WheelDrive> {
 public:
  SmallMetalWheels();
  int DriveForce() const override { return 110; }
  int Acceleration() const override { return 65; }
  float LoadTolerance() const override { return 0.65f; }
  std::string LoopSound() const override { return "sounds\\wheel_loop.wav"; }
  float WheelRadius() const override { return 4.5f; }
  const char* TyreCollisionName() const override { return "lc_tire_metal_small_collision"; }
  const char* TyreAttachName() const override { return "lc_tire_metal_small01"; }
  const char* PivotAttachName() const override { return "lc_tire_metal_small_pivot2"; }
};

// Underside wheels: no wheel model of their own to spin.
class SurfaceWheels : public WithConstants<StandardDrive> {
 public:
  SurfaceWheels();
  bool Update(Bot* bot, float dt) override;
  int DriveForce() const override { return 90; }
  int Acceleration() const override { return 50; }
  float LoadTolerance() const override { return 0.7f; }
  std::string LoopSound() const override { return "sounds\\wheel_loop.wav"; }
};

// Small rubber wheels in looks of their own; not for sale.
class BadAssTires : public SmallRubberWheels {
 public:
  BadAssTires();
  bool IsForSale() const override { return false; }
};
