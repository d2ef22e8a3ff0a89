// The drive parts (treads, wheels, the hover fan): they turn the drive
// handler's wishes (a power-draw rate, a target force, a steering target)
// into the robot's motion each frame. The first drive part to update solves
// the damped-spring motor for the whole robot; the others copy its answer.
// Each then steers the body and sets its physics target.
#pragma once
#include "robots/BotComponent.h"

class Locomotion : public BotComponent {
 public:
  // Side flags from the attachment point (Bot::PlaceComponent).
  static constexpr int kLeftSide = 1;
  static constexpr int kRightSide = 2;
  static constexpr int kSteeringEnd = 4;
  static constexpr int kFixedEnd = 8;
  // Heavy robots keep this much of their force: the speed ratio divides by
  // the loaded force, which must not reach 0 or reverse.
  static constexpr float kMinLoadFactor = 0.01f;

  // The key of its control type.
  void SetControlKey(int key, const ComponentControl& control) override { keyMap[control.Type()] = key; }
  // A destroyed drive part still obeys its keys.
  void Control(Bot* bot, const ComponentControl& control, bool released) override {
    OnControl(bot, control, released);
  }
  std::unique_ptr<ComponentControl> CreateDriveControl(int type, const std::string& label, const KeyMap& keys,
                                                       const ClassGuid& owner) override;
  int Accept(ComponentVisitor& visitor) override { return visitor.VisitLocomotion(this); }
  bool ExplodesWhenDestroyed() const override { return false; }
  // The computer opponent's weights of the drive actions 17, 31, 30, 32, 57.
  uint8_t ComputeActionWeight(const SenseRecord& sense, int action) override;

  virtual bool TurnsInPlace() const { return false; }
  virtual int DriveForce() const { return 0; }
  virtual int Acceleration() const { return 0; }
  // Also the grip the robot's push-back reads from its first drive part.
  virtual float LoadTolerance() const { return 0.0f; }
  virtual void SetMountFlags(int flags) { mountFlags = flags; }
  // 1 up to 150 total weight, then 0.003 less per unit.
  virtual float WeightFactor(const Bot* bot) const;
  using BotComponent::WeightFactor;
  // The engine sound of the drive.
  virtual std::string LoopSound() const { return std::string(); }

  float Speed() const { return speed; }
  float Steering() const { return steering; }
  void SetSpeed(float v) { speed = previousSpeed = v; }
  void SetDriveTarget(float f) { targetForce = f; }
  void SetSteeringTarget(float s) { steeringTarget = s; }
  void ClearDriveTarget() { targetForce = 0.0f; }
  void ClearSteeringTarget() { steeringTarget = 0.0f; }
  bool IsLeftSide() const { return (mountFlags & kLeftSide) != 0; }
  bool IsSteeringPosition() const { return (mountFlags & kSteeringEnd) != 0; }

  // The robot's weight and the tolerance scale force (x 0.8) and
  // acceleration (x 0.12); a force off 0 is at least 10 either way.
  void ApplyLoad(const Bot* bot, float& force, float& acceleration) const;
  // One step of the motor toward the target force; the speed and its ratio
  // to the force become the robot's shared speed and engine load.
  void SolveMotor(Bot* bot, float dt, float powerFraction);
  void StepSteering(float dt);
  // Draws power, solves (or copies) the motor, moves the body, and leaves
  // the displayed speed and expected travel on the robot.
  void UpdateMotor(Bot* bot, float dt);

  int32_t powerDrawRate = 0;
  float targetForce = 0.0f;
  float speed = 0.0f;
  float previousSpeed = 0.0f;
  float steering = 0.0f;
  float steeringTarget = 0.0f;
  float speedRatio = 0.0f;
  int32_t mountFlags = 0;
};
