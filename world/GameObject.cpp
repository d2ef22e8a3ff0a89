#include "world/GameObject.h"

#include <cmath>

#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "world/ModelInstance.h"

GameObject::GameObject() : instance_(std::make_unique<ModelInstance>()) {}

GameObject::~GameObject() {
  // The bodies write into the instance, the orientation and (part trees) the
  // instance's node arrays: they go first.
  if (RigidBody* body = Body()) {
    if (body->world) {
      body->world->RemoveBody(this);
    } else {
      delete body;
    }
    SetBody(nullptr);
  }
  handler_.reset();
  DeleteParts();
  children_.clear();
  instance_.reset();
}

void GameObject::Update(float dt) {
  for (size_t i = 0; i < effects_.size();) {
    AttachedEffect* effect = effects_[i].get();
    if (effect->Update(dt)) {
      ++i;
    } else if (effect->deleteWhenFinished) {
      effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      effect->running = false;
      ++i;
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Update(dt);
}

bool InvokeUpdate(GameObject* object, float dt) {
  if (object) object->Update(dt);
  return true;
}

// ---- Model and placement.

Model* GameObject::GetModel() const { return instance_ ? instance_->GetModel() : nullptr; }

void GameObject::SetModel(Model* model) {
  if (instance_) instance_->SetModel(model);
}

void GameObject::SetPosition(float x, float y, float z) {
  if (instance_) instance_->position = Vector3(x, y, z);
}

void GameObject::SetPositionY(float y) {
  if (instance_) instance_->position.y = y;
}

Vector3* GameObject::Position() const { return instance_ ? &instance_->position : nullptr; }
float GameObject::PositionX() const { return instance_ ? instance_->position.x : 0.0f; }
float GameObject::PositionY() const { return instance_ ? instance_->position.y : 0.0f; }
float GameObject::PositionZ() const { return instance_ ? instance_->position.z : 0.0f; }

void GameObject::SetRotation(float pitch, float heading, float roll) {
  if (instance_) instance_->rotation = Vector3(pitch, heading, roll);
}

Vector3* GameObject::Rotation() const { return instance_ ? &instance_->rotation : nullptr; }
float GameObject::Pitch() const { return instance_ ? instance_->rotation.x : 0.0f; }
float GameObject::Heading() const { return instance_ ? instance_->rotation.y : 0.0f; }
float GameObject::Roll() const { return instance_ ? instance_->rotation.z : 0.0f; }

void GameObject::SetHeading(float h) {
  if (instance_) instance_->rotation.y = std::fmod(h, 360.0f);
}

void GameObject::SetScale(float x, float y, float z) {
  if (instance_) instance_->scale = Vector3(x, y, z);
}

void GameObject::ResetOrientation() {
  orientation_ = Quaternion();
  if (!instance_) return;
  instance_->explicitMatrixOn = 0;
  instance_->rotation = Vector3();
  instance_->scale = Vector3(1.0f, 1.0f, 1.0f);
  instance_->position = Vector3();
}

const Matrix4& GameObject::Matrix() {
  orientation_.ToMatrix(transform_);
  return transform_;
}

// ---- Orientation blend.

void GameObject::StartRotation(const Quaternion& target, float delay, float duration) {
  blendElapsed_ = 0.0f;
  blendDuration_ = duration;
  blendDelay_ = delay;
  blendFrom_ = orientation_;
  blendTo_ = target;
}

void GameObject::UpdateRotation(int32_t ms) {
  if (blendDuration_ != 0.0f) {
    blendElapsed_ += static_cast<float>(ms) * 0.001f;
    const float t = blendElapsed_ - blendDelay_;
    if (t > blendDuration_) {
      orientation_ = blendTo_;
      blendDuration_ = 0.0f;
    } else if (t > 0.0f) {
      orientation_.Slerp(blendFrom_, blendTo_, t / blendDuration_);
    }
  }
  Matrix();
  if (instance_) {
    instance_->explicitMatrix = transform_;
    instance_->explicitMatrixOn = 1;
  }
}

// ---- Tree.

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  if (!child) return nullptr;
  children_.push_back(std::move(child));
  return children_.back().get();
}

GameObject* GameObject::FindChildFor(const BotComponent* component) {
  if (tag == component) return this;
  for (const auto& child : children_) {
    if (GameObject* found = child->FindChildFor(component)) return found;
  }
  return nullptr;
}

bool GameObject::RemoveChild(GameObject* child) {
  if (!child) return false;
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() != child) continue;
    // Out of the list before it goes, so that nothing walking the tree
    // meanwhile meets a half-destroyed child.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    children_.erase(it);
    doomed.reset();
    return true;
  }
  for (const auto& c : children_) {
    if (c->RemoveChild(child)) return true;
  }
  return false;
}

// ---- Physics.

Quaternion OrientationFromAngles(float pitch, float heading, float roll) {
  // Bodies write their angles with Quaternion::ToEuler, which reads the
  // heading of FromEuler(0, h, 0) back as -h. The conjugate of
  // FromEuler(-pitch, heading, -roll) is the rotation whose angles ToEuler
  // gives back as (pitch, heading, roll), the same one a heading turns by
  // through Matrix4::SetRotationY.
  Quaternion q;
  q.FromEuler(-pitch, heading, -roll);
  q.x = -q.x;
  q.y = -q.y;
  q.z = -q.z;
  return q;
}

void GameObject::SyncPhysicsPose() {
  if (Body() && instance_) {
    const Vector3& r = instance_->rotation;
    Body()->SetTransformQuaternion(OrientationFromAngles(r.x, r.y, r.z), instance_->position);
  }
  for (const auto& child : children_) child->SyncPhysicsPose();
}

void GameObject::ApplyPhysicsPose() {
  RigidBody* body = Body();
  if (!body) return;
  // The target is always held as orientation and position (the matrix form is
  // converted when it is set), so the quaternion form covers both.
  const Quaternion q = body->targetOrientation;
  const Vector3 p = body->targetPosition;
  body->SetTargetPoseQuaternion(q, p, body->duration, true);
}

void GameObject::OffsetTargetPosition(const Vector3& offset) {
  if (Body()) Body()->OffsetTargetPosition(offset);
}

Model* GameObject::BodyModel() const { return GetModel(); }

Vector3 GameObject::BodyPosition() const { return instance_ ? instance_->position : Vector3(); }

PoseOutputs GameObject::BodyPoseOutputs() {
  PoseOutputs out;
  out.orientation = &orientation_;
  if (instance_) {
    out.position = &instance_->position;
    out.angles = &instance_->rotation;
  }
  return out;
}

const Matrix4* GameObject::ExplicitMatrix() const {
  return instance_ && instance_->explicitMatrixOn ? &instance_->explicitMatrix : nullptr;
}

void GameObject::OnBodyContacts(BodyOwner* other, int reserved, int contactCount, const ContactRecord* contacts) {
  // Every body of the game belongs to a game object.
  NotifyCollision(dynamic_cast<GameObject*>(other), reserved, contactCount, contacts);
}

// ---- Impacts.

void GameObject::SetImpactHandler(std::unique_ptr<ImpactHandler> handler) { handler_ = std::move(handler); }

void GameObject::NotifyHit(const HitRecord& hit) {
  if (handler_) handler_->OnHit(hit);
}

void GameObject::NotifyCollision(GameObject* other, int reserved, int contactCount, const ContactRecord* contacts) {
  if (handler_ && other) handler_->OnCollision(other, reserved, contactCount, contacts);
}

// ---- Decals and effects.

void GameObject::AddDecal(std::unique_ptr<DecalRecord> record, int32_t stamp) {
  if (!record) return;
  record->stamp = stamp;
  decals_.push_back(std::move(record));
  // The stamp callers give is the frame's duration, not a time, so it cannot
  // say which decal is oldest; records are appended in order of creation, so
  // the oldest is the first.
  while (DecalCount() > kMaxDecals) RemoveDecal(0);
}

int GameObject::RemoveDecal(int i) {
  if (i >= 0 && i < DecalCount()) decals_.erase(decals_.begin() + i);
  return DecalCount();
}

AttachedEffect* GameObject::AddEffect(std::unique_ptr<AttachedEffect> effect) {
  if (!effect) return nullptr;
  effects_.push_back(std::move(effect));
  return effects_.back().get();
}

void GameObject::LoadEffectTextures() {
  for (const auto& effect : effects_) effect->LoadTextures();
}

void GameObject::DeleteParts() {
  decals_.clear();
  effects_.clear();
}
