// The pair test of the game: the world's own walk over both bodies' pieces
// and the shape tests.
#include "physics/BodyPairTest.h"
#include "physics/PhysicsWorld.h"

namespace {

class ShapePairTest : public BodyPairTest {
 public:
  int CollideBodies(PhysicsWorld& world, RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                    const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1) override {
    return world.CollideBodyShapes(a, aStart, aEnd, b, bStart, bEnd, t0, t1);
  }
};

}  // namespace

std::unique_ptr<BodyPairTest> MakeDefaultPairTest() { return std::make_unique<ShapePairTest>(); }
