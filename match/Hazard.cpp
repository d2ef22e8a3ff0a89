/*
 * Runs an arena hazard through a cycle of states: idle, triggered, active, stopped and idle again.
 * Update does the work of the current state, with a delay before the strike and a rest after it.
 * An idle hazard is set off by a nearby robot or else by chance, and only in single player or on
 * the host. services_ is called from constructor to destructor, so it must stay valid throughout.
 */
#include "match/Hazard.h"

#include <algorithm>

#include "core/math/Random.h"
#include "match/MatchServices.h"
#include "match/MatchWorld.h"
#include "physics/CollisionGeometry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "world/ModelInstance.h"

// Shared by all hazards: Update writes it first, and RandomTrigger reads it within the same call.
float Hazard::lastFrameTime_ = 0.0f;

Hazard::Hazard(MatchServices* services, const std::string& modelFile) : services_(services) {
  Model* model = modelFile.empty() ? nullptr : services_->LoadModel("Models\\Hazards\\" + modelFile);
  SetModel(model);
  if (model) services_->ApplyTexture(model, "Models\\Hazards\\Maps\\");
  if (ModelInstance* instance = GetRenderObject()) instance->BuildMaterialTextureTable();
  SetContactDamage(Damage(5, 5, 5));
  name = "Hazard";
  // Without a model or physics no body is added here, which Place allows for.
  if (PhysicsWorld* physics = services_->Physics(); physics && model) {
    physics->AddBody(this, nullptr);
    if (RigidBody* body = Body()) body->SetCollisionMasks(collision::kHazard, collision::kHazardMask);
  }
  SyncPhysicsPose();
}

Hazard::~Hazard() {
  for (int& sound : sounds_) {
    services_->ReleaseSound(sound);
    sound = -1;
  }
}

int Hazard::LoadSound(const char* name) { return services_->LoadSound(name, kSharedSound); }

void Hazard::PlaySound(int index) { services_->PlaySound(index, 0); }

void Hazard::Update(float dt) {
  lastFrameTime_ = dt;
  GameObject::Update(dt);
  switch (state_) {
    case kHazardTriggered:
      triggerTimer_ += dt;
      if (triggerTimer_ > triggerDelay_) Activate();
      break;
    case kHazardActive:
      // Tested first, so ActiveUpdate isn't called in the frame that finishes.
      if (IsDone()) {
        Finish();
      } else {
        ActiveUpdate();
      }
      break;
    case kHazardStopped:
      restTimer_ += dt;
      if (restTimer_ > restTime_) state_ = kHazardIdle;
      break;
    case kHazardIdle:
      // Clients strike only when the host says so.
      if (services_->IsSinglePlayer() || services_->IsHosting()) {
        if (IsAnyBotWithin(triggerRadius_)) {
          Trigger();
        } else {
          RandomTrigger();
        }
      }
      break;
    default:
      break;
  }
}

void Hazard::Trigger() {
  // Sent only by a host in a shared match; the message is given position_ alone.
  if (!services_->IsSinglePlayer() && services_->IsHosting()) services_->SendHazardTrigger(position_);
  triggerTimer_ = 0.0f;
  state_ = kHazardTriggered;
}

void Hazard::Activate() { state_ = kHazardActive; }

void Hazard::Finish() {
  // A second Stop would set restTimer_ back to 0 and lengthen the rest.
  if (state_ != kHazardStopped) Stop();
}

void Hazard::Stop() {
  restTimer_ = 0.0f;
  state_ = kHazardStopped;
}

void Hazard::SetIntensity(float value) {
  // Beyond 0..1 the trigger delay turns negative and the odds reach zero.
  intensity_ = std::clamp(value, 0.0f, 1.0f);
  // Intensity 0.25 gives a delay of 1.5 s; 1 gives none.
  triggerDelay_ = (1.0f - intensity_) * 2.0f;
}

void Hazard::Place(const Matrix4& placement, const Vector3& position) {
  placement_ = placement;
  position_ = position;
  SetPosition(position.x, position.y, position.z);
  Orientation().FromMatrix(placement);
  // The angles the body would write, for a hazard drawn without one.
  float pitch, heading, roll;
  Orientation().ToEuler(pitch, heading, roll);
  SetRotation(pitch, heading, roll);
  if (RigidBody* body = Body()) body->SetTransform(placement, position);
}

bool Hazard::IsAnyBotWithin(float radius) const {
  if (!world_) return false;
  for (int32_t id : world_->WatchedBots()) {
    // A robot that left the match is no longer found.
    RangeQuery query{radius, position_, 0.0f};
    if (IsBotWithinRange(world_->FindBot(id), query)) return true;
  }
  return false;
}

// Intensity 0, 0.5 and 1 give 260, 180 and 100, so each draw is likelier to hit as intensity
// rises; max keeps the divisor in RandomTrigger above zero.
int Hazard::RandomOdds() const { return std::max(1, static_cast<int>(((1.0f - intensity_) * 16.0f + 10.0f) * 10.0f)); }

void Hazard::RandomTrigger() {
  const int odds = RandomOdds();
  const int draws = static_cast<int>(lastFrameTime_ * 10.0f);
  for (int i = 0; i < draws; ++i) {
    if (GameRand() % odds == 0) {
      Trigger();
      // One trigger is enough: going on could send the host's message again.
      return;
    }
  }
}
