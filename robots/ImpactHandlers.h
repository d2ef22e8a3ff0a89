// The impact handlers of robots' parts and of hazards: they turn the contacts
// the physics step reports for a body into damage, hit sounds, damage decals,
// sparks and the robot's push-back and crash checks. The base ImpactHandler
// (world/GameObject.h) does nothing and serves the arena.
//
// Handlers run inside the physics step and may call back into it (cancel a
// body's motion, move or remove bodies): the world keeps every body named by
// a contact alive until the report is over.
#pragma once
#include <cstdint>

#include "core/math/Vector3.h"
#include "world/Damage.h"
#include "world/GameObject.h"

class Bot;
class BotComponent;
struct EmitterSettings;

// The damage-mark textures, in decal-family order: batter 01/02, pierce
// 01/02, slash 01/02, then fire (hazards only).
inline constexpr int kDecalTextureCount = 7;
extern const char* const kDecalTextureNames[kDecalTextureCount];

// The most spark particles one hit makes (their count and speed follow the
// damage, which a fast hit or a hazard can make arbitrarily large).
inline constexpr int kMaxSparks = 64;

// On the part object of every robot component (the robot's body stands for
// its chassis).
class ComponentImpactHandler : public ImpactHandler {
 public:
  // local: the part belongs to the local player's robot, or the game is
  // single player.
  ComponentImpactHandler(BotComponent* component, bool local);
  void OnHit(const HitRecord& hit) override;
  void OnCollision(GameObject* other, int reserved, int contactCount, const ContactRecord* contacts) override;

  BotComponent* Component() const { return component_; }
  bool Local() const { return local_; }

 private:
  BotComponent* component_;
  int decalTextures_[6];
  bool local_;
};

// What the bang handler reads of the hazard it sits on; the match world's
// hazards implement it.
class ImpactHazard {
 public:
  virtual ~ImpactHazard() = default;
  // The hazard's game object (its contact damage).
  virtual GameObject* HazardObject() = 0;
  // Milliseconds between two hits; above 0 also picks the fire decal.
  virtual int HazardHitInterval() const = 0;
  // Unscaled damage is dealt only in state 2.
  virtual int HazardState() const = 0;
  // -1 for none.
  virtual int HazardHitSound() const = 0;
};

class BangImpactHandler : public ImpactHandler {
 public:
  explicit BangImpactHandler(ImpactHazard* hazard);
  ~BangImpactHandler() override;
  void OnCollision(GameObject* other, int reserved, int contactCount, const ContactRecord* contacts) override;

  int BangSound() const { return bangSound_; }

 private:
  ImpactHazard* hazard_;
  int decalTextures_[kDecalTextureCount];
  int bangSound_;
};

// True in a single-player game; otherwise when the object is the body of the
// local player's current robot or the part object of one of its components.
bool IsLocalRobotObject(const GameObject* object);

// The robot whose body or one of whose part objects is the object.
bool BotOwnsObject(const Bot* bot, const GameObject* object);

// The sparks of a hit of total damage total at a contact (on the other
// object, in its space): their count and speed are held to kMaxSparks.
EmitterSettings SparkSettings(const ContactRecord& contact, int total);

// Hangs a ComponentImpactHandler on the robot's body (for its chassis) and on
// every part object, as the match world does when it sets up a fight.
void InstallComponentImpactHandlers(Bot& bot, bool local);
