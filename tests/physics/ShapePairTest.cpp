// The swept primitives and the shape pair tests, through the world's own
// pair test on bodies built from small models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "PhysicsFixtures.h"
#include "physics/SweptPrimitives.h"

using namespace phystest;

namespace {

TimedPoint At(float x, float y, float z, float t = 0.0f) { return TimedPoint{x, y, z, t}; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(SweptPrimitives, PointInTriangle) {
  const Vector3 a(0, 0, 0), b(4, 0, 0), c(0, 0, 4);  // in the x-z plane
  EXPECT_TRUE(PointInTriangle(a, b, c, Vector3(1, 0, 1)));
  EXPECT_TRUE(PointInTriangle(a, b, c, b)) << "a vertex";
  EXPECT_FALSE(PointInTriangle(a, b, c, Vector3(2.00001f, 0, 2.00001f))) << "just across the long edge";
  EXPECT_FALSE(PointInTriangle(a, b, c, Vector3(1, 0.001f, 1))) << "off the plane beyond the tolerance";
  EXPECT_TRUE(PointInTriangle(a, b, c, Vector3(1, 0.00001f, 1))) << "within it";
  // Along an edge two triangles share, every point belongs to one of them.
  const Vector3 d(4, 0, 4);
  for (int i = 0; i <= 40; ++i) {
    const float s = static_cast<float>(i) / 40.0f;
    const Vector3 p = b + (c - b) * s;
    EXPECT_TRUE(PointInTriangle(a, b, c, p) || PointInTriangle(b, d, c, p)) << "point " << i;
  }
  // A triangle standing in the y-z plane uses another projection.
  EXPECT_TRUE(PointInTriangle(Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(0, 0, 4), Vector3(0, 1, 1)));
}

TEST(SweptPrimitives, SegmentsAndPlanes) {
  const swept::Plane floor = swept::TrianglePlane(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
  ASSERT_FLOAT_EQ(floor.n.y, 1.0f);
  Vector3 p;
  float f = -1.0f;
  EXPECT_TRUE(SegmentPlane(Vector3(0, 2, 0), Vector3(0, -4, 0), floor, p, f));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_FALSE(SegmentPlane(Vector3(0, 2, 0), Vector3(0, -1, 0), floor, p, f)) << "stops short";
  EXPECT_FALSE(SegmentPlane(Vector3(0, 2, 0), Vector3(1, 0, 0), floor, p, f)) << "parallel above";
  EXPECT_TRUE(SegmentPlane(Vector3(3, 0, 0), Vector3(1, 0, 0), floor, p, f)) << "lying in it";
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(p, Vector3(3, 0, 0));
  EXPECT_TRUE(SegmentPlane(Vector3(3, 0, 0), Vector3(0, 1, 0), floor, p, f)) << "starting on it";
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(LinePlane(Vector3(0, 2, 0), Vector3(0, 1, 0), floor, p, f)) << "a line reaches behind its start";
  EXPECT_FLOAT_EQ(f, -2.0f);
  EXPECT_FALSE(LinePlane(Vector3(0, 2, 0), Vector3(1, 1e-6f, 0), floor, p, f)) << "parallel within the tolerance";
  // Points on one line give no plane.
  EXPECT_TRUE(swept::Degenerate(swept::TrianglePlane(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2))));
}

TEST(SweptPrimitives, DistancesStayTrueOnDegenerateSegments) {
  // A segment of no length is a point: the distance to it, not its square.
  EXPECT_FLOAT_EQ(PointSegmentDistance(Vector3(3, 4, 0), Vector3(), Vector3()), 5.0f);
  EXPECT_FLOAT_EQ(PointSegmentDistance(Vector3(1, 2, 0), Vector3(0, 0, 0), Vector3(4, 0, 0)), 2.0f);
  TimedPoint closest;
  struct Case {
    TimedPoint a0, a1, b0, b1;
    float distance;
  };
  const Case cases[] = {
      {At(0, 0, 0), At(4, 0, 0), At(2, -1, 1), At(2, 1, 1), 1.0f},    // crossing above
      {At(0, 0, 0), At(4, 0, 0), At(1, 3, 0), At(3, 3, 0), 3.0f},     // parallel, overlapping
      {At(0, 0, 0), At(4, 0, 0), At(6, 0, 0), At(9, 0, 0), 2.0f},     // parallel on one line
      {At(0, 0, 0), At(0, 0, 0), At(0, 0, 0), At(0, 0, 0), 0.0f},     // both points
      {At(1, 1, 0), At(1, 1, 0), At(0, 0, 0), At(4, 0, 0), 1.0f},     // a point and a segment
      {At(0, 0, 0), At(4, 0, 0), At(5, 0, 0), At(5, 0, 0), 1.0f},     // a segment and a point
  };
  for (const Case& c : cases) {
    const float d = SegmentSegmentDistance(c.a0, c.a1, c.b0, c.b1, closest);
    EXPECT_NEAR(d, c.distance, 1e-5f);
    EXPECT_TRUE(std::isfinite(closest.x) && std::isfinite(closest.t));
  }
  // Times follow the earlier of the two segments at the closest points.
  SegmentSegmentDistance(At(0, 0, 0, 0), At(4, 0, 0, 1), At(2, -1, 1, 0.2f), At(2, 1, 1, 0.2f), closest);
  EXPECT_NEAR(closest.t, 0.2f, 1e-6f);
  EXPECT_NEAR(TimeAtPoint(Vector3(1, 0, 1), At(0, 0, 0, 0), At(4, 0, 0, 1), At(0, 0, 4, 0)), 0.25f, 1e-6f);
}

TEST(SweptPrimitives, TimeFromAFaceBasisIsTheSameToTheBit) {
  // The basis worked out once for a face gives every point the time the
  // barycentric weighting below gives it, in the same double operations:
  // random faces and points, the corners themselves, faces of one time and
  // faces without area.
  auto weighted = [](const Vector3& p, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3) {
    const float lowest = std::min({u1.t, u2.t, u3.t}), highest = std::max({u1.t, u2.t, u3.t});
    if (lowest == highest) return lowest;
    const double a[3] = {u1.x, u1.y, u1.z};
    const double v0[3] = {u2.x - a[0], u2.y - a[1], u2.z - a[2]}, v1[3] = {u3.x - a[0], u3.y - a[1], u3.z - a[2]};
    const double v2[3] = {p.x - a[0], p.y - a[1], p.z - a[2]};
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const double d00 = dot(v0, v0), d01 = dot(v0, v1), d11 = dot(v1, v1), d20 = dot(v2, v0), d21 = dot(v2, v1);
    const double denom = d00 * d11 - d01 * d01;
    if (!(denom > 0.0)) return lowest;
    const double l2 = (d11 * d20 - d01 * d21) / denom, l3 = (d00 * d21 - d01 * d20) / denom;
    return std::clamp(static_cast<float>((1.0 - l2 - l3) * u1.t + l2 * u2.t + l3 * u3.t), lowest, highest);
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), time(0.0f, 1.0f / 60.0f);
  auto point = [&](float t) { return At(coordinate(random), coordinate(random), coordinate(random), t); };
  for (int face = 0; face < 200; ++face) {
    TimedPoint u[3] = {point(time(random)), point(time(random)), point(face % 5 == 0 ? 0.0f : time(random))};
    if (face % 7 == 0) u[1].t = u[2].t = u[0].t;
    if (face % 11 == 0) u[2] = At(2 * u[1].x - u[0].x, 2 * u[1].y - u[0].y, 2 * u[1].z - u[0].z, u[2].t);
    TimeBasis basis;
    TimeBasisOf(u[0], u[1], u[2], basis);
    for (int k = 0; k < 23; ++k) {
      const Vector3 p = k < 3 ? swept::Position(u[k]) : swept::Position(point(0.0f));
      const float expected = weighted(p, u[0], u[1], u[2]);
      for (const float got : {TimeAtPoint(p, basis), TimeAtPoint(p, u[0], u[1], u[2])}) {
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "face " << face << " point " << k;
      }
    }
  }
}

TEST(SweptPrimitives, ClosestApproachIsTheNearestNotTheEarliest) {
  // An edge passing a triangle: one of its ends is early but far, the nearest
  // point of the edge is late. The margin decision goes by the distance.
  PhysicsWorld world;
  const TimedPoint u1 = At(0, 0, 0, 0), u2 = At(10, 0, 0, 0), u3 = At(0, 0, 10, 0);
  const swept::Plane plane = swept::TrianglePlane(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 10));
  float distance = 0.0f, time = 0.0f;
  EXPECT_FALSE(world.EdgeFace(u1, u2, u3, plane, At(2, 5, 2, 0.0f), At(2, 0.5f, 2, 1.0f), nullptr, distance, time,
                              ContactSides{}));
  EXPECT_NEAR(distance, 0.5f, 1e-5f);
  EXPECT_NEAR(time, 0.0f, 1e-6f) << "the triangle's own time at the nearest point";
  EXPECT_TRUE(world.EdgeFace(u1, u2, u3, plane, At(2, 5, 2, 0.0f), At(2, -1, 2, 1.0f), nullptr, distance, time,
                             ContactSides{}));
  EXPECT_EQ(distance, 0.0f);
}

// Shapes for the pair table. Movers stand on their origin (2 units tall,
// +-1 across); "wall" shapes are taller and wider than the movers so that
// their faces are met inside, not at their edges.
enum Kind { kBox, kWallBox, kCube, kWallMesh, kCyl, kWallCyl, kBall, kSheet, kBigBox };

std::unique_ptr<Model> ShapeModel(Kind kind) {
  ModelBuilder b;
  switch (kind) {
    case kBox: b.Add(Box("s", 2, 2, 2)); break;
    case kWallBox: b.Add(Box("s", 4, 2, 4, Vector3(0, -1, 0))); break;
    case kCube: b.Add(CuboidMesh("s", Vector3(-1, 0, -1), Vector3(1, 2, 1))); break;
    case kWallMesh: b.Add(CuboidMesh("s", Vector3(-1, -1, -2), Vector3(1, 3, 2))); break;
    case kCyl: b.Add(Cylinder("s", 2, 1)); break;
    case kWallCyl: {
      auto c = Cylinder("s", 4, 1);
      c->nodeTM.SetTranslation(0, -1, 0);
      b.Add(std::move(c));
      break;
    }
    case kBall: b.Add(Sphere("s", 1.5f)); break;
    case kSheet: b.Add(Plane("s", 4, 4)); break;
    case kBigBox: b.Add(Box("s", 6, 6, 6, Vector3(0, -2, 0))); break;
  }
  return b.Build();
}

const char* Name(Kind k) {
  static const char* names[] = {"box", "wall box", "cube mesh", "wall mesh", "cylinder", "wall cylinder", "sphere",
                                "plane",  "big box"};
  return names[k];
}

struct PairCase {
  Kind a, b;
  Vector3 aFrom, aTo;  // a moves over the span from aFrom to aTo
  Vector3 bAt;         // b stands still
  bool contact;
  float lo = 0.0f, hi = 0.0f;  // the contact time when there is one
};

// Runs one pair over the span [0, 1] (or standing still when aFrom is aTo).
struct PairRun {
  explicit PairRun(const PairCase& c) : ma(ShapeModel(c.a)), mb(ShapeModel(c.b)) {
    a = ObjectAt(ma.get(), c.aFrom, "a");
    b = ObjectAt(mb.get(), c.bAt, "b");
    world.SetSimulationEnabled(1);
    world.AddBody(a.get(), nullptr);
    world.AddBody(b.get(), nullptr);
    const bool moves = !(c.aFrom == c.aTo);
    const float span = moves ? 1.0f : 0.0f;
    a->Body()->SetTargetPoseQuaternion(Quaternion(), c.aTo, 1.0f);
    for (RigidBody* body : {a->Body(), b->Body()}) {
      body->BeginStep(2.0f);
      body->PrepareMotion(1.0f);
      body->InvalidateBounds(-1.0f);
    }
    b->Body()->moving = false;
    a->Body()->moving = moves;
    world.SetHitTime(span);
    result = world.CollideBodies(a->Body(), Matrix4::Identity(), Matrix4::Identity(), b->Body(),
                                 Matrix4::Identity(), Matrix4::Identity(), 0.0f, span);
  }
  PhysicsWorld world;
  std::unique_ptr<Model> ma, mb;
  std::unique_ptr<GameObject> a, b;
  int result = 0;
};

TEST(ShapePairs, KnownAnswers) {
  const Vector3 o(0, 0, 0), x4(4, 0, 0);
  const PairCase cases[] = {
      // Moving into contact: a's face (x = 1) reaches the other's (x = 2) at 0.25.
      {kBox, kWallBox, o, x4, Vector3(3, 0, 0), true, 0.249f, 0.251f},
      {kBox, kWallMesh, o, x4, Vector3(3, 0, 0), true, 0.249f, 0.251f},
      {kCube, kWallBox, o, x4, Vector3(3, 0, 0), true, 0.249f, 0.251f},
      {kCube, kWallMesh, o, x4, Vector3(3, 0, 0), true, 0.249f, 0.251f},
      {kCyl, kWallBox, o, x4, Vector3(3, 0, 0), true, 0.249f, 0.251f},
      {kCyl, kWallMesh, o, x4, Vector3(3, 0, 0), true, 0.249f, 0.251f},
      {kBox, kWallCyl, o, x4, Vector3(3, 0, 0.3f), true, 0.24f, 0.27f},
      {kCube, kWallCyl, o, x4, Vector3(3, 0, 0.3f), true, 0.24f, 0.27f},
      {kCyl, kWallCyl, o, x4, Vector3(3, 0, 0.3f), true, 0.24f, 0.32f},
      // Separated: nothing near the path.
      {kBox, kWallBox, o, x4, Vector3(20, 0, 0), false},
      {kCyl, kWallMesh, o, x4, Vector3(20, 0, 0), false},
      {kCube, kWallCyl, o, x4, Vector3(20, 0, 0), false},
      // Just missing: passing the other's side 0.05 away.
      {kBox, kWallBox, o, x4, Vector3(3, 0, 3.05f), false},
      {kBox, kWallMesh, o, x4, Vector3(3, 0, 3.05f), false},
      {kCube, kWallMesh, o, x4, Vector3(3, 0, 3.05f), false},
      {kCyl, kWallBox, o, x4, Vector3(3, 0, 3.05f), false},
      {kCyl, kWallCyl, o, x4, Vector3(3, 0, 2.05f), false},
      {kCyl, kWallMesh, o, x4, Vector3(3, 0, 3.05f), false},
      // Resting: standing still with faces together (coincident faces), or
      // pressed into each other.
      {kBox, kWallBox, o, o, Vector3(2, 0, 0), true, 0.0f, 0.0f},
      {kBox, kWallMesh, o, o, Vector3(2, 0, 0), true, 0.0f, 0.0f},
      {kCube, kWallMesh, o, o, Vector3(2, 0, 0), true, 0.0f, 0.0f},
      {kCyl, kWallBox, o, o, Vector3(1.98f, 0, 0), true, 0.0f, 0.0f},
      {kCyl, kWallCyl, o, o, Vector3(1.8f, 0, 0.3f), true, 0.0f, 0.0f},
      {kCyl, kWallMesh, o, o, Vector3(1.98f, 0, 0), true, 0.0f, 0.0f},
      // One inside the other, no surface crossing: not seen.
      {kBox, kBigBox, o, o, Vector3(0, 0, 0), false},
      // Spheres and planes meet nothing, however deep.
      {kBall, kWallBox, o, o, Vector3(0.5f, 0, 0), false},
      {kBox, kBall, o, x4, Vector3(2, 0, 0), false},
      {kBall, kBall, o, o, Vector3(0.5f, 0, 0), false},
      {kCyl, kBall, o, o, Vector3(0.5f, 0, 0), false},
      {kBall, kWallMesh, o, o, Vector3(0.5f, 0, 0), false},
      {kSheet, kWallBox, o, o, Vector3(0.5f, 0, 0), false},
      {kBox, kSheet, o, x4, Vector3(2, 1, 0), false},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << Name(c.a) << " against " << Name(c.b) << " at (" << c.bAt.x << ", "
                                      << c.bAt.y << ", " << c.bAt.z << ")"
                                      << (c.aFrom == c.aTo ? " standing" : " moving"));
    PairRun run(c);
    RigidBody* a = run.a->Body();
    RigidBody* b = run.b->Body();
    EXPECT_EQ(run.result, c.contact ? 1 : 0);
    if (!c.contact) {
      EXPECT_EQ(a->pendingCount, 0);
      EXPECT_EQ(b->pendingCount, 0);
      continue;
    }
    ASSERT_GT(a->pendingCount, 0);
    ASSERT_GT(b->pendingCount, 0);
    // Both sides hold it, earliest first, naming each other.
    EXPECT_EQ(a->pending[0].otherBody, b);
    EXPECT_EQ(b->pending[0].otherBody, a);
    EXPECT_GE(a->pending[0].time, c.lo);
    EXPECT_LE(a->pending[0].time, c.hi);
    EXPECT_EQ(run.world.HitTime(), a->pending[0].time);
    for (int i = 0; i < a->pendingCount; ++i) {
      const ContactRecord& r = a->pending[i];
      EXPECT_TRUE(Finite(r.point) && Finite(r.ownNormal) && Finite(r.otherNormal) && Finite(r.ownLocalPoint) &&
                  Finite(r.ownMotion) && std::isfinite(r.time));
      if (i > 0) {
        EXPECT_GE(r.time, a->pending[i - 1].time);
      }
    }
  }
}

TEST(ShapePairs, CylinderLevelOfDetail) {
  // Standing against a box: the finest (12 rim points); moving: 8.
  PairRun still({kCyl, kWallBox, Vector3(), Vector3(), Vector3(1.98f, 0, 0), true});
  EXPECT_EQ(still.world.LastCylinderLevel(), 3);
  PairRun moving({kCyl, kWallBox, Vector3(), Vector3(4, 0, 0), Vector3(3, 0, 0), true});
  EXPECT_EQ(moving.world.LastCylinderLevel(), 1);
}

TEST(ShapePairs, FastCylinderDoesNotSlipPastTheCull) {
  // The cylinder's start and end lie well clear of the post, which stands
  // in the middle of its path: the cull must see the whole sweep.
  PairRun run({kCyl, kWallBox, Vector3(-10, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 0), true});
  EXPECT_EQ(run.result, 1);
  ASSERT_GT(run.a->Body()->pendingCount, 0);
  EXPECT_NEAR(run.a->Body()->pending[0].time, 0.4f, 0.01f);
  PairRun cylinders({kCyl, kWallCyl, Vector3(-10, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 0.5f), true});
  EXPECT_EQ(cylinders.result, 1);
}

}  // namespace
