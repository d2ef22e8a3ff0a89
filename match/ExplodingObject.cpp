/*
 * Throws debris from an origin, with a sound and a fire-ball, and moves and draws it until it
 * expires. SetOrigin comes before CreateEffect and the Add calls, because each takes its place or
 * direction from the origin at that moment. Update waits out the start delay, then steps the
 * pieces and erases the expired ones; Draw poses and queues them. A Fragment either poses a whole
 * chunk object, which many pieces may share, or moves one node inside a group's model.
 */
#include "match/ExplodingObject.h"

#include <algorithm>
#include <numbers>

#include "assets/vxf/Model.h"
#include "core/math/MatrixStack.h"
#include "core/math/Random.h"
#include "match/MatchServices.h"
#include "robots/ComponentEffect.h"
#include "world/ModelInstance.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// v turned by the rotation block of m (row vectors).
Vector3 Rotate(const Vector3& v, const Matrix4& m) {
  return Vector3(v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
                 v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]);
}

Vector3 Translation(const Matrix4& m) { return Vector3(m.m[12], m.m[13], m.m[14]); }

// Three draws of RandomFloat(max) + offset, x first.
Vector3 RandomTriple(float max, float offset) {
  // Separate statements fix the draw order; C++ leaves the order of constructor arguments open.
  const float x = RandomFloat(max) + offset;
  const float y = RandomFloat(max) + offset;
  const float z = RandomFloat(max) + offset;
  return Vector3(x, y, z);
}

Matrix4 RotationOf(int axis, float angle) {
  Matrix4 m = Matrix4::Identity();
  if (axis == 0) m.SetRotationX(angle);
  else if (axis == 1) m.SetRotationY(angle);
  else m.SetRotationZ(angle);
  return m;
}

}  // namespace

Matrix4 TranslationMatrix(const Vector3& p) {
  Matrix4 m = Matrix4::Identity();
  m.m[12] = p.x;
  m.m[13] = p.y;
  m.m[14] = p.z;
  return m;
}

// ---------------------------------------------------------------- Fragment

Fragment::Fragment(std::shared_ptr<GameObject> chunk, const Vector3& start_, const Vector3& direction_, float speed_)
    : start(start_), direction(direction_), speed(speed_), object_(std::move(chunk)) {
  Reset();
}

Fragment::Fragment(std::shared_ptr<GameObject> group, int node, const Vector3& start_, const Vector3& direction_,
                   float speed_)
    : start(start_), direction(direction_), speed(speed_), object_(std::move(group)), node_(node), chunkMode_(false) {
  // chunkMode_ is already false, so Reset leaves bounce and trail alone, and the values set below
  // survive later Resets.
  Reset();
  bounce = 0.2f;
  trail.width = 5.0f;
  trail.colour = ColorRGBA(0.7f, 0.7f, 1.0f, 1.0f);
  trailEnabled = false;
}

void Fragment::Reset() {
  position = start;
  // direction isn't normalised, so its length scales the throw: (0.5, 1, 0) at speed 100 gives
  // (50, 100, 0).
  velocity = direction * speed;
  groundTime = 0.0f;
  expired = false;
  landed = false;
  fast = false;
  if (chunkMode_) {
    bounce = 0.5f;
    trail.width = 1.0f;
    trail.colour = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

bool Fragment::Update(float dt) {
  // Velocity changes before position: rising at 100 with dt 0.1, a piece slows to 90 and climbs 9.
  velocity = velocity + Vector3(0.0f, -kDebrisGravity, 0.0f) * dt;
  position = position + velocity * dt;
  const float s = Dot(velocity, velocity);
  // s is the speed squared, so 60 means about 7.7 units a second. At or below that a piece stops
  // tumbling and its trail isn't drawn.
  if (s > 60.0f) {
    rotation = rotation + spin * (s * dt * 0.1f);
    fast = true;
  } else {
    fast = false;
  }
  if (position.y < 0.0f) {
    velocity.y = -velocity.y;
    position.y = 0.0f;
    // All three components shrink, so a bounce brakes sliding as well: (40, -60, 0) with bounce
    // 0.5 leaves as (20, 30, 0).
    velocity = velocity * bounce;
    landed = true;
  }
  if (landed) {
    groundTime += dt;
    if (groundTime > lifetime) expired = true;
  }
  Vector3 point = position;
  if (!chunkMode_) {
    ModelInstance* instance = object_ ? object_->GetRenderObject() : nullptr;
    const Matrix4* world = instance ? instance->NodeWorld(node_) : nullptr;
    point = world ? Translation(*world) : position;
  }
  trail.AddPoint(point, dt);
  return true;
}

void Fragment::Draw(MatrixStack& stack, MatchServices& services) {
  if (chunkMode_) {
    if (ModelInstance* instance = object_ ? object_->GetRenderObject() : nullptr) {
      // The object may be shared by other pieces, so each writes its pose just before queuing it.
      instance->position = position;
      instance->rotation = rotation;
      services.AddModelToScene(object_.get(), &stack);
    }
  } else if (ModelInstance* instance = object_ ? object_->GetRenderObject() : nullptr) {
    const Model* model = instance->GetModel();
    const VX_GeoObject* geo = model ? model->GeoObject(node_) : nullptr;
    if (geo && geo->mesh.typeId == VXID_MESH) {
      // Moves the pivot to zero, turns about x, y and z, then moves to position; in this order the
      // piece spins about its own pivot. Before the first Update, position equals the pivot and
      // rotation is zero, so the product is the identity and the node sits in place.
      Matrix4 m = TranslationMatrix(Vector3() - geo->nodeTM.Translation());
      m.Multiply(m, RotationOf(0, rotation.x));
      m.Multiply(m, RotationOf(1, -rotation.y));
      m.Multiply(m, RotationOf(2, rotation.z));
      m.Multiply(m, TranslationMatrix(position));
      instance->SetNodeLocalMatrix(node_, m);
    }
  }
  if (fast && trailEnabled) services.DrawTrail(trail);
}

// ---------------------------------------------------------------- ExplodingObject

ExplodingObject::ExplodingObject(MatchServices* services, bool usesEffect)
    : services_(services), usesEffect_(usesEffect) {}

ExplodingObject::~ExplodingObject() {
  fragments_.clear();
  if (services_) services_->ReleaseSound(sound_);
}

void ExplodingObject::CreateEffect() {
  if (!usesEffect_ || effect_ || !services_) return;
  ExplosionEffectSettings settings;
  settings.position = Translation(origin_);
  settings.direction = Rotate(Vector3(0.0f, 1.0f, 0.0f), origin_);
  effect_ = services_->AttachExplosionEffect(this, settings);
}

void ExplodingObject::SetOrigin(const Matrix4* origin) { origin_ = origin ? *origin : Matrix4::Identity(); }

void ExplodingObject::Reset() {
  fragments_.clear();
  if (effect_) {
    // A fresh fire-ball at the origin, with its timers at 0.
    const bool emitting = effect_->Emitting();
    DeleteParts();
    // CreateEffect returns at once while effect_ is set, so the old pointer is cleared first.
    effect_ = nullptr;
    CreateEffect();
    if (effect_) effect_->SetEmitting(emitting);
  }
}

void ExplodingObject::SetSound(int index) {
  // Releasing on the same index would give up the sound still in use.
  if (index == sound_) return;
  if (services_) services_->ReleaseSound(sound_);
  sound_ = index;
}

void ExplodingObject::Go() {
  started_ = true;
  if (effect_) effect_->SetEmitting(true);
  if (services_) services_->PlaySound(sound_, 0);
}

void ExplodingObject::Start(float delay) {
  startDelay_ = delay;
  if (delay == 0.0f) Go();
}

Vector3 ExplodingObject::ScatterDirection() const {
  // x and z lie within 0.5 of zero against y = 1, so the throw leans at most about 35 degrees from
  // the origin's up axis.
  const float x = RandomFloat(1.0f) - 0.5f;
  const float z = RandomFloat(1.0f) - 0.5f;
  return Rotate(Vector3(x, 1.0f, z), origin_);
}

void ExplodingObject::AddChunkFragments(int count, std::shared_ptr<GameObject> chunk, const Vector3* hitDirection) {
  count = std::clamp(count, 0, kMaxFragmentsPerCall);
  for (int i = 0; i < count; ++i) {
    // A hit direction is used as given, not turned by the origin, with up to 0.15 added or taken
    // on each axis.
    const Vector3 dir = hitDirection ? *hitDirection + RandomTriple(0.3f, -0.15f) : ScatterDirection();
    const float speed = 100.0f + RandomFloat(50.0f);
    auto f = std::make_unique<Fragment>(chunk, Translation(origin_), dir, speed);
    f->rotation = RandomTriple(kTwoPi, 0.0f);
    f->spin = RandomTriple(0.5f, -0.25f);
    fragments_.push_back(std::move(f));
  }
}

void ExplodingObject::AddModelFragments(std::shared_ptr<GameObject> group) {
  ModelInstance* instance = group ? group->GetRenderObject() : nullptr;
  const Model* model = instance ? instance->GetModel() : nullptr;
  if (!model) return;
  for (int i = 0; i < instance->NodeCount(); ++i) {
    const Vector3 dir = ScatterDirection();
    const float speed = 100.0f + RandomFloat(50.0f);
    const VX_GeoObject* geo = model->GeoObject(i);
    // The start is in the model's own space; the origin turns only the direction. Nodes without
    // geometry still get a piece, starting at zero.
    const Vector3 pivot = geo ? geo->nodeTM.Translation() : Vector3();
    auto f = std::make_unique<Fragment>(group, i, pivot, dir, speed);
    f->spin = RandomTriple(0.01f, -0.005f);
    fragments_.push_back(std::move(f));
  }
}

void ExplodingObject::Update(float dt) {
  GameObject::Update(dt);
  if (!started_) {
    // With a delay of 0.5 and frames of 0.2 s, elapsed_ passes it on the third frame, and the
    // pieces move in that same frame.
    elapsed_ += dt;
    if (elapsed_ > startDelay_) Go();
  }
  if (!started_) return;
  for (auto& f : fragments_) f->Update(dt);
  std::erase_if(fragments_, [](const std::unique_ptr<Fragment>& f) { return f->IsExpired(); });
}

void ExplodingObject::Draw() {
  if (!services_) return;
  services_->AddModelToScene(this, nullptr);
  MatrixStack stack;
  for (auto& f : fragments_) f->Draw(stack, *services_);
}
