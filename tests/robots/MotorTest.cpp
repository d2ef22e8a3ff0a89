// The drive parts' motor: load, the damped spring, steering, the power
// draw, the shared solution and the computer opponent's drive weights.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/RigidBody.h"
#include "robots/SenseRecord.h"
#include "tests/robots/RobotTestSupport.h"
#include "world/GameObject.h"

namespace {

using robottest::FakeServices;
using robottest::TestBattery;
using robottest::TestChassis;
using robottest::TestWheels;

// Lets a case choose the load tolerance, which ApplyLoad otherwise gets from the kind of drive.
struct Tolerance : TestWheels {
  explicit Tolerance(float t) : t_(t) {}
  float LoadTolerance() const override { return t_; }
  float t_;
};

// ApplyLoad changes both arguments in place. Without weight, force 100 becomes 80 and acceleration
// 50 becomes 6. A weight of 500 at tolerance 0.5 brings both down to the same 0.535 of that. At
// 2000 and 0.3 about 0.01 is left: 4.2 falls to 0.042, and the force of 160 would be 1.6 but is
// raised to the minimum of 10.
TEST(Motor, LoadScalesForceAndAcceleration) {
  struct Case {
    float weight, tolerance, force, acceleration;
    float wantForce, wantAcceleration;
  } cases[] = {
      {0, 1.0f, 100, 50, 80, 6},
      {0, 0.3f, 5, 10, -1, 1.2f},        // a small force becomes 10 ...
      {0, 0.3f, -5, 10, -10, 1.2f},      // ... either way
      {0, 0.3f, 0, 10, 0, 1.2f},         // 0 stays 0
      {500, 0.5f, 100, 50, 42.820511f, 3.2115386f},
      {2000, 0.3f, 200, 35, 10, 0.042f},  // too heavy: still forward, never reversed
  };
  Bot bot;
  for (const Case& c : cases) {
    Tolerance drive(c.tolerance);
    bot.match.totalWeight = c.weight;
    float f = c.force, a = c.acceleration;
    drive.ApplyLoad(&bot, f, a);
    // -1 in the table is a marker and not a force: it asks for exactly 10, the minimum that a
    // small force is raised to.
    if (c.wantForce == -1) {
      EXPECT_EQ(f, 10.0f);
    } else {
      EXPECT_NEAR(f, c.wantForce, 1e-4f) << c.weight << " " << c.force;
    }
    EXPECT_NEAR(a, c.wantAcceleration, 1e-4f) << c.weight;
    EXPECT_GT(a, 0.0f);
  }
  float f = 100, a = 1;
  TestWheels().ApplyLoad(nullptr, f, a);
  EXPECT_EQ(f, 100.0f) << "nothing without a robot";
}

// A robot of a chassis with plenty of power and n wheels.
struct Driven {
  // The parts get their health and energy before Rebuild, and the match is reset last, once the
  // robot is complete. The wheels and the chassis belong to the robot; the pointers kept here are
  // for the tests to look at.
  explicit Driven(int wheels = 1, int power = 10000) {
    auto* c = static_cast<TestChassis*>(bot.AddComponent(std::make_unique<TestChassis>(), false));
    c->stats.energy = power;
    c->stats.baseHealth = 100;
    c->RestoreHealth();
    chassis = c;
    for (int i = 0; i < wheels; ++i) {
      auto* w = static_cast<TestWheels*>(bot.AddComponent(std::make_unique<TestWheels>(), false));
      w->stats.baseHealth = 10;
      w->RestoreHealth();
      drives.push_back(w);
    }
    bot.Rebuild();
    bot.ResetForMatch(true);
  }
  void Frame(float dt) { bot.Update(dt); }
  FakeServices services;
  Bot bot;
  TestChassis* chassis;
  std::vector<TestWheels*> drives;
};

// Presses forward for 200 x 0.02 = 4 seconds, then lets go and waits for the robot to stand still.
TEST(Motor, SettlesAndSnapsToZero) {
  Driven d;
  d.bot.ApplyControl(17, false);
  for (int i = 0; i < 200; ++i) d.Frame(0.02f);
  EXPECT_GT(d.drives[0]->Speed(), 1.0f);
  EXPECT_GT(d.bot.match.engineLoad, 0.0f);
  EXPECT_NEAR(d.bot.match.displayedSpeed, d.drives[0]->Speed(), 1e-4f) << "drive status 1: v x 10 is the speed";
  d.bot.ApplyControl(17, true);
  int frames = 0;
  // A damped spring comes ever closer to 0 without having to arrive, so the exact comparison ends
  // just because the motor sets small speeds to 0. The limit of 2000 frames, 40 seconds, keeps a
  // failure from hanging the test.
  while (d.drives[0]->Speed() != 0.0f && frames < 2000) {
    d.Frame(0.02f);
    ++frames;
  }
  EXPECT_LT(frames, 2000);
  EXPECT_EQ(d.drives[0]->Speed(), 0.0f);
  EXPECT_EQ(d.bot.match.expectedTravel, 0.0f);
}

// The first part to be updated solves the motor and stores the speed in the match data, and the
// second takes it from there. The draw is therefore 32 and 1000 falls to 968; two separate
// solutions would leave 936.
TEST(Motor, TwoDrivePartsSolveOncePerFrame) {
  Driven d(2, 1000);
  d.bot.ApplyControl(17, false);
  d.Frame(0.5f);
  // One draw of 64 x 0.5 for the whole robot, not one per part.
  EXPECT_FLOAT_EQ(d.chassis->powerPool, 968.0f);
  EXPECT_EQ(d.drives[0]->Speed(), d.drives[1]->Speed());
  EXPECT_EQ(d.bot.match.sharedSpeed, d.drives[0]->Speed());
}

TEST(Motor, HalfThePowerHalvesTheForce) {
  Driven d(1, 16);
  d.bot.ApplyControl(17, false);
  d.chassis->powerPool = 16;
  // Cleared before each direct call, or UpdateMotor would take the stored speed and draw no power.
  d.bot.match.motorSolved = false;
  d.drives[0]->UpdateMotor(&d.bot, 0.5f);  // asks for 32, 16 there
  // 64 x 0.5 = 32 is asked for and 16 delivered, so the force is cut to half of 110.
  EXPECT_FLOAT_EQ(d.drives[0]->targetForce, 55.0f);
  EXPECT_EQ(d.chassis->powerPool, 0.0f);
  d.bot.match.motorSolved = false;
  d.drives[0]->UpdateMotor(&d.bot, 0.5f);  // nothing left
  EXPECT_EQ(d.drives[0]->targetForce, 0.0f);
}

TEST(Motor, SteeringReachesItsTarget) {
  TestWheels w;
  w.SetSteeringTarget(0.025f);
  float t = 0;
  while (w.Steering() < 0.025f && t < 1.0f) {
    w.StepSteering(0.01f);
    t += 0.01f;
  }
  // The steering moves by 0.1 a second, so 0.025 takes 0.25 seconds. The margin is one step of
  // 0.01 and a little for rounding.
  EXPECT_NEAR(t, 0.25f, 0.011f);
  EXPECT_EQ(w.Steering(), 0.025f) << "never past the target";
  w.ClearSteeringTarget();
  // One step of ten seconds could cover far more than 0.025, so this shows that the way back is
  // also stopped exactly at the target.
  w.StepSteering(10.0f);
  EXPECT_EQ(w.Steering(), 0.0f);
}

TEST(Motor, ANetworkDrivenRobotReportsTravelButStaysPut) {
  Driven d;
  d.bot.Body()->SetBody(new RigidBody());  // the object deletes it
  RigidBody* body = d.bot.Body()->Body();
  d.bot.ApplyControl(17, false);
  for (int i = 0; i < 10; ++i) d.Frame(0.05f);
  EXPECT_LT(body->targetPosition.z, 0.0f) << "forward is -z at heading 0";
  EXPECT_EQ(body->duration, 0.1f);
  // Target and duration are wiped first, so that a write by the next motor call would show in the
  // checks below.
  body->targetPosition = Vector3();
  body->duration = 0.0f;
  d.bot.match.networkDriven = true;
  // Forces a new solution: the travel has to come from this call while the body's target is left
  // alone.
  d.bot.match.motorSolved = false;
  d.drives[0]->UpdateMotor(&d.bot, 0.05f);
  EXPECT_GT(d.bot.match.expectedTravel, 0.0f);
  EXPECT_EQ(body->targetPosition, Vector3());
  EXPECT_EQ(body->duration, 0.0f);
}

// Weighs single actions for made-up situations: 17 is forward, 57 stop, 31 back, 30 left and 32
// right. The left and right cases mirror each other, so a target 300 to one side gives 56 for the
// turn towards it and 0 for the turn away.
TEST(Motor, DriveWeightsOfTheComputerOpponent) {
  TestWheels w;
  SenseRecord ahead;  // heading 0 faces -z
  ahead.target = Vector3(0, 0, -300);
  struct Case {
    const char* what;
    SenseRecord r;
    int action;
    int weight;
  };
  SenseRecord near = ahead;
  near.target = Vector3(0, 0, -20);
  // The world is left-handed: a robot facing -z has +x on its left.
  SenseRecord blocked = ahead;
  // The target lies to the side and front is small, so driving on is worth less than with a clear
  // way: 110 against 135.
  blocked.target = Vector3(-300, 0, 0);
  blocked.front = 0.1f;
  blocked.held = {17};
  SenseRecord goal = ahead;
  goal.goalDistance = 10;
  goal.target = Vector3(0, 0, -40);
  SenseRecord toLeft = ahead;
  toLeft.target = Vector3(300, 0, -100);
  SenseRecord toRight = ahead;
  toRight.target = Vector3(-300, 0, -100);
  const Case cases[] = {
      {"forward, clear ahead, far", ahead, 17, 135},
      {"stop, near", near, 57, 200},
      {"stop, far", ahead, 57, 1},
      {"back, near the goal", goal, 31, 180},
      {"forward held, a wall ahead, the target to the right", blocked, 17, 110},
      {"other actions", ahead, 44, 100},
      {"left, target ahead", ahead, 30, 0},
      {"right, target ahead", ahead, 32, 0},
      {"left, target to the left", toLeft, 30, 56},
      {"right, target to the left", toLeft, 32, 0},
      {"left, target to the right", toRight, 30, 0},
      {"right, target to the right", toRight, 32, 56},
  };
  for (const Case& c : cases) EXPECT_EQ(w.ComputeActionWeight(c.r, c.action), c.weight) << c.what;
}

}  // namespace
