#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PhysicsFixtures.h"

using namespace phystest;

namespace {

// Two bodies on a line: a mover at x = 0 sent toward x = 10 over one second
// and a wall at x = 5; as spheres of radius 1 they touch when the mover is at 3.
struct Collision : ::testing::Test {
  Collision() : model(BoxModel()) {
    mover = ObjectAt(model.get(), Vector3(0, 0, 0), "mover");
    wall = ObjectAt(model.get(), Vector3(5, 0, 0), "wall");
    auto h1 = std::make_unique<RecordingHandler>();
    auto h2 = std::make_unique<RecordingHandler>();
    moverHits = h1.get();
    wallHits = h2.get();
    mover->SetImpactHandler(std::move(h1));
    wall->SetImpactHandler(std::move(h2));
    s.world.AddBody(mover.get(), nullptr);
    s.world.AddBody(wall.get(), nullptr);
  }
  float Gap() const { return wall->PositionX() - mover->PositionX(); }

  SphereWorld s;
  std::unique_ptr<Model> model;
  std::unique_ptr<GameObject> mover, wall;
  RecordingHandler* moverHits = nullptr;
  RecordingHandler* wallHits = nullptr;
};

TEST_F(Collision, NoContactAheadTakesOnePass) {
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-10, 0, 0), 1.0f);
  s.world.Step(0.1f);
  EXPECT_EQ(s.world.LastStepPasses(), 1);
  EXPECT_FLOAT_EQ(mover->PositionX(), -1.0f);
  EXPECT_TRUE(moverHits->calls.empty());
}

TEST_F(Collision, PredictedContactShortensTheAdvanceAndFreezesThePair) {
  for (float dt : {0.1f, 0.033f, 0.005f}) {
    SCOPED_TRACE(::testing::Message() << "dt " << dt);
    mover->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 0, 0));
    mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(10, 0, 0), 1.0f);
    moverHits->calls.clear();
    wallHits->calls.clear();
    int stepsWithContact = 0;
    bool solid = false;
    for (int frame = 0; frame < 1.0f / dt + 5; ++frame) {
      s.world.Step(dt);
      // Never into the wall, and the poses the objects show are the bodies'.
      ASSERT_GE(Gap(), 2.0f);
      ASSERT_EQ(mover->Body()->CurrentState().position, *mover->Position());
      if (!moverHits->calls.empty()) ++stepsWithContact;
      solid = solid || mover->Body()->HasSolidContact();
    }
    // It stops short of the wall by less than one frame's travel (10 units/s).
    EXPECT_LT(Gap(), 2.0f + 10.0f * dt + 1e-4f);
    ASSERT_GT(stepsWithContact, 0);
    // Both sides hear of it, each with the other object.
    EXPECT_EQ(moverHits->calls.back().other, wall.get());
    ASSERT_FALSE(wallHits->calls.empty());
    EXPECT_EQ(wallHits->calls.back().other, mover.get());
    EXPECT_EQ(moverHits->calls.back().first.otherBody, wall->Body());
    EXPECT_TRUE(solid);
  }
}

TEST_F(Collision, ApproachIsShortenedByTheDivisor) {
  // One big step: the contact lies at 0.3 s; the next look-ahead is
  // 0.3 / 1.5 = 0.2 long and finds nothing, so it is taken.
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(10, 0, 0), 1.0f);
  s.world.Step(1.0f);
  std::vector<float> spans;
  for (const auto& c : s.pairs->calls) {
    if (c.t1 != c.t0) spans.push_back(c.t1);
  }
  ASSERT_GE(spans.size(), 2u);
  EXPECT_FLOAT_EQ(spans[0], 1.0f);
  EXPECT_FLOAT_EQ(spans[1], 0.2f);
  EXPECT_GE(Gap(), 2.0f);
  EXPECT_GT(mover->PositionX(), 1.9f);
}

TEST_F(Collision, OverlapAtTheStartEndsTheStepInBoundedPasses) {
  // The wall is placed into the mover: every look-ahead hits at once, the
  // back-off runs out and the step gives up.
  wall->Body()->SetTransformQuaternion(Quaternion(), Vector3(1, 0, 0));
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(10, 0, 0), 1.0f);
  for (int frame = 0; frame < 3; ++frame) {
    s.world.Step(0.1f);
    EXPECT_GT(s.world.LastStepPasses(), 1);
    EXPECT_LT(s.world.LastStepPasses(), 50);
    EXPECT_GE(Gap(), 1.0f) << "never deeper";
    EXPECT_EQ(mover->Body()->CurrentState().position, *mover->Position());
  }
}

TEST_F(Collision, DisabledSimulationMovesNothing) {
  s.world.SetSimulationEnabled(0);
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-10, 0, 0), 1.0f);
  const uint64_t before = s.world.StepCounter();
  s.world.Step(0.1f);
  EXPECT_EQ(s.world.LastStepPasses(), 0);
  EXPECT_EQ(s.world.StepCounter(), before + 1);
  EXPECT_EQ(*mover->Position(), Vector3());
  EXPECT_TRUE(s.pairs->calls.empty());
}

TEST_F(Collision, ZeroTimeMakesNoPassButStillChecksAndReports) {
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-10, 0, 0), 1.0f);
  s.world.Step(0.0f);
  EXPECT_EQ(s.world.LastStepPasses(), 0);
  ASSERT_EQ(s.pairs->calls.size(), 1u);
  EXPECT_EQ(s.pairs->calls[0].t1, 0.0f);
  EXPECT_EQ(*mover->Position(), Vector3());
}

TEST_F(Collision, WithPairTestsOffNothingMoves) {
  s.world.SetPairTestsEnabled(false);
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-10, 0, 0), 1.0f);
  s.world.Step(0.1f);
  EXPECT_EQ(*mover->Position(), Vector3());
  EXPECT_TRUE(s.pairs->calls.empty());
}

TEST_F(Collision, TheCheckAfterAnAdvanceTestsTheAdvancedPoses) {
  // Far apart by their owners' positions (no look-ahead) but big enough to
  // meet: only the check after the advance can stop the mover. It must stop
  // the mover alone; a third body elsewhere keeps moving.
  wall->Body()->SetTransformQuaternion(Quaternion(), Vector3(265, 0, 0));
  s.pairs->radius[mover->Body()] = 130.0f;
  s.pairs->radius[wall->Body()] = 130.0f;
  auto third = ObjectAt(model.get(), Vector3(0, 0, 1000), "third");
  s.world.AddBody(third.get(), nullptr);
  third->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(0, 0, 1010), 1.0f);
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(100, 0, 0), 1.0f);
  for (int frame = 0; frame < 5; ++frame) {
    s.world.Step(0.1f);
    ASSERT_GE(Gap(), 260.0f) << "frame " << frame;
    EXPECT_FLOAT_EQ(third->PositionZ(), 1001.0f + frame) << "frame " << frame;
  }
  EXPECT_FALSE(moverHits->calls.empty()) << "the contact the check found is reported";
  for (const auto& c : s.pairs->calls) {
    if (c.a != third->Body() && c.b != third->Body()) {
      EXPECT_EQ(c.t0, c.t1) << "the pair is beyond the look-ahead";
    }
  }
}

TEST_F(Collision, RollbackKeepsStateAndObjectTogether) {
  wall->Body()->SetTransformQuaternion(Quaternion(), Vector3(500, 0, 0));
  mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-10, 0, 0), 1.0f);
  s.world.Step(0.1f);
  ASSERT_FLOAT_EQ(mover->PositionX(), -1.0f);
  // The next step advances once and is accepted, then its final check fails:
  // the whole step is undone.
  s.pairs->staticCalls = 0;
  s.pairs->failStaticCall = 2;
  s.world.Step(0.1f);
  EXPECT_FLOAT_EQ(mover->PositionX(), -1.0f);
  EXPECT_EQ(mover->Body()->CurrentState().position, *mover->Position());
  // And the step after goes on from there, not from an older pose.
  s.pairs->failStaticCall = 0;
  s.world.Step(0.1f);
  EXPECT_FLOAT_EQ(mover->PositionX(), -2.0f);
  EXPECT_EQ(mover->Body()->CurrentState().position, *mover->Position());
}

TEST(PhysicsStep, PairsLookedAtInTheLookAhead) {
  SphereWorld s;
  auto model = BoxModel();
  auto arena = ObjectAt(model.get(), Vector3(1000, 0, 0), "arena");
  auto a = ObjectAt(model.get(), Vector3(0, 0, 0), "a");
  auto b = ObjectAt(model.get(), Vector3(250, 0, 0), "b");
  auto c = ObjectAt(model.get(), Vector3(0, 0, 150), "c");
  s.world.AddBody(a.get(), nullptr);
  s.world.AddBody(b.get(), nullptr);
  s.world.AddBody(c.get(), nullptr);
  s.world.AddTopBody(arena.get());
  // c is a robot that looks at nothing: the arena's mask holds c's category,
  // but only the earlier body's mask counts.
  a->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
  b->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
  c->Body()->SetCollisionMasks(collision::kRobot, 0);
  arena->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
  s.world.Step(0.1f);
  std::set<std::pair<std::string, std::string>> looked;
  for (const auto& call : s.pairs->calls) {
    if (call.t0 != call.t1) looked.insert({static_cast<GameObject*>(call.a->owner)->name, static_cast<GameObject*>(call.b->owner)->name});
  }
  const std::set<std::pair<std::string, std::string>> expected = {
      {"a", "c"},      // 150 apart (a and b, 250 apart, are not)
      {"a", "arena"},  // the arena is always looked at
      {"b", "arena"},
  };
  EXPECT_EQ(looked, expected);
}

TEST(PhysicsStep, ChildBodiesMoveWithTheirOwnTargets) {
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  auto model = BoxModel();
  auto robot = ObjectAt(model.get(), Vector3());
  GameObject* part = robot->AddChild(ObjectAt(model.get(), Vector3(1, 0, 0), "part"));
  world.AddBody(robot.get(), nullptr);
  part->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(1, 2, 0), 0.2f);
  robot->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(0, 0, 4), 0.2f);
  world.Step(0.1f);
  EXPECT_EQ(*robot->Position(), Vector3(0, 0, 2));
  EXPECT_EQ(*part->Position(), Vector3(1, 1, 0));
  world.Step(0.1f);
  EXPECT_EQ(*part->Position(), Vector3(1, 2, 0));
}

}  // namespace
