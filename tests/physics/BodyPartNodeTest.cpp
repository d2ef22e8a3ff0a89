#include <gtest/gtest.h>

#include <numbers>

#include "PhysicsFixtures.h"
#include "physics/BodyPartNode.h"

using namespace phystest;

namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// An arm turning on the model origin with a tip hinged 3 units along it.
std::unique_ptr<Model> WeaponModel() {
  return ModelBuilder()
      .Add(MeshNode("arm", Vector3(0, 0, 0)))
      .Add(MeshNode("tip", Vector3(3, 0, 0)))
      .Add(Box("hull", 1, 1, 1))
      .Add(Box("arm_col", 1, 1, 1))
      .Add(Box("tip_col", 1, 1, 1))
      .Build();
}

Quaternion AboutY(float angle) {
  Quaternion q;
  q.FromAxisAngle(Vector3(0, 1, 0), angle);
  return q;
}

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

Matrix4 Translate(Vector3 t) {
  Matrix4 m = Matrix4::Identity();
  m.m[12] = t.x;
  m.m[13] = t.y;
  m.m[14] = t.z;
  return m;
}

Matrix4 RotationOf(const Quaternion& q) {
  Matrix4 m;
  q.ToMatrix(m);
  return m;
}

// A world with one object on the weapon model and the tree built on its body.
struct Weapon : ::testing::Test {
  Weapon() : model(WeaponModel()), object(ObjectAt(model.get(), Vector3())) {
    world.SetSimulationEnabled(1);
    body = world.AddBody(object.get(), nullptr);
    auto top = std::make_unique<BodyPartNode>();
    top->AddCollisionName("not_in_the_model");
    top->AddCollisionName("arm_col");
    top->SetAttachName("arm");
    top->gameObject = object.get();
    auto tipNode = std::make_unique<BodyPartNode>();
    tipNode->AddCollisionName("tip_col");
    tipNode->SetAttachName("tip");
    tipNode->gameObject = object.get();
    tip = top->AddChild(std::move(tipNode));
    arm = top.release();  // the body takes it over when it is built
    arm->Build(object->GetRenderObject(), body, Vector3(), nullptr, nullptr);
  }
  ModelInstance& Instance() { return *object->GetRenderObject(); }

  PhysicsWorld world;
  std::unique_ptr<Model> model;
  std::unique_ptr<GameObject> object;
  RigidBody* body = nullptr;
  BodyPartNode* arm = nullptr;
  BodyPartNode* tip = nullptr;
};

TEST_F(Weapon, BuildMovesTheNamedGeometriesIntoTheNodes) {
  EXPECT_EQ(body->partTree.get(), arm);
  ASSERT_TRUE(arm->Body());
  ASSERT_TRUE(tip->Body());
  // A name the model lacks leaves its slot empty without costing the next one.
  EXPECT_EQ(arm->GeometryIndex(0), -1);
  EXPECT_EQ(arm->GeometryIndex(1), 1);
  ASSERT_EQ(arm->Body()->GeometryCount(), 1);
  EXPECT_EQ(arm->Body()->geometries[0].name, "arm_col");
  ASSERT_EQ(tip->Body()->GeometryCount(), 1);
  EXPECT_EQ(tip->Body()->geometries[0].name, "tip_col");
  // From now on only the node bodies collide with the moved pieces.
  EXPECT_EQ(body->enabled, (std::vector<uint8_t>{1, 0, 0}));

  EXPECT_EQ(arm->Body()->parent, body);
  EXPECT_EQ(tip->Body()->parent, arm->Body());
  EXPECT_EQ(arm->Body()->owner, object.get());
  EXPECT_EQ(arm->AttachIndex(), 0);
  EXPECT_EQ(tip->AttachIndex(), 1);
  EXPECT_EQ(tip->Offset(), Vector3(3, 0, 0));

  // Building again reuses the node bodies and rebuilds their geometry.
  RigidBody* before = arm->Body();
  arm->Build(object->GetRenderObject(), body, Vector3(), nullptr, nullptr);
  EXPECT_EQ(arm->Body(), before);
  EXPECT_EQ(arm->Body()->GeometryCount(), 1);
  EXPECT_EQ(body->partTree.get(), arm);
}

TEST_F(Weapon, TurningTheArmWritesTheModelNodes) {
  const Quaternion turn = AboutY(kQuarterTurn);
  arm->Body()->SetTargetPoseQuaternion(turn, Vector3(), 0.1f);
  world.Step(0.1f);
  const Matrix4 r = RotationOf(turn);
  ExpectMatrixNear(*Instance().NodeLocal(0), r);  // pivot at the origin
  EXPECT_EQ(*Instance().NodeVector(0), Vector3());
  // The tip turns with the arm, but its offset is carried by the arm's
  // parent frame, not by the arm's own turn.
  Matrix4 expectedTip;
  expectedTip.MultiplyRotation(Translate(Vector3(-3, 0, 0)), r);
  ExpectMatrixNear(*Instance().NodeLocal(1), expectedTip);
  EXPECT_EQ(*Instance().NodeVector(1), Vector3(3, 0, 0));

  // The render path: a tip vertex one unit beyond the hinge.
  Vector3 drawn;
  TransformPoint4x3(drawn, Vector3(4, 0, 0), *Instance().NodeLocal(1));
  drawn += *Instance().NodeVector(1);
  Vector3 turned;
  TransformPoint4x3(turned, Vector3(1, 0, 0), r);
  EXPECT_NEAR(drawn.x, 3 + turned.x, 1e-5f);
  EXPECT_NEAR(drawn.z, turned.z, 1e-5f);

  // The tip turning on its own hinge keeps the hinge point in place.
  const Quaternion tipTurn = AboutY(-kQuarterTurn);
  tip->Body()->SetTargetPoseQuaternion(tipTurn, Vector3(), 0.1f);
  arm->Body()->SetTargetPoseQuaternion(turn, Vector3(), 0.0f);
  world.Step(0.1f);
  Vector3 hinge;
  TransformPoint4x3(hinge, Vector3(3, 0, 0), *Instance().NodeLocal(1));
  hinge += *Instance().NodeVector(1);
  EXPECT_NEAR(hinge.x, 3.0f, 1e-5f);
  EXPECT_NEAR(hinge.z, 0.0f, 1e-5f);
}

TEST_F(Weapon, TheTreeRidesWithItsBody) {
  // Moving the object's body moves the object; the parts stay where they are
  // on it (the nodes are in the object's own frame).
  arm->Body()->SetTargetPoseQuaternion(AboutY(0.3f), Vector3(), 0.2f);
  body->SetTargetPoseQuaternion(AboutY(1.0f), Vector3(0, 0, 10), 0.2f);
  for (int i = 0; i < 2; ++i) world.Step(0.1f);
  EXPECT_EQ(*object->Position(), Vector3(0, 0, 10));
  ExpectMatrixNear(*Instance().NodeLocal(0), RotationOf(AboutY(0.3f)));
  EXPECT_EQ(*Instance().NodeVector(0), Vector3());
  // The node bodies took part in every step operation along with the body.
  EXPECT_EQ(arm->Body()->duration, 0.0f);
  EXPECT_FLOAT_EQ(arm->Body()->budget, 0.1f);
}

TEST(BodyPartTree, BelowTheTopTheSourcePoseCarriesTheParts) {
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  auto hullModel = BoxModel();
  auto weaponModel = WeaponModel();
  auto robot = ObjectAt(hullModel.get(), Vector3());
  GameObject* part = robot->AddChild(ObjectAt(weaponModel.get(), Vector3(), "part"));
  world.AddBody(robot.get(), nullptr);
  ASSERT_TRUE(part->Body());
  EXPECT_EQ(part->Body()->parent, robot->Body());
  EXPECT_EQ(world.BodyCount(), 1) << "child bodies are not listed at the top";

  auto top = std::make_unique<BodyPartNode>();
  top->AddCollisionName("arm_col");
  top->SetAttachName("arm");
  top->gameObject = part;
  BodyPartNode* arm = top.release();
  arm->Build(part->GetRenderObject(), part->Body(), Vector3(), nullptr, nullptr);

  part->Body()->SetTargetPoseQuaternion(Quaternion(), Vector3(0, 0, 10), 0.1f);
  world.Step(0.1f);
  EXPECT_EQ(*part->Position(), Vector3(0, 0, 10));
  EXPECT_EQ(*part->GetRenderObject()->NodeVector(0), Vector3(0, 0, 10));
}

TEST(BodyPartTree, RemovingTheObjectTakesTheTreeWithIt) {
  PhysicsWorld world;
  world.SetSimulationEnabled(1);
  auto model = WeaponModel();
  auto object = ObjectAt(model.get(), Vector3());
  world.AddBody(object.get(), nullptr);
  auto top = std::make_unique<BodyPartNode>();
  top->AddCollisionName("arm_col");
  top->SetAttachName("arm");
  top->gameObject = object.get();
  top.release()->Build(object->GetRenderObject(), object->Body(), Vector3(), nullptr, nullptr);
  // The node bodies write into the object's instance; deleting the object
  // must take them away before the instance goes (checked by the sanitizer).
  object.reset();
  EXPECT_EQ(world.BodyCount(), 0);
  world.Step(0.1f);
}

}  // namespace
