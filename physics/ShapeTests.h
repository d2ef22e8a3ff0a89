// The narrow phase: the shape pair tests and the swept tests they run, as
// free functions over flat shape data. A pair of geometries goes to the test
// its two shape kinds name in one table; every test lays both shapes out as
// timed points and triangles in world space and runs the swept tests on
// them, which record the contacts in both bodies. New shape kinds or faster
// tests for a pair are one row of that table.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Matrix4.h"
#include "physics/CollisionGeometry.h"
#include "physics/ContactRecord.h"
#include "physics/DebugRecords.h"
#include "physics/SweptPrimitives.h"
#include "physics/TriangleTree.h"

class RigidBody;

// One geometry under test: its body, its index there and its world
// transforms at the start and at the end of the span.
struct GeometryRef {
  RigidBody* body = nullptr;
  int index = -1;
  const Matrix4* start = nullptr;
  const Matrix4* end = nullptr;
  const CollisionGeometry& Geometry() const;
};

// Where a contact found by a swept test goes: a owns the triangle, b the
// segment. Without bodies nothing is recorded (a query or a cull).
struct ContactSides {
  RigidBody* a = nullptr;
  RigidBody* b = nullptr;
  int ga = -1;
  int gb = -1;
  ContactSides Swapped() const { return ContactSides{b, a, gb, ga}; }
};

// A shape as timed points and triangles (index triples into the points):
// its points at the span's start and, when it moves, at its end.
struct TimedShape {
  const TimedPoint* points = nullptr;
  int pointCount = 0;
  const int32_t* triangles = nullptr;
  int triangleCount = 0;
  bool moving = false;
  // Every triangle's corners known to index its points (the lists made
  // here, not read from a model), so that none is checked again.
  bool cornersValid = false;
  // Prepared with the shape when it is worth it (large shapes standing
  // still): per triangle its box (6 floats: low x y z, high x y z) and its
  // plane, the box of all points, and a tree over the triangles' boxes.
  const float* triangleBoxes = nullptr;
  const swept::Plane* planes = nullptr;
  const float* bounds = nullptr;
  const TriangleTree* tree = nullptr;
  // Where planes are kept as they are first worked out (a shape met again):
  // each triangle's plane and whether it is there yet.
  swept::Plane* planeCache = nullptr;
  uint8_t* planeKnown = nullptr;
};

// The contacts one test of a geometry pair finds, kept apart from the
// bodies' lists until the test is over: on each side the five earliest, and
// the order they were found in. Handed to the bodies in that order they
// leave the lists as the contacts found one by one would have; and they
// depend on nothing but the pair, so a test can be replayed.
struct PairContacts {
  // A contact as found; its record is made once the test is over, for the
  // contacts that are still among the five earliest.
  struct Found {
    Vector3 point;
    float time = 0.0f;
    RigidBody* other = nullptr;
    Vector3 ownNormal, otherNormal, fallback;
    bool hasOwnNormal = false, hasOtherNormal = false;
    int ownGeometry = -1, otherGeometry = -1;
  };
  struct Side {
    RigidBody* body = nullptr;
    Found found[kMaxContacts];
    uint32_t order[kMaxContacts] = {};
    int count = 0;
  };
  Side sides[2];
  uint32_t found = 0;
  // Set while the pairs of a test are met last to first.
  bool backward = false;

  void Begin(RigidBody* a, RigidBody* b);
  Side* For(const RigidBody* body) { return body == sides[0].body ? &sides[0] : body == sides[1].body ? &sides[1] : nullptr; }
  const Side* For(const RigidBody* body) const { return const_cast<PairContacts*>(this)->For(body); }
  // Where a contact of this time goes in the side's list: sorted by time,
  // before those of its time (met last to first, after them, as they were
  // found after it); kMaxContacts or more: it is dropped.
  int Slot(const Side& side, float time) const {
    int i = 0;
    if (backward) {
      while (i < side.count && side.found[i].time <= time) ++i;
    } else {
      while (i < side.count && side.found[i].time < time) ++i;
    }
    return i;
  }
  // Whether a contact of this time would stay with the body (one of a body
  // outside the pair goes to its own list).
  bool Keeps(const RigidBody* body, float time) const {
    const Side* side = For(body);
    return !side || Slot(*side, time) < kMaxContacts;
  }
  // A contact as RigidBody::AddPendingContact takes it.
  void Add(RigidBody* body, const Vector3& point, float time, RigidBody* other, const Vector3* ownNormal,
           const Vector3* otherNormal, const Vector3& fallback, int ownGeometry, int otherGeometry);
  // Every contact kept with its body, in the order found; takenOnly: only
  // those the bodies' pending lists would take now (the others would be
  // dropped when handed over, and their records are not made).
  struct Handed {
    RigidBody* body;
    ContactRecord record;
  };
  void InOrder(std::vector<Handed>& out, bool takenOnly = false) const;
};

// Hands contacts to their bodies' pending lists, in order.
void HandOver(const std::vector<PairContacts::Handed>& contacts);

// Offered every shape a test lays out (the world's debug shapes).
class ShapeDebugSink {
 public:
  virtual void OfferShape(const GeometryRef& geometry, const TimedShape& shape) = 0;
  // Whether offered shapes are kept: while they are, every test lays its
  // shapes out, even where a box shows it can find nothing.
  virtual bool KeepsShapes() const = 0;

 protected:
  ~ShapeDebugSink() = default;
};

// What the tests of one world share: whether contacts are recorded, the
// earliest contact time found, and the scratch space they lay shapes out in.
struct ShapeTestContext {
  // Contacts go into the bodies' lists (clear for queries and scans) ...
  bool recordContacts = true;
  // ... or, while set, into this pair's own lists.
  PairContacts* pair = nullptr;
  // Every test that finds a contact lowers it to its earliest contact time.
  float hitTime = 0.0f;
  // The cylinder level of detail (0..3: 6, 8, 10, 12 rim points) the last
  // test used.
  int lastCylinderLevel = 3;
  // The ways to the same contacts with less work: trees over large still
  // meshes, convex shapes (boxes, cylinders, small meshes) whose hulls lie
  // apart given up before their triangles are paired, and triangle pairs
  // tested with what each triangle and point needs worked out once. Off,
  // every test takes the plain path: every pair of triangles whose boxes
  // meet, tested edge by edge.
  bool fastPaths = true;
  ShapeDebugSink* debug = nullptr;

  void LowerHitTime(float time) {
    if (time < hitTime) hitTime = time;
  }
  // Forgets the shapes laid out before: bodies and their models may have
  // changed (a body added or removed).
  void ForgetLaidOut();

  // Scratch space; it only grows.
  std::vector<TimedPoint> scratchA, scratchB;
  std::vector<float> triangleBoxes;
  std::vector<swept::Plane> planes;
  std::vector<int32_t> candidates, triangleList, nearTriangles;
  std::vector<TriangleInside> insides;
  std::vector<uint8_t> insidePrepared;
  std::vector<int8_t> sides;
  std::vector<float> grownBoxes;
  // Which points lie clearly above and below a face, one bit a point (and
  // which lie so far off it that no crossing point of the other shape's
  // edges can be near them): a's points against each candidate face of b,
  // when known.
  struct SideBits {
    uint64_t above = 0, below = 0;
    uint64_t farAbove = 0, farBelow = 0;
  };
  std::vector<SideBits> candidateSides;
  std::vector<uint8_t> candidateSidesKnown;
  // With each candidate's sides, how far each of a's points lies above the
  // face's plane (as an edge's crossing works it out), a row of lane groups
  // for each candidate.
  std::vector<double> candidateOffsets;
  // Whether each candidate's inside test projects it well (see
  // MaskedTriangleSets), when its sides are known.
  std::vector<uint8_t> candidateProjects;
  // The time over a face (as TimeAtPoint gives it) as a linear function of
  // the point, with a bound on the rounding of both: for each candidate face
  // of b, known with its sides.
  struct FaceTime {
    double gradient[3] = {0.0, 0.0, 0.0};
    double base = 0.0, slack = 0.0;
    float lowest = 0.0f, highest = 0.0f;
    bool linear = false;
    // Whether the rest past lowest is worked out: most faces never need it,
    // so it waits until first asked for.
    bool complete = false;
    // TimeAtPoint's own working on the face.
    TimeBasis basis;
  };
  std::vector<FaceTime> candidateTimes;
  // Each candidate's corners, as points, as indices and as bits (a bit a
  // point), and its earliest point time.
  struct Corners {
    const TimedPoint* points[3];
    const int32_t* indices;
    uint64_t bits;
    float earliest;
  };
  std::vector<Corners> candidateCorners;
  // a's edges to pass over against each candidate face (clearly on one
  // side of it, or found to meet nothing): a row of bits (the other end)
  // for each point of a, four to a group, candidate by candidate.
  std::vector<uint64_t> edgesPassedOver;
  // The candidates' boxes by coordinate, four candidates to a group.
  std::vector<float> boxColumns;
  std::vector<uint32_t> sideMarks;
  uint32_t sideMark = 0;
  // Large meshes standing still, as last laid out at one transform (an
  // arena's mesh is met by every geometry of every robot in every pass);
  // only the time their points carry changes between tests.
  struct LaidOut {
    const CollisionGeometry* geometry = nullptr;
    const void* vertices = nullptr;
    const void* triangles = nullptr;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    float transform[16] = {};
    uint64_t lastUse = 0;
    // The points at two times (a still mesh is met by moving shapes, which
    // stamp it with the span's end, and by still ones, with its start).
    std::vector<TimedPoint> points[2];
    float times[2] = {};
    int lastTime = 0;
    std::vector<float> boxes;
    std::vector<swept::Plane> planes;
    float bounds[6] = {};
    TriangleTree tree;
  };
  // Small shapes as last laid out (the most recent): what a layout
  // depends on, and its points.
  struct Recent {
    struct Key {
      const CollisionGeometry* geometry = nullptr;  // none: the slot is free
      int shape = 0;
      int level = 0;
      bool moving = false;
      float times[2] = {};
      float params[3] = {};
      float transforms[32] = {};
      bool SameAs(const Key& other) const;
    };
    Key key;
    std::vector<TimedPoint> points;
    // Kept once the shape is met again (see TimedShape): its triangles'
    // boxes and the box of its points, and its planes as they are worked out.
    std::vector<float> boxes;
    std::vector<swept::Plane> planes;
    std::vector<uint8_t> planeKnown;
    float bounds[6] = {};
    TimedShape laidOut;
  };
  static constexpr int kRecentSlots = 64;
  Recent recent[kRecentSlots];
  // Each slot's geometry (the low half of its address, four compared at
  // once) and last use, side by side: a look-up reads these and only the
  // slots of its own geometry. The slots are large, and there are enough of
  // them for every shape of eight robots' steps.
  alignas(16) uint32_t recentGeometry[kRecentSlots] = {};
  uint64_t recentLastUse[kRecentSlots] = {};
  uint64_t recentUses = 0;
  static constexpr int kLaidOutSlots = 4;
  LaidOut laidOut[kLaidOutSlots];
  uint64_t laidOutUses = 0;
};

// A test of two shapes (a of the first kind of its table row, b of the
// second): 1 on contact, the context's hit time lowered to the earliest.
using ShapePairFunction = int (*)(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0,
                                  float t1);

namespace collide {

// ---- The shape pair tests.
int PointBox(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& box, float t0, float t1);
int PointCylinder(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& cylinder, float t0,
                  float t1);
int PointMesh(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& mesh, float t0, float t1);
int BoxBox(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1);
int BoxMesh(ShapeTestContext& context, const GeometryRef& box, const GeometryRef& mesh, float t0, float t1);
int MeshMesh(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1);
int CylinderCylinder(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1);
int CylinderBox(ShapeTestContext& context, const GeometryRef& cylinder, const GeometryRef& box, float t0, float t1);
int CylinderMesh(ShapeTestContext& context, const GeometryRef& cylinder, const GeometryRef& mesh, float t0,
                 float t1);

// The test for a pair of shape kinds, and whether it takes the two
// geometries the other way round; no test for a pair that never collides
// (spheres and planes take part in none).
struct ShapePair {
  ShapePairFunction test = nullptr;
  bool swapped = false;
};
ShapePair PairFor(CollisionShapeType a, CollisionShapeType b);
// The pair's test through the table; 0 for a pair without one.
int Shapes(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1);

// Whether a pair with a box on one side is shown to meet nothing by boxes
// alone (the box's over the span against the other's, a point's path or a
// cylinder's axis), before anything is laid out: then its test would answer
// 0 and record nothing. False also means "not shown"; always false on the
// plain path and while the shapes under test are kept for the debug view.
bool ClearByBoxes(const ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b);
// The same test on the boxes the two geometries keep from an earlier one in
// this span, without their transforms: false while either has none kept.
bool KeptBoxesClear(const ShapeTestContext& context, const CollisionGeometry& a, const CollisionGeometry& b);

// The shape's timed points and triangles over [t0, t1] (the cylinder at the
// level given) in the points buffer, or in the laid-out cache; otherMoves
// says whether the other side of the test moves.
TimedShape LayOut(ShapeTestContext& context, const GeometryRef& geometry, float t0, float t1, int cylinderLevel,
                  std::vector<TimedPoint>& points, bool otherMoves);

// The box a geometry fills in its own frame; false for shapes that never
// collide (spheres and planes).
bool LocalBox(const CollisionGeometry& g, Vector3& lo, Vector3& hi);
// Grows box (low x y z, high x y z) by the local box lo-hi under the
// transform, widened by a hair for the rounding of the sums: never smaller
// than the box of the corners transformed in float.
void AddTransformedBox(float box[6], const Vector3& lo, const Vector3& hi, const Matrix4& m);
// Whether two boxes (low x y z, high x y z) overlap; boxes that touch do.
inline bool BoxesMeet(const float* a, const float* b) {
  for (int i = 0; i < 3; ++i) {
    if (a[i] > b[3 + i] || a[3 + i] < b[i]) return false;
  }
  return true;
}

// ---- The swept tests on timed points.
// A point moving from start to end against a triangle; on a hit the
// contact goes to both sides and time is its time.
bool VertexFace(ShapeTestContext& context, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
                const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end, const Vector3* otherNormal,
                float& distance, float& time, const ContactSides& sides);
// An edge against a triangle: a crossing is a contact as above; otherwise
// distance and time tell the closest approach.
bool EdgeFace(ShapeTestContext& context, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
              const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end, const Vector3* otherNormal,
              float& distance, float& time, const ContactSides& sides);
// Every edge of each triangle against the other; time: the earliest contact.
bool TriangleTriangle(ShapeTestContext& context, const TimedPoint* a[3], const TimedPoint* b[3],
                      const ContactSides& sides, float& time);
// TriangleTriangle with the planes known.
bool TrianglePair(ShapeTestContext& context, const TimedPoint* a[3], const swept::Plane& pa, const TimedPoint* b[3],
                  const swept::Plane& pb, const ContactSides& sides, float& time);
// ... and with the triangles' inside tests prepared once (each prepared
// here when first needed, its flag then set).
bool TrianglePair(ShapeTestContext& context, const TimedPoint* a[3], const swept::Plane& pa, TriangleInside& insideA,
                  bool& preparedA, const TimedPoint* b[3], const swept::Plane& pb, TriangleInside& insideB,
                  bool& preparedB, const ContactSides& sides, float& time);
// A segment against a triangle list (sides.a owns the triangles).
bool SweptPointTest(ShapeTestContext& context, const TimedShape& shape, const TimedPoint& start,
                    const TimedPoint& end, float& time, const ContactSides& sides);
// A segment thickened by margin against a triangle list: true when it
// crosses a triangle or passes within the margin of one.
bool SweptEdgeTest(ShapeTestContext& context, const TimedShape& shape, const TimedPoint& start,
                   const TimedPoint& end, float margin, float& time, const ContactSides& sides);
// The boxes of a shape's triangles (6 floats each) and of all its points,
// as the tests work them out, for a shape whose corners are valid.
void PrepareBoxes(const TimedShape& shape, float* boxes, float* bounds);
// Every triangle of a against every triangle of b whose boxes overlap.
bool TriangleSets(ShapeTestContext& context, const TimedShape& a, const TimedShape& b, const ContactSides& sides,
                  float& time);
// Whether a shape's triangles come within margin of the convex hull of a
// cylinder's axis positions (2 or 4 points).
bool ShapeNearHull(ShapeTestContext& context, const TimedShape& shape, const Vector3* hull, int hullPoints,
                   float margin);

}  // namespace collide

// The tessellation of a cylinder at a level of detail (0..3): its point
// count and its triangles (index triples).
void CylinderTessellation(int level, int& points, int& triangles, const int32_t*& table);
// Point i of that tessellation for a cylinder of the given height and radius.
Vector3 CylinderTessellationPoint(int level, float height, float radius, int i);
