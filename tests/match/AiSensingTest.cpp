// What the computer opponent senses: its probe rays and their throttle, the
// hazards it knows and how they cut probes short, the goal it chooses from
// the arena's key points, and who owns what.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match/ai/AiController.h"
#include "match/ai/AiFeeler.h"
#include "match/ai/AiTrace.h"
#include "match/ai/AiWorld.h"
#include "tests/match/AiTestSupport.h"

namespace {

using aitest::FakeWorld;
using aitest::MakeKeyBot;
using aitest::Ray;
using aitest::TestClock;

// A corner lies 24 units from the robot's centre, halfway between two axes, which puts it 24 *
// 0.7071 = 16.97 along x and along z.
constexpr float kS = 0.70710665f;  // sin 0.785398

// Compares axis by axis, so the tolerance spans a box rather than a sphere. A NaN coordinate makes
// it false.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 0.01f) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

std::string Show(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A controller with its robot at the origin, heading 0, and a target.
struct SensingFixture {
  // The controller is declared last, so the robots, world and state it points to exist before it
  // and outlive it. The default target stands 300 units straight ahead of a robot at the origin
  // with heading 0.
  explicit SensingFixture(AiArenaKnowledge knowledge = {}, Vector3 own = {}, float heading = 0)
      : bot(MakeKeyBot({17}, own, heading)),
        target(MakeKeyBot({}, {0, 0, -300})),
        controller(knowledge, &world, &shared) {
    world.target = target.get();
    controller.AddBot(bot.get(), true);
  }
  // One sensing step's record, probes recorded from scratch.
  AiSenseRecord Sense() {
    // Tests address rays by index, so those of an earlier step must go first.
    world.rays.clear();
    AiSenseRecord sense;
    AiFeeler feeler(world, controller.Knowledge(), sense);
    // Goes past Update and with it the throttle, so a test can sense repeatedly without moving the
    // clock. It also leaves out the choice of a goal and the rays that would cost.
    controller.BuildSenseRecord(sense, feeler);
    return sense;
  }
  TestClock clock;
  FakeWorld world;
  AiSharedState shared;
  std::unique_ptr<Bot> bot, target;
  AiController controller;
};

// Rays 0 to 2 look ahead, 3 to 5 right, 6 to 8 behind and 9 to 11 left, each 500 units long.
// Heading 0 faces -z, which puts the left side at +x.
TEST(AiProbes, TwelveRaysFromFourCornersAtHeadingZero) {
  SensingFixture f;
  const AiSenseRecord sense = f.Sense();
  ASSERT_EQ(f.world.rays.size(), 12u);
  const Vector3 frontLeft(24 * kS, 0, -24 * kS), frontRight(-24 * kS, 0, -24 * kS);
  const Vector3 backRight(-24 * kS, 0, 24 * kS), backLeft(24 * kS, 0, 24 * kS);
  const Vector3 ahead(0, 0, -500), right(-500, 0, 0), behind(0, 0, 500), left(500, 0, 0);
  // Each direction: both corners, then the shorter (here equal: the tie's corner) again.
  const Ray expected[12] = {
      {frontLeft, frontLeft + ahead},   {frontRight, frontRight + ahead}, {frontRight, frontRight + ahead},
      {frontRight, frontRight + right}, {backRight, backRight + right},   {backRight, backRight + right},
      {backLeft, backLeft + behind},    {backRight, backRight + behind},  {backRight, backRight + behind},
      {backLeft, backLeft + left},      {frontLeft, frontLeft + left},    {frontLeft, frontLeft + left},
  };
  for (int i = 0; i < 12; ++i) {
    // The far end gets a wider tolerance because a small error in the angle grows along 500 units.
    EXPECT_TRUE(Near(f.world.rays[i].from, expected[i].from, 0.05f)) << i << " from " << Show(f.world.rays[i].from);
    EXPECT_TRUE(Near(f.world.rays[i].to, expected[i].to, 0.3f)) << i << " to " << Show(f.world.rays[i].to);
  }
  // The fake world answers 1 by default, meaning the whole ray is free.
  EXPECT_EQ(sense.front, 1.0f);
  EXPECT_EQ(sense.left, 1.0f);
}

TEST(AiProbes, TheShorterRayOfEachSideIsCastAgain) {
  // Turning by 0.5 rad is less than the 0.785 between a corner and the nearest axis, so each
  // corner stays in its own quadrant around (10, 20). Just the front-left one has x above 10 and z
  // below 20.
  SensingFixture f({}, {10, 3, 20}, 0.5f);
  // Rays from the front-left corner are short; everything else free.
  f.world.answer = [](const Vector3& from, const Vector3&) { return from.x > 10 && from.z < 20 ? 0.25f : 1.0f; };
  const AiSenseRecord sense = f.Sense();
  ASSERT_EQ(f.world.rays.size(), 12u);
  // The front pair answered 0.25 and 1, so the third ray repeats the first. On the left side the
  // front corner comes second, and ray 11 repeats ray 10.
  EXPECT_TRUE(Near(f.world.rays[2].from, f.world.rays[0].from)) << "front: the front-left ray again";
  EXPECT_TRUE(Near(f.world.rays[11].from, f.world.rays[10].from)) << "left: the front-left ray again";
  EXPECT_FLOAT_EQ(sense.front, 0.25f);
  EXPECT_FLOAT_EQ(sense.left, 0.25f);
  EXPECT_FLOAT_EQ(sense.right, 1.0f);
  EXPECT_FLOAT_EQ(sense.rear, 1.0f);
  for (const Ray& r : f.world.rays) EXPECT_FLOAT_EQ(r.to.y, 3.0f) << "probes keep the start's height";
  // Poses.
  EXPECT_TRUE(Near(sense.ownPosition, {10, 3, 20}));
  EXPECT_FLOAT_EQ(sense.ownRotation.y, 0.5f);
  EXPECT_TRUE(Near(sense.opponentPosition, {0, 0, -300}));
}

// The time is counted from the last sensing that took place: t0 + 150 is 49 ms after t0 + 101 and
// is skipped, while t0 + 202 is 101 ms after it and senses. Exactly 100 ms is not enough.
TEST(AiProbes, SensingIsThrottledToMoreThan100Milliseconds) {
  SensingFixture f;
  const uint32_t t0 = f.clock.now;
  const struct {
    uint32_t at;
    bool senses;
  } steps[] = {{t0, true}, {t0 + 100, false}, {t0 + 101, true}, {t0 + 150, false}, {t0 + 202, true}};
  for (const auto& s : steps) {
    f.clock.now = s.at;
    f.world.rays.clear();
    f.controller.Update(0.0f);
    // Update may also cast rays for a goal, so 12 is a lower bound. A throttled update must stay
    // below it.
    EXPECT_EQ(f.world.rays.size() >= 12, s.senses) << s.at - t0;
    EXPECT_EQ(f.controller.LastSensingTime() == s.at, s.senses) << s.at - t0;
  }
}

TEST(AiProbes, EveryQueryTracesItsStartAndEnd) {
  SensingFixture f;
  int starts = 0, ends = 0;
  // The sink is shared by the whole program and this one refers to local counters, so it must be
  // taken out again before the test returns.
  SetAiTraceSink([&](const char* line) {
    const std::string s(line);
    starts += s.find(" start") != std::string::npos;
    ends += s.find(" end") != std::string::npos;
  });
  f.Sense();
  SetAiTraceSink({});
  // Twelve probes, each asking for the nearest hazard, and the hazard distance.
  EXPECT_EQ(starts, 12 + 12 + 1);
  EXPECT_EQ(ends, starts);
}

TEST(AiHazards, KnownHazardsCutProbesAndGiveTheHazardDistance) {
  SensingFixture f;
  AiSenseRecord sense;
  AiFeeler empty(f.world, f.controller.Knowledge(), sense);
  sense.ownPosition = Vector3(3, 0, 4);
  // Without hazards the nearest one is reported as the origin, not as a failure, so a caller can't
  // tell this from a hazard placed there.
  EXPECT_EQ(empty.ClosestHazard(), Vector3());
  EXPECT_FLOAT_EQ(f.Sense().goalDistance, 0.0f) << "no hazard: the distance to the origin (robot at the origin)";

  // Placed hazards become known; the nearest counts, the first of equals.
  f.controller.AddHazardPoint({0, 0, 40});
  f.controller.AddHazardPoint({30, 0, 0});
  f.controller.AddHazardPoint({0, 0, -30});
  ASSERT_EQ(f.controller.Knowledge().hazardPoints.size(), 3u);
  // The distances from the origin are 40, 30 and 30.
  EXPECT_FLOAT_EQ(f.Sense().goalDistance, 30.0f);
  AiFeeler feeler(f.world, f.controller.Knowledge(), sense);
  sense.ownPosition = Vector3();
  // (30, 0, 0) and (0, 0, -30) are equally near, and the one added first wins.
  EXPECT_EQ(feeler.ClosestHazard(), Vector3(30, 0, 0));

  // A ray 10 long, 0.3 rad off the direction of a hazard 4 units away: at most 0.4.
  AiArenaKnowledge one;
  const float a = 0.3f;
  one.hazardPoints = {Vector3(4 * std::cos(a), 0, 4 * std::sin(a))};
  AiFeeler cut(f.world, one, sense);
  // A hazard near the ray's direction limits the result to its distance as a fraction of the ray's
  // length, 4 / 10 = 0.4, although the world itself answers 1.
  EXPECT_LE(cut.PhysicsFeelerEx({}, {10, 0, 0}), 0.4f + 1e-6f);
  EXPECT_FLOAT_EQ(cut.PhysicsFeelerEx({}, {0, 0, -10}), 1.0f) << "far off the ray's direction";
  f.world.answer = [](const Vector3&, const Vector3&) { return 0.1f; };
  // The smaller of the wall's and the hazard's fraction counts: 0.1 against 0.4.
  EXPECT_FLOAT_EQ(cut.PhysicsFeelerEx({}, {10, 0, 0}), 0.1f) << "a nearer wall counts";
  // A probe from a point to itself gives the probe's own answer.
  const float self = cut.PhysicsFeelerEx({1, 0, 1}, {1, 0, 1});
  EXPECT_TRUE(std::isfinite(self));
  EXPECT_FLOAT_EQ(self, 0.1f);
  AiArenaKnowledge atStart;
  // Here the distance to the hazard is 0 as well, so neither the ray nor the hazard gives a
  // direction.
  atStart.hazardPoints = {Vector3(2, 0, 2)};
  sense.ownPosition = Vector3(2, 0, 2);
  AiFeeler same(f.world, atStart, sense);
  EXPECT_TRUE(std::isfinite(same.PhysicsFeelerEx({2, 0, 2}, {2, 0, 2})));
}

// Key points 0, 1, 2; probes blocked along the segments a test names.
struct GoalFixture {
  GoalFixture() {
    knowledge.keyPoints = {{100, 0, 0}, {0, 0, 100}, {-100, 0, 0}};
    sense.ownPosition = Vector3(0, 0, -100);
    sense.opponentPosition = Vector3(0, 0, 300);
    // A named segment is blocked in both directions, so a test need not know from which end the
    // code probes. The function keeps a pointer to this fixture, which must therefore stay where
    // it was built.
    world.answer = [this](const Vector3& from, const Vector3& to) {
      for (const auto& [a, b] : blocked) {
        if ((Near(from, a) && Near(to, b)) || (Near(from, b) && Near(to, a))) return 0.5f;
      }
      return 1.0f;
    };
  }
  void Block(const Vector3& a, const Vector3& b) { blocked.emplace_back(a, b); }
  void BlockKeyPoint(const Vector3& from, int i) { Block(from, knowledge.keyPoints[static_cast<size_t>(i)]); }
  // The feeler works on the record itself and writes its choice to sense.target. When it finds no
  // goal, (-1, -1, -1) is returned, a point that no test uses as a key point or target.
  Vector3 Goal() {
    AiFeeler feeler(world, knowledge, sense);
    if (!feeler.ChooseKeyPointGoal()) return Vector3(-1, -1, -1);
    return sense.target;
  }
  FakeWorld world;
  AiArenaKnowledge knowledge;
  AiSenseRecord sense;
  std::vector<std::pair<Vector3, Vector3>> blocked;
};

TEST(AiGoals, KeyPointChoice) {
  {
    GoalFixture g;
    EXPECT_EQ(g.Goal(), g.sense.opponentPosition) << "a target in sight is the goal, key points or not";
  }
  {
    GoalFixture g;
    g.Block(g.sense.ownPosition, g.sense.opponentPosition);
    g.BlockKeyPoint(g.sense.ownPosition, 0);
    g.BlockKeyPoint(g.sense.ownPosition, 2);
    EXPECT_EQ(g.Goal(), g.knowledge.keyPoints[1]) << "the one point I reach, whatever the target reaches";
  }
  {
    GoalFixture g;  // I reach 0 and 2, the target none: the nearer to the target in x and z
    // Blocked segments are stored by their end points, so moving the target means building them
    // all again.
    const auto hide = [&g](const Vector3& target) {
      g.blocked.clear();
      g.sense.opponentPosition = target;
      g.Block(g.sense.ownPosition, target);
      g.BlockKeyPoint(g.sense.ownPosition, 1);
      for (int i = 0; i < 3; ++i) g.BlockKeyPoint(target, i);
    };
    // The target is 50 from point 2 along x and 150 from point 0, with the same 300 along z, so
    // point 2 is nearer.
    hide({-50, 999, 300});
    EXPECT_EQ(g.Goal(), g.knowledge.keyPoints[2]);
    hide({0, -500, 300});
    EXPECT_EQ(g.Goal(), g.knowledge.keyPoints[0]) << "equally near: 0";
  }
  {
    GoalFixture g;  // I reach all three, the target 1 and 2: of those, the nearer to it
    // Squared, the target is 150 * 150 + 50 * 50 = 25000 from point 1 and 50 * 50 + 50 * 50 = 5000
    // from point 2. Point 0 is out because the target does not reach it.
    g.sense.opponentPosition = Vector3(-150, 0, 50);
    g.Block(g.sense.ownPosition, g.sense.opponentPosition);
    g.BlockKeyPoint(g.sense.opponentPosition, 0);
    EXPECT_EQ(g.Goal(), g.knowledge.keyPoints[2]);
    g.BlockKeyPoint(g.sense.opponentPosition, 2);
    EXPECT_EQ(g.Goal(), g.knowledge.keyPoints[1]) << "one common point";
  }
  {
    GoalFixture g;  // hidden target, no key point reachable, or none known
    g.Block(g.sense.ownPosition, g.sense.opponentPosition);
    for (int i = 0; i < 3; ++i) g.BlockKeyPoint(g.sense.ownPosition, i);
    // The choice reports failure and leaves it to the caller to find another goal, such as an open
    // direction.
    EXPECT_EQ(g.Goal(), Vector3(-1, -1, -1));
    g.knowledge.keyPoints.clear();
    EXPECT_EQ(g.Goal(), Vector3(-1, -1, -1));
  }
}

TEST(AiGoals, OpenDirectionAndTheGoalsLifetime) {
  TestClock clock;
  FakeWorld world;
  AiSharedState shared;
  AiArenaKnowledge none;
  AiSenseRecord sense;
  sense.ownPosition = Vector3(10, 2, 10);
  sense.opponentPosition = Vector3(110, 2, 10);  // straight along +x
  Vector3 freer;
  // Refers to freer rather than copying it, so assigning freer later changes which ray is the
  // longer one. Even that ray's 0.9 counts as hidden.
  world.answer = [&](const Vector3&, const Vector3& to) { return Near(to, freer, 0.5f) ? 0.9f : 0.5f; };
  const Vector3 first = sense.ownPosition + Vector3(500 * kS, 0, -500 * kS);
  const Vector3 second = sense.ownPosition + Vector3(-500 * kS, 0, -500 * kS);
  AiFeeler feeler(world, none, sense);
  freer = second;
  // The target hidden (every probe short of 0.97) and no key points.
  ChooseOpenDirection(sense, feeler);
  // The goal is the end of the freer ray, 500 units out, not the point where the ray was stopped.
  EXPECT_TRUE(Near(sense.target, second, 0.2f)) << Show(sense.target);
  freer = first;
  ChooseOpenDirection(sense, feeler);
  EXPECT_TRUE(Near(sense.target, first, 0.2f)) << Show(sense.target);
  // No ray ends there, so all answer 0.5 and the tie is settled by order.
  freer = Vector3(1e9f, 0, 0);
  ChooseOpenDirection(sense, feeler);
  EXPECT_TRUE(Near(sense.target, first, 0.2f)) << "equal: the first";

  // ChooseGoal keeps a goal for 5000 ms, whatever the target does.
  world.answer = nullptr;
  ChooseGoal(sense, feeler, shared);
  EXPECT_EQ(sense.target, sense.opponentPosition);
  EXPECT_EQ(shared.goalTime, clock.now);
  const uint32_t chosen = clock.now;
  sense.opponentPosition = Vector3(-300, 0, 0);
  clock.now = chosen + 4999;
  ChooseGoal(sense, feeler, shared);
  EXPECT_EQ(sense.target, Vector3(110, 2, 10));
  // A goal is replaced at exactly 5000 ms, unlike the sensing and decision waits, which need one
  // millisecond more than their interval.
  clock.now = chosen + 5000;
  ChooseGoal(sense, feeler, shared);
  EXPECT_EQ(sense.target, Vector3(-300, 0, 0));
  EXPECT_EQ(world.marks.size(), 3u) << "every choice marks the goal";
  // The program's state starts afresh when reset.
  shared.Reset();
  EXPECT_EQ(shared.goalTime, 0u);
  EXPECT_TRUE(shared.commands.empty());
}

// The controller points to the robot without owning it. After the controller is gone, the robot
// must keep its parts and position and still pass controls on.
TEST(AiOwnership, AControllerDestroyedBeforeItsRobotLeavesItAlive) {
  TestClock clock;
  FakeWorld world;
  AiSharedState shared;
  auto bot = MakeKeyBot({17, 19}, {1, 2, 3});
  auto target = MakeKeyBot({});
  world.target = target.get();
  {
    AiController controller(AiArenaKnowledge{}, &world, &shared);
    controller.AddBot(bot.get(), true);
    EXPECT_EQ(controller.PlayerKind(), Player::kComputer);
    controller.Brain().IssueCommand(19, false);
    // 30 updates of 17 ms cover 510 ms, enough for several sensing steps before the controller
    // goes.
    for (int i = 0; i < 30; ++i) {
      clock.now += 17;
      controller.Update(1.0f / 60);
    }
  }
  EXPECT_EQ(bot->ComponentCount(), 2);
  EXPECT_FLOAT_EQ(bot->Body()->PositionX(), 1.0f);
  bot->ApplyControl(19, true);
  // Decisions in the loop may have pressed or released keys too, so just the last event is
  // checked.
  EXPECT_EQ(aitest::PartOf(*bot, 19)->events.back(), std::make_pair(19, true));
}

// An update without a target stops before sensing and leaves the sensing time alone, so the
// throttle does not start either.
TEST(AiOwnership, NothingIsSensedWithoutATarget) {
  SensingFixture f;
  f.world.target = nullptr;
  f.controller.Update(0.0f);
  EXPECT_TRUE(f.world.rays.empty());
  EXPECT_EQ(f.controller.LastSensingTime(), 0u);
}

}  // namespace
