/*
 * Runs the chassis's power and air pools, its damage smoke and the effect of armour on its health.
 * Update refills both pools up to their caps, while the draw calls take from them.
 * ShowDamageEffect hangs one smoke effect on the body, keyed to this chassis, and Update finds it
 * again through Smoke() to set its strength.
 */
#include "robots/components/Chassis.h"

#include <algorithm>

#include "robots/Bot.h"
#include "robots/ComponentEffect.h"
#include "robots/RobotServices.h"
#include "robots/components/PowerSource.h"

float Chassis::DrawPower(float amount) { return DrawFromPool(powerPool, amount); }
float Chassis::DrawAir(float amount) { return DrawAirFromPool(airPool, amount); }

bool Chassis::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  powerPool += dt * kPowerRecharge;
  if (powerPool > static_cast<float>(stats.energy)) powerPool = static_cast<float>(stats.energy);
  airPool += dt * kAirRefill;
  if (airPool > kAirCapacity) airPool = kAirCapacity;
  if (EffectSwitch* smoke = Smoke()) {
    const float s = bot ? bot->ChassisStatus(false) : 1.0f;
    if (s >= 0.5f) {
      smoke->SetEmitting(false);
    } else {
      smoke->SetEmitting(true);
      // The rate rises from 0 at half status to 20 at none: a status of 0.3 gives 0.2 * 40 = 8.
      smoke->SetRate((0.5f - s) * 40.0f);
    }
  }
  return true;
}

void Chassis::ResetForMatch() {
  powerPool = static_cast<float>(stats.energy);
  airPool = kAirCapacity;
}

void Chassis::ShowDamageEffect(GameObject* body) {
  if (!body || FindKeptEffect(body, this)) return;
  EmitterSettings s;
  s.position = SmokePosition();
  s.direction = Vector3(0.0f, 1.0f, 0.0f);
  s.spread = SmokeSpread();
  s.count = 60;
  s.rate = 5.0f;
  s.gravity = -8.0f;
  s.radius = 0.0f;
  s.lifetime = 5.0f;
  s.speed = 10.0f;
  s.speedVariation = 2.0f;
  s.burstInterval = 0.0f;
  s.fade = 0.5f;
  s.texture = "Graphics\\Main Game\\smoke0.tga";
  s.startSize = 1.0f;
  s.endSize = 25.0f;
  s.attachNode = 0;
  s.duration = -1.0f;
  s.streakPoints = 0;
  std::unique_ptr<AttachedEffect> effect = RobotServices::Current().MakeEffect(s, body);
  EffectSwitch* control = effect ? effect->Switch() : nullptr;
  if (!control) return;
  // FindKeptEffect looks the smoke up by this keeper; without it Smoke() would miss it and a
  // second call would hang another.
  control->keeper = this;
  effect->deleteWhenFinished = false;
  body->AddEffect(std::move(effect));
}

EffectSwitch* Chassis::Smoke() const {
  Bot* bot = Owner();
  return bot ? FindKeptEffect(bot->Body(), this) : nullptr;
}

void Chassis::ApplyArmor(float h, float w, const ComponentCatalogueEntry& source) {
  // Must be read before healthFactor changes, while MaxHealth() is still the old one. With 70 of
  // 100 left, 30 are lost; a new maximum of 150 leaves 120, and one of 20 leaves 0.
  const int64_t lost = static_cast<int64_t>(MaxHealth()) - health;
  healthFactor = h;
  const int64_t max = std::max(0, MaxHealth());
  health = static_cast<int32_t>(std::clamp<int64_t>(max - lost, 0, max));
  weightFactor = w;
  stats.resistPierce = source.resistPierce;
  stats.resistSlash = source.resistSlash;
  stats.resistBatter = source.resistBatter;
}
