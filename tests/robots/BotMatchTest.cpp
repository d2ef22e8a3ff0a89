// The robot in a fight, without physics: set-up, the engine sound, the jam,
// crash detection, push-back and the host's corrections.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math/Random.h"
#include "physics/RigidBody.h"
#include "tests/robots/RobotTestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

using robottest::FakeServices;
using robottest::TestChassis;
using robottest::TestGadget;
using robottest::TestWheels;

// A drive part whose motor load the test sets.
struct LoadedWheels : TestWheels {
  // The load is written again on each update, so a test sets the field before Bot::Update. The
  // sound test expects to hear the new value in that same call, which needs the components updated
  // before the engine sound.
  bool Update(Bot* bot, float dt) override {
    bot->match.engineLoad = load;
    return true;
  }
  float load = 0.0f;
};

// A robot with a chassis, wheels and a gadget, ready for a fight. The robot owns the parts; wheels
// and gadget are plain pointers to them. Members are destroyed in reverse order, so the robot goes
// first, while the services and the catalogue still live.
struct Fixture {
  Fixture() {
    bot.AddComponent(std::make_unique<TestChassis>(), true);
    wheels = static_cast<LoadedWheels*>(bot.AddComponent(std::make_unique<LoadedWheels>(), true));
    gadget = static_cast<TestGadget*>(bot.AddComponent(std::make_unique<TestGadget>(), true));
    bot.Rebuild();
    bot.ResetForMatch(true);
    bot.SetupForMatch(-1);
  }
  robottest::TestCatalogue catalogue;
  FakeServices services;
  Bot bot;
  LoadedWheels* wheels;
  TestGadget* gadget;
};

TEST(BotMatch, EngineSoundFollowsTheLoad) {
  Fixture f;
  const int engine = f.services.SoundIndex("sounds\\wheel_loop.wav");
  ASSERT_GE(engine, 0);
  EXPECT_EQ(f.bot.match.engineSound, engine);
  // The expected volumes fit 3000 * load - 3000, held at 0 from above: 0.5 gives -1500, 0.01 gives
  // -2970, and 2.0 would give 3000 but stays at 0. The frequency grows with the load from 500 to
  // 30000. At 0.0005 the engine counts as idle and is stopped.
  struct Case {
    float load;
    bool plays;
    int frequency;
    int volume;
  } cases[] = {{0.0005f, false, 0, 0}, {0.5f, true, 13230, -1500}, {2.0f, true, 30000, 0}, {0.01f, true, 500, -2970}};
  for (const Case& c : cases) {
    f.services.ClearCalls();
    f.wheels->load = c.load;
    f.bot.Update(0.02f);
    if (!c.plays) {
      EXPECT_EQ(f.services.CallsOf("stop").size(), 1u);
      EXPECT_FALSE(f.bot.match.engineRunning);
      continue;
    }
    // The cases share one robot, so their order matters. 0.5 comes straight after the silent case
    // and has to start the loop; the two later loads find it running and change only frequency and
    // volume.
    EXPECT_EQ(f.services.CallsOf("play").size(), c.load == 0.5f ? 1u : 0u) << "started once, then left looping";
    ASSERT_EQ(f.services.CallsOf("frequency").size(), 1u) << c.load;
    EXPECT_EQ(f.services.CallsOf("frequency")[0].value, c.frequency);
    EXPECT_EQ(f.services.CallsOf("volume")[0].value, c.volume);
    EXPECT_TRUE(f.bot.match.engineRunning);
  }
  // Without drive parts: silence.
  f.bot.DetachComponent(f.wheels);
  f.services.ClearCalls();
  // The flag is cleared and the load set to an audible 1.0 by hand, so that only the lack of drive
  // parts can keep the engine silent.
  f.bot.match.engineRunning = false;
  f.bot.match.engineLoad = 1.0f;
  f.bot.Update(0.02f);
  EXPECT_TRUE(f.services.CallsOf("play").empty());
}

TEST(BotMatch, AJamSwallowsKeyDownsForTwoSeconds) {
  Fixture f;
  const int jam = f.services.SoundIndex("sounds\\controls_norespond.wav");
  ASSERT_GE(jam, 0);
  // The second argument is true for a key-up, false for a key-down. Key 19 belongs to the gadget,
  // which counts both.
  f.bot.ApplyControl(19, false);
  EXPECT_EQ(f.gadget->downs, 1);
  f.bot.Jam(2.0f);
  f.services.ClearCalls();
  f.bot.ApplyControl(19, false);
  f.bot.ApplyControl(19, false);
  EXPECT_EQ(f.gadget->downs, 1);
  ASSERT_EQ(f.services.CallsOf("play").size(), 1u) << "once while it is playing";
  EXPECT_EQ(f.services.CallsOf("play")[0].index, jam);
  f.bot.ApplyControl(19, true);
  EXPECT_EQ(f.gadget->ups, 1) << "key-ups still pass";
  // 19 updates of 0.1 s make 1.9 s, still inside the 2 s jam. The next one brings it to 2.01 s;
  // the extra 0.01 keeps the check clear of rounding in the summed steps.
  for (int i = 0; i < 19; ++i) f.bot.Update(0.1f);
  EXPECT_TRUE(f.bot.match.jammed);
  f.bot.Update(0.11f);
  EXPECT_FALSE(f.bot.match.jammed);
  f.bot.ApplyControl(19, false);
  EXPECT_EQ(f.gadget->downs, 2);
}

TEST(BotMatch, CrashesAreTravelShortOfTheExpected) {
  // expected2 is a squared distance, moved a plain one. A robot that moved sqrt(0.94) has 0.94 of
  // the expected 1.0 and has crashed; with 0.96 it has not. Standing still is no crash either when
  // hardly any travel was expected, as with 0.00001.
  struct Case {
    float expected2;
    float moved;
    bool crash;
    int volume;
  } cases[] = {
      {1.0f, std::sqrt(0.94f), true, -953},
      {1.0f, std::sqrt(0.96f), false, 0},
      {0.00001f, 0.0f, false, 0},
      {200.0f, 10.0f, true, 0},  // loud, but never above 0
  };
  for (const Case& c : cases) {
    Fixture f;
    GameSrand(7);
    const int pick = f.bot.match.crashSounds[GameRand() % 3];
    // The draw above moved the generator on, so it is seeded again and Update's first draw gives
    // the same number. Another GameRand call in Update ahead of the crash sound's would make the
    // prediction wrong.
    GameSrand(7);
    f.wheels->SetSpeed(5.0f);
    f.wheels->SetDriveTarget(100.0f);
    f.bot.match.previousPosition = Vector3();
    f.bot.Body()->SetPosition(0, 0, -c.moved);
    f.bot.match.expectedTravelSquared = c.expected2;
    f.bot.OnComponentImpact(nullptr);
    f.services.ClearCalls();
    f.bot.Update(0.02f);
    EXPECT_EQ(f.bot.match.crashed, c.crash) << c.moved;
    // One update uses up the armed check, whether it found a crash or not.
    EXPECT_FALSE(f.bot.match.crashCheckArmed);
    if (!c.crash) continue;
    EXPECT_EQ(f.wheels->Speed(), 0.0f);
    EXPECT_EQ(f.wheels->targetForce, 0.0f);
    auto plays = f.services.CallsOf("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].index, pick);
    // Volumes set for other sounds are passed over. The flag makes the test fail if the picked
    // sound was given no volume at all.
    bool volumeSet = false;
    for (const auto& v : f.services.CallsOf("volume")) {
      if (v.index == pick) {
        EXPECT_EQ(v.value, c.volume);
        volumeSet = true;
      }
    }
    EXPECT_TRUE(volumeSet);
  }
}

TEST(BotMatch, HostCorrectionsTakeTheShortTurn) {
  constexpr float pi = std::numbers::pi_v<float>;
  // The correction is host minus body, brought into the half turn either way. From -3 to 3 the
  // plain difference is 6, so the short turn is 6 - 2 pi, about -0.28. From 3.68 to -1 it is
  // -4.68, which becomes 1.603.
  struct Case {
    float body, host, correction;
  } cases[] = {
      {-3.0f, 3.0f, 6.0f - 2 * pi}, {3.0f, -3.0f, 2 * pi - 6.0f}, {0.1f, 0.3f, 0.2f},
      {0.1f, 0.1000001f, 0.0f},     {3.68f, -1.0f, 1.6031853f},    {0.1f, 4.6f, 4.5f - 2 * pi},
  };
  FakeServices services;
  Bot bot;
  for (const Case& c : cases) {
    bot.Body()->SetRotation(0, c.body, 0);
    bot.Body()->SetPosition(1, 2, 3);
    bot.SetSteeringTarget(Vector3(5, 9, -1), c.host);
    EXPECT_NEAR(bot.match.headingCorrection, c.correction, 1e-5f) << c.body << " " << c.host;
    // Target minus position is (4, 7, -4); the height is left out of the correction.
    EXPECT_EQ(bot.match.hostCorrection, Vector3(4, 0, -4));
  }
  bot.SetSteeringTarget(Vector3(NAN, 0, 0), 1.0f);
  EXPECT_EQ(bot.match.hostCorrection, Vector3(4, 0, -4)) << "a pose that is no number is dropped";
  // Clients with HostArbitration let the corrections fade.
  services.hostArbitration = true;
  bot.match.networkDriven = true;
  bot.Update(0.02f);
  // One update halves the correction and clears networkDriven.
  EXPECT_EQ(bot.match.hostCorrection, Vector3(2, 0, -2));
  EXPECT_FALSE(bot.match.networkDriven);
  services.hosting = true;
  // With hosting set the correction has to stay; another halving would give (1, 0, -1).
  bot.Update(0.02f);
  EXPECT_EQ(bot.match.hostCorrection, Vector3(2, 0, -2));
}

TEST(BotMatch, PushBackOnlyTowardTheOtherRobot) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  Bot a, b;
  for (Bot* bot : {&a, &b}) {
    bot->AddComponent(std::make_unique<TestChassis>(), true);
    bot->AddComponent(std::make_unique<TestWheels>(), true);
    bot->Rebuild();
    bot->ResetForMatch(true);
  }
  // The reset leaves a at the origin, so b lies along -z and only an impulse with negative z
  // points at it. Of the cases, -10 pushes, while -3 is too weak.
  b.Body()->SetPosition(0, 0, -50);
  services.bots = {&a, &b};
  const float weight = a.match.totalWeight;
  ASSERT_GT(weight, 0.0f);
  struct Case {
    Vector3 impulse;
    bool push;
  } cases[] = {{{0, 0, -10}, true}, {{0, 5, 10}, false}, {{10, 0, 0}, false}, {{0, 0, -3}, false}, {{0, 0, 0}, false}};
  for (const Case& c : cases) {
    a.match.pushTimer = 0;
    a.match.pushForce = Vector3();
    a.match.crashCheckArmed = false;
    a.OnComponentImpact(&c.impulse);
    // An impact arms the crash check even when it causes no push.
    EXPECT_TRUE(a.match.crashCheckArmed);
    EXPECT_EQ(a.match.pushTimer > 0, c.push) << c.impulse.x << " " << c.impulse.z;
    if (c.push) {
      // 280 divided by the weight, with positive z: the force points away from b.
      EXPECT_NEAR(a.match.pushForce.z, 3.5f * 0.1f * 800.0f / weight, 1e-4f);
    }
  }
  a.match.totalWeight = 0;
  const Vector3 hard(0, 0, -100);
  a.OnComponentImpact(&hard);
  EXPECT_EQ(a.match.pushForce, Vector3()) << "no weight: no force, and no NaN";

  // The force acts only with the Forces parameter on.
  a.match.totalWeight = weight;
  a.Body()->SetBody(new RigidBody());
  // With Forces off the impact still starts a push, but the next update sets its timer to 0. That
  // is why a second impact is needed below, where the timer goes from 1 s to 0.98.
  a.OnComponentImpact(&hard);
  a.Update(0.02f);
  EXPECT_EQ(a.match.pushTimer, 0.0f);
  services.forces = true;
  a.OnComponentImpact(&hard);
  const Vector3 before = a.Body()->Body()->targetPosition;
  a.Update(0.02f);
  EXPECT_FLOAT_EQ(a.match.pushTimer, 0.98f);
  EXPECT_GT(a.Body()->Body()->targetPosition.z, before.z) << "pushed back, away from the other robot";
}

TEST(BotMatch, SetUpResetAndSounds) {
  Fixture f;
  f.services.startPoints = {Vector3(10, 5, 20)};
  f.bot.SetupForMatch(0);
  EXPECT_EQ(*f.bot.Body()->Position(), Vector3(10, 5, 20));
  // There is one start point, so index 3 is past the end and the robot gets the default place.
  f.bot.SetupForMatch(3);
  EXPECT_EQ(*f.bot.Body()->Position(), Vector3(0, 4.3f, 0));
  // The jam and crash sounds are loaded once, however many fights.
  const int live = f.services.LiveSounds();
  for (int i = 0; i < 3; ++i) f.bot.SetupForMatch(-1);
  EXPECT_EQ(f.services.LiveSounds(), live);
  EXPECT_EQ(f.services.Uses(f.bot.match.crashSounds[0]), 1);
  EXPECT_EQ(f.services.Uses(f.bot.match.engineSound), 1) << "one use of the shared engine loop";
  f.bot.Body()->SetPosition(1, 1, 1);
  f.bot.match.networkDriven = true;
  f.bot.Body()->GetRenderObject()->visible = 0;
  f.bot.ResetForMatch(true);
  EXPECT_EQ(*f.bot.Body()->Position(), Vector3());
  EXPECT_FALSE(f.bot.match.networkDriven);
  EXPECT_EQ(f.bot.Body()->GetRenderObject()->visible, 1);
  EXPECT_EQ(f.bot.PowerLevel(), 1.0f);
  EXPECT_GT(f.bot.EstimatedSpeed(), 10.0f);

  // A peer's damage message names a component by its index.
  const int before = f.bot.Component(0)->health;
  // The robot has three components, so 3 is the first index past the end. Indices out of range
  // have to be ignored, since they come from a message.
  for (int index : {-1, 3, 1 << 30}) f.bot.DamageComponentAt(index, Damage(0, 0, 50));
  EXPECT_EQ(f.bot.Component(0)->health, before);
  f.bot.DamageComponentAt(0, Damage(0, 0, 50));
  EXPECT_EQ(f.bot.Component(0)->health, before - 50);
}

TEST(BotMatch, TheRobotReleasesItsSounds) {
  FakeServices services;
  {
    // The robot lives in this inner block and the services outside it, so the count can still be
    // read after the robot has gone.
    robottest::TestCatalogue catalogue;
    auto bot = robottest::MakeTestBot(true);
    bot->SetupForMatch(-1);
    EXPECT_GT(services.LiveSounds(), 0);
  }
  EXPECT_EQ(services.LiveSounds(), 0);
}

}  // namespace
