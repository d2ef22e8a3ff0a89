// Robots of generated parts in a real physics world: fights one after
// another with the same robot, and two robots driving into each other.
#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ComponentEffect.h"
#include "robots/components/DriveKinds.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace {

using robottest::FakeServices;

// Reports a robot's contacts as impacts, as the robots' impact handlers do,
// and counts them.
class ImpactReporter : public ImpactHandler {
 public:
  // The handler owns neither the component nor the counter, so both have to outlive it. dt has to
  // be the step the world is run with.
  ImpactReporter(BotComponent* component, float dt, int* impacts) : component_(component), dt_(dt), impacts_(impacts) {}
  void OnCollision(GameObject* other, int, int count, const ContactRecord* contacts) override {
    if (count < 1) return;
    // Only the first contact is used, which is why an empty list returns early. Its relative
    // motion over one step is divided by the step time: 0.2 in 0.02 s gives 10.
    const Vector3 impulse = (contacts[0].ownMotion - contacts[0].otherMotion) / dt_;
    component_->ReportImpact(&impulse);

    ++*impacts_;
  }

 private:
  BotComponent* component_;
  float dt_;
  int* impacts_;
};

// What the match world does before a fight.
void PrepareForFight(Bot& bot, PhysicsWorld& world, int start, float dt, int* impacts) {
  // The order matters: the reset comes before the set-up that places the robot, and the physics
  // calls further down need the body that AddBody makes.
  bot.ResetForMatch(true);
  bot.SetupForMatch(start);
  // A body left from before is taken out first, so the robot is not in the world twice.
  if (bot.Body()->Body()) world.RemoveBody(bot.Body());
  world.AddBody(bot.Body(), nullptr);
  bot.SetupComponentPhysics();
  bot.Body()->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
  bot.Body()->SyncPhysicsPose();
  // Contacts of the robot's body count as hits on the chassis.
  bot.Body()->SetImpactHandler(std::make_unique<ImpactReporter>(bot.FindChassis(), dt, impacts));
  for (int i = 0; i < bot.ComponentCount(); ++i) {
    BotComponent* c = bot.Component(i);
    // A part with an object of its own reports for its own component; one without gets no handler.
    if (GameObject* part = c->PartObject()) part->SetImpactHandler(std::make_unique<ImpactReporter>(c, dt, impacts));
  }
}

// ... and after it.
void EndFight(Bot& bot, PhysicsWorld& world) {
  // Effects are stopped and the components release their parts before the body deletes what it
  // holds. The world is emptied last, and that takes out the bodies of all robots, not just this
  // one's.
  bot.StopMatchEffects();
  bot.ReleaseComponentParts();
  bot.ResetForMatch(true);
  bot.Body()->DeleteParts();
  world.RemoveAllBodies();
}

TEST(Fight, TwoFightsInARowWithTheSameRobot) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  services.physics = &world;
  auto bot = robottest::MakeTestBot(true);
  ASSERT_NE(bot->Body()->GetModel(), nullptr) << "the generated chassis model";
  for (int fight = 0; fight < 2; ++fight) {
    SCOPED_TRACE(fight);
    int impacts = 0;
    PrepareForFight(*bot, world, -1, 0.02f, &impacts);
    ASSERT_NE(bot->Body()->Body(), nullptr);
    Chassis* chassis = bot->FindChassis();
    ASSERT_NE(chassis->Smoke(), nullptr);
    // A fifth of full health is low enough for the chassis to smoke, which is checked after the
    // drive.
    chassis->health = chassis->MaxHealth() / 5;
    bot->ChassisStatus(true);
    bot->ApplyControl(17, false);
    // 60 frames of 0.02 s are 1.2 s. The robot is updated before each step, so the step moves it
    // by what this frame's controls ask for.
    for (int frame = 0; frame < 60; ++frame) {
      bot->Update(0.02f);
      world.Step(0.02f);
    }
    EXPECT_LT(bot->Body()->PositionZ(), -1.0f) << "it drove forward";
    EXPECT_TRUE(chassis->Smoke()->Emitting());
    bot->ApplyControl(17, true);
    EndFight(*bot, world);
    EXPECT_EQ(chassis->Smoke(), nullptr);
    EXPECT_EQ(bot->Body()->Body(), nullptr);
    chassis->RestoreHealth();
  }
}

// Generated robots with their wheel trees and treads: fight, clear up, fight
// again; the parts find their physics trees only while their bodies live.
TEST(Fight, GeneratedRobotsFightTwice) {
  FakeServices services;
  // The catalogue is shared by the whole program, so it is emptied before loading and again at the
  // end of the test.
  ComponentCatalogue::Shared().Clear();
  ASSERT_TRUE(ComponentCatalogue::Shared().LoadFile(bwtest::ProgramDir() + "/Components.txt"));
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  services.physics = &world;
  for (const char* file : {"Practice5.bot", "Practice4.bot", "Practice6.bot"}) {
    SCOPED_TRACE(file);
    Bot bot;
    ASSERT_TRUE(bot.LoadFile(bwtest::ProgramDir() + "/" + file).Ok());
    ASSERT_FALSE(bot.DriveParts().empty());
    for (int fight = 0; fight < 2; ++fight) {
      int impacts = 0;
      PrepareForFight(bot, world, -1, 0.02f, &impacts);
      for (Locomotion* d : bot.DriveParts()) {
        // Only wheels are checked for a physics node here; other kinds of drive are passed over.
        if (auto* wheel = dynamic_cast<WheelDrive*>(d)) {
          EXPECT_NE(wheel->PhysicsPartNode(), nullptr);
        }
      }
      const float startZ = bot.Body()->PositionZ();
      bot.ApplyControl(17, false);
      bot.ApplyControl(30, false);
      for (int frame = 0; frame < 40; ++frame) {
        bot.Update(0.02f);
        world.Step(0.02f);
      }
      EXPECT_LT(bot.Body()->PositionZ(), startZ) << "it drove";
      bot.ApplyControl(17, true);
      bot.ApplyControl(30, true);
      EndFight(bot, world);
      // The node belongs to the body that EndFight has removed, so a drive must not hand it out
      // any more.
      for (Locomotion* d : bot.DriveParts()) EXPECT_EQ(d->PhysicsPartNode(), nullptr);
    }
  }
  ComponentCatalogue::Shared().Clear();
}

TEST(Fight, TwoRobotsDriveIntoEachOtherAndCrash) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  services.physics = &world;
  // The robots start 70 apart on the z axis. Forward is -z, so a drives toward b, and b needs a
  // half turn to come the other way.
  services.startPoints = {Vector3(0, 4.3f, 0), Vector3(0, 4.3f, -70)};
  auto a = robottest::MakeTestBot(true);
  auto b = robottest::MakeTestBot(false);
  services.bots = {a.get(), b.get()};
  const float dt = 0.02f;
  int impacts = 0;
  PrepareForFight(*a, world, 0, dt, &impacts);
  PrepareForFight(*b, world, 1, dt, &impacts);
  // b turns round to face a.
  b->Body()->SetRotation(0, 3.14159265f, 0);
  // The body was made before the turn, so the pose is passed to it once more.
  b->Body()->SyncPhysicsPose();
  GameSrand(11);
  a->ApplyControl(17, false);
  b->ApplyControl(17, false);
  bool crashed = false;
  services.ClearCalls();
  // At most 400 frames, or 8 s. The loop ends with the frame of the first crash, so no later
  // update can start the drives again before they are checked.
  for (int frame = 0; frame < 400 && !crashed; ++frame) {
    a->Update(dt);
    b->Update(dt);
    crashed = a->match.crashed || b->match.crashed;
    world.Step(dt);

  }
  EXPECT_GT(impacts, 0) << "they met";
  ASSERT_TRUE(crashed);
  // a began at the higher z. A gap of 0 or less would mean that they had changed places.
  const float gap = a->Body()->PositionZ() - b->Body()->PositionZ();
  EXPECT_GT(gap, 0.0f) << "and did not drive through each other";
  // One of the three crash sounds of the robot that crashed, no louder than 0.
  Bot* crasher = a->match.crashed ? a.get() : b.get();
  auto plays = services.CallsOf("play");
  bool crashSound = false;
  for (const auto& p : plays) {
    for (int s : crasher->match.crashSounds) crashSound = crashSound || (p.index == s && p.value == 0);
  }
  EXPECT_TRUE(crashSound);
  for (const auto& v : services.CallsOf("volume")) EXPECT_LE(v.value, 0);
  for (Locomotion* d : crasher->DriveParts()) EXPECT_EQ(d->Speed(), 0.0f) << "the crash stopped the drive";
  EndFight(*a, world);
  EndFight(*b, world);
}

}  // namespace
