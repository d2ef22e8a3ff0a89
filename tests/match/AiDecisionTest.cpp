// The computer opponent's decisions: command weights, the weighted draw,
// the intervals between decisions, the commands it learns and the keys it
// presses and releases.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/math/Random.h"
#include "match/ai/AiBrain.h"
#include "match/ai/AiController.h"
#include "match/ai/AiFeeler.h"
#include "match/ai/AiWorld.h"
#include "tests/match/AiTestSupport.h"

namespace {

using aitest::FakeWorld;
using aitest::KeyPart;
using aitest::MakeKeyBot;
using aitest::PartOf;
using aitest::TestClock;

// The record keeps its defaults apart from the held commands, so a test rests on nothing it did
// not set.
AiSenseRecord Holding(std::set<int32_t> held) {
  AiSenseRecord r;
  r.held = std::move(held);
  return r;
}

// A command starts from its part's own weight, or from 100 when the robot has no part for the key.
// With three commands held, a held one gains 50 and one not held loses 50, and the result is kept
// within 1 to 255: 220 + 50 = 270 gives 255, 20 - 50 = -30 gives 1. With two held there is no
// push.
TEST(AiWeights, ComponentWeightsPushedTowardWhatIsHeldAndClamped) {
  auto bot = MakeKeyBot({19, 20});
  KeyPart* weapon = PartOf(*bot, 19);
  AiCommandEvaluator evaluator(bot.get());
  const struct {
    const char* what;
    std::set<int32_t> held;
    int id;
    // Reaches the part for key 19, so it has no effect in the rows for 46 and 57. Command 46
    // starts from 200 while held and from 1 otherwise, and takes the same push: 200 + 50 = 250.
    int componentWeight;
    int weight;
  } cases[] = {
      {"held among three, 220 + 50 clamped", {19, 17, 30}, 19, 220, 255},
      {"not held among three, 20 - 50 clamped", {17, 30, 31}, 19, 20, 1},
      {"held among two: the component's own", {19, 17}, 19, 220, 220},
      {"a component weight of 0 still counts", {}, 19, 0, 1},
      {"camera held", {46}, 46, 0, 200},
      {"camera not held", {}, 46, 0, 1},
      {"camera held among three", {46, 17, 30}, 46, 0, 250},
      {"no component for the key", {}, 57, 0, 100},
      {"no component, not held among three", {17, 30, 31}, 57, 0, 50},
  };
  for (const auto& c : cases) {
    // The evaluator asks the part anew at each Weigh, so one evaluator serves all rows.
    weapon->weight = c.componentWeight;
    EXPECT_EQ(evaluator.Weigh(Holding(c.held), c.id), c.weight) << c.what;
  }
  // A null robot is allowed and weighs like a robot without a part for the key.
  AiCommandEvaluator noRobot(nullptr);
  EXPECT_EQ(noRobot.Weigh(Holding({}), 19), 100);
}

// The wait in milliseconds is the squared distance to the goal divided by 10, at most 250: 30 * 30
// / 10 = 90 and 40 * 40 / 10 = 160. Holding a turn key (30 or 32) gives 250 whatever the distance,
// while the drive key 17 changes nothing.
TEST(AiIntervals, TurningDistanceAndObstacles) {
  // Own position is off the origin, so the distance must come from the difference of the two
  // points. At 1e20 the square exceeds the float range, and the wait must still come out as 250.
  const auto at = [](float distance, std::set<int32_t> held = {}) {
    AiSenseRecord r = Holding(std::move(held));
    r.ownPosition = Vector3(5, 0, 5);
    r.target = Vector3(5 + distance, 0, 5);
    return r;
  };
  const struct {
    const char* what;
    AiSenseRecord sense;
    uint32_t interval;
  } cases[] = {
      {"30 units", at(30), 90},
      {"10 units", at(10), 10},
      {"at the goal", at(0), 0},
      {"far", at(1e20f), 250},
      {"turning left, at the goal", at(0, {30}), 250},
      {"turning right, far", at(1e20f, {32, 17}), 250},
      {"driving, 40 units", at(40, {17}), 160},
  };
  for (const auto& c : cases) EXPECT_EQ(NextDecisionInterval(c.sense), c.interval) << c.what;

  // An obstacle is close when the four wall fractions add up to too little or when a single one is
  // below 0.1. Without walls 40 units would mean 160 ms; a close obstacle lowers that to 100.
  AiSenseRecord walls = at(40);
  walls.front = 0.5f, walls.left = 0.2f, walls.right = 0.25f, walls.rear = 0.2f;  // sum 1.15
  EXPECT_TRUE(IsObstacleClose(walls));
  EXPECT_EQ(NextDecisionInterval(walls), 100u);
  walls.front = 0.6f;  // sum 1.25, none below 0.1
  EXPECT_FALSE(IsObstacleClose(walls));
  // The sum is now 0.6 + 0.2 + 0.25 + 0.05 = 1.1, and the rear is below 0.1 as well.
  walls.rear = 0.05f;
  EXPECT_TRUE(IsObstacleClose(walls));
  // 5 * 5 / 10 = 2.5 is cut to 2. The obstacle's 100 is an upper bound and does not lengthen a
  // shorter wait.
  walls = at(5);
  walls.left = 0.0f;
  EXPECT_EQ(NextDecisionInterval(walls), 2u) << "near the goal the shorter wait stays";
}

// The shared list grows with each robot added. Command 0 goes in front once, and the second
// robot's keys are appended even when a key such as 19 is already there.
TEST(AiCommands, NothingComesFirstOnceAndRepeatsStay) {
  AiSharedState shared;
  AiController controller(AiArenaKnowledge{}, nullptr, &shared);
  auto first = MakeKeyBot({19, 20});
  auto second = MakeKeyBot({19, 2});
  controller.AddBot(first.get(), true);
  EXPECT_EQ(shared.commands, (std::vector<int32_t>{0, 19, 20}));
  controller.AddBot(second.get(), true);
  EXPECT_EQ(shared.commands, (std::vector<int32_t>{0, 19, 20, 19, 2}));
  EXPECT_EQ(controller.GetCurrentBot(), second.get());
}

// The brain's held set and what the parts are told are separate. Releasing 31 also drops 17 from
// the set, and 32 drops 30, but just the part of the key named in the call gets a release. A part
// can therefore still be pressed after the brain has forgotten it.
TEST(AiCommands, ReleasingADriveKeyForgetsItsOppositeWithoutReleasingIt) {
  AiSharedState shared;
  AiController controller(AiArenaKnowledge{}, nullptr, &shared);
  auto bot = MakeKeyBot({17, 31, 30, 32});
  controller.AddBot(bot.get(), true);
  AiBrain& brain = controller.Brain();
  // The flag means released, so false presses the key.
  brain.IssueCommand(17, false);
  brain.IssueCommand(30, false);
  EXPECT_EQ(brain.Held(), (std::set<int32_t>{17, 30}));
  brain.IssueCommand(31, true);
  EXPECT_EQ(brain.Held(), (std::set<int32_t>{30}));
  brain.IssueCommand(32, true);
  EXPECT_TRUE(brain.Held().empty());
  EXPECT_EQ(PartOf(*bot, 17)->events, (std::vector<std::pair<int, bool>>{{17, false}}));
  EXPECT_EQ(PartOf(*bot, 31)->events, (std::vector<std::pair<int, bool>>{{31, true}}));
  EXPECT_EQ(PartOf(*bot, 32)->events, (std::vector<std::pair<int, bool>>{{32, true}}));
}

// The weights add up to 100, so the remainder falls into ranges: 0 to 9 picks index 0, 10 to 39
// picks 2 and 40 to 99 picks 3. Index 1 has an empty range.
TEST(AiDraw, WeightedByTheGamesGenerator) {
  const std::vector<uint8_t> weights{10, 0, 30, 60};
  GameSrand(7);
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i) {
    const int r = GameRand() % 100;
    expected.push_back(r < 10 ? 0 : r < 40 ? 2 : 3);
  }
  // Seeding again replays the same numbers. The picks match just when each draw takes one number
  // from the generator; an extra call to it would shift all that follow.
  GameSrand(7);
  std::map<size_t, int> counts;
  for (int i = 0; i < 200; ++i) {
    const size_t pick = PickWeightedIndex(weights);
    EXPECT_EQ(static_cast<int>(pick), expected[static_cast<size_t>(i)]);
    ++counts[pick];
  }
  EXPECT_EQ(counts.count(1), 0u) << "a weight of 0 is never drawn";
  EXPECT_GT(counts[3], counts[2]);
  EXPECT_GT(counts[2], counts[0]);
  // Nothing to draw from: no division by zero.
  EXPECT_EQ(PickWeightedIndex({}), 0u);
  EXPECT_EQ(PickWeightedIndex({0, 0}), 0u);
}

// A brain whose robot has keys of given weights, in a world where all is free.
struct DecisionFixture {
  // The target stands 100 units away on x. The controller is the last member, so it is built after
  // the world, state and robots it points to and destroyed before them.
  explicit DecisionFixture(std::vector<int> keys) : bot(MakeKeyBot(keys)), target(MakeKeyBot({}, {100, 0, 0})) {
    world.target = target.get();
    controller.AddBot(bot.get(), true);
  }
  // Senses and decides once (the clock moved past both intervals first).
  void Step(uint32_t ms) {
    clock.now += ms;
    // The elapsed time passed is 0: sensing and deciding follow the tick count, not this argument.
    controller.Update(0.0f);
  }
  TestClock clock;
  FakeWorld world;
  AiSharedState shared;
  std::unique_ptr<Bot> bot, target;
  AiController controller{AiArenaKnowledge{}, &world, &shared};
};

// A drawn command is toggled: the first decision presses 19, and the second finds it held and
// releases it. The goal is 100 units away, so the wait between them is 250 ms and a step of 251 is
// just enough.
TEST(AiDecide, TogglesTheDrawnCommandOnTheRobotAndReports) {
  DecisionFixture f({19});
  PartOf(*f.bot, 19)->weight = 255;
  f.shared.commands = {19};  // "Nothing" out of the way: 19 is drawn every time
  f.Step(1001);
  EXPECT_EQ(f.shared.lastDecisionTime, f.clock.now);
  EXPECT_EQ(f.controller.Brain().Held(), (std::set<int32_t>{19}));
  f.Step(251);
  EXPECT_TRUE(f.controller.Brain().Held().empty());
  EXPECT_EQ(PartOf(*f.bot, 19)->events, (std::vector<std::pair<int, bool>>{{19, false}, {19, true}}));
  const std::string report = f.shared.LastDecisionReport();
  // Searching backwards from position 0 can match at the start alone, so this checks the report's
  // beginning.
  EXPECT_EQ(report.rfind("I am at: 0, 0\nI want to go to: 100, 0  ( Relative orientation ", 0), 0u) << report;
  EXPECT_NE(report.find("Decision: Harpoon, (Weight 255)\n\nCommand weights:\nHarpoon, 255*\nHarpoon, 255\n"),
            std::string::npos)
      << report;
}

// The world must be held while probes run and let go before a command reaches a part. An answer of
// 0.5 on all sides adds up to 2, so no obstacle is reported.
TEST(AiDecide, ProbesFindTheWorldHeldStillAndCommandsFindItMoving) {
  DecisionFixture f({19});
  PartOf(*f.bot, 19)->world = &f.world;
  f.shared.commands = {19};
  int probes = 0;
  f.world.answer = [&](const Vector3&, const Vector3&) {
    EXPECT_TRUE(f.world.held) << "probe " << probes;
    ++probes;
    return 0.5f;
  };
  f.Step(1001);
  f.Step(251);
  // Two sensing steps cast 12 rays each; choosing a goal may add more.
  EXPECT_GE(probes, 24);
  EXPECT_FALSE(f.world.held);
  // An even count means that each hold was followed by a letting go.
  EXPECT_EQ(f.world.holds % 2, 0);
  EXPECT_EQ(PartOf(*f.bot, 19)->heldAtControl, (std::vector<bool>{false, false}));
}

// Calls Decide directly with a record made by hand, so the sensing throttle plays no part in the
// times checked.
TEST(AiDecide, WaitsForItsIntervalSharedWithEveryBrainOfTheState) {
  DecisionFixture f({19, 20});
  AiSenseRecord sense;
  sense.opponentPosition = Vector3(100, 0, 0);
  AiArenaKnowledge knowledge;
  AiFeeler feeler(f.world, knowledge, sense);
  AiBrain& brain = f.controller.Brain();
  const uint32_t start = f.clock.now;
  // Left at 0, the last decision would lie far in the past and the first wait would already be
  // over.
  f.shared.lastDecisionTime = start;
  const auto decideAt = [&](AiBrain& b, uint32_t t) {
    f.clock.now = t;
    b.Decide(sense, feeler);
    return f.shared.lastDecisionTime == t;
  };
  EXPECT_FALSE(decideAt(brain, start + 1000)) << "the first interval is 1000 ms and needs more";
  EXPECT_TRUE(decideAt(brain, start + 1001));
  // Goal 100 units away: the interval is at most 250.
  EXPECT_EQ(brain.Interval(), 250u);
  // The last decision was at start + 1001, so this is exactly 250 ms later and still too early.
  EXPECT_FALSE(decideAt(brain, start + 1251));
  EXPECT_TRUE(decideAt(brain, start + 1252));
  // Another brain on the same state counts its own first interval from the
  // last decision of either.
  AiController other(AiArenaKnowledge{}, &f.world, &f.shared);
  auto robot = MakeKeyBot({19});
  other.AddBot(robot.get(), true);
  // The last decision was at start + 1252. This brain has its own first interval of 1000, so start
  // + 2252 is too early and one millisecond more is enough.
  EXPECT_FALSE(decideAt(other.Brain(), start + 2252));
  EXPECT_TRUE(decideAt(other.Brain(), start + 2253));
}

// Command 0 is added along with real commands, so a robot without keys leaves the list empty.
// DecideCommand must then return 0 without drawing, and no decision time is recorded.
TEST(AiDecide, WithoutAnyCommandNothingHappens) {
  DecisionFixture f({});
  EXPECT_TRUE(f.shared.commands.empty());
  f.Step(5000);
  EXPECT_EQ(f.shared.lastDecisionTime, 0u);
  EXPECT_TRUE(f.controller.Brain().Held().empty());
  AiSenseRecord sense;
  AiCommandEvaluator evaluator(f.bot.get());
  EXPECT_EQ(DecideCommand(f.shared, sense, evaluator), 0);
}

// Each run builds its own clock, world and state, so the seed is what ties the two together. The
// first fixture is gone before the second sets the tick source.
TEST(AiDecide, TheSameSeedDrawsTheSameCommands) {
  const auto run = [] {
    DecisionFixture f({17, 31, 30, 32, 57, 19});
    GameSrand(1234);
    std::vector<std::set<int32_t>> held;
    for (int i = 0; i < 60; ++i) {
      // The steps run from 101 to 341 ms: long enough to sense each time, but at times too short
      // for a 250 ms decision wait.
      f.Step(101 + static_cast<uint32_t>(i % 7) * 40);
      held.push_back(f.controller.Brain().Held());
    }
    return held;
  };
  const auto a = run();
  EXPECT_EQ(a, run());
  std::set<int32_t> seen;
  for (const auto& h : a) seen.insert(h.begin(), h.end());
  EXPECT_GE(seen.size(), 3u) << "the draws vary";
}

TEST(AiReport, NamesBearingsAndWalls) {
  std::ostringstream names;
  for (int id : {0, 17, 46, 57, 208, 99}) GetCommandName(id, names);
  EXPECT_EQ(names.str(), "Nothing, Вперед, Camera, Тормоз, Под.вниз, Unknown (99), ");
  // Heading 0 faces -z: a goal straight ahead has bearing 0 (or 2 pi).
  const float ahead = RelativeBearing({}, 0.0f, {0, 0, -10});
  EXPECT_NEAR(std::fmod(ahead, 6.2831853f), 0.0f, 1e-4f);
  EXPECT_NEAR(RelativeBearing({}, 0.0f, {0, 0, 10}), 3.14159f, 1e-4f);
  // At 1e30 a float does not change when 2 pi is taken off, so wrapping the angle by repeated
  // subtraction would not end.
  EXPECT_TRUE(std::isfinite(RelativeBearing({}, 1e30f, {1, 0, 0})));

  AiSenseRecord sense;
  sense.front = 0.5f, sense.rear = 0.25f;
  // Despite its name this field holds the distance to the nearest hazard, so the 7 appears behind
  // the hazard label, while the goal distance is 0.
  sense.goalDistance = 7;
  const std::string text = DumpDecision({{0, 3}, {17, 40}}, sense, 17);
  EXPECT_NE(text.find("My orientation 0\nWall in front of me - 0.5\nWall behind me - 0.25    Goal Distance 0\n"
                      "    Distance to nearest hazard7\n\nDecision: Вперед, (Weight 40)\n\n"),
            std::string::npos)
      << text;
}

}  // namespace
