// The robots' match hooks reach the game's match world, and its explosions
// get the renderer's fire-ball.
#include <gtest/gtest.h>

#include "app/GameMatchServices.h"
#include "render/particles/ParticleEffect.h"
#include "robots/Bot.h"
#include "robots/ComponentEffect.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"
#include "tests/app/GameFakes.h"

namespace bwtest {
namespace {

TEST(GameMatchWiring, TheRobotsHooksReachTheMatchWorld) {
  FakeGame g(GameMatchServicesInstance());
  auto player = std::make_unique<Player>();
  auto* bot = new Bot();
  player->AddBot(bot, true);
  auto part = std::make_unique<BotComponent>();
  BotComponent* c = bot->AddComponent(std::move(part), false);
  g.match->AddPlayer(player.get());
  RobotServices& services = RobotServices::Current();
  services.QueueTimedExplosion(bot, c, 0, true);
  EXPECT_EQ(g.match->TimedExplosionCount(), 1);
  EXPECT_EQ(services.OtherBot(bot), nullptr) << "no local player, no opponent";
  g.match->RemovePlayer(player.release());
  EXPECT_EQ(g.match->TimedExplosionCount(), 0);
}

TEST(GameMatchWiring, ExplosionsGetTheEightFrameFireBallSwitchedOff) {
  FakeGame g(GameMatchServicesInstance());
  GameObject owner;
  ExplosionEffectSettings s;
  s.position = Vector3(1, 2, 3);
  EffectSwitch* fire = GameMatchServicesInstance()->AttachExplosionEffect(&owner, s);
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->Emitting());
  ASSERT_EQ(owner.EffectCount(), 1);
  auto* particles = dynamic_cast<ParticleEffect*>(owner.Effect(0));
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(particles->Settings().frameCount, 8);
  EXPECT_EQ(particles->Settings().texture, "Graphics\\Main Game\\ExplosionB000.tga");
  EXPECT_EQ(particles->Settings().position, Vector3(1, 2, 3));
  EXPECT_FALSE(particles->deleteWhenFinished) << "the explosion keeps its switch";
  fire->SetEmitting(true);
  EXPECT_TRUE(particles->Emitting());
}

}  // namespace
}  // namespace bwtest
