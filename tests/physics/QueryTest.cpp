// Ray casts, lowest points and the debug records the queries leave.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixtures.h"
#include "physics/BodyPartNode.h"

using namespace phystest;

namespace {

// A box (2 x 2 x 2 standing on its origin) at x = 5, a cylinder (radius 1,
// height 2) at z = 10 and a floor mesh (two triangles, y = 0, from -20 to 20)
// at the origin, each on its own object.
struct Rays : ::testing::Test {
  Rays() {
    boxModel = BoxModel();
    cylModel = ModelBuilder().Add(Cylinder("c", 2, 1)).Build();
    floorModel = ModelBuilder()
                     .Add(CollisionMesh("floor", {Vector3(-20, 0, -20), Vector3(20, 0, -20), Vector3(-20, 0, 20),
                                                  Vector3(20, 0, 20)},
                                        {VxfFace{0, 2, 1, 0}, VxfFace{1, 2, 3, 0}}))
                     .Build();
    box = ObjectAt(boxModel.get(), Vector3(5, 0, 0), "box");
    cyl = ObjectAt(cylModel.get(), Vector3(0, 0, 10), "cylinder");
    floor = ObjectAt(floorModel.get(), Vector3(0, 0, 0), "floor");
    world.SetSimulationEnabled(1);
    for (GameObject* o : {box.get(), cyl.get(), floor.get()}) {
      world.AddBody(o, nullptr);
      o->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
    }
  }
  float Ray(Vector3 from, Vector3 to, GameObject* excluded = nullptr, uint32_t mask = 0xFFFFFFFFu) {
    return world.CreatePointBody(from, to, excluded, mask);
  }
  PhysicsWorld world;
  std::unique_ptr<Model> boxModel, cylModel, floorModel;
  std::unique_ptr<GameObject> box, cyl, floor;
};

TEST_F(Rays, FractionOfTheFreeWay) {
  struct Case {
    const char* what;
    Vector3 from, to;
    float fraction;
    float tolerance;
  };
  const Case cases[] = {
      {"misses everything", Vector3(0, 5, 0), Vector3(0, 5, -10), 1.0f, 0.0f},
      {"box front face", Vector3(0, 1, 0.3f), Vector3(10, 1, 0.3f), 0.4f, 1e-5f},
      {"from inside the box: where it leaves", Vector3(5, 1, 0.3f), Vector3(15, 1, 0.3f), 0.1f, 1e-5f},
      {"box top, straight down", Vector3(5.5f, 12, 0.5f), Vector3(5.5f, -8, 0.5f), 0.5f, 1e-5f},
      // The cylinder's twelve-sided section lies within 1.5 % of its circle.
      {"cylinder side", Vector3(-10, 1, 10.2f), Vector3(10, 1, 10.2f), 0.451f, 0.002f},
      {"cylinder top", Vector3(0.2f, 6, 10), Vector3(0.2f, -2, 10), 0.5f, 1e-5f},
      {"floor mesh", Vector3(-3, 4, -2), Vector3(-3, -4, -2), 0.5f, 1e-5f},
      // Down the edge the floor's two triangles share.
      {"floor seam", Vector3(7, 4, -7), Vector3(7, -4, -7), 0.5f, 1e-5f},
      {"zero length, in the air", Vector3(0, 5, 0), Vector3(0, 5, 0), 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Ray(c.from, c.to), c.fraction, c.tolerance) << c.what;
  }
}

TEST_F(Rays, MasksExclusionAndTheSwitch) {
  const Vector3 from(0, 1, 0.3f), to(10, 1, 0.3f);
  EXPECT_FLOAT_EQ(Ray(from, to, nullptr, 0), 1.0f) << "mask 0 sees nothing";
  EXPECT_FLOAT_EQ(Ray(from, to, nullptr, collision::kRobot), 1.0f) << "the box is not a robot";
  EXPECT_NEAR(Ray(from, to, nullptr, collision::kArena), 0.4f, 1e-5f);
  // Excluding the box's object leaves out its child object's body too.
  box->Body()->SetCollisionMasks(collision::kArena, collision::kArenaMask);
  GameObject* part = box->AddChild(ObjectAt(boxModel.get(), Vector3(3, 0, 0), "part"));
  world.AddBody(box.get(), nullptr);
  for (RigidBody* b : {box->Body(), part->Body()}) b->SetCollisionMasks(collision::kArena, collision::kArenaMask);
  EXPECT_NEAR(Ray(from, to), 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(Ray(from, to, box.get()), 1.0f);
  world.SetSimulationEnabled(0);
  EXPECT_FLOAT_EQ(Ray(from, to), 1.0f);
}

TEST_F(Rays, AskWhereBodiesStandAndLeaveNoContacts) {
  // The box is on its way out of the ray's path; the ray still meets it
  // where it stands, and nothing the probe touched stays in its lists.
  box->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(5, 50, 0), 0.1f);
  box->Body()->BeginStep(0.2f);
  box->Body()->PrepareMotion(0.1f);
  EXPECT_NEAR(Ray(Vector3(0, 1, 0.3f), Vector3(10, 1, 0.3f)), 0.4f, 1e-5f);
  EXPECT_EQ(box->Body()->pendingCount, 0);
  EXPECT_EQ(box->Body()->committedCount, 0);
}

TEST_F(Rays, FlamesDoNotStopARay) {
  auto flameModel = ModelBuilder().Add(Box("hz_flame_particle_collision", 2, 2, 2)).Build();
  auto flame = ObjectAt(flameModel.get(), Vector3(2.5f, 0, 0), "flame");
  world.AddBody(flame.get(), nullptr);
  flame->Body()->SetCollisionMasks(collision::kFlameParticle, collision::kFlameParticleMask);
  EXPECT_NEAR(Ray(Vector3(0, 1, 0.3f), Vector3(10, 1, 0.3f)), 0.4f, 1e-5f);
}

TEST_F(Rays, SegmentIsOfferedAsADebugShape) {
  Ray(Vector3(0, 1, 0), Vector3(10, 1, 0));
  EXPECT_EQ(world.DebugShapeCount(), 0) << "nothing while recording is off";
  world.SetDebugRecording(true);
  world.SetDebugShapeLifetime(1.0f);
  Ray(Vector3(0, 1, 0.3f), Vector3(10, 1, 0.3f));
  ASSERT_GE(world.DebugShapeCount(), 1);
  const DebugShapeRecord* segment = world.DebugShape(0);
  EXPECT_EQ(segment->kind, kDebugSegment);
  ASSERT_EQ(segment->points.size(), 2u);
  EXPECT_EQ(segment->points[1], Vector3(10, 1, 0.3f));
  // The shapes the ray was tested against follow it.
  bool sawBox = false, sawCylinder = false;
  for (int i = 0; i < world.DebugShapeCount(); ++i) {
    const DebugShapeRecord* s = world.DebugShape(i);
    sawBox |= s->kind == kDebugBox && s->points.size() == 8;
    if (s->kind == kDebugCylinder) {
      sawCylinder = true;
      EXPECT_EQ(s->colour, 0xFF00FF00u);
      EXPECT_GT(s->tessellationTriangles, 0);
    }
  }
  EXPECT_TRUE(sawBox);
  (void)sawCylinder;
}

TEST(LowestPoint, OfBodiesTheirPartsAndChildren) {
  PhysicsWorld world;
  auto model = BoxModel(2.0f);
  auto robot = ObjectAt(model.get(), Vector3(0, 5, 0), "robot");
  world.AddBody(robot.get(), nullptr);
  Vector3 p;
  ASSERT_TRUE(robot->Body()->FindLowestPoint(p));
  EXPECT_FLOAT_EQ(p.y, 5.0f);

  // Turned 45 degrees about z: an edge hangs below the origin.
  Quaternion q;
  q.FromAxisAngle(Vector3(0, 0, 1), 0.78539816f);
  robot->Body()->SetTransformQuaternion(q, Vector3(0, 5, 0));
  ASSERT_TRUE(robot->Body()->FindLowestPoint(p));
  EXPECT_NEAR(p.y, 5.0f - std::sqrt(2.0f) / 2.0f, 1e-5f);

  // A child object hanging lower counts.
  robot->Body()->SetTransformQuaternion(Quaternion(), Vector3(0, 5, 0));
  GameObject* wheel = robot->AddChild(ObjectAt(model.get(), Vector3(0, -3, 0), "wheel"));
  world.AddBody(robot.get(), nullptr);
  (void)wheel;
  ASSERT_TRUE(robot->Body()->FindLowestPoint(p));
  EXPECT_FLOAT_EQ(p.y, 2.0f);
}

TEST(LowestPoint, ACylinderAndAMesh) {
  PhysicsWorld world;
  auto cylModel = ModelBuilder().Add(Cylinder("c", 2, 1)).Build();
  auto cyl = ObjectAt(cylModel.get(), Vector3(0, 3, 0), "c");
  world.AddBody(cyl.get(), nullptr);
  Quaternion onSide;
  onSide.FromAxisAngle(Vector3(0, 0, 1), 1.5707963f);
  cyl->Body()->SetTransformQuaternion(onSide, Vector3(0, 3, 0));
  Vector3 p;
  ASSERT_TRUE(cyl->Body()->FindLowestPoint(p));
  EXPECT_NEAR(p.y, 2.0f, 1e-5f) << "a wheel on its side rests on its rim";
  auto meshModel = ModelBuilder().Add(CuboidMesh("m", Vector3(-1, -4, -1), Vector3(1, 1, 1))).Build();
  auto mesh = ObjectAt(meshModel.get(), Vector3(0, 3, 0), "m");
  world.AddBody(mesh.get(), nullptr);
  ASSERT_TRUE(mesh->Body()->FindLowestPoint(p));
  EXPECT_FLOAT_EQ(p.y, -1.0f);
}

TEST(LowestPoint, NothingToStandOnIsNotFound) {
  // A body without geometry has no lowest point; the caller must not put
  // it 10000 units down to bring a point that is not there to the floor.
  PhysicsWorld world;
  GameObject empty;
  empty.SetPosition(0, 5, 0);
  world.AddBody(&empty, nullptr);
  Vector3 p(1, 2, 3);
  EXPECT_FALSE(empty.Body()->FindLowestPoint(p));
  // Geometry higher than the old sentinel is still found.
  auto model = BoxModel(2.0f);
  auto high = ObjectAt(model.get(), Vector3(0, 20000, 0), "high");
  world.AddBody(high.get(), nullptr);
  ASSERT_TRUE(high->Body()->FindLowestPoint(p));
  EXPECT_FLOAT_EQ(p.y, 20000.0f);
}

}  // namespace
