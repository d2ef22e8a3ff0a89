// The weapons' base: the stroke state (0 ready, 2 striking, 4 returning, 5
// recovering), the hit sound, the hit flag the impact handler sets and a
// timer; whether the weapon hurts now, and how much the computer opponent
// wants to use it. ActiveWeapon adds the default key of the main control.
#pragma once
#include "robots/BotComponent.h"

class Weapon : public BotComponent {
 public:
  static constexpr int kReady = 0;
  static constexpr int kStriking = 2;
  static constexpr int kReturning = 4;
  static constexpr int kRecovering = 5;

  void SetControlKey(int key, const ComponentControl& control) override { keyMap[control.Type()] = key; }
  bool IsActive() const override { return state == kStriking; }
  HitSound HitSoundId() const override { return {hitSound, 0}; }
  void SetActionState(int value) override { hitFlag = value; }
  int Accept(ComponentVisitor& visitor) override { return visitor.VisitWeapon(this); }
  // Near the opponent (height ignored) the weight grows; in reach much more.
  uint8_t ComputeActionWeight(const SenseRecord& sense, int action) override;
  // Seconds from the start of the return stroke until the next stroke.
  virtual float RecoveryTime() const { return 0.0f; }

  // A control of the type with the weapon's default key, or the key the
  // player bound to that type.
  static std::unique_ptr<ComponentControl> CreateControlOfType(int type, const std::string& label, int defaultKey,
                                                               const KeyMap& keys, const ClassGuid& owner);

  int32_t state = kReady;
  int32_t hitSound = -1;
  // Starts clear: the saw blades read it from the first frame.
  int32_t hitFlag = 0;
  float timer = 0.0f;
};

class ActiveWeapon : public Weapon {
 public:
  int32_t defaultKey = 0;
};
