// The house robots frame by frame on a fake world: robots of test parts that
// record their keys and say when they are in reach or striking, the stalled
// flag and drive speed set by the test, frame times as the clock, and a
// planner clock that stands still.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/Random.h"
#include "match/ai/HouseRobots.h"
#include "robots/ArenaInfo.h"
#include "tests/match/AiTestSupport.h"

namespace {

constexpr float kPi = 3.1415927f;

class HousePart : public aitest::KeyPart {
 public:
  explicit HousePart(int key) : KeyPart(key, 100) {}
  bool TargetInReach(int) override { return inReach; }
  bool IsActive() const override { return active; }
  bool inReach = false;
  bool active = false;
};

// Every drive and weapon key the house robots use, one part each.
std::unique_ptr<Bot> MakeRobot(const Vector3& position, float heading = 0) {
  auto bot = std::make_unique<Bot>();
  for (int key : {17, 31, 30, 32, 19, 20, 4, 2, 3, 36}) bot->AddComponent(std::make_unique<HousePart>(key), false);
  bot->Body()->SetPosition(position.x, position.y, position.z);
  bot->Body()->SetRotation(0.0f, heading, 0.0f);
  return bot;
}

HousePart* Part(const Bot& bot, int key) { return static_cast<HousePart*>(aitest::PartOf(bot, key)); }

// Whether the key is held: its last event was a press.
bool Held(const Bot& bot, int key) {
  const auto& events = Part(bot, key)->events;
  return !events.empty() && !events.back().second;
}
int Presses(const Bot& bot, int key) {
  int n = 0;
  for (const auto& [k, released] : Part(bot, key)->events) n += !released;
  return n;
}

GridPlanner::Clock StillClock() {
  return [] { return 5000u; };
}

// A house robot of kind C at own, fighting a robot at target.
template <class C>
struct Fight {
  explicit Fight(const Vector3& ownAt, const Vector3& targetAt, const ArenaInfo* arena = nullptr)
      : own(MakeRobot(ownAt)), target(MakeRobot(targetAt)), controller(arena, &world, StillClock()) {
    HouseRobotController::Program() = HouseRobotController::Shared();
    GameSrand(7);
    controller.AddBot(own.get(), true);
    controller.SetTarget(target.get());
  }
  // Frames of dt until the time has passed or stop says so.
  template <class Stop>
  float RunUntil(float seconds, float dt, Stop stop) {
    float t = 0;
    while (t < seconds && !stop()) {
      controller.Think(dt);
      t += dt;
    }
    return t;
  }
  aitest::FakeWorld world;
  std::unique_ptr<Bot> own, target;
  C controller;
};

// The point at distance 100 from the origin, angle radians to the left of
// a robot with heading 0 (which faces -z).
Vector3 PointLeftOfAhead(float angle) {
  const float bearing = -kPi / 2 + angle;
  return Vector3(100 * std::cos(bearing), 0, 100 * std::sin(bearing));
}

TEST(HouseRobotSteering, KeysForPointsAroundTheRobot) {
  struct Case {
    const char* name;
    float angle;
    bool reverse;
    float speed;
    float stop;
    bool forward, backward, left, right;
  };
  const Case cases[] = {
      {"0.1 rad left is straight on", 0.1f, false, 0, 30, true, false, false, false},
      {"0.3 rad left turns left", 0.3f, false, 0, 30, true, false, true, false},
      {"0.3 rad right turns right", -0.3f, false, 0, 30, true, false, false, true},
      // The drive obeys the last of its keys pressed: forward stays as it was.
      {"behind, in reverse, is straight back", kPi, true, 0, 30, true, true, false, false},
      {"within the stop distance the drive lets go", 0.0f, false, 0, 150, false, false, false, false},
      {"straight on above 75 the drive lets go", 0.0f, false, 80, 30, false, false, false, false},
      {"turning above 56.25 the drive lets go", 0.5f, false, 60, 30, false, false, true, false},
      {"turning at 56.25 the drive still pushes", 0.5f, false, 56.25f, 30, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bot = MakeRobot({});
    bot->ApplyControl(17, false);
    bot->match.sharedSpeed = c.speed;
    SteerToPoint(bot.get(), PointLeftOfAhead(c.angle), c.stop, c.reverse);
    EXPECT_EQ(Held(*bot, 17), c.forward);
    EXPECT_EQ(Held(*bot, 31), c.backward);
    EXPECT_EQ(Held(*bot, 30), c.left);
    EXPECT_EQ(Held(*bot, 32), c.right);
  }
}

TEST(HouseRobotSteering, TurningTowardAHeadingAndFacingTheTarget) {
  auto bot = MakeRobot({});
  // Facing -z, the facing angle is 3/2 pi (or -pi/2): aligned.
  EXPECT_TRUE(TurnToward(bot.get(), -kPi / 2, false));
  EXPECT_FALSE(Held(*bot, 17) || Held(*bot, 30) || Held(*bot, 32));
  EXPECT_FALSE(TurnToward(bot.get(), -kPi / 2 + 0.3f, false));
  EXPECT_TRUE(Held(*bot, 30) && Held(*bot, 17));
  EXPECT_FALSE(TurnToward(bot.get(), -kPi / 2 - 0.3f, true));
  EXPECT_TRUE(Held(*bot, 30) && Held(*bot, 31)) << "in reverse the tail turns toward the heading";

  // A stalled robot still moving only lets go of the forward key.
  HouseRobotController* c = nullptr;
  Fight<CommandoController> f({}, {0, 0, -200});
  c = &f.controller;
  f.own->ApplyControl(17, false);
  f.own->match.crashed = true;
  f.own->match.sharedSpeed = 3;
  const size_t turnEvents = Part(*f.own, 30)->events.size() + Part(*f.own, 32)->events.size();
  c->FaceTarget(f.own.get(), 0.0f, 1, 200, 40);
  EXPECT_FALSE(Held(*f.own, 17));
  EXPECT_EQ(Part(*f.own, 30)->events.size() + Part(*f.own, 32)->events.size(), turnEvents);
}

TEST(HouseRobotGrid, ArenaMapHazardsAndTheWallProbe) {
  ArenaInfo arena;
  arena.extent = 500;  // 27 cells a side
  arena.mapText = "x" + std::string(27 * 27 - 1, '.') + std::string(50, 'x');
  Fight<RedGiantController> f({}, {400, 0, 0}, &arena);
  GridPlanner& grid = f.controller.Planner();
  ASSERT_EQ(grid.Size(), 27);
  EXPECT_EQ(grid.CellCost({-13, -13}), 90);
  EXPECT_EQ(grid.CellCost({13, 13}), 1) << "characters past the grid mark nothing";

  f.controller.SetHazardSource([] { return std::vector<Vector3>{{80, 30, 0}, {1e9f, 0, 0}, {NAN, 0, 0}}; });
  EXPECT_TRUE(f.controller.ReadyForMatch());
  EXPECT_EQ(grid.CellCost({2, 0}), 90);

  // The probe runs every 0.5 s, 120 units ahead; a wall half way marks its cell.
  f.world.answer = [](const Vector3&, const Vector3&) { return 0.5f; };
  f.controller.SetTarget(nullptr);
  for (int i = 0; i < 12; ++i) f.controller.Think(0.1f);
  ASSERT_EQ(f.world.rays.size(), 2u);
  EXPECT_EQ(f.world.rays[0].to, Vector3(0, 0, -120));
  EXPECT_EQ(grid.CellCost({0, -2}), 90);
  // A huge frame time is one probe, not millions.
  f.controller.Think(1e9f);
  EXPECT_EQ(f.world.rays.size(), 3u);
  f.controller.Think(NAN);
  f.controller.Think(0.1f);
  EXPECT_LE(f.world.rays.size(), 5u);
}

// ---------------------------------------------------------------- Zid Eziri

TEST(RedGiant, ChasesStrikesAndRecoversFromStalls) {
  Fight<RedGiantController> f({}, {200, 0, 0});
  RedGiantController& c = f.controller;
  c.Think(0.02f);
  ASSERT_EQ(c.State(), 1);
  ASSERT_EQ(c.Route().size(), 6u) << "cells 0..5 along x";
  EXPECT_EQ(c.Route().back().point, Vector3(200, 0, 0));
  EXPECT_TRUE(c.RouteToTarget());
  c.Think(0.02f);
  EXPECT_EQ(c.Route().size(), 5u) << "the start cell is reached at once";
  c.Think(0.02f);
  EXPECT_TRUE(Held(*f.own, 17));

  // Stalled while driving forward: nothing in reach, so it backs off 120
  // units in reverse along a route of 15 s points.
  f.own->match.crashed = true;
  f.own->match.sharedSpeed = 20;
  c.Think(0.02f);
  EXPECT_EQ(c.RecoveryState(), 3);
  EXPECT_EQ(c.State(), 3);
  f.own->match.crashed = false;
  c.Think(0.02f);
  ASSERT_EQ(c.State(), 1);
  ASSERT_FALSE(c.Route().empty());
  EXPECT_TRUE(c.Route().back().reverse);
  EXPECT_EQ(c.Route().back().timeLeft, 15.0f);
  EXPECT_EQ(c.AimPoint(), Vector3(0, 0, 120));
  EXPECT_FALSE(c.RouteToTarget());

  // Stalled while backing: it drives outward 100 to 200 units; at the very
  // centre outward is straight ahead.
  c.Think(0.02f);  // the start cell is reached
  f.own->match.crashed = true;
  f.own->match.sharedSpeed = -20;
  c.Think(0.02f);
  EXPECT_EQ(c.State(), 2);
  f.own->match.crashed = false;
  c.Think(0.02f);
  ASSERT_EQ(c.Route().size(), 1u);
  const Waypoint outward = c.Route()[0];
  EXPECT_NEAR(outward.point.x, 0.0f, 1e-3f);
  EXPECT_LE(outward.point.z, -100.0f);
  EXPECT_GE(outward.point.z, -200.0f);
  EXPECT_EQ(outward.stopDistance, 40.0f);
  // The outward point is dropped after its 1 s, and the chase begins again.
  const float t = f.RunUntil(2.0f, 0.05f, [&] { return c.State() != 1; });
  EXPECT_NEAR(t, 1.0f, 0.06f);
  EXPECT_EQ(c.State(), 0);

  // A weapon in reach fires and holds the robot in the attack until nothing is.
  c.Think(0.02f);
  c.Think(0.02f);
  Part(*f.own, 20)->inReach = true;
  f.own->match.crashed = true;
  f.own->match.sharedSpeed = 5;
  c.Think(0.02f);
  EXPECT_EQ(c.State(), 4);
  EXPECT_TRUE(Held(*f.own, 20));
  EXPECT_FALSE(Held(*f.own, 19));
  c.Think(0.02f);
  EXPECT_EQ(c.State(), 4);
  Part(*f.own, 20)->inReach = false;
  c.Think(0.02f);
  EXPECT_EQ(c.State(), 3) << "back to the recovery the stall chose";
}

TEST(RedGiant, ReplansWhenTheTargetMovesAwayFromTheAimPoint) {
  Fight<RedGiantController> f({}, {400, 0, 0});
  RedGiantController& c = f.controller;
  c.Think(0.02f);
  ASSERT_EQ(c.State(), 1);
  f.target->Body()->SetPosition(400, 0, 90);
  c.Think(0.02f);
  EXPECT_EQ(c.State(), 1) << "90 units is not enough";
  f.target->Body()->SetPosition(-400, 0, 0);
  c.Think(0.02f);
  EXPECT_EQ(c.State(), 0);
  c.Think(0.02f);
  EXPECT_EQ(c.AimPoint(), Vector3(-400, 0, 0));
}

// ---------------------------------------------------------------- Executioner

TEST(Executioner, PlansClosesInWorksItsWeaponsAndRests) {
  Fight<ExecutionerController> f({}, {0, 0, -100});
  ExecutionerController& c = f.controller;
  const float dt = 0.05f;
  // Facing the target it waits 2 s, then plans; the target is new to it, so
  // it waits once more.
  EXPECT_NEAR(f.RunUntil(5, dt, [&] { return c.State() == 1; }), 2.1f, dt * 1.5f);
  c.Think(dt);
  EXPECT_EQ(c.State(), 0);
  EXPECT_NEAR(f.RunUntil(5, dt, [&] { return c.State() == 1; }), 2.1f, dt * 1.5f);
  // The attack phase lasts 5 s near the target, then a rest of 0.1 to 0.35 s.
  Part(*f.own, 4)->inReach = true;
  EXPECT_NEAR(f.RunUntil(10, dt, [&] { return c.State() == 100; }), 5.0f, dt * 1.5f);
  EXPECT_GT(Presses(*f.own, 4), 0);
  EXPECT_GE(c.RestTime(), 0.1f);
  EXPECT_LE(c.RestTime(), 0.35f);
  const float rest = f.RunUntil(1, dt, [&] { return c.State() != 100; });
  EXPECT_NEAR(rest, c.RestTime(), dt * 1.01f);
  EXPECT_EQ(c.State(), 0);
}

TEST(Executioner, StrikesWhatIsInReachAndLetsGoOfWhatIsNot) {
  Fight<ExecutionerController> f({}, {0, 0, -100});
  HousePart* hammer = Part(*f.own, 4);
  HousePart* axe = Part(*f.own, 2);
  EXPECT_FALSE(f.controller.Attack(f.own.get(), 0.02f));
  EXPECT_TRUE(hammer->events.empty() && axe->events.empty()) << "nothing in reach, nothing striking";
  hammer->inReach = true;
  EXPECT_TRUE(f.controller.Attack(f.own.get(), 0.02f));
  EXPECT_TRUE(Held(*f.own, 4));
  hammer->active = true;
  const size_t events = hammer->events.size();
  EXPECT_TRUE(f.controller.Attack(f.own.get(), 0.02f));
  EXPECT_EQ(hammer->events.size(), events) << "a striking weapon is not pressed again";
  hammer->inReach = false;
  EXPECT_FALSE(f.controller.Attack(f.own.get(), 0.02f));
  EXPECT_FALSE(Held(*f.own, 4)) << "out of reach, a striking weapon is let go";
  axe->active = true;
  RepressActiveWeapons(f.own.get());
  EXPECT_TRUE(Held(*f.own, 2));
}

// ---------------------------------------------------------------- Commando

TEST(Commando, FiresOnlyOnAFullBatteryAndHoldsAtMostFourSeconds) {
  Fight<CommandoController> f({}, {0, 0, -100});
  HousePart* jammer = Part(*f.own, 36);
  jammer->inReach = true;
  jammer->stats.energy = 980;
  EXPECT_FALSE(f.controller.Attack(f.own.get(), 0.1f));
  EXPECT_TRUE(jammer->events.empty()) << "980 is not enough";
  jammer->stats.energy = 981;
  f.controller.Attack(f.own.get(), 0.1f);
  EXPECT_TRUE(Held(*f.own, 36));
  EXPECT_EQ(HouseRobotController::Program().holdTimer, 4.0f);
  jammer->active = true;
  float held = 0;
  while (Held(*f.own, 36) && held < 10) {
    f.controller.Attack(f.own.get(), 0.1f);
    held += 0.1f;
  }
  EXPECT_NEAR(held, 4.0f, 0.15f);
}

TEST(Commando, ChasesBacksOffAndRests) {
  Fight<CommandoController> f({}, {0, 0, -100});
  CommandoController& c = f.controller;
  const float dt = 0.05f;
  // The target is new: the plan timer starts; after 0.75 s a route.
  c.Think(dt);
  EXPECT_EQ(c.State(), 0);
  EXPECT_NEAR(f.RunUntil(3, dt, [&] { return c.State() == 1; }), 0.8f, dt * 1.5f);
  EXPECT_FALSE(c.Route().empty());
  // Near the target, after 4 s of chasing it backs off.
  EXPECT_NEAR(f.RunUntil(6, dt, [&] { return c.State() == 2; }), 4.0f, dt * 1.5f);
  // Half a second straight back, then a planned route in reverse.
  c.Think(dt);
  EXPECT_TRUE(Held(*f.own, 31));
  f.RunUntil(0.5f, dt, [] { return false; });
  ASSERT_EQ(c.State(), 2);
  ASSERT_FALSE(c.Route().empty());
  EXPECT_TRUE(c.Route().back().reverse);
  EXPECT_EQ(c.Route().back().point, Vector3(0, 0, 120));
  // Then a rest of 0.1 to 0.35 s, from 2.5 s of backing off.
  f.RunUntil(3, dt, [&] { return c.State() != 2; });
  EXPECT_EQ(c.State(), 100);
  EXPECT_GE(c.RestTime(), 0.1f);
  EXPECT_LE(c.RestTime(), 0.35f);
  f.RunUntil(1, dt, [&] { return c.State() != 100; });
  EXPECT_EQ(c.State(), 0);

  // Stalled in the chase, it backs off at once.
  f.RunUntil(3, dt, [&] { return c.State() == 1; });
  ASSERT_EQ(c.State(), 1);
  f.own->match.crashed = true;
  c.Think(dt);
  EXPECT_EQ(c.State(), 2);
}

// With no route to be found, a route is a point 120 units ahead driven in
// reverse, then one behind driven forward, by turns.
TEST(HouseRobotRoutes, AFailedSearchTriesEitherSideByTurns) {
  Fight<CommandoController> f({}, {0, 0, -200});
  // A marked goal fails at once.
  f.controller.Planner().MarkBlocked({0, 0, -200}, GridPlanner::kBlockedLevel);
  f.controller.PlanRoute(f.own.get(), {0, 0, -200}, false);
  ASSERT_EQ(f.controller.Route().size(), 1u);
  EXPECT_EQ(f.controller.Route()[0].point, Vector3(0, 0, -120));
  EXPECT_TRUE(f.controller.Route()[0].reverse);
  EXPECT_FALSE(f.controller.RouteToTarget());
  f.controller.PlanRoute(f.own.get(), {0, 0, -200}, false);
  ASSERT_EQ(f.controller.Route().size(), 1u);
  EXPECT_EQ(f.controller.Route()[0].point, Vector3(0, 0, 120));
  EXPECT_FALSE(f.controller.Route()[0].reverse);
}

}  // namespace
