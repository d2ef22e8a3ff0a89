/*
 * Checks that a physics world keeps no trace of bodies that are gone, and that its debug records
 * stay bounded. The fixture drives a mover into a wall until the mover's handler has a call; two
 * of its tests then destroy the wall, one between steps and one from inside the handler, and look
 * for contacts still naming it. The other tests need no collision: they watch body counts and
 * object pointers as bodies are added and removed, the create-once instance, and how debug points
 * and shapes merge, fill up and run out.
 */
#include <gtest/gtest.h>

#include "PhysicsFixtures.h"

using namespace phystest;

namespace {

// Only compares addresses and never reads through other, so it can be asked about a body that is
// already destroyed.
bool NamesBody(const RigidBody& body, const RigidBody* other) {
  for (int i = 0; i < body.pendingCount; ++i) {
    if (body.pending[i].otherBody == other) return true;
  }
  for (int i = 0; i < body.committedCount; ++i) {
    if (body.committed[i].otherBody == other) return true;
  }
  return false;
}

// A mover driving into a wall, stepped until the contact is reported.
struct Contact : ::testing::Test {
  Contact() : model(BoxModel()) {
    mover = ObjectAt(model.get(), Vector3(0, 0, 0), "mover");
    wall = ObjectAt(model.get(), Vector3(3, 0, 0), "wall");
    auto handler = std::make_unique<RecordingHandler>();
    hits = handler.get();
    mover->SetImpactHandler(std::move(handler));
    s.world.AddBody(mover.get(), nullptr);
    s.world.AddBody(wall.get(), nullptr);
    mover->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(10, 0, 0), 1.0f);
  }
  // Twenty steps of 0.1 s are twice the mover's one-second motion, so a contact that never comes
  // ends in a failure, not an endless loop.
  void StepUntilContact() {
    for (int i = 0; i < 20 && hits->calls.empty(); ++i) s.world.Step(0.1f);
    ASSERT_FALSE(hits->calls.empty());
  }
  // Members are destroyed in reverse order: the objects go first, while the world that holds their
  // bodies and the model they were built from still exist.
  SphereWorld s;
  std::unique_ptr<Model> model;
  std::unique_ptr<GameObject> mover, wall;
  // Borrowed: the handler was handed over to the mover, so this is valid only while the mover
  // keeps it.
  RecordingHandler* hits = nullptr;
};

TEST_F(Contact, RemovingABodyLeavesNoContactNamingIt) {
  StepUntilContact();
  // Taken before the reset, because afterwards the wall can no longer be asked for its body.
  RigidBody* wallBody = wall->Body();
  ASSERT_TRUE(NamesBody(*mover->Body(), wallBody));
  wall.reset();
  EXPECT_FALSE(NamesBody(*mover->Body(), wallBody));
  EXPECT_EQ(s.world.BodyCount(), 1);
  s.world.Step(0.1f);
}

TEST_F(Contact, AHandlerMayDeleteTheOtherObject) {
  // The wall's body reports after the mover's; by then its object and its
  // handler are gone (the sanitizer checks that nothing reaches them).
  wall->SetImpactHandler(std::make_unique<RecordingHandler>());
  // Runs inside Step, so the wall disappears while contacts are still being reported.
  hits->onCollision = [&](GameObject* other) {
    if (other == wall.get()) wall.reset();
  };
  StepUntilContact();
  EXPECT_FALSE(wall);
  EXPECT_EQ(s.world.BodyCount(), 1);
  // Nothing the mover holds names a body that is gone.
  EXPECT_EQ(mover->Body()->committedCount, 0);
  EXPECT_EQ(mover->Body()->pendingCount, 0);
  s.world.Step(0.1f);
}

TEST_F(Contact, ContactsWithAnObjectThatHasNoHandlerGoNowhere) {
  // The wall has no handler: only the mover hears of the contact.
  StepUntilContact();
  EXPECT_EQ(hits->calls.back().other, wall.get());
  EXPECT_GT(hits->calls.back().count, 0);
  EXPECT_LE(hits->calls.back().count, kMaxContacts);
}

TEST(PhysicsWorld, BodiesAreRemovedWithTheirObjectsKnowing) {
  PhysicsWorld world;
  auto model = BoxModel();
  auto arena = ObjectAt(model.get(), Vector3(), "arena");
  auto robot = ObjectAt(model.get(), Vector3(), "robot");
  GameObject* part = robot->AddChild(ObjectAt(model.get(), Vector3(), "part"));
  world.AddTopBody(arena.get());
  world.AddBody(robot.get(), nullptr);
  EXPECT_EQ(world.ArenaBody(), arena->Body());
  // Arena and robot make two; the part's body hangs under the robot's and is not counted.
  ASSERT_EQ(world.BodyCount(), 2);

  // Building again replaces the object's bodies instead of leaving some behind.
  world.AddBody(robot.get(), nullptr);
  EXPECT_EQ(world.BodyCount(), 2);
  ASSERT_TRUE(part->Body());
  EXPECT_EQ(part->Body()->parent, robot->Body());

  world.RemoveBody(arena.get());
  EXPECT_EQ(world.ArenaBody(), nullptr);
  EXPECT_EQ(arena->Body(), nullptr);
  world.RemoveBody(arena.get());  // no body: nothing
  world.RemoveAllBodies();
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(robot->Body(), nullptr);
  EXPECT_EQ(part->Body(), nullptr);
}

TEST(PhysicsWorld, CreateOnceInstance) {
  PhysicsWorld* world = PhysicsWorld::Instance();
  EXPECT_EQ(PhysicsWorld::Instance(), world);
  EXPECT_FALSE(world->SimulationEnabled());
  EXPECT_TRUE(world->PairTestsEnabled());
  delete world;
  PhysicsWorld* again = PhysicsWorld::Instance();
  // Comparing with the old address would prove nothing, since the allocator may hand out the same
  // one again.
  ASSERT_NE(again, nullptr);
  delete again;
}

TEST(DebugRecords, NothingIsRecordedWhileRecordingIsOff) {
  PhysicsWorld world;
  world.AddDebugPoint(1, 2, 3, 0xFFFFFF, 10);
  world.DebugDrawPoint(1, 2, 3, 4);
  EXPECT_EQ(world.DebugPointCount(), 0);
  EXPECT_EQ(world.DebugShapeCount(), 0);
  EXPECT_EQ(world.DebugPoint(0), nullptr);
  EXPECT_EQ(world.DebugShape(0), nullptr);
}

TEST(DebugRecords, PointsAreCappedMergedAndAged) {
  PhysicsWorld world;
  world.SetDebugRecording(true);
  world.AddDebugPoint(0, 0, 0, 0xFFFFFF, 4);
  world.AddDebugPoint(0, 0, 0, 0xFFFFFF, 10);
  world.AddDebugPoint(0, 0, 0, 0xFFFFFF, 2);
  ASSERT_EQ(world.DebugPointCount(), 1);
  // Of the lifetimes 4, 10 and 2 given for the same point, the longest stays, whatever the order.
  EXPECT_EQ(world.DebugPoint(0)->lifetime, 10);
  for (int i = 1; i < PhysicsWorld::kMaxDebugPoints + 5; ++i) world.AddDebugPoint(float(i), 0, 0, 0xFF, 1);
  EXPECT_EQ(world.DebugPointCount(), PhysicsWorld::kMaxDebugPoints);
  // Each look-ahead pass ages them by one.
  world.FindContacts(0.0f, 0.1f);
  // The points added with lifetime 1 are used up by this pass; only the first remains, down from
  // 10 to 9.
  EXPECT_EQ(world.DebugPointCount(), 1);
  EXPECT_EQ(world.DebugPoint(0)->lifetime, 9);
}

TEST(DebugRecords, ShapesAreCappedMergedAndExpired) {
  PhysicsWorld world;
  world.SetDebugRecording(true);
  const TimedPoint points[2] = {{0, 0, 0, 0}, {1, 1, 1, 1}};
  world.AddDebugShape(kDebugSegment, 0, 0, 2, points, 0, nullptr, nullptr);
  EXPECT_EQ(world.DebugShapeCount(), 0) << "a lifetime of 0 records nothing";
  world.SetDebugShapeLifetime(1.0f);
  world.AddDebugShape(kDebugSegment, 0, 0, 2, points, 0, nullptr, nullptr);
  world.AddDebugShape(kDebugSegment, 0, 0, 2, points, 0, nullptr, nullptr);
  ASSERT_EQ(world.DebugShapeCount(), 1) << "an equal shape is not added twice";
  EXPECT_EQ(world.DebugShape(0)->colour, 0xFFFFFFFFu);
  EXPECT_EQ(world.DebugShape(0)->points[1], Vector3(1, 1, 1));
  for (int i = 0; i < PhysicsWorld::kMaxDebugShapes + 5; ++i) {
    // The changing second argument keeps these boxes from being merged as equal, so the cap alone
    // limits the count.
    world.AddDebugShape(kDebugBox, float(i), 0, 2, points, 0, nullptr, nullptr);
  }
  EXPECT_EQ(world.DebugShapeCount(), PhysicsWorld::kMaxDebugShapes);
  EXPECT_EQ(world.DebugShape(1)->colour, 0xFF0000FFu);
  world.ExpireDebugShapes(0.5f);
  EXPECT_EQ(world.DebugShapeCount(), PhysicsWorld::kMaxDebugShapes);
  // Two halves use up the lifetime of 1 exactly, and a shape with nothing left is dropped.
  world.ExpireDebugShapes(0.5f);
  EXPECT_EQ(world.DebugShapeCount(), 0);
  world.AddDebugShape(kDebugBox, 0, 0, 2, points, 0, nullptr, nullptr);
  // A negative time clears even a shape that was only just added.
  world.ExpireDebugShapes(-1.0f);
  EXPECT_EQ(world.DebugShapeCount(), 0);
}

}  // namespace
