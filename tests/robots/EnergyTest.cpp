// Power and air: the chassis's pools and smoke, the stores, and the robot's
// draw chain.
#include <gtest/gtest.h>

#include "robots/ComponentEffect.h"
#include "tests/robots/RobotTestSupport.h"
#include "world/GameObject.h"

namespace {

using robottest::FakeServices;
using robottest::TestBattery;
using robottest::TestChassis;

TEST(ChassisPools, DrawsAndRefills) {
  TestChassis c;
  c.stats.energy = 100;
  c.powerPool = 3;
  c.airPool = 3;
  EXPECT_EQ(c.DrawPower(-5), -2.0f) << "what is missing";
  EXPECT_EQ(c.powerPool, 3.0f);
  EXPECT_EQ(c.DrawAir(-5), -5.0f) << "the whole request";
  EXPECT_EQ(c.airPool, 3.0f);
  EXPECT_EQ(c.DrawPower(-3), 0.0f);
  EXPECT_EQ(c.powerPool, 0.0f);
  c.Update(nullptr, 2.0f);
  EXPECT_EQ(c.powerPool, 20.0f);
  EXPECT_FLOAT_EQ(c.airPool, 3.2f);
  c.Update(nullptr, 100.0f);
  EXPECT_EQ(c.powerPool, 100.0f);
  EXPECT_EQ(c.airPool, 10.0f) << "the air pool holds 10 whatever the catalogue";
  c.stats.energy = 50;
  c.ResetForMatch();
  EXPECT_EQ(c.powerPool, 50.0f);
  EXPECT_EQ(c.airPool, 10.0f);

  TestBattery b;
  b.stats.energy = 100;
  b.ResetForMatch();
  EXPECT_EQ(b.DrawPower(-120), -20.0f);
  EXPECT_EQ(b.DrawAir(-120), -120.0f);
  EXPECT_EQ(b.pool, 100.0f);
}

TEST(ChassisPools, ArmourKeepsTheLostHealth) {
  TestChassis c;
  c.stats.baseHealth = 100;
  c.stats.resistPierce = 1.0f;
  ComponentCatalogueEntry armour;
  armour.resistPierce = 0.5f;
  c.RestoreHealth();
  c.health = 80;
  c.ApplyArmor(1.5f, 0.55f, armour);
  EXPECT_EQ(c.MaxHealth(), 250);
  EXPECT_EQ(c.health, 230);
  EXPECT_FLOAT_EQ(c.weightFactor, 0.55f);
  EXPECT_EQ(c.stats.resistPierce, 0.5f);
  // Off again, badly damaged: the health stops at 0, never below.
  c.health = 50;
  ComponentCatalogueEntry own;
  own.resistPierce = 1.0f;
  c.ApplyArmor(0.0f, 0.0f, own);
  EXPECT_EQ(c.MaxHealth(), 100);
  EXPECT_EQ(c.health, 0);
  EXPECT_EQ(c.stats.resistPierce, 1.0f);
}

TEST(ChassisSmoke, FollowsTheChassisStatus) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  Bot bot;
  auto* chassis = static_cast<TestChassis*>(bot.AddComponent(std::make_unique<TestChassis>(), true));
  bot.Rebuild();
  chassis->ShowDamageEffect(bot.Body());
  chassis->ShowDamageEffect(bot.Body());
  ASSERT_EQ(bot.Body()->EffectCount(), 1) << "one smoke per chassis";
  auto* smoke = dynamic_cast<StandInEffect*>(bot.Body()->Effect(0));
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->settings.position, Vector3(0, 0, 20));
  EXPECT_EQ(smoke->settings.texture, "Graphics\\Main Game\\smoke0.tga");
  EXPECT_EQ(smoke->settings.duration, -1.0f);
  EXPECT_FALSE(smoke->deleteWhenFinished);
  struct Case {
    int health;
    bool emitting;
    float rate;
  } cases[] = {{200, false, 0}, {100, false, 0}, {50, true, 10.0f}, {0, true, 20.0f}};
  for (const Case& c : cases) {
    chassis->health = c.health;
    bot.ChassisStatus(true);
    chassis->Update(&bot, 0.01f);
    EXPECT_EQ(smoke->emitting, c.emitting) << c.health;
    if (c.emitting) {
      EXPECT_FLOAT_EQ(smoke->settings.rate, c.rate) << c.health;
    }
  }
  // The body's effects go at the end of a fight; the chassis finds no smoke
  // (and touches nothing), and makes a new one at the next set-up.
  bot.Body()->DeleteParts();
  EXPECT_EQ(chassis->Smoke(), nullptr);
  chassis->Update(&bot, 0.01f);
  chassis->ShowDamageEffect(bot.Body());
  EXPECT_EQ(bot.Body()->EffectCount(), 1);
  EXPECT_NE(chassis->Smoke(), nullptr);
}

// Stores of the given pools, behind a chassis with the first pool.
struct Stores {
  explicit Stores(std::vector<float> pools) {
    auto* c = static_cast<TestChassis*>(bot.AddComponent(std::make_unique<TestChassis>(), false));
    c->powerPool = pools[0];
    chassis = c;
    for (size_t i = 1; i < pools.size(); ++i) {
      auto* b = static_cast<TestBattery*>(bot.AddComponent(std::make_unique<TestBattery>(), false));
      b->pool = pools[i];
      batteries.push_back(b);
    }
  }
  std::vector<float> Pools() const {
    std::vector<float> out{chassis->powerPool};
    for (auto* b : batteries) out.push_back(b->pool);
    return out;
  }
  FakeServices services;
  Bot bot;
  TestChassis* chassis;
  std::vector<TestBattery*> batteries;
};

TEST(DrawChain, StoresCoverARequestTogetherOrNotAtAll) {
  struct Case {
    std::vector<float> pools;
    float request;
    float answer;
    std::vector<float> after;
  } cases[] = {
      {{30, 15, 10}, -20, 0, {10, 15, 10}},   // the first store has enough
      {{0, 15, 10}, -20, 0, {0, 0, 5}},       // 15 and then 5: 20 taken, no more, no less
      {{5, 15, 10}, -30, 0, {0, 0, 0}},       // everything there is
      {{5, 15, 10}, -40, -10, {5, 15, 10}},   // short by 10: nothing taken
      {{3}, -5, -2, {3}},                     // one store: its own rule
      {{3}, -3, 0, {0}},
      {{10, 10}, 0, 0, {10, 10}},
      {{10, 10}, 4, 0, {14, 10}},             // a positive amount goes to the first store
  };
  for (const Case& c : cases) {
    Stores s(c.pools);
    EXPECT_EQ(s.bot.DrawPower(c.request), c.answer) << c.request;
    EXPECT_EQ(s.Pools(), c.after) << c.request;
  }
  // The motor's partial supply: the shortfall, then exactly what there is.
  Stores s({4, 6});
  const float remaining = s.bot.DrawPower(-20);
  EXPECT_EQ(remaining, -10.0f);
  EXPECT_EQ(s.bot.DrawPower(-20 - remaining), 0.0f);
  EXPECT_EQ(s.Pools(), (std::vector<float>{0, 0}));
}

TEST(DrawChain, AirGoesWholeToOneStore) {
  Stores s({3, 15});
  s.chassis->airPool = 3;
  s.batteries[0]->pool = 15;
  EXPECT_EQ(s.bot.DrawAir(-5), 0.0f);
  EXPECT_EQ(s.chassis->airPool, 3.0f);
  EXPECT_EQ(s.batteries[0]->pool, 10.0f);
  EXPECT_EQ(s.bot.DrawAir(-50), -50.0f);
}

}  // namespace
