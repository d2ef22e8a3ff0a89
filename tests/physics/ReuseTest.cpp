// Results given again: a test met with the same inputs as before gives the
// same answer and contacts as one made anew, frame after frame, and what is
// kept for queries follows the bodies when they move.
#include <gtest/gtest.h>

#include "RobotFixtures.h"
#include "physics/PairResultCache.h"

using namespace phystest;

namespace {

TEST(Reuse, HeldRobotsMakeTheirContactsEveryFrame) {
  // Two robots pushing head on, once giving kept results again and once
  // testing everything anew: the same poses, contacts and reports, frame by
  // frame; held against each other, both hear of the other every frame.
  // The fast shape tests made anew every pass (their times pushed past
  // the contacts that stay) also match the plain triangle path.
  RobotModels models;
  RobotWorld kept(models), anew(models), plain(models);
  anew.world.SetReuseTestResults(false);
  plain.world.SetReuseTestResults(false);
  plain.world.SetFastShapeTests(false);
  for (RobotWorld* w : {&kept, &anew, &plain}) {
    w->AddRobot(Vector3(0, 1, -35));
    w->AddRobot(Vector3(4, 1, 35), 3.14159265f);
  }
  size_t reports[2] = {0, 0};
  for (int frame = 0; frame < 44; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    // Later the second turns a little, and then the first is put back a
    // little: what was kept must not be given for the new poses.
    const float heading = 3.14159265f + (frame >= 28 ? 0.05f : 0.0f);
    for (RobotWorld* w : {&kept, &anew, &plain}) {
      if (frame == 36) {
        const Vector3 at = w->robots[0]->Body()->CurrentState().position;
        w->robots[0]->Body()->SetTransformQuaternion(Quaternion(), at - Vector3(0, 0, 0.5f));
      }
      w->Drive(0, 120.0f);
      w->Drive(1, 120.0f, heading);
      w->world.Step(1.0f / 60.0f);
    }
    for (size_t r = 0; r < 2; ++r) {
      ExpectSameBodies(kept.robots[r].get(), anew.robots[r].get());
      ExpectSameBodies(anew.robots[r].get(), plain.robots[r].get());
      ASSERT_EQ(kept.hits[r]->calls.size(), anew.hits[r]->calls.size());
      // Once pushing, each hears of the other in every frame.
      if (frame >= 14) {
        EXPECT_EQ(kept.hits[r]->calls.size(), reports[r] + 1);
        ASSERT_FALSE(kept.hits[r]->calls.empty());
        EXPECT_EQ(kept.hits[r]->calls.back().other, kept.robots[1 - r].get());
      }
      reports[r] = kept.hits[r]->calls.size();
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(kept.world.KeptTestResults(), 0u);
  EXPECT_EQ(anew.world.KeptTestResults(), 0u);
}

TEST(Reuse, QueriesFollowTheBodiesBetweenThem) {
  RobotModels models;
  RobotWorld w(models, false);
  GameObject* robot = w.AddRobot(Vector3(0, 1, 0));
  // Across the chassis, 6 above the robot's origin (the chassis spans 3 to 12).
  const Vector3 from(-50, 7, 0), to(50, 7, 0);
  EXPECT_NEAR(w.world.CreatePointBody(from, to, nullptr, 0xFFFFFFFFu), 0.37f, 1e-4f);
  // Put elsewhere between two queries, the robot is looked for where it is.
  robot->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 1, 100));
  EXPECT_EQ(w.world.CreatePointBody(from, to, nullptr, 0xFFFFFFFFu), 1.0f);
  // So is one of its wheels, put on its own into the ray's way.
  RigidBody* wheel = robot->Child(0)->Body();
  wheel->SetTransformQuaternion(Quaternion(), Vector3(10, 6, -100));
  EXPECT_LT(w.world.CreatePointBody(from, to, nullptr, 0xFFFFFFFFu), 1.0f);
  wheel->SetTransformQuaternion(Quaternion(), Vector3(-15, 6, -14));
  EXPECT_EQ(w.world.CreatePointBody(from, to, nullptr, 0xFFFFFFFFu), 1.0f);
  // Turned by its object's explicit matrix (outside the physics), the robot
  // is met turned: a ray along its length misses it standing, meets it turned.
  robot->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 1, 0));
  const Vector3 alongFrom(-50, 7, 18), alongTo(50, 7, 18);
  EXPECT_LT(w.world.CreatePointBody(alongFrom, alongTo, nullptr, 0xFFFFFFFFu), 1.0f);
  robot->Orientation() = Heading(1.5707963f);
  robot->UpdateRotation(0);
  EXPECT_EQ(w.world.CreatePointBody(alongFrom, alongTo, nullptr, 0xFFFFFFFFu), 1.0f);
  // And after a step, as it stands after the step.
  robot->Orientation() = Quaternion();
  robot->UpdateRotation(0);
  w.Drive(0, 600.0f);
  w.world.Step(0.1f);
  const float z = robot->PositionZ();
  ASSERT_GT(z, 20.0f);
  const Vector3 newFrom(-50, 7, z), newTo(50, 7, z);
  EXPECT_NEAR(w.world.CreatePointBody(newFrom, newTo, nullptr, 0xFFFFFFFFu), 0.37f, 1e-4f);
  EXPECT_EQ(w.world.CreatePointBody(from, to, nullptr, 0xFFFFFFFFu), 1.0f);
}

TEST(Reuse, QueriesOfEachKindFollowTheBodies) {
  // Two kinds of query in turns (each keeps its own answers): a robot both
  // walk moves while one is asked, and the other, asked next, finds it
  // moved too, though the first has looked at it since.
  RobotModels models;
  RobotWorld w(models, false);
  GameObject* robot = w.AddRobot(Vector3(0, 1, 0));
  GameObject* other = w.AddRobot(Vector3(0, 1, 300));
  const Vector3 from(-50, 7, 0), to(50, 7, 0);
  const uint32_t all = 0xFFFFFFFFu;
  for (int round = 0; round < 2; ++round) {
    EXPECT_NEAR(w.world.CreatePointBody(from, to, other, all), 0.37f, 1e-4f);
    EXPECT_NEAR(w.world.CreatePointBody(from, to, nullptr, all), 0.37f, 1e-4f);
  }
  robot->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 1, 100));
  EXPECT_EQ(w.world.CreatePointBody(from, to, nullptr, all), 1.0f);
  EXPECT_EQ(w.world.CreatePointBody(from, to, other, all), 1.0f);
  // And back where it stood: met again by both.
  robot->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 1, 0));
  EXPECT_NEAR(w.world.CreatePointBody(from, to, other, all), 0.37f, 1e-4f);
  EXPECT_NEAR(w.world.CreatePointBody(from, to, nullptr, all), 0.37f, 1e-4f);
}

TEST(Reuse, KeptVariantsAgeAndMakeRoom) {
  // A key's variants: found while fresh, unseen once unused for too long,
  // their places taken before new ones are made; with every place fresh the
  // longest unused goes; a key with nothing fresh goes. (The tags here are
  // coarse: variants that share one are told apart by the match.)
  struct Variant {
    int inputs = 0;
  };
  using Table = VariantTable<int, std::hash<int>, Variant>;
  constexpr uint64_t kept = Table::kStepsKept;
  Table table;
  auto find = [&](int key, int inputs, uint64_t now) {
    const Variant* v = table.Find(
        key, inputs / 100, [&](const Variant& x) { return x.inputs == inputs; }, now);
    return v != nullptr;
  };
  auto store = [&](int key, int inputs, uint64_t now) { table.Store(key, inputs / 100, now).inputs = inputs; };

  store(1, 10, 1);
  store(1, 11, 2);
  store(2, 20, 2);
  EXPECT_TRUE(find(1, 10, 1 + kept));  // used again: fresh for longer
  table.Age(2 + kept + 1);
  EXPECT_EQ(table.Size(), 1u);  // 1/11 and 2/20 gone, 1/10 kept
  EXPECT_TRUE(find(1, 10, 2 + kept + 1));
  EXPECT_FALSE(find(1, 11, 2 + kept + 1));
  EXPECT_FALSE(find(2, 20, 2 + kept + 1));
  // 1/11's place is taken: nothing else of key 1 is lost.
  const uint64_t now = 2 + kept + 1;
  store(1, 12, now);
  EXPECT_TRUE(find(1, 10, now));
  EXPECT_TRUE(find(1, 12, now));
  EXPECT_EQ(table.Size(), 2u);
  // Filled up, the longest unused makes room.
  for (int i = 0; i < static_cast<int>(Table::kVariantsPerKey) - 2; ++i) store(1, 100 + i, now + 1);
  find(1, 10, now + 2);
  store(1, 200, now + 2);
  EXPECT_TRUE(find(1, 10, now + 2));
  EXPECT_FALSE(find(1, 12, now + 2));
  EXPECT_TRUE(find(1, 200, now + 2));
  for (int i = 0; i < static_cast<int>(Table::kVariantsPerKey) - 2; ++i) EXPECT_TRUE(find(1, 100 + i, now + 2));
  table.Age(now + 2);
  EXPECT_EQ(table.Size(), Table::kVariantsPerKey);
  table.Age(now + 2 + kept + 1);
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_FALSE(find(1, 10, now + 2 + kept + 1));
}

}  // namespace
