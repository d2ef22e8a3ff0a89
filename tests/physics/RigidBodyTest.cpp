#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PhysicsFixtures.h"

using namespace phystest;

namespace {

Quaternion AboutY(float angle) {
  Quaternion q;
  q.FromAxisAngle(Vector3(0, 1, 0), angle);
  return q;
}

void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation.
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  EXPECT_NEAR(d, 1.0f, 1e-5f);
}

// The object's rotation angles are the Euler angles of the orientation.
void ExpectAnglesOf(const GameObject& object, const Quaternion& q) {
  float a = 0, b = 0, c = 0;
  q.ToEuler(a, b, c);
  EXPECT_NEAR(object.Pitch(), a, 1e-5f);
  EXPECT_NEAR(object.Heading(), b, 1e-5f);
  EXPECT_NEAR(object.Roll(), c, 1e-5f);
}

struct MovingBox : ::testing::Test {
  MovingBox() : model(BoxModel()), object(ObjectAt(model.get(), Vector3(0, 0, 0))) {
    world.SetSimulationEnabled(1);
    body = world.AddBody(object.get(), nullptr);
  }
  PhysicsWorld world;  // no pair test: bodies meet nothing
  std::unique_ptr<Model> model;
  std::unique_ptr<GameObject> object;
  RigidBody* body = nullptr;
};

TEST_F(MovingBox, ReachesItsTargetExactlyOverItsDuration) {
  const Quaternion turned = AboutY(1.0f);
  body->SetTargetPoseQuaternion(turned, Vector3(8, 0, -4), 1.0f);
  EXPECT_FALSE(body->ReachedTarget()) << "nothing was advanced yet";
  for (int frame = 1; frame <= 4; ++frame) {
    world.Step(0.25f);
    EXPECT_EQ(world.LastStepPasses(), 1);
    // The object's pose is written at every advance: a quarter of the way each frame.
    EXPECT_FLOAT_EQ(object->PositionX(), 2.0f * frame);
    EXPECT_FLOAT_EQ(object->PositionZ(), -1.0f * frame);
    ExpectAnglesOf(*object, AboutY(0.25f * frame));
  }
  EXPECT_EQ(*object->Position(), Vector3(8, 0, -4)) << "lands exactly on the target";
  ExpectSameRotation(object->Orientation(), turned);
  EXPECT_EQ(body->duration, 0.0f);
  EXPECT_TRUE(body->ReachedTarget());
  world.Step(0.25f);
  EXPECT_EQ(*object->Position(), Vector3(8, 0, -4)) << "and then stands still";
}

TEST_F(MovingBox, ZeroDurationStaysPut) {
  body->SetTargetPoseQuaternion(AboutY(1.0f), Vector3(5, 5, 5), 0.0f);
  world.Step(0.1f);
  EXPECT_EQ(*object->Position(), Vector3());
  EXPECT_TRUE(body->ReachedTarget());
}

TEST_F(MovingBox, TargetMatrixGivesOnlyItsRotation) {
  Matrix4 m;
  m.SetRotationY(0.5f);
  m.m[12] = 100.0f;
  m.m[13] = 200.0f;
  body->SetTargetPose(m, Vector3(1, 2, 3), 0.5f);
  world.Step(0.5f);
  EXPECT_EQ(*object->Position(), Vector3(1, 2, 3));
  Matrix4 rotationOnly;
  rotationOnly.SetRotationY(0.5f);
  Quaternion expected;
  expected.FromMatrix(rotationOnly);
  ExpectSameRotation(object->Orientation(), expected);
}

TEST_F(MovingBox, PlacingAtOnceWritesThePoseAndStopsTheMotion) {
  body->SetTargetPoseQuaternion(Quaternion(), Vector3(10, 0, 0), 1.0f);
  body->SetTransformQuaternion(AboutY(0.5f), Vector3(3, 4, 5));
  EXPECT_EQ(*object->Position(), Vector3(3, 4, 5));
  ExpectSameRotation(object->Orientation(), AboutY(0.5f));
  ExpectAnglesOf(*object, AboutY(0.5f));
  world.Step(0.25f);
  // Target and goal took the pose; the remaining duration runs out on it.
  EXPECT_EQ(*object->Position(), Vector3(3, 4, 5));
  ExpectSameRotation(object->Orientation(), AboutY(0.5f));
}

TEST_F(MovingBox, SaveAndRestoreBringBackStatesAndTheObjectsPose) {
  body->SetTargetPoseQuaternion(Quaternion(), Vector3(4, 0, 0), 1.0f);
  body->BeginStep(1.0f);
  body->PrepareMotion(0.5f);
  body->SaveState(1);
  body->Advance(0.5f, 0, true);
  EXPECT_EQ(object->PositionX(), 2.0f);
  EXPECT_EQ(body->states[1].position, Vector3(2, 0, 0));
  bool changed = false;
  body->RestoreState(1, false, 0.0f, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(object->PositionX(), 0.0f);
  EXPECT_EQ(body->states[1].position, Vector3(0, 0, 0));
  EXPECT_EQ(body->duration, 1.0f);
  EXPECT_EQ(body->budget, 1.0f);
}

// Saved as both at a step's start, the two snapshots part as soon as either
// is written: a new snapshot 0, or a freeze's budget in one of them, leaves
// the other as it was saved.
TEST_F(MovingBox, BothSnapshotsPartWhenEitherChanges) {
  body->SetTransformQuaternion(Quaternion(), Vector3(1, 0, 0));
  body->SetTargetPoseQuaternion(Quaternion(), Vector3(5, 0, 0), 1.0f);
  body->BeginStep(1.0f);
  body->PrepareMotion(0.5f);
  body->SaveState(RigidBody::kBothSnapshots);
  body->Advance(0.5f, 0, true);
  body->SaveState(0);
  bool changed = false;
  body->RestoreState(1, false, 0.0f, changed);
  EXPECT_EQ(object->PositionX(), 1.0f) << "snapshot 1 keeps the start";
  body->RestoreState(0, false, 0.0f, changed);
  EXPECT_EQ(object->PositionX(), 3.0f) << "snapshot 0 holds the advance";

  // A freeze at a pending contact zeroes the restored snapshot's budget only.
  const float saved = body->budget;
  ASSERT_GT(saved, 0.2f);
  body->SaveState(RigidBody::kBothSnapshots);
  body->pendingCount = 1;
  body->RestoreState(1, true, 0.1f, changed);
  EXPECT_EQ(body->budget, 0.1f);
  body->pendingCount = 0;
  body->RestoreState(0, false, 0.0f, changed);
  EXPECT_EQ(body->budget, saved) << "snapshot 0 keeps its budget";
  body->RestoreState(1, false, 0.0f, changed);
  EXPECT_EQ(body->budget, 0.0f);
}

TEST(RigidBody, FreezeRules) {
  struct Case {
    float time, budget;
    bool changedBefore, hasParent;
    float parentBudget;
    bool moving;
    float budgetAfter;
    bool changedAfter, parentPartFrozen;
    float parentBudgetAfter;
  } cases[] = {
      // Frozen at 0.3 of a step with budget 2 dt keeps 0.3.
      {0.3f, 0.2f * 2 * 5, false, false, 0, true, 0.3f, true, false, 0},
      // Within 0.01 of the budget: stopped.
      {0.3f, 0.305f, false, false, 0, false, 0.0f, true, false, 0},
      // Already at 0: stopped, but nothing changed.
      {0.0f, 0.0f, false, false, 0, false, 0.0f, false, false, 0},
      // Budget below the time: stopped.
      {0.3f, 0.2f, false, false, 0, false, 0.0f, true, false, 0},
      // A top-level body is skipped once something changed.
      {0.0f, 1.0f, true, false, 0, true, 1.0f, true, false, 0},
      // A part still freezes once something changed; its top-level parent is
      // marked but, with the change made, not frozen itself.
      {0.1f, 0.1f, true, true, 1.0f, false, 0.0f, true, true, 1.0f},
      {0.1f, 0.1f, false, true, 0.1f, false, 0.0f, true, true, 0.1f},
      // A part already out of budget passes the freeze on to its parent.
      {0.1f, 0.0f, false, true, 0.1f, false, 0.0f, true, true, 0.0f},
  };
  for (const Case& c : cases) {
    RigidBody parent, body;
    parent.budget = c.parentBudget;
    parent.moving = true;
    body.budget = c.budget;
    body.moving = true;
    if (c.hasParent) body.parent = &parent;
    bool changed = c.changedBefore;
    body.Freeze(c.time, changed);
    SCOPED_TRACE(::testing::Message() << "time " << c.time << " budget " << c.budget);
    EXPECT_EQ(body.moving, c.moving);
    EXPECT_FLOAT_EQ(body.budget, c.budgetAfter);
    EXPECT_EQ(changed, c.changedAfter);
    EXPECT_EQ(parent.partFrozen, c.parentPartFrozen);
    EXPECT_FLOAT_EQ(parent.budget, c.parentBudgetAfter);
  }
}

TEST(RigidBody, CategoriesAndMasks) {
  auto model = ModelBuilder()
                   .Add(Box("hull", 1, 1, 1))
                   .Add(Box("hz_flame_particle_collision", 1, 1, 1))
                   .Build();
  auto object = ObjectAt(model.get(), Vector3());
  RigidBody body;
  body.BuildGeometry(object.get());
  EXPECT_EQ(body.category, collision::kNewBody);
  EXPECT_EQ(body.mask, collision::kNewBodyMask);

  body.SetCollisionMasks(collision::kHazard, collision::kHazardPartMask);
  body.SetGeometryMasksByName("hz_flame_particle_collision", collision::kFlameParticle, collision::kFlameParticleMask);
  EXPECT_EQ(body.geometries[1].category, collision::kFlameParticle);
  EXPECT_EQ(body.category, collision::kHazard | collision::kFlameParticle);
  EXPECT_EQ(body.mask, 6u);

  // Index -1 changes no geometry but still recomputes the body's words.
  body.category = 0;
  body.mask = 0;
  body.SetGeometryMasks(-1, 1, 1);
  EXPECT_EQ(body.geometries[0].category, collision::kHazard);
  EXPECT_EQ(body.category, collision::kHazard | collision::kFlameParticle);
}

TEST(RigidBody, BoundsEncloseTheSweptGeometry) {
  RigidBody body;
  body.ComputeBounds();
  EXPECT_EQ(body.boundRadius, 0.0f) << "nothing gathered";
  CollisionGeometry a, b, unset;
  a.sweptCentre = Vector3(0, 0, 0);
  a.sweptRadius = 1.0f;
  b.sweptCentre = Vector3(4, 0, 0);
  b.sweptRadius = 2.0f;
  body.AddGeometry(a);
  body.AddGeometry(b);
  body.AddGeometry(unset);  // radius -1: not computed, left out
  body.ComputeBounds();
  EXPECT_EQ(body.boundCentre, Vector3(2, 0, 0));
  EXPECT_EQ(body.boundRadius, 4.0f);
  body.InvalidateBounds(-1.0f);
  EXPECT_EQ(body.boundRadius, -1.0f);
  EXPECT_EQ(body.geometries[1].sweptRadius, -1.0f);
}

TEST(RigidBody, PendingContactsStayInTimeOrder) {
  RigidBody body, other;
  auto add = [&](float time, int tag) {
    body.AddPendingContact(Vector3(float(tag), 0, 0), time, &other, nullptr, nullptr, Vector3(0, 1, 0), tag, 0);
  };
  add(0.5f, 1);
  add(0.2f, 2);
  add(0.5f, 3);  // a tie goes before the held one
  add(0.9f, 4);
  add(0.7f, 5);
  auto tags = [&] {
    std::vector<int> out;
    for (int i = 0; i < body.pendingCount; ++i) out.push_back(body.pending[i].ownGeometry);
    return out;
  };
  EXPECT_EQ(tags(), (std::vector<int>{2, 3, 1, 5, 4}));
  add(1.0f, 6);  // later than five held: dropped
  EXPECT_EQ(tags(), (std::vector<int>{2, 3, 1, 5, 4}));
  add(0.1f, 7);  // earlier: the latest falls off
  EXPECT_EQ(tags(), (std::vector<int>{7, 2, 3, 1, 5}));
  EXPECT_EQ(body.pending[0].otherBody, &other);
  EXPECT_EQ(body.pending[0].ownNormal, Vector3(0, 1, 0)) << "no normal: the fallback";

  body.PromotePendingContacts();
  EXPECT_EQ(body.committedCount, 5);
  body.ForgetContactsWith(&other);
  EXPECT_EQ(body.pendingCount, 0);
  EXPECT_EQ(body.committedCount, 0);
}

TEST(RigidBody, ContactPointsInTheBodysFrame) {
  // A body moving from x = 0 to x = 10 over the span meets a point at t = 0.5.
  RigidBody body;
  Matrix4 start = Matrix4::Identity(), end = Matrix4::Identity();
  end.m[12] = 10.0f;
  body.SetSubStepTransforms(start, end, 0.0f, 1.0f);
  const Vector3 normal(1, 0, 0);
  body.AddPendingContact(Vector3(6, 1, 0), 0.5f, nullptr, &normal, nullptr, Vector3(), 0, -1);
  const ContactRecord& c = body.pending[0];
  EXPECT_EQ(c.ownLocalPoint, Vector3(1, 1, 0));
  EXPECT_EQ(c.ownMotion, Vector3(10, 0, 0));
  EXPECT_EQ(c.ownBodyNormal, Vector3(1, 0, 0));
}

}  // namespace
