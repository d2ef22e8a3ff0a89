/*
 * Steps the shared scene in Bullet. The constructor builds the arena body and one body per robot;
 * each Frame overwrites the robots' velocities and advances the world, and Ray and TouchingPairs
 * read what that step left. Bullet keeps plain pointers to shapes, motion states and mesh data, so
 * Impl owns them all.
 */
#include "BulletScene.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "BenchScene.h"

namespace benchscene {

// Members are destroyed in reverse order: bodies before the shapes and motion states they point
// to, the world before the dispatcher, broadphase and solver it was given.
struct BulletScene::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  TriangleSoup soup;
  std::unique_ptr<btTriangleIndexVertexArray> arenaArrays;
  std::unique_ptr<btBvhTriangleMeshShape> arenaShape;
  std::unique_ptr<btRigidBody> arenaBody;

  btBoxShape chassis{btVector3(kChassisWidth / 2, kChassisHeight / 2, kChassisLength / 2)};
  btCylinderShapeX wheel{btVector3(kWheelWidth / 2, kWheelRadius, kWheelRadius)};
  btCompoundShape robotShape;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> robots;
  std::vector<float> direction;
  bool headOn = true;
  bool turning = false;
  int frames = 0;
};

BulletScene::BulletScene(int robotCount, bool headOn, bool turning) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.headOn = headOn || turning;
  s.turning = turning;
  s.world.setGravity(btVector3(0, 0, 0));

  // Bullet reads the index and vertex arrays in place, so soup must stay unchanged while the arena
  // shape exists.
  s.soup = ArenaTriangles();
  btIndexedMesh mesh;
  mesh.m_numTriangles = static_cast<int>(s.soup.indices.size() / 3);
  mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.soup.indices.data());
  mesh.m_triangleIndexStride = 3 * sizeof(int32_t);
  mesh.m_numVertices = static_cast<int>(s.soup.vertices.size());
  mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(s.soup.vertices.data());
  mesh.m_vertexStride = sizeof(Vector3);
  mesh.m_indexType = PHY_INTEGER;
  mesh.m_vertexType = PHY_FLOAT;
  s.arenaArrays = std::make_unique<btTriangleIndexVertexArray>();
  s.arenaArrays->addIndexedMesh(mesh, PHY_INTEGER);
  s.arenaShape = std::make_unique<btBvhTriangleMeshShape>(s.arenaArrays.get(), true);
  s.arenaBody = std::make_unique<btRigidBody>(0.0f, nullptr, s.arenaShape.get());
  s.world.addRigidBody(s.arenaBody.get());

  btTransform local;
  local.setIdentity();
  // Bullet centres a box on its origin, so the chassis is raised by half its height too: 2 + 4.5 =
  // 6.5, spanning y 2 to 11.
  local.setOrigin(btVector3(0, kChassisLift + kChassisHeight / 2, 0));
  s.robotShape.addChildShape(local, &s.chassis);
  for (float wx : {-kWheelX, kWheelX}) {
    for (float wz : {-kWheelZ, kWheelZ}) {
      local.setOrigin(btVector3(wx, kWheelY, wz));
      s.robotShape.addChildShape(local, &s.wheel);
    }
  }
  const btScalar mass = 100.0f;
  btVector3 inertia;
  s.robotShape.calculateLocalInertia(mass, inertia);
  for (const RobotStart& start : RobotStarts(robotCount, headOn)) {
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(start.position.x, start.position.y, start.position.z));
    s.motions.push_back(std::make_unique<btDefaultMotionState>(pose));
    btRigidBody::btRigidBodyConstructionInfo info(mass, s.motions.back().get(), &s.robotShape, inertia);
    s.robots.push_back(std::make_unique<btRigidBody>(info));
    // A locked pair hardly moves; Bullet would put it to sleep and stop simulating it, making
    // later steps too cheap.
    s.robots.back()->setActivationState(DISABLE_DEACTIVATION);
    // Like the kinematic robots they stand for, they only drive along z
    // (and turn about the vertical when they are to).
    s.robots.back()->setAngularFactor(turning ? btVector3(0, 1, 0) : btVector3(0, 0, 0));
    s.robots.back()->setLinearFactor(btVector3(0, 0, 1));
    s.world.addRigidBody(s.robots.back().get());
    s.direction.push_back(start.direction);
  }
}

BulletScene::~BulletScene() {
  Impl& s = *impl_;
  // The world outlives the bodies, and its own destructor still visits those left in it.
  for (auto& robot : s.robots) s.world.removeRigidBody(robot.get());
  s.world.removeRigidBody(s.arenaBody.get());
}

void BulletScene::Frame() {
  Impl& s = *impl_;
  // The && skips this increment for head-on robots, which count after the loop instead, so frames
  // grows by one a call either way.
  if (!s.headOn && ++s.frames % kShuttleFrames == 0) {
    for (float& d : s.direction) d = -d;
  }
  for (size_t i = 0; i < s.robots.size(); ++i) {
    s.robots[i]->setLinearVelocity(btVector3(0, 0, s.direction[i] * kSpeed));
    const int robot = static_cast<int>(i);
    // The rate that carries the heading from this frame's angle to the next in one step: robot 0
    // at frame 0 gets about 0.03 * 60 = 1.8 radians a second.
    const float turn = s.turning ? (TurnAngle(s.frames + 1, robot) - TurnAngle(s.frames, robot)) / kFrame : 0.0f;
    s.robots[i]->setAngularVelocity(btVector3(0, turn, 0));
  }
  if (s.headOn) ++s.frames;
  // Frame time and fixed step are equal, so each call makes exactly one step and carries no
  // remainder over.
  s.world.stepSimulation(kFrame, 1, kFrame);
}

float BulletScene::Ray(const Vector3& from, const Vector3& to) const {
  const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
  btCollisionWorld::ClosestRayResultCallback result(a, b);
  impl_->world.rayTest(a, b, result);
  return result.hasHit() ? result.m_closestHitFraction : 1.0f;
}

int BulletScene::TouchingPairs() const {
  int touching = 0;
  for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i) {
    // A manifold can exist without contact while bounding boxes overlap, so empty ones are
    // skipped; one between a robot and the arena would count too.
    if (impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
  }
  return touching;
}

}  // namespace benchscene
