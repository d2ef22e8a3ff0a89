// Whole steps with the world's own shape tests: bodies driven into each
// other, pairs that already overlap, flames, and the pair walk.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "PhysicsFixtures.h"

using namespace phystest;

namespace {

// Two boxes (2 x 2 x 2) 20 units apart on x, driven toward each other at
// 100 units a second each.
struct Robots : ::testing::Test {
  Robots() : model(BoxModel()) {
    world.SetSimulationEnabled(1);
    a = ObjectAt(model.get(), Vector3(0, 0, 0), "a");
    b = ObjectAt(model.get(), Vector3(20, 0, 0), "b");
    for (auto* o : {&a, &b}) {
      auto handler = std::make_unique<RecordingHandler>();
      (o == &a ? hitsA : hitsB) = handler.get();
      (*o)->SetImpactHandler(std::move(handler));
      world.AddBody(o->get(), nullptr);
      (*o)->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
    }
  }
  // Re-aims both at each other as a drive would, one frame ahead.
  void Drive(float dt) {
    a->Body()->SetTargetPoseQuaternion(Quaternion(), *a->Position() + Vector3(100 * 0.1f, 0, 0), 0.1f);
    b->Body()->SetTargetPoseQuaternion(Quaternion(), *b->Position() - Vector3(100 * 0.1f, 0, 0), 0.1f);
    world.Step(dt);
  }
  float Gap() const { return (b->PositionX() - 1.0f) - (a->PositionX() + 1.0f); }

  PhysicsWorld world;
  std::unique_ptr<Model> model;
  std::unique_ptr<GameObject> a, b;
  RecordingHandler* hitsA = nullptr;
  RecordingHandler* hitsB = nullptr;
};

TEST_F(Robots, DrivenTogetherTheyStopShortAndReportTheContact) {
  for (float dt : {1.0f / 60.0f, 0.05f, 0.1f}) {
    SCOPED_TRACE(::testing::Message() << "dt " << dt);
    a->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 0, 0));
    b->Body()->SetTransformQuaternion(Quaternion(), Vector3(20, 0, 0));
    hitsA->calls.clear();
    hitsB->calls.clear();
    int firstContact = -1;
    for (int frame = 0; frame < 60; ++frame) {
      const size_t beforeA = hitsA->calls.size(), beforeB = hitsB->calls.size();
      Drive(dt);
      ASSERT_GE(Gap(), 0.0f) << "frame " << frame;
      // One report per object per step, naming the other.
      EXPECT_LE(hitsA->calls.size(), beforeA + 1);
      EXPECT_LE(hitsB->calls.size(), beforeB + 1);
      if (firstContact < 0 && hitsA->calls.size() > beforeA) {
        firstContact = frame;
        EXPECT_EQ(hitsB->calls.size(), beforeB + 1) << "both hear of it in the same step";
      }
    }
    ASSERT_GE(firstContact, 0);
    // Stopped within one frame's closing distance (200 units a second).
    EXPECT_LT(Gap(), 200.0f * dt + 1e-3f);
    ASSERT_FALSE(hitsA->calls.empty());
    const auto& call = hitsA->calls.back();
    EXPECT_EQ(call.other, b.get());
    EXPECT_GE(call.count, 1);
    EXPECT_LE(call.count, kMaxContacts);
    EXPECT_EQ(call.first.otherBody, b->Body());
    EXPECT_EQ(call.first.otherCategory, collision::kRobot);
    EXPECT_EQ(hitsB->calls.back().other, a.get());
    EXPECT_TRUE(a->Body()->HasSolidContact());
  }
}

TEST_F(Robots, APairOverlappingAtTheStartHoldsNoOneElseBack) {
  // b is put into a; a third robot far off drives on its own.
  b->Body()->SetTransformQuaternion(Quaternion(), Vector3(1.5f, 0, 0));
  auto c = ObjectAt(model.get(), Vector3(0, 0, 100), "c");
  world.AddBody(c.get(), nullptr);
  c->Body()->SetCollisionMasks(collision::kRobot, collision::kRobotMask);
  for (int frame = 0; frame < 3; ++frame) {
    c->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(0, 0, 110 + 10 * frame), 0.1f);
    // The pair backs apart.
    a->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(-5.0f * (frame + 1), 0, 0), 0.1f);
    world.Step(0.1f);
    if (frame == 0) {
      EXPECT_GT(world.StuckPairCount(), 0) << "the pair was found and left out";
    }
    EXPECT_FLOAT_EQ(c->PositionZ(), 110.0f + 10 * frame) << "frame " << frame;
    EXPECT_FLOAT_EQ(a->PositionX(), -5.0f * (frame + 1)) << "frame " << frame;
  }
  EXPECT_EQ(world.StuckPairCount(), 0) << "apart again, the pair is tested as any other";
  // Driven back together, they meet and stop again.
  hitsA->calls.clear();
  for (int frame = 0; frame < 30; ++frame) Drive(1.0f / 60.0f);
  EXPECT_GE(Gap(), 0.0f);
  EXPECT_FALSE(hitsA->calls.empty());
}

TEST_F(Robots, FlamesAreFeltButNeverShortenTheStep) {
  auto flameModel = ModelBuilder().Add(Box("hz_flame_particle_collision", 2, 2, 2)).Build();
  auto flame = ObjectAt(flameModel.get(), Vector3(4, 0, 0), "flame");
  world.AddBody(flame.get(), nullptr);
  flame->Body()->SetGeometryMasksByName("hz_flame_particle_collision", collision::kFlameParticle,
                                        collision::kFlameParticleMask);
  b->Body()->SetTransformQuaternion(Quaternion(), Vector3(200, 0, 0));
  a->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(6, 0, 0), 0.1f);
  RigidBody* ab = a->Body();
  for (RigidBody* body : {ab, flame->Body()}) {
    body->BeginStep(0.2f);
    body->PrepareMotion(0.1f);
    body->InvalidateBounds(-1.0f);
  }
  world.SetHitTime(0.1f);
  const Matrix4 i = Matrix4::Identity();
  EXPECT_EQ(world.CollideBodies(ab, i, i, flame->Body(), i, i, 0.0f, 0.1f), 0);
  EXPECT_FLOAT_EQ(world.HitTime(), 0.1f);
  ASSERT_GT(ab->pendingCount, 0);
  EXPECT_EQ(ab->pending[0].otherCategory, collision::kFlameParticle);
  EXPECT_GT(flame->Body()->pendingCount, 0);
  // Through a whole step the robot drives through the flame to its target.
  a->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 0, 0));
  a->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(6, 0, 0), 0.1f);
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(a->PositionX(), 6.0f);
  EXPECT_FALSE(hitsA->calls.empty());
  EXPECT_FALSE(a->Body()->HasSolidContact());
}

TEST_F(Robots, ASolidContactDoesNotLetAFlameShortenTheStep) {
  // A box carrying both a solid geometry and a flame: the flame lies nearer.
  auto model2 = ModelBuilder()
                    .Add(Box("hz_flame_particle_collision", 2, 2, 2, Vector3(-3, 0, 0)))
                    .Add(Box("solid", 2, 2, 2, Vector3(3, 0, 0)))
                    .Build();
  auto hazard = ObjectAt(model2.get(), Vector3(5, 0, 0), "hazard");
  world.AddBody(hazard.get(), nullptr);
  hazard->Body()->SetCollisionMasks(collision::kHazard, collision::kHazardMask);
  hazard->Body()->SetGeometryMasksByName("hz_flame_particle_collision", collision::kFlameParticle,
                                         collision::kFlameParticleMask);
  a->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(10, 0, 0), 1.0f);
  for (RigidBody* body : {a->Body(), hazard->Body()}) {
    body->BeginStep(2.0f);
    body->PrepareMotion(1.0f);
    body->InvalidateBounds(-1.0f);
  }
  world.SetHitTime(1.0f);
  const Matrix4 i = Matrix4::Identity();
  // The solid box (x from 7) is met when a's face (x = 1) has gone 6: 0.6.
  EXPECT_EQ(world.CollideBodies(a->Body(), i, i, hazard->Body(), i, i, 0.0f, 1.0f), 1);
  EXPECT_NEAR(world.HitTime(), 0.6f, 1e-4f);
}

// Counts the geometry pairs the walk hands on.
class CountingWorld : public PhysicsWorld {
 public:
  int CollideGeometry(RigidBody* a, int ia, const Matrix4& as, const Matrix4& ae, RigidBody* b, int ib,
                      const Matrix4& bs, const Matrix4& be, float t0, float t1) override {
    ++seen[std::make_tuple(a, ia, b, ib)];
    return PhysicsWorld::CollideGeometry(a, ia, as, ae, b, ib, bs, be, t0, t1);
  }
  std::map<std::tuple<RigidBody*, int, RigidBody*, int>, int> seen;
};

TEST(PairWalk, EveryPairOfPiecesIsTestedOnce) {
  CountingWorld world;
  world.SetSimulationEnabled(1);
  // Boxes large enough that each reaches every one of the other hierarchy:
  // no pair is cleared by its boxes before it is handed on.
  auto model = BoxModel(4.0f);
  // Two three-level hierarchies standing in each other's reach.
  auto makeTree = [&](const char* name, float x) {
    auto top = ObjectAt(model.get(), Vector3(x, 0, 0), name);
    GameObject* mid = top->AddChild(ObjectAt(model.get(), Vector3(0, 0, 1), "mid"));
    mid->AddChild(ObjectAt(model.get(), Vector3(0, 0, 1), "low"));
    top->AddChild(ObjectAt(model.get(), Vector3(0, 0, -1), "side"));
    world.AddBody(top.get(), nullptr);
    return top;
  };
  auto p = makeTree("p", 0.0f);
  auto q = makeTree("q", 1.0f);
  const Matrix4 i = Matrix4::Identity();
  for (int k = 0; k < world.BodyCount(); ++k) world.Body(k)->InvalidateBounds(-1.0f);
  world.CollideBodies(p->Body(), i, i, q->Body(), i, i, 0.0f, 0.0f);
  EXPECT_EQ(world.seen.size(), 16u) << "4 bodies against 4";
  for (const auto& [pair, count] : world.seen) EXPECT_EQ(count, 1);
  // Far apart, the spheres stop the walk before any shape test.
  world.seen.clear();
  q->Body()->SetTransformQuaternion(Quaternion(), Vector3(100, 0, 0));
  for (int k = 0; k < world.BodyCount(); ++k) world.Body(k)->InvalidateBounds(-1.0f);
  EXPECT_EQ(world.CollideBodies(p->Body(), i, i, q->Body(), i, i, 0.0f, 0.0f), 0);
  EXPECT_TRUE(world.seen.empty());
}

}  // namespace
