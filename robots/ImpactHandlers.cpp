#include "robots/ImpactHandlers.h"

#include <algorithm>
#include <cmath>

#include "core/FrameTime.h"
#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "physics/CollisionGeometry.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "robots/ComponentEffect.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"
#include "robots/components/Chassis.h"

const char* const kDecalTextureNames[kDecalTextureCount] = {
    "\\Graphics\\Main Game\\ch_damage_batter01.tga", "\\Graphics\\Main Game\\ch_damage_batter02.tga",
    "\\Graphics\\Main Game\\ch_damage_pierce01.tga", "\\Graphics\\Main Game\\ch_damage_pierce02.tga",
    "\\Graphics\\Main Game\\ch_damage_slash01.tga",  "\\Graphics\\Main Game\\ch_damage_slash02.tga",
    "\\Graphics\\Main Game\\ch_damage_fire.tga"};

namespace {

constexpr char kBangSound[] = "\\sounds\\bang.wav";
constexpr char kSparkTexture[] = "Graphics\\Main Game\\spark.tga";
// A shared sound entry.
constexpr int kSharedSound = 0x100000;
constexpr float kDecalSize = 0.375f;

// The frame in seconds; a frame too short to measure counts as one second.
float FrameSeconds() {
  const float t = static_cast<float>(FrameMilliseconds) * 0.001f;
  return t < 0.00001f ? 1.0f : t;
}

// Whether the hit interval has passed since the last hit. The tick counter
// wraps after 49.7 days: the difference, taken unsigned, stays right across it.
bool IntervalPassed(uint32_t now, uint32_t last, int interval) {
  return now - last > static_cast<uint32_t>(std::max(0, interval));
}

// A robot's travel in a frame of t seconds: its displayed speed straight
// ahead, turned by its heading.
Vector3 Travel(Bot* bot, float t) {
  Matrix4 turn;
  turn.SetRotationY(bot->Body()->Heading());
  Vector3 out;
  TransformPoint4x3(out, Vector3(0.0f, 0.0f, bot->match.displayedSpeed * t), turn.m);
  // Translation-free: the matrix's last row is (0, 0, 0, 1).
  return out;
}

// k = 2 x family, plus one half of the time.
int DecalIndex(const Damage& d) { return 2 * d.DominantChannel() + (RandomFloat(1.0f) > 0.5f ? 1 : 0); }

void MarkAndSpark(GameObject* other, const ContactRecord& c, int texture, int total) {
  RobotServices& services = RobotServices::Current();
  services.AddImpactDecal(other, c.point - c.ownNormal, c.point + c.ownNormal, texture, kDecalSize, 0.0f);
  std::unique_ptr<AttachedEffect> sparks = services.MakeEffect(SparkSettings(c, total), other);
  if (!sparks) return;
  sparks->deleteWhenFinished = true;
  other->AddEffect(std::move(sparks));
}

}  // namespace

EmitterSettings SparkSettings(const ContactRecord& c, int total) {
  EmitterSettings s;
  s.position = c.otherLocalPoint;
  const float length = Length(c.ownNormal);
  s.direction = length > 0.0f ? -c.ownNormal / length : Vector3(0.0f, 1.0f, 0.0f);
  // Spread along every axis the normal does not lie along.
  auto spread = [](float n) { return 5.0f * (1.0f - std::fabs(std::trunc(std::clamp(n, -1.0f, 1.0f)))); };
  s.spread = Vector3(spread(c.ownNormal.x), spread(c.ownNormal.y), spread(c.ownNormal.z));
  const int count = std::clamp(total, 0, kMaxSparks);
  s.count = count;
  s.rate = 300.0f;
  s.gravity = 50.0f;
  s.radius = 0.0f;
  s.lifetime = 0.5f;
  s.speed = 5.0f * static_cast<float>(count);
  s.burstInterval = 0.0f;
  s.fade = 0.1f;
  s.texture = kSparkTexture;
  s.startSize = 1.5f;
  s.endSize = 1.5f;
  s.attachNode = 0;
  s.duration = 0.1f;
  s.streakPoints = 5;
  return s;
}

bool BotOwnsObject(const Bot* bot, const GameObject* object) {
  if (!bot || !object) return false;
  if (bot->Body() == object) return true;
  for (int i = 0; i < bot->ComponentCount(); ++i) {
    const BotComponent* c = bot->Component(i);
    if (c && c->PartObject() == object) return true;
  }
  return false;
}

bool IsLocalRobotObject(const GameObject* object) {
  RobotServices& services = RobotServices::Current();
  return services.IsSinglePlayer() || BotOwnsObject(services.LocalBot(), object);
}

// ---- ComponentImpactHandler.

ComponentImpactHandler::ComponentImpactHandler(BotComponent* component, bool local)
    : component_(component), local_(local) {
  for (int i = 0; i < 6; ++i) decalTextures_[i] = RobotServices::Current().LoadTexture(kDecalTextureNames[i]);
}

void ComponentImpactHandler::OnCollision(GameObject* other, int, int count, const ContactRecord* contacts) {
  if (!component_ || !other) return;
  RobotServices& services = RobotServices::Current();
  const ContactRecord* c = count > 0 && contacts ? &contacts[0] : nullptr;
  Damage d = component_->DealtDamage();
  if (c && c->otherCategory == collision::kFlameParticle) return;
  // The filter names a geometry of the part's model by its collision-object
  // index, which the contact carries also for a geometry that a part tree
  // moved into a body of its own.
  if (component_->contactFilter != -1 && (!c || c->ownSource != component_->contactFilter)) return;
  // A robot's part is damaged by the program that drives the robot, from its
  // own view of the striker, which then tells the peers (OnHit): programs
  // take damage reports only for the robot their sender drives. Anything
  // else is hit by the striker's program.
  const auto* victim = dynamic_cast<const ComponentImpactHandler*>(other->GetImpactHandler());
  const bool give = services.IsSinglePlayer() || (victim ? victim->Local() : local_);
  const float t = FrameSeconds();

  // A part of a robot another program drives: the opponent stops where it is
  // and the network poses are held off for a moment.
  if (!services.HostArbitration() && !local_) {
    if (Bot* opponent = services.OpponentBot(); opponent && opponent->Body() && opponent->Body()->Body()) {
      opponent->Body()->Body()->RestoreStartPose();
    }
    NetworkPlayer::StartPoseHold();
  }

  if (!c) {
    component_->ReportImpact(nullptr);
  } else {
    const Vector3 impulse = (c->ownMotion - c->otherMotion) / t;
    component_->ReportImpact(&impulse);
  }

  if (d.Total() <= 0 || !c) return;
  const uint32_t now = services.TickCount();
  if (!IntervalPassed(now, lastHitTime, component_->HitInterval())) return;

  // How fast the two met: each robot's travel of the frame (the other
  // object's own motion when no robot owns it).
  Bot* own = component_->Owner();
  const Vector3 m = own && own->Body() ? Travel(own, t) : Vector3();
  Bot* owner = nullptr;
  for (Bot* candidate : {services.OpponentBot(), services.LocalBot()}) {
    if (BotOwnsObject(candidate, other)) {
      owner = candidate;
      break;
    }
  }
  const Vector3 o = owner ? Travel(owner, t) : c->otherMotion;
  const Vector3 r = m - o;

  float f = 1.0f;
  bool hit = true;
  if (d.speedScaled) {
    const float weight = own ? own->match.totalWeight : 0.0f;
    f = std::clamp(Length(r) * weight * 0.00125f, 0.0f, 1.0f);
    if (!(f == f)) f = 0.0f;
  } else if (!component_->IsActive()) {
    f = 0.0f;
    hit = false;
  }
  d = d.Scaled(f);
  const int total = d.Total();
  if (hit && total > 0) {
    component_->SetActionState(1);
    const HitSound sound = component_->HitSoundId();
    if (sound.index != -1) {
      if (sound.loop) {
        if (!services.IsSoundPlaying(sound.index)) services.PlaySound(sound.index, sound.loop);
      } else {
        if (d.speedScaled) services.SetSoundVolume(sound.index, TruncateToInt((1.0f - std::min(f, 1.0f)) * -8000.0f));
        services.PlaySound(sound.index, 0);
      }
    }
    if (give) {
      const Vector3 point = c->point;
      const Vector3 direction = c->ownNormal * -0.5f;
      other->NotifyHit(HitRecord{d, &point, &direction});
    }
    MarkAndSpark(other, *c, decalTextures_[DecalIndex(d)], total);
  }
  lastHitTime = now;
}

void ComponentImpactHandler::OnHit(const HitRecord& hit) {
  if (!component_) return;
  component_->TakeDamage(hit.damage);
  if (component_->TakesDamageDecals() && hit.damage.Total() > 4 && hit.point && hit.direction) {
    const int pieces = std::min(hit.damage.Scaled(0.25f).Total(), 5);
    RobotServices::Current().SpawnHitExplosion(component_, pieces, *hit.point, *hit.direction);
  }
  if (!RobotServices::Current().IsSinglePlayer()) RobotServices::Current().SendComponentDamage(component_, hit.damage);
}

// ---- BangImpactHandler.

BangImpactHandler::BangImpactHandler(ImpactHazard* hazard) : hazard_(hazard) {
  RobotServices& services = RobotServices::Current();
  for (int i = 0; i < kDecalTextureCount; ++i) decalTextures_[i] = services.LoadTexture(kDecalTextureNames[i]);
  bangSound_ = services.LoadSound(kBangSound, kSharedSound);
}

BangImpactHandler::~BangImpactHandler() { RobotServices::Current().ReleaseSound(bangSound_); }

void BangImpactHandler::OnCollision(GameObject* other, int, int count, const ContactRecord* contacts) {
  if (!other || !hazard_) return;
  GameObject* object = hazard_->HazardObject();
  if (!object) return;
  Damage d = object->ContactDamage();
  if (d.Total() <= 0) return;
  RobotServices& services = RobotServices::Current();
  const uint32_t now = services.TickCount();
  const int interval = hazard_->HazardHitInterval();
  if (!IntervalPassed(now, lastHitTime, interval)) return;
  if (count > 0 && contacts) {
    const ContactRecord& c = contacts[0];
    const Vector3 r = c.ownMotion - c.otherMotion;
    float f = 1.0f;
    bool give = true;
    if (d.speedScaled) {
      // Hazards are not held to 1.
      f = Dot(c.ownBodyNormal, c.ownNormal) * Length(r) * 150.0f * 0.00022222222f;
      if (!std::isfinite(f)) f = 0.0f;
    } else if (hazard_->HazardState() != 2) {
      f = 0.0f;
      give = false;
    }
    d = d.Scaled(f);
    const int total = d.Total();
    if (give && total > 0) {
      services.PlaySound(hazard_->HazardHitSound(), 0);
      if (IsLocalRobotObject(other)) other->NotifyHit(HitRecord{d, nullptr, nullptr});
      const int k = interval > 0 ? 6 : DecalIndex(d);
      MarkAndSpark(other, c, decalTextures_[k], total);
    }
  }
  lastHitTime = now;
}

// ---- Set-up.

void InstallComponentImpactHandlers(Bot& bot, bool local) {
  GameObject* body = bot.Body();
  if (BotComponent* chassis = bot.FindChassis()) {
    body->tag = chassis;
    body->SetImpactHandler(std::make_unique<ComponentImpactHandler>(chassis, local));
  }
  for (int i = 0; i < bot.ComponentCount(); ++i) {
    BotComponent* c = bot.Component(i);
    if (GameObject* part = c ? c->PartObject() : nullptr) {
      part->SetImpactHandler(std::make_unique<ComponentImpactHandler>(c, local));
    }
  }
}
