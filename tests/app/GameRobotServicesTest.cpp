// The game's robot services: the effects robots ask for are real particle
// effects their parts can switch and pace.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameRobotServices.h"
#include "render/particles/ParticleEffect.h"
#include "robots/ComponentEffect.h"
#include "robots/RobotServices.h"
#include "world/GameObject.h"

namespace {

struct InstalledServices {
  InstalledServices() { InstallGameRobotServices(true); }
  ~InstalledServices() { InstallGameRobotServices(false); }
};

TEST(GameRobotServices, EffectsAreParticleEffectsWithTheAskedSettings) {
  InstalledServices installed;
  GameObject body;
  EmitterSettings s;
  s.position = Vector3(1, 2, 3);
  s.direction = Vector3(0, 0, -1);
  s.count = 12;
  s.rate = 40.0f;
  s.lifetime = 2.0f;
  s.texture = "Graphics\\Main Game\\smoke0.tga";
  s.attachNode = -1;
  s.duration = -1.0f;
  s.streakPoints = 5;
  s.endColour = ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f);
  std::unique_ptr<AttachedEffect> made = RobotServices::Current().MakeEffect(s, &body);
  auto* particles = dynamic_cast<ParticleEffect*>(made.get());
  auto* control = dynamic_cast<EffectSwitch*>(made.get());
  ASSERT_NE(particles, nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(particles->owner, &body);
  const ParticleEmitterSettings& p = particles->Settings();
  EXPECT_EQ(p.position.z, 3.0f);
  EXPECT_EQ(p.direction.z, -1.0f);
  EXPECT_EQ(p.count, 12);
  EXPECT_EQ(p.rate, 40.0f);
  EXPECT_EQ(p.lifetime, 2.0f);
  EXPECT_EQ(p.texture, s.texture);
  EXPECT_EQ(p.attachNode, -1);
  EXPECT_EQ(p.duration, -1.0f);
  EXPECT_EQ(p.streakPoints, 5);
  EXPECT_EQ(p.endColour.g, 0.25f);

  // The part's switch reaches the particles: off emits nothing, the rate paces.
  control->keeper = &body;
  control->SetEmitting(false);
  made->deleteWhenFinished = false;
  body.AddEffect(std::move(made));
  for (int i = 0; i < 10; ++i) body.Update(0.05f);
  EXPECT_EQ(particles->LiveCount(), 0);
  EXPECT_EQ(FindKeptEffect(&body, &body), control);
  control->SetEmitting(true);
  control->SetRate(100.0f);
  EXPECT_EQ(particles->Settings().rate, 100.0f);
  for (int i = 0; i < 4; ++i) body.Update(0.05f);
  EXPECT_GT(particles->LiveCount(), 0);
  EXPECT_LE(particles->LiveCount(), 12);

  // The end of a fight deletes the effect; the part finds none afterwards.
  body.DeleteParts();
  EXPECT_EQ(FindKeptEffect(&body, &body), nullptr);
}

TEST(GameRobotServices, OneShotEffectsFinishAndAreDeleted) {
  InstalledServices installed;
  GameObject object;
  EmitterSettings s;
  s.count = 5;
  s.lifetime = 0.1f;
  s.duration = 0.1f;
  std::unique_ptr<AttachedEffect> sparks = RobotServices::Current().MakeEffect(s, &object);
  ASSERT_NE(sparks, nullptr);
  sparks->deleteWhenFinished = true;
  object.AddEffect(std::move(sparks));
  for (int i = 0; i < 20 && object.EffectCount() > 0; ++i) object.Update(0.05f);
  EXPECT_EQ(object.EffectCount(), 0);
}

}  // namespace
