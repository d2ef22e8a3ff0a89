// The collision test the step runs on a pair of top-level bodies. The world
// decides which pairs to look at and what to do with what is found; a pair
// test only answers whether two bodies (with their parts and child bodies)
// meet while they move over a span, and records the contacts.
#pragma once
#include <memory>

class Matrix4;
class PhysicsWorld;
class RigidBody;

class BodyPairTest {
 public:
  virtual ~BodyPairTest() = default;
  // Whether a and b meet between times t0 and t1 of the span under test,
  // each body moving from its current state toward its goal (take the poses
  // with RigidBody::SpanTransforms; t0 == t1 asks about the bodies standing
  // still). The start and end matrices are the parents' transforms (the
  // identity for top-level bodies). Every contact goes into both bodies'
  // pending lists (RigidBody::AddPendingContact) and lowers the world's hit
  // time (PhysicsWorld::LowerHitTime) unless it must not shorten the step.
  // 1 when a solid contact was found, else 0.
  virtual int CollideBodies(PhysicsWorld& world, RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd,
                            RigidBody* b, const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1) = 0;
};

// The pair test a new world starts with.
std::unique_ptr<BodyPairTest> MakeDefaultPairTest();
