// The eight weapon kinds. The stroke weapons (air ram, air harpoon, axe,
// hammer) strike once per key press and come back; the contact weapons
// (fixed ram, spikes) hurt whatever they run into, harder the faster; the saw
// blades (blade rack, swinging saw) run until switched off.
//
// Sound indices start at -1 and are loaded while they are -1 (0 is a real
// sound). A moving piece whose body has gone (no physics tree, or its bodies
// deleted) sends the weapon back to ready instead of leaving it mid-stroke.
#pragma once
#include "core/math/Matrix4.h"
#include "robots/components/KindConstants.h"
#include "robots/components/Weapon.h"

class BodyPartNode;

// One control per entry: type, label, default key.
struct WeaponControlSpec {
  int type;
  const char* label;
  int key;
};

// Sound load flags: frequency, pan and volume control; a shared entry.
inline constexpr int kSoundControlFlags = 0xE0;
inline constexpr int kSharedSoundFlag = 0x100000;

class WeaponKind : public WithConstants<ActiveWeapon> {
 public:
  WeaponKind(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls);
  int AppendControlActions(ControlList& list) override;

 protected:
  // Loads the file into index while index is -1.
  static void LoadSoundOnce(Bot* bot, int32_t& index, const char* file, int flags);
  // Releases a loaded sound; index becomes -1.
  static void ReleaseSoundOnce(Bot* bot, int32_t& index);
  // Where the part's model stands (node 0's world matrix as last placed):
  // its translation and its rotation; false without one.
  bool PartFrame(Vector3& position, Matrix4& rotation) const;
  // A reach ray: true when the segment meets a robot (or anything of the
  // categories 2 and 4), the own robot left out.
  bool RayHits(const Vector3& from, const Vector3& to) const;
  // The body of the part object (the whole weapon), or null.
  RigidBody* PartBody() const;

 private:
  std::vector<WeaponControlSpec> controls_;
};

// ---- Stroke weapons.

class StrokeWeapon : public WeaponKind {
 public:
  struct Sounds {
    const char* stroke;
    const char* hit;  // null: none
    const char* empty;
  };

  StrokeWeapon(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls, const Sounds& sounds);
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override;
  // The stroke states: strike until the piece arrives or touches something
  // solid, come back, recover.
  bool Update(Bot* bot, float dt) override;

  int32_t strokeSound = -1;

 protected:
  // The body that strikes: the head of a ram or harpoon, the whole part of
  // an axe or hammer.
  virtual RigidBody* MovingBody() const = 0;
  // Whether there is anything to strike with before any energy is taken.
  virtual bool CanStrike() const { return true; }
  // Takes one stroke's air or power; what is still missing.
  virtual float DrawStroke(Bot* bot) = 0;
  // Sends the piece out; false when there is nothing to strike with.
  virtual bool Strike(const ComponentControl& control) = 0;
  // Brings it back.
  virtual void StartReturn() = 0;

 private:
  Sounds sounds_;
};

// A head driven out along the part's +Y by air, and pulled back.
class HeadStroke : public StrokeWeapon {
 public:
  struct Head {
    const char* collision;
    const char* attach;
    float reach;       // how far out the head goes
    float strikeTime;  // seconds
    float massShare;   // of the part's mass (0: none)
    float rayLength;
  };

  HeadStroke(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls, const Sounds& sounds,
             const Head& head);
  float PowerAvailable(float dt) override { return 0.0f; }
  float AirAvailable(float dt) override { return static_cast<float>(stats.energy); }
  void SetupPhysics(ModelInstance* instance, RigidBody* body) override;
  void ResetForMatch() override;

  const Head& HeadSpec() const { return head_; }

 protected:
  RigidBody* MovingBody() const override;
  float DrawStroke(Bot* bot) override;
  bool Strike(const ComponentControl& control) override;
  void StartReturn() override;

 private:
  Head head_;
};

class AirRam : public HeadStroke {
 public:
  AirRam();
  float RecoveryTime() const override { return 0.5f; }
  // Three parallel rays, 5 apart.
  bool TargetInReach(int direction) override;
};

class AirHarpoon : public HeadStroke {
 public:
  AirHarpoon();
  float RecoveryTime() const override { return 0.25f; }
  bool TargetInReach(int direction) override;
};

// The whole part swings about its X axis, powered.
class SwingWeapon : public StrokeWeapon {
 public:
  SwingWeapon(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls, const Sounds& sounds,
              float returnTime);
  bool CanRotate() const override { return true; }
  float RecoveryTime() const override { return 0.25f; }
  // Two rays of 40, swung by -50 and -100 degrees (times direction).
  bool TargetInReach(int direction) override;

 protected:
  RigidBody* MovingBody() const override { return PartBody(); }
  bool CanStrike() const override { return PartBody() != nullptr; }
  float DrawStroke(Bot* bot) override;
  bool Strike(const ComponentControl& control) override;
  void StartReturn() override;
  // The swing's angle for the control.
  virtual float StrikeAngle(const ComponentControl& control) const = 0;
  Vector3 PartPosition() const;

 private:
  float returnTime_;
};

class Axe : public SwingWeapon {
 public:
  Axe();
  void Retract() override;
  void ResetForMatch() override;
  uint8_t ComputeActionWeight(const SenseRecord& sense, int action) override;

 protected:
  float StrikeAngle(const ComponentControl& control) const override;
};

class Hammer : public SwingWeapon {
 public:
  Hammer();
  void ResetForMatch() override;

 protected:
  float StrikeAngle(const ComponentControl& control) const override;
};

// ---- Contact weapons: no controls; their damage grows with the impact.

class ContactWeapon : public WeaponKind {
 public:
  ContactWeapon(const KindConstants& k, const char* hitSoundFile, const char* damageCollision);
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  void SetupPhysics(ModelInstance* instance, RigidBody* body) override;
  int HitInterval() const override { return 250; }

 private:
  const char* hitSoundFile_;
  const char* damageCollision_;
};

class FixedRam : public ContactWeapon {
 public:
  FixedRam();
};

class Spikes : public ContactWeapon {
 public:
  Spikes();
};

// ---- Saw blades: they draw power every second they run.

class SawWeapon : public WeaponKind {
 public:
  using WeaponKind::WeaponKind;
  float PowerAvailable(float dt) override { return static_cast<float>(stats.energy) * dt; }
  HitSound HitSoundId() const override { return {hitSound, 1}; }
  int HitInterval() const override { return 500; }

  float spinPhase = 0.0f;
  int32_t loopSound = -1;
  float grindTimer = 0.0f;
  bool grinding = false;

 protected:
  // The grinding sound, started by the impact handler on a bite, stops once
  // more than 0.25 s without bites has passed since the grinding began; the
  // hit flag is read and cleared.
  void Grind(Bot* bot, float dt);
  // The blade's turn for the spin phase: four turns a second.
  static float SpinAngle(float phase);
};

class FixedBlades : public SawWeapon {
 public:
  FixedBlades();
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  void StopEffects(Bot* bot) override;
  void SetupPhysics(ModelInstance* instance, RigidBody* body) override;
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override;
  bool Update(Bot* bot, float dt) override;
  void ResetForMatch() override;
  // Still hurts while it spins down.
  bool IsActive() const override { return state == kStriking || state == kReturning; }
  bool TargetInReach(int direction) override;

  int32_t spinUpSound = -1;
  bool loopStarted = false;
  float spinDownDuration = 0.0f;
  float spinDownTimer = 0.0f;

 private:
  void Stop();
  RigidBody* BladeBody() const;
};

class MoveableBlades : public SawWeapon {
 public:
  MoveableBlades();
  bool CanRotate() const override { return true; }
  void OnAttach(Bot* bot) override;
  void OnDetach(Bot* bot) override;
  void StopEffects(Bot* bot) override;
  void SetupPhysics(ModelInstance* instance, RigidBody* body) override;
  void OnControl(Bot* bot, const ComponentControl& control, bool released) override;
  bool Update(Bot* bot, float dt) override;
  void ResetForMatch() override;
  bool TargetInReach(int direction) override;

  float fadeDuration = 0.0f;
  float fadeTimer = 0.0f;
  float recoilTimer = 0.0f;
  bool recoilPhase = false;

 private:
  // Switches off: the loop fades out over 1 s and the arm swings back.
  void Stop(Bot* bot);
  // The arm's pivot base and the blade's pivot in the part tree, or null.
  RigidBody* PivotBaseBody() const;
  RigidBody* BladePivotBody() const;
};
