// The ten accessories a robot hangs on its free points: their constants and
// controls. (The jammer's beam, the taunts and the absorber's plate are
// built on top of these.)
#pragma once
#include "robots/BotComponent.h"
#include "robots/components/KindConstants.h"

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

class RadioJammer : public AccessoryKind {
 public:
  RadioJammer();
  int32_t jamSound = -1;
  int32_t powerEmptySound = -1;
  float jamTimer = 0.0f;
};

class Headlights : public AccessoryKind {
 public:
  Headlights();
};

class ImpactAbsorber : public AccessoryKind {
 public:
  ImpactAbsorber();
  int32_t absorberSound = -1;
  float absorberTimer = 0.0f;
};

class CameraAttachment : public AccessoryKind {
 public:
  CameraAttachment();
};

class Speaker : public AccessoryKind {
 public:
  Speaker();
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
