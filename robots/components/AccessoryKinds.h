// The ten accessories a robot hangs on its free points. Three act in a fight:
// the radio jammer's beam jams the controls of the robot it meets, the
// speakers play taunts, the impact absorber kicks out a plate after an
// impact. The flag is what flag battles are fought over; the others are
// their constants and catalogue values only.
#pragma once
#include "core/math/Matrix4.h"
#include "robots/BotComponent.h"
#include "robots/components/KindConstants.h"

class EffectSwitch;
struct EmitterSettings;

class AccessoryKind : public WithConstants<BotComponent> {
 public:
  struct Traits {
    const char* attachSound = nullptr;       // null: the base's
    const char* destructionSound = nullptr;  // null: the base's
    bool canRotate = true;
    bool forSale = true;
    // Draws power (its catalogue energy a second) while its state word is 1.
    bool consumer = false;
    // The named control, label and default key; null for none.
    const char* control = nullptr;
    int key = 0;
  };

  AccessoryKind(const KindConstants& k, const Traits& t) : WithConstants<BotComponent>(k), traits_(t) {}
  std::string AttachSound() const override;
  std::string DestructionSound() const override;
  bool CanRotate() const override { return traits_.canRotate; }
  bool IsForSale() const override { return traits_.forSale; }
  float PowerAvailable(float dt) override;
  int AppendControlActions(ControlList& list) override;

  int32_t stateWord = 0;

 private:
  Traits traits_;
};

class BasicTransmitter : public AccessoryKind {
 public:
  BasicTransmitter();
};

// Its state word is its state: 0 idle, 1 jamming.
class RadioJammer : public AccessoryKind {
 public:
  static constexpr float kMaxJamSeconds = 10.0f;
  static constexpr float kRange = 80.0f;
  // The beam grows by this much a second after the press.
  static constexpr float kBeamSpeed = 60.0f;

  RadioJammer();
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  void StopEffects(Bot* bot) override;
  // Hangs the radio waves (not emitting) on the object, once.
  void ShowDamageEffect(GameObject* object) override;
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override;
  bool Update(Bot* bot, float dt) override;
  // The beam: three rays from the emitter along the part's -Z, 1/16 of a
  // half turn apart, as long as the range of the moment.
  bool TargetInReach(int direction) override;
  bool IsActive() const override { return stateWord == 1; }

  // The range of the beam now.
  float BeamRange() const;
  // The radio waves on the part object, or null.
  EffectSwitch* Waves() const;
  static EmitterSettings WaveSettings();

  int32_t jamSound = -1;
  int32_t powerEmptySound = -1;
  float jamTimer = 0.0f;

 private:
  void Stop(Bot* bot);
};

class Headlights : public AccessoryKind {
 public:
  Headlights();
};

class ImpactAbsorber : public AccessoryKind {
 public:
  enum State { kIdle = 0, kArmed = 1, kExtended = 2 };

  ImpactAbsorber();
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  // The impact goes to the robot; an idle absorber whose plate is home arms.
  void ReportImpact(const Vector3* impulse) override;
  // Armed: the plate shoots down for a second, then comes back.
  bool Update(Bot* bot, float dt) override;
  void ResetForMatch() override;

  int32_t absorberState = kIdle;
  int32_t absorberSound = -1;
  float absorberTimer = 0.0f;
};

class CameraAttachment : public AccessoryKind {
 public:
  CameraAttachment();
};

// Taunts: one of the robot's own sounds (its component sound list), or the
// default taunt when it has none; each costs 10 of power.
class Speaker : public AccessoryKind {
 public:
  static constexpr float kTauntPower = 10.0f;

  Speaker();
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override;
  virtual std::string TauntSound() const { return "speakertaunt1.wav"; }

  int32_t tauntSound = -1;

 protected:
  Speaker(const KindConstants& k, const Traits& t) : AccessoryKind(k, t) {}
};

class BadAssSpeakers : public Speaker {
 public:
  BadAssSpeakers();
};

class BadgePlate : public AccessoryKind {
 public:
  BadgePlate();

 protected:
  BadgePlate(const KindConstants& k, const Traits& t) : AccessoryKind(k, t) {}
};

class ZombieSkull : public BadgePlate {
 public:
  ZombieSkull();
};

class Flag : public AccessoryKind {
 public:
  Flag();
};
