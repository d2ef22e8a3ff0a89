// The impact handlers with made-up contacts, a fake clock and a seeded
// generator; then handlers that call back into a real physics world while it
// reports its contacts.
#include <gtest/gtest.h>

#include "core/FrameTime.h"
#include "core/math/Random.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/ImpactHandlers.h"
#include "robots/Player.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "tests/robots/RobotTestSupport.h"

namespace {

using robottest::FakeServices;

// A part whose answers the tests set.
struct Striker : BotComponent {
  bool active = true;
  int interval = 0;
  HitSound sound;
  bool decals = false;
  int actionState = 0;
  bool IsActive() const override { return active; }
  int HitInterval() const override { return interval; }
  HitSound HitSoundId() const override { return sound; }
  void SetActionState(int v) override { actionState = v; }
  bool TakesDamageDecals() const override { return decals; }
  std::string DisplayName() const override { return "Боек"; }
};

// Two robots, each of one part: a's striker hits b's target.
struct Scene {
  explicit Scene(Damage dealt) {
    FrameMilliseconds = 20;
    auto s = std::make_unique<Striker>();
    s->stats.pierce = dealt.pierce;
    s->stats.slash = dealt.slash;
    s->stats.batter = dealt.batter;
    s->speedScaled = dealt.speedScaled;
    striker = static_cast<Striker*>(a.AddComponent(std::move(s), false));
    auto t = std::make_unique<Striker>();
    t->stats.baseHealth = 1000;
    t->stats.resistPierce = t->stats.resistSlash = t->stats.resistBatter = 1.0f;
    t->RestoreHealth();
    target = static_cast<Striker*>(b.AddComponent(std::move(t), false));
    a.match.totalWeight = 400.0f;
    services.local = &a;
    services.opponent = &b;
    handler = std::make_unique<ComponentImpactHandler>(striker, true);
    target->PartObject()->SetImpactHandler(std::make_unique<ComponentImpactHandler>(target, true));
  }

  // One contact of the striker's part against the target's.
  void Touch(const ContactRecord& c) { handler->OnCollision(target->PartObject(), 0, 1, &c); }
  int Lost() const { return 1000 - target->health; }

  FakeServices services;
  Bot a, b;
  Striker* striker;
  Striker* target;
  std::unique_ptr<ComponentImpactHandler> handler;
};

ContactRecord Contact(Vector3 ownMotion = Vector3(), Vector3 otherMotion = Vector3()) {
  ContactRecord c;
  c.point = Vector3(1, 2, 3);
  c.otherLocalPoint = Vector3(4, 5, 6);
  c.ownNormal = Vector3(0, 0, 1);
  c.ownMotion = ownMotion;
  c.otherMotion = otherMotion;
  c.otherCategory = collision::kRobot;
  c.ownSource = 0;
  return c;
}

TEST(ComponentImpact, FlameParticlesCauseNothing) {
  Scene s(Damage(0, 0, 10));
  ContactRecord c = Contact(Vector3(0, 0, -5));
  c.otherCategory = collision::kFlameParticle;
  s.Touch(c);
  EXPECT_EQ(s.Lost(), 0);
  EXPECT_FALSE(s.a.match.crashCheckArmed) << "not even reported to the robot";
  EXPECT_TRUE(s.services.decals.empty());
  EXPECT_EQ(s.handler->lastHitTime, 0u);
}

TEST(ComponentImpact, HitIntervalComparesTickDifferences) {
  struct Case {
    int interval;
    uint32_t last, now;
    bool hits;
  } cases[] = {
      {250, 100000, 100100, false}, {250, 100000, 100251, true},
      {250, 0xFFFFFF00u, 0x10, true},   // 272 ms across the wrap
      {250, 0xFFFFFF80u, 0x10, false},  // 144 ms across the wrap
      {0, 5000, 5000, false},           {0, 5000, 5001, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.now);
    Scene s(Damage(0, 0, 10));
    s.striker->interval = k.interval;
    s.handler->lastHitTime = k.last;
    s.services.clock = k.now;
    s.Touch(Contact());
    EXPECT_EQ(s.Lost(), k.hits ? 10 : 0);
    EXPECT_EQ(s.handler->lastHitTime, k.hits ? k.now : k.last);
  }
  // Two contacts of a ram within its interval: one hit.
  Scene s(Damage(0, 0, 10));
  s.striker->interval = 250;
  for (uint32_t t : {200000u, 200100u, 200250u}) {
    s.services.clock = t;
    s.Touch(Contact());
  }
  EXPECT_EQ(s.Lost(), 10);
}

// Speed-scaled damage (0, 0, 10) from a robot of weight 400 in 20 ms frames:
// f = |own travel - other travel| x 400 x 0.00125, held to 0..1.
TEST(ComponentImpact, SpeedScaledFactor) {
  struct Case {
    float own, other;  // displayed speeds, both heading 0
    int dealt;
    int volume;  // of the hit sound
  } cases[] = {
      {0, 0, 0, 0},             // at rest: nothing, no sparks
      {50, 0, 5, -4000},        // |r| = 1: half
      {1000, 0, 10, 0},         // far above 1: held to 1
      {50, -50, 10, 0},         // head on: the speeds add
      {30, 30, 0, 0},           // same way, same speed
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.own);
    Scene s(Damage(0, 0, 10, true));
    s.striker->active = false;  // speed-scaled damage needs no active weapon
    s.striker->sound = {s.services.LoadSound("sounds\\fixedram_hits.wav", 0xE0), 0};
    s.a.match.displayedSpeed = k.own;
    s.b.match.displayedSpeed = k.other;
    s.services.ClearCalls();
    s.Touch(Contact());
    EXPECT_EQ(s.Lost(), k.dealt);
    EXPECT_EQ(s.services.effects.size(), k.dealt > 0 ? 1u : 0u);
    EXPECT_EQ(s.striker->actionState, k.dealt > 0 ? 1 : 0);
    if (k.dealt > 0) {
      ASSERT_EQ(s.services.CallsOf("volume").size(), 1u);
      EXPECT_NEAR(s.services.CallsOf("volume")[0].value, k.volume, 1);
      ASSERT_EQ(s.services.CallsOf("play").size(), 1u);
      EXPECT_EQ(s.services.CallsOf("play")[0].value, 0);
    }
    EXPECT_EQ(s.handler->lastHitTime, s.services.clock) << "a contact that dealt nothing still counts";
  }
  // An object no robot owns: its own motion of the contact stands for its travel.
  Scene s(Damage(0, 0, 10, true));
  s.services.opponent = nullptr;
  s.services.local = nullptr;
  GameObject wall;
  const ContactRecord c = Contact(Vector3(), Vector3(0, 0, 1));
  s.handler->OnCollision(&wall, 0, 1, &c);
  EXPECT_EQ(s.services.decals.size(), 1u) << "f = 1 x 400 x 0.00125 = 0.5";
}

TEST(ComponentImpact, DecalFamilyAndTexture) {
  struct Case {
    Damage d;
    int first;  // index of the family's first texture name
  } cases[] = {{Damage(3, 3, 3), 0}, {Damage(0, 4, 4), 0}, {Damage(6, 6, 2), 2}, {Damage(3, 7, 2), 4}};
  GameSrand(3);
  for (const Case& k : cases) {
    Scene s(k.d);
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
      s.services.clock += 1000;
      s.Touch(Contact());
    }
    ASSERT_EQ(s.services.decals.size(), 12u);
    const int a = s.services.LoadTexture(kDecalTextureNames[k.first]);
    const int b = s.services.LoadTexture(kDecalTextureNames[k.first + 1]);
    for (const auto& d : s.services.decals) {
      EXPECT_TRUE(d.texture == a || d.texture == b) << k.d.pierce << k.d.slash << k.d.batter;
      seen.insert(d.texture);
      EXPECT_EQ(d.start, Vector3(1, 2, 2));
      EXPECT_EQ(d.end, Vector3(1, 2, 4));
      EXPECT_FLOAT_EQ(d.size, 0.375f);
      EXPECT_EQ(d.object, s.target->PartObject());
    }
    EXPECT_EQ(seen.size(), 2u) << "both marks of the family turn up";
  }
}

// The filter is the model's collision-object index; the contact's own
// geometry index (in the body, or in a part tree's body) does not count.
TEST(ComponentImpact, ContactFilterComparesTheSourceIndex) {
  Scene s(Damage(0, 0, 10));
  s.striker->contactFilter = 3;
  ContactRecord c = Contact();
  c.ownGeometry = 3;
  c.ownSource = 1;
  s.Touch(c);
  EXPECT_EQ(s.Lost(), 0);
  EXPECT_FALSE(s.a.match.crashCheckArmed);
  c.ownGeometry = 0;
  c.ownSource = 3;
  s.Touch(c);
  EXPECT_EQ(s.Lost(), 10);
}

TEST(ComponentImpact, AnIdleWeaponOnlyReportsTheImpact) {
  Scene s(Damage(0, 8, 0));
  s.striker->active = false;
  s.Touch(Contact(Vector3(0, 0, -1)));
  EXPECT_EQ(s.Lost(), 0);
  EXPECT_TRUE(s.services.decals.empty());
  EXPECT_TRUE(s.a.match.crashCheckArmed) << "the robot heard of the impact";
  EXPECT_EQ(s.handler->lastHitTime, s.services.clock);
}

TEST(ComponentImpact, LoopingHitSoundStartsOnce) {
  Scene s(Damage(0, 8, 0));
  const int grind = s.services.LoadSound("sounds\\sawblade_hitsloop.wav", 0xE0);
  s.striker->sound = {grind, 1};
  for (int i = 0; i < 3; ++i) {
    s.services.clock += 1000;
    s.Touch(Contact());
  }
  auto plays = s.services.CallsOf("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].index, grind);
  EXPECT_EQ(plays[0].value, 1);
}

// A part of the robot another program drives: the opponent's motion is
// cancelled and network poses are held off. The hit is given by the program
// that drives the robot hit: here for this program's own part, there for a
// part of the robot another program drives.
TEST(ComponentImpact, RemoteRobotsPartHoldsPoses) {
  struct Probe : RigidBody {
    int restores = 0;
    void RestoreStartPose() override { ++restores; }
  } probe;
  Scene s(Damage(0, 0, 10));
  s.services.singlePlayer = false;
  s.handler = std::make_unique<ComponentImpactHandler>(s.striker, false);
  s.b.Body()->SetBody(&probe);
  NetworkPlayer::EndPoseHold();
  s.Touch(Contact());
  s.b.Body()->SetBody(nullptr);
  EXPECT_EQ(probe.restores, 1);
  EXPECT_TRUE(NetworkPlayer::PoseHeld());
  NetworkPlayer::EndPoseHold();
  EXPECT_GT(s.Lost(), 0) << "the part hit is this program's own";
  EXPECT_EQ(s.services.decals.size(), 1u);
  // With the host arbitrating nothing is held.
  s.services.hostArbitration = true;
  s.services.clock += 1000;
  s.Touch(Contact());
  EXPECT_FALSE(NetworkPlayer::PoseHeld());
}

TEST(ComponentImpact, APartOfTheRobotAnotherProgramDrivesIsDamagedThere) {
  Scene s(Damage(0, 0, 10));
  s.services.singlePlayer = false;
  s.target->PartObject()->SetImpactHandler(std::make_unique<ComponentImpactHandler>(s.target, false));
  s.Touch(Contact());
  EXPECT_EQ(s.Lost(), 0) << "the other robot's own program deals that damage";
  EXPECT_EQ(s.services.decals.size(), 1u);
}

TEST(ComponentImpact, HitsTakenMakeDebrisAndGoToThePeers) {
  struct Case {
    Damage d;
    bool point;
    int pieces;  // -1: none
  } cases[] = {{Damage(0, 0, 4), true, -1},
               {Damage(0, 0, 40), true, 5},
               {Damage(4, 4, 4), true, 3},
               {Damage(0, 0, 40), false, -1}};
  for (const Case& k : cases) {
    Scene s{Damage()};
    s.target->decals = true;
    s.services.singlePlayer = false;
    const Vector3 p(1, 1, 1), dir(0, 0, -1);
    s.target->PartObject()->NotifyHit(HitRecord{k.d, k.point ? &p : nullptr, k.point ? &dir : nullptr});
    EXPECT_EQ(s.Lost(), k.d.Total());
    ASSERT_EQ(s.services.debris.size(), k.pieces < 0 ? 0u : 1u);
    if (k.pieces >= 0) {
      EXPECT_EQ(s.services.debris[0].second, k.pieces);
    }
    ASSERT_EQ(s.services.sentDamage.size(), 1u);
    EXPECT_EQ(s.services.sentDamage[0].second.batter, k.d.batter);
  }
}

TEST(ComponentImpact, SparksFollowTheHitWithinLimits) {
  struct Case {
    Damage d;
    Vector3 normal;
    int count;
    Vector3 spread;
  } cases[] = {
      {Damage(0, 0, 10), Vector3(0, 0, 1), 10, Vector3(5, 5, 0)},
      {Damage(0, 0, 100000), Vector3(0.6f, 0.8f, 0), kMaxSparks, Vector3(5, 5, 5)},
      {Damage(INT32_MAX, INT32_MAX, 0), Vector3(-1, 0, 0), kMaxSparks, Vector3(0, 5, 5)},
  };
  for (const Case& k : cases) {
    Scene s(k.d);
    ContactRecord c = Contact();
    c.ownNormal = k.normal;
    s.Touch(c);
    ASSERT_EQ(s.services.effects.size(), 1u);
    const EmitterSettings& e = s.services.effects[0];
    EXPECT_EQ(e.count, k.count);
    EXPECT_FLOAT_EQ(e.speed, 5.0f * k.count);
    EXPECT_EQ(e.spread, k.spread);
    EXPECT_NEAR(Length(e.direction + k.normal / Length(k.normal)), 0.0f, 1e-6f) << "away from the surface";
    EXPECT_EQ(e.position, Vector3(4, 5, 6)) << "on the other object";
    EXPECT_EQ(e.texture, "Graphics\\Main Game\\spark.tga");
    EXPECT_EQ(s.target->PartObject()->EffectCount(), 1);
    EXPECT_TRUE(s.target->PartObject()->Effect(0)->deleteWhenFinished);
  }
}

// ---- Hazards.

struct TestHazard : GameObject, ImpactHazard {
  GameObject* HazardObject() override { return this; }
  int HazardHitInterval() const override { return interval; }
  int HazardState() const override { return state; }
  int HazardHitSound() const override { return sound; }
  int interval = 0;
  int state = 2;
  int sound = -1;
};

TEST(BangImpact, HazardsScaleWithoutLimitAndBurnWithAnInterval) {
  struct Case {
    Damage d;
    int state, interval;
    float speed;  // |own motion - other motion|
    int dealt;
    bool fire;
  } cases[] = {
      {Damage(0, 0, 10, true), 0, 0, 10, 3, false},     // 10 x 150 x 0.000222 = 0.333
      {Damage(0, 0, 10, true), 0, 0, 100, 33, false},   // not held to 1
      {Damage(0, 0, 5), 2, 0, 0, 5, false},             // unscaled in state 2
      {Damage(0, 0, 5), 1, 0, 0, 0, false},             // nothing in any other state
      {Damage(0, 0, 5), 2, 500, 0, 5, true},            // a burning hazard leaves the fire mark
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dealt);
    Scene s{Damage()};
    TestHazard hazard;
    hazard.SetContactDamage(k.d);
    hazard.state = k.state;
    hazard.interval = k.interval;
    hazard.sound = s.services.LoadSound("sounds\\saw.wav", 0);
    BangImpactHandler bang(&hazard);
    ContactRecord c = Contact(Vector3(0, 0, k.speed));
    c.ownBodyNormal = c.ownNormal;
    s.services.ClearCalls();
    bang.OnCollision(s.target->PartObject(), 0, 1, &c);
    EXPECT_EQ(s.Lost(), k.dealt);
    EXPECT_EQ(s.services.CallsOf("play").size(), k.dealt > 0 ? 1u : 0u);
    if (k.fire) {
      ASSERT_EQ(s.services.decals.size(), 1u);
      EXPECT_EQ(s.services.decals[0].texture, s.services.LoadTexture(kDecalTextureNames[6]));
    }
    EXPECT_EQ(bang.lastHitTime, s.services.clock);
  }
}

TEST(BangImpact, HazardsHurtOnlyTheLocalRobot) {
  Scene s{Damage()};
  TestHazard hazard;
  hazard.SetContactDamage(Damage(0, 0, 5));
  BangImpactHandler bang(&hazard);
  EXPECT_GE(bang.BangSound(), 0);
  s.services.singlePlayer = false;
  s.services.local = &s.a;
  const ContactRecord c = Contact();
  bang.OnCollision(s.target->PartObject(), 0, 1, &c);
  EXPECT_EQ(s.Lost(), 0) << "b is the other program's robot";
  EXPECT_EQ(s.services.decals.size(), 1u);
  s.services.local = &s.b;
  s.services.clock += 1000;
  bang.OnCollision(s.target->PartObject(), 0, 1, &c);
  EXPECT_EQ(s.Lost(), 5);
}

// ---- Handlers in the real physics step.

// On its first contact it cancels the other robot's motion, moves its own
// body, and takes the other robot out of the world: all inside the report.
class Meddler : public ImpactHandler {
 public:
  Meddler(PhysicsWorld* world, Bot* other, GameObject* own) : world_(world), other_(other), own_(own) {}
  void OnCollision(GameObject*, int, int, const ContactRecord*) override {
    ++calls;
    if (calls > 1) return;
    if (RigidBody* b = other_->Body()->Body()) b->RestoreStartPose();
    if (RigidBody* b = own_->Body()) b->SetTransform(Matrix4::Identity(), Vector3(0, 4.3f, 10));
    world_->RemoveBody(other_->Body());
  }
  int calls = 0;

 private:
  PhysicsWorld* world_;
  Bot* other_;
  GameObject* own_;
};

TEST(ComponentImpact, HandlersMayChangeTheWorldWhileItReports) {
  robottest::Fight fight;
  auto wheels = [] { return std::unique_ptr<BotComponent>(std::make_unique<SmallRubberWheels>()); };
  auto a = robottest::BuildRobot(std::make_unique<Box1Chassis>(), +wheels, {});
  auto b = robottest::BuildRobot(std::make_unique<Box1Chassis>(), +wheels, {});
  fight.Enter(*a, Vector3(0, 4.3f, 0), 0.0f);
  fight.Enter(*b, Vector3(0, 4.3f, -45), 0.0f);
  auto meddler = std::make_unique<Meddler>(fight.world, b.get(), a->Body());
  Meddler* m = meddler.get();
  a->Body()->SetImpactHandler(std::move(meddler));
  a->ApplyControl(17, false);
  for (int frame = 0; frame < 200 && m->calls == 0; ++frame) fight.Frame(0.02f);
  ASSERT_EQ(m->calls, 1) << "they met";
  EXPECT_EQ(b->Body()->Body(), nullptr);
  EXPECT_FLOAT_EQ(a->Body()->PositionZ(), 10.0f);
  for (int frame = 0; frame < 20; ++frame) fight.Frame(0.02f);
  EXPECT_LT(a->Body()->PositionZ(), 10.0f) << "the world goes on";
  a->ApplyControl(17, true);
}

}  // namespace
