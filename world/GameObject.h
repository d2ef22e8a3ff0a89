// The common base of everything that stands in the arena and can be drawn,
// moved, collided with and hurt: robot bodies and their part objects,
// hazards, debris. It joins a placed model (its own ModelInstance), an
// optional rigid body, an optional impact handler and a tree of children, and
// keeps the damage it deals on contact, its impact decals, its attached
// effects and a timed orientation blend.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "physics/BodyOwner.h"
#include "physics/ContactRecord.h"
#include "world/Damage.h"

class BotComponent;
class EffectSwitch;
class GameObject;
class Model;
class ModelInstance;
class RigidBody;

// A hurt handed to an object: the damage, and where and from which direction
// it came when known.
struct HitRecord {
  Damage damage;
  const Vector3* point = nullptr;
  const Vector3* direction = nullptr;
};

// Turns the contacts and hits of an object into game effects. The base does
// nothing (arena objects); robots' parts and hazards have their own kinds.
class ImpactHandler {
 public:
  virtual ~ImpactHandler() = default;
  virtual void OnHit(const HitRecord& hit) { (void)hit; }
  // The physics step passes 0 as reserved and the body's contacts of the step.
  virtual void OnCollision(GameObject* other, int reserved, int contactCount, const ContactRecord* contacts) {
    (void)other, (void)reserved, (void)contactCount, (void)contacts;
  }

  // System tick count (ms) of the last hit; handlers rate-limit with it.
  uint32_t lastHitTime = 0;
};

// What an object keeps of an impact decal; the scene renderer's decal record
// derives from it. The object owns, orders and deletes the records.
class DecalRecord {
 public:
  virtual ~DecalRecord() = default;
  int32_t stamp = 0;
};

// What an object needs of an effect attached to it (sparks, smoke); the
// particle effects derive from it.
class AttachedEffect {
 public:
  virtual ~AttachedEffect() = default;
  // Moves the effect on; false once it has finished.
  virtual bool Update(float dt) = 0;
  virtual void LoadTextures() {}
  // The effect's on-off switch, where it has one (looked for every frame,
  // where a cross-cast would cost many times the call).
  virtual EffectSwitch* Switch() { return nullptr; }

  // A finished effect is deleted when set, otherwise kept with running cleared.
  bool deleteWhenFinished = false;
  bool running = true;
};

class GameObject : public BodyOwner {
 public:
  static constexpr int kMaxDecals = 16;

  GameObject();
  // Takes the object's bodies out of the physics world before anything they
  // write into goes, then deletes the instance, handler, decals, effects and
  // children.
  virtual ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Effects, then the children.
  virtual void Update(float dt);

  // ---- Identity.
  std::string name;
  // The component this object stands for, or none.
  BotComponent* tag = nullptr;
  // Cleared to hide the object (and its children) from the renderer.
  bool visible = true;

  // ---- Model and placement (neutral answers without an instance).
  Model* GetModel() const;
  void SetModel(Model* model);
  ModelInstance* GetRenderObject() const { return instance_.get(); }
  void SetPosition(float x, float y, float z);
  void SetPositionY(float y);
  Vector3* Position() const;
  float PositionX() const;
  float PositionY() const;
  float PositionZ() const;
  // Radians: pitch about x, heading about y, roll about z.
  void SetRotation(float pitch, float heading, float roll);
  Vector3* Rotation() const;
  float Pitch() const;
  float Heading() const;
  float Roll() const;
  // Stores h reduced modulo 360 (floating remainder).
  void SetHeading(float h);
  void SetScale(float x, float y, float z);
  void ResetOrientation();
  Quaternion& Orientation() { return orientation_; }
  const Quaternion& Orientation() const { return orientation_; }
  // The transform rebuilt from the orientation.
  const Matrix4& Matrix();

  // ---- Orientation blend.
  // From the current orientation to target over duration seconds, after delay.
  void StartRotation(const Quaternion& target, float delay, float duration);
  // Runs the blend by ms milliseconds and hands the orientation to the
  // instance as its explicit matrix.
  void UpdateRotation(int32_t ms);
  float BlendDuration() const { return blendDuration_; }
  float BlendElapsed() const { return blendElapsed_; }
  float BlendDelay() const { return blendDelay_; }
  // A blend under way: started, and past its delay.
  bool Turning() const { return blendDuration_ != 0.0f && blendElapsed_ > blendDelay_; }
  // Ends the blend where it is.
  void StopRotation() { blendDuration_ = 0.0f; }

  // ---- Tree.
  GameObject* AddChild(std::unique_ptr<GameObject> child);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int i) const {
    return i >= 0 && i < ChildCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
  }
  // This object when it stands for the component, else the first match
  // depth first; null when none.
  GameObject* FindChildFor(const BotComponent* component);
  // Deletes the first match found depth first; false when it is not in the tree.
  bool RemoveChild(GameObject* child);

  // ---- Physics (Body() and SetBody() come with the owner's side).
  // Places the bodies (this object's and the children's) at the instances' poses at once.
  void SyncPhysicsPose();
  // Asks the body to move to its stored target again over its stored duration.
  void ApplyPhysicsPose();
  void OffsetTargetPosition(const Vector3& offset);
  // The owner's side of the bodies: the instance's model, the object's
  // orientation and the instance's position (written back by every advance),
  // the instance's explicit matrix, the children, and the contacts handed on
  // to the impact handler.
  Model* BodyModel() const override;
  Quaternion BodyOrientation() const override { return orientation_; }
  Vector3 BodyPosition() const override;
  PoseOutputs BodyPoseOutputs() override;
  const Matrix4* ExplicitMatrix() const override;
  int BodyChildCount() const override { return ChildCount(); }
  BodyOwner* BodyChild(int i) const override { return Child(i); }
  void OnBodyContacts(BodyOwner* other, int reserved, int contactCount, const ContactRecord* contacts) override;

  // ---- Impacts and damage.
  void SetImpactHandler(std::unique_ptr<ImpactHandler> handler);
  ImpactHandler* GetImpactHandler() const { return handler_.get(); }
  void NotifyHit(const HitRecord& hit);
  // To the handler, when there is one and the other object is given.
  void NotifyCollision(GameObject* other, int reserved, int contactCount, const ContactRecord* contacts);
  void SetContactDamage(const Damage& damage) { contactDamage_ = damage; }
  Damage ContactDamage() const { return contactDamage_; }

  // ---- Decals and effects.
  // Appends the record with its stamp; beyond kMaxDecals the oldest records go.
  void AddDecal(std::unique_ptr<DecalRecord> record, int32_t stamp);
  // Deletes decal i and closes the gap; the new count.
  int RemoveDecal(int i);
  int DecalCount() const { return static_cast<int>(decals_.size()); }
  DecalRecord* Decal(int i) const { return i >= 0 && i < DecalCount() ? decals_[static_cast<size_t>(i)].get() : nullptr; }
  AttachedEffect* AddEffect(std::unique_ptr<AttachedEffect> effect);
  int EffectCount() const { return static_cast<int>(effects_.size()); }
  AttachedEffect* Effect(int i) const {
    return i >= 0 && i < EffectCount() ? effects_[static_cast<size_t>(i)].get() : nullptr;
  }
  void LoadEffectTextures();
  // Deletes every decal and effect.
  void DeleteParts();

 private:
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<DecalRecord>> decals_;
  std::vector<std::unique_ptr<AttachedEffect>> effects_;
  Matrix4 transform_ = Matrix4::Identity();
  Quaternion orientation_;
  float blendDelay_ = 0.0f;
  float blendDuration_ = 0.0f;
  float blendElapsed_ = 0.0f;
  Quaternion blendFrom_;
  Quaternion blendTo_;
  std::unique_ptr<ImpactHandler> handler_;
  std::unique_ptr<ModelInstance> instance_;
  Damage contactDamage_;
};

// The orientation whose angles, as bodies write them into their objects
// (Quaternion::ToEuler), are (pitch, heading, roll): placing a body at an
// object's angles and reading them back changes nothing.
Quaternion OrientationFromAngles(float pitch, float heading, float roll);

// Calls the object's Update with dt; true, for updating lists of objects.
bool InvokeUpdate(GameObject* object, float dt);
