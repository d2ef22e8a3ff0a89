// An arena trap standing on a hazard point: it waits until a robot comes near
// (or, now and then, strikes by chance), strikes after a short delay, and
// rests before it can strike again. The base loads the model, makes the
// body, holds the placement and runs the states; the kinds (HazardKinds.h)
// move, burn and sound. The oil slick and the water puddle are plain hazards.
//
// States: idle -> triggered (a watched robot within the trigger radius, or a
// random draw; only alone or on the host, a client follows the host's
// triggers) -> active after the trigger delay -> finished by the kind's own
// test -> stopped, resting for the rest time -> idle. A new hazard is
// finished at once, so that it first rests.
//
// Hazards hurt through the impact handler the match world hangs on them,
// which reads the hit interval, the state and the hit sound here.
#pragma once
#include <cstdint>
#include <string>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "robots/ImpactHandlers.h"
#include "world/GameObject.h"

class BodyPartNode;
class MatchServices;
class MatchWorld;

enum HazardState { kHazardIdle = 0, kHazardTriggered = 1, kHazardActive = 2, kHazardStopped = 3 };

class Hazard : public GameObject, public ImpactHazard {
 public:
  static constexpr float kTriggerDelay = 0.5f;
  static constexpr float kTriggerRadius = 60.0f;
  static constexpr float kRestTime = 5.0f;
  static constexpr float kIntensity = 0.5f;
  static constexpr int kSharedSound = 0x100000;

  // Loads "Models\Hazards\<modelFile>" with its textures and makes the body
  // (none without a model or a physics world). services: not owned, never null.
  Hazard(MatchServices* services, const std::string& modelFile);
  ~Hazard() override;

  // The states; see above. dt in seconds.
  void Update(float dt) override;
  // From any state: triggered, the delay starts again. On the host the other
  // programs are told.
  virtual void Trigger();
  virtual void Activate();
  virtual void ActiveUpdate() {}
  virtual bool IsDone() const { return false; }
  // Back to rest (the kinds move their parts home) unless already stopped.
  virtual void Finish();
  virtual void Stop();
  // 0 to 1 (held there): the trigger delay and the odds of a random strike.
  virtual void SetIntensity(float value);
  // Milliseconds between two hits of the impact handler.
  virtual int HitInterval() const { return 0; }

  // Stands the hazard (and its body) at the hazard point.
  void Place(const Matrix4& placement, const Vector3& position);
  const Vector3& Position() const { return position_; }
  const Matrix4& Placement() const { return placement_; }
  // The match whose watched robots trigger the hazard and whose game it
  // tells of its triggers; none: only random and given triggers.
  void SetWorld(const MatchWorld* world) { world_ = world; }
  // A robot the match watches is closer than radius.
  bool IsAnyBotWithin(float radius) const;
  // One draw per whole tenth of a second of the last frame, each striking
  // with a chance of 1 in RandomOdds().
  void RandomTrigger();
  int RandomOdds() const;

  int State() const { return state_; }
  // Idle: a trigger now starts a strike rather than cutting one short.
  bool ReadyToFire() const { return state_ == kHazardIdle; }
  float TriggerDelay() const { return triggerDelay_; }
  float TriggerRadius() const { return triggerRadius_; }
  float RestTime() const { return restTime_; }
  float Intensity() const { return intensity_; }
  // The kind's sound in slot 0 (played on a strike and by hits) and slot 1; -1 for none.
  int Sound(int slot) const { return slot == 0 || slot == 1 ? sounds_[slot] : -1; }
  BodyPartNode* PartRoot() const { return partRoot_; }

  // What the contact handler deals and plays.
  GameObject* HazardObject() override { return this; }
  int HazardHitInterval() const override { return HitInterval(); }
  int HazardState() const override { return State(); }
  int HazardHitSound() const override { return Sound(0); }
  // The frame time the last hazard update was given (seconds).
  static float LastFrameTime() { return lastFrameTime_; }

 protected:
  // Loads a sound as a shared entry; released by the destructor when in a slot.
  int LoadSound(const char* name);
  void PlaySound(int index);

  MatchServices* services_;
  const MatchWorld* world_ = nullptr;
  BodyPartNode* partRoot_ = nullptr;  // owned by the hazard's body
  Matrix4 placement_ = Matrix4::Identity();
  Vector3 position_;
  int state_ = kHazardIdle;
  float triggerDelay_ = kTriggerDelay;
  float triggerRadius_ = kTriggerRadius;
  float restTime_ = kRestTime;
  float triggerTimer_ = 0.0f;
  float restTimer_ = 0.0f;
  float intensity_ = kIntensity;
  int sounds_[2] = {-1, -1};

  static float lastFrameTime_;
};
