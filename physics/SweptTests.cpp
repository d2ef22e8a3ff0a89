// The swept tests: segments and triangles of timed points against each
// other. These are the only places where contacts are recorded.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "physics/RigidBody.h"
#include "physics/ShapeTests.h"

namespace collide {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Box {
  float lo[3] = {kInfinity, kInfinity, kInfinity};
  float hi[3] = {-kInfinity, -kInfinity, -kInfinity};
  void Add(const TimedPoint& p) {
    const float c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], c[i]);
      hi[i] = std::max(hi[i], c[i]);
    }
  }
  void Grow(float by) {
    for (int i = 0; i < 3; ++i) lo[i] -= by, hi[i] += by;
  }
  // Boxes that touch count as overlapping.
  bool Overlaps(const Box& o) const {
    for (int i = 0; i < 3; ++i) {
      if (lo[i] > o.hi[i] || hi[i] < o.lo[i]) return false;
    }
    return true;
  }
  bool Overlaps(const float* o) const {
    for (int i = 0; i < 3; ++i) {
      if (lo[i] > o[3 + i] || hi[i] < o[i]) return false;
    }
    return true;
  }
};

// A box as two four-lane vectors, x, y and z in the first three lanes (the
// fourth rides along unused), so that a triangle's box is made and tested
// without taking it apart.
struct BoxLanes {
  using Four = FourFloats;
  Four lo, hi;

  static BoxLanes Of(const Box& b) {
    return BoxLanes{Four{b.lo[0], b.lo[1], b.lo[2], 0.0f}, Four{b.hi[0], b.hi[1], b.hi[2], 0.0f}};
  }
  // As Box::Overlaps: apart only where an ordered comparison says so.
  bool Overlaps(const BoxLanes& o) const {
    return (LanesSet((lo > o.hi) | (hi < o.lo)) & 7) == 0;
  }
  Box ToBox() const {
    Box box;
    for (int i = 0; i < 3; ++i) box.lo[i] = lo[i], box.hi[i] = hi[i];
    return box;
  }
};

// Box::Add of the three corners, all coordinates at once.
[[gnu::always_inline]] inline BoxLanes TriangleLanes(const TimedShape& s, int t) {
  using Four = BoxLanes::Four;
  static_assert(sizeof(TimedPoint) == sizeof(Four));
  Four lo = {kInfinity, kInfinity, kInfinity, kInfinity}, hi = -lo;
  for (int c = 0; c < 3; ++c) {
    Four p;
    std::memcpy(&p, &s.points[s.triangles[3 * t + c]], sizeof p);
    lo = p < lo ? p : lo;
    hi = hi < p ? p : hi;
  }
  return BoxLanes{lo, hi};
}

[[gnu::always_inline]] inline Box TriangleBox(const TimedShape& s, int t) { return TriangleLanes(s, t).ToBox(); }

Box SegmentBox(const TimedPoint& a, const TimedPoint& b) {
  Box box;
  box.Add(a);
  box.Add(b);
  return box;
}

Box ShapeBox(const TimedShape& s) {
  Box box;
  for (int i = 0; i < s.pointCount; ++i) box.Add(s.points[i]);
  return box;
}

// A triangle with no valid corner (an index outside the points) is left out.
bool ValidTriangle(const TimedShape& s, int t) {
  if (s.cornersValid) return true;
  for (int c = 0; c < 3; ++c) {
    const int32_t i = s.triangles[3 * t + c];
    if (i < 0 || i >= s.pointCount) return false;
  }
  return true;
}

// The triangles of a shape a test looks at, in triangle order: all of them,
// or those the shape's tree finds near a box.
struct TriangleRange {
  const int32_t* list = nullptr;  // null: every triangle
  int count = 0;
  int At(int i) const { return list ? list[i] : i; }
};

TriangleRange Near(ShapeTestContext& context, const TimedShape& shape, const Box& box) {
  if (!shape.tree) return TriangleRange{nullptr, shape.triangleCount};
  context.nearTriangles.clear();
  shape.tree->Overlapping(box.lo, box.hi, context.nearTriangles);
  return TriangleRange{context.nearTriangles.data(), static_cast<int>(context.nearTriangles.size())};
}

// A margin widened by more than any rounding of the box sums below.
float Wider(float margin) { return margin * 1.001f + 1e-3f; }

}  // namespace

namespace {

// Records a segment crossing a triangle at hit in both bodies; its time.
// basis: the triangle's TimeBasisOf, when known.
float Crossing(ShapeTestContext& context, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
               const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end, const Vector3& hit,
               float fraction, const Vector3* otherNormal, const ContactSides& sides,
               const TimeBasis* basis = nullptr) {
  const float segmentTime = start.t + (end.t - start.t) * fraction;
  // The time at the point lies within the triangle's times: a segment no
  // later than all of them gives the contact its own time.
  const float time =
      segmentTime <= std::min({u1.t, u2.t, u3.t})
          ? segmentTime
          : std::min(segmentTime, basis ? TimeAtPoint(hit, *basis) : TimeAtPoint(hit, u1, u2, u3));
  if (context.recordContacts && sides.a && sides.b) {
    const Vector3 m = swept::Position(end) - swept::Position(start);
    if (context.pair) {
      // Mostly neither side keeps it (only its place in the order counts).
      if (!context.pair->Keeps(sides.a, time) && !context.pair->Keeps(sides.b, time)) {
        context.pair->found += 2;
        return time;
      }
      context.pair->Add(sides.a, hit, time, sides.b, &plane.n, otherNormal, m, sides.ga, sides.gb);
      context.pair->Add(sides.b, hit, time, sides.a, otherNormal, &plane.n, m, sides.gb, sides.ga);
    } else {
      sides.a->AddPendingContact(hit, time, sides.b, &plane.n, otherNormal, m, sides.ga, sides.gb);
      sides.b->AddPendingContact(hit, time, sides.a, otherNormal, &plane.n, m, sides.gb, sides.ga);
    }
  }
  return time;
}

}  // namespace

bool VertexFace(ShapeTestContext& context, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
                const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end, const Vector3* otherNormal,
                float& distance, float& time, const ContactSides& sides) {
  // A triangle without area has no surface to be crossed.
  if (swept::Degenerate(plane)) return false;
  const Vector3 s = swept::Position(start);
  Vector3 hit;
  float f = 0.0f;
  if (!SegmentPlane(s, swept::Position(end) - s, plane, hit, f)) return false;
  if (!PointInTriangle(swept::Position(u1), swept::Position(u2), swept::Position(u3), hit)) return false;
  distance = 0.0f;
  time = Crossing(context, u1, u2, u3, plane, start, end, hit, f, otherNormal, sides);
  return true;
}

namespace {

// VertexFace against a triangle whose inside test is prepared.
[[gnu::always_inline]] inline bool CrossesPrepared(ShapeTestContext& context, const TimedPoint* u[3],
                                                   const TriangleInside& inside,
                     const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end,
                     const Vector3* otherNormal, float& time, const ContactSides& sides) {
  const Vector3 s = swept::Position(start);
  Vector3 hit;
  float f = 0.0f;
  if (!SegmentPlane(s, swept::Position(end) - s, plane, hit, f)) return false;
  if (!inside.Contains(hit)) return false;
  time = Crossing(context, *u[0], *u[1], *u[2], plane, start, end, hit, f, otherNormal, sides);
  return true;
}

void PrepareInside(TriangleInside& inside, const TimedPoint* const u[3]) {
  inside.Prepare(swept::Position(*u[0]), swept::Position(*u[1]), swept::Position(*u[2]));
}

}  // namespace

bool EdgeFace(ShapeTestContext& context, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
              const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end, const Vector3* otherNormal,
              float& distance, float& time, const ContactSides& sides) {
  if (!swept::Degenerate(plane)) {
    const Vector3 s = swept::Position(start);
    Vector3 hit, projected;
    float f = 0.0f, g = 0.0f;
    if (SegmentPlane(s, swept::Position(end) - s, plane, hit, f) && LinePlane(hit, plane.n, plane, projected, g) &&
        PointInTriangle(swept::Position(u1), swept::Position(u2), swept::Position(u3), projected)) {
      distance = 0.0f;
      time = Crossing(context, u1, u2, u3, plane, start, end, hit, f, otherNormal, sides);
      return true;
    }
  }
  distance = ClosestApproach(start, end, u1, u2, u3, plane, time);
  return false;
}

namespace {

// Which side of the plane each point lies on: 1 clearly above, -1 clearly
// below, 0 near it. An edge whose ends lie clearly on one side cannot cross
// the plane; the margin is far above the rounding of the crossing test, so
// nothing it would find is skipped.
constexpr double kClear = 1e-3;
int SideOf(const swept::Plane& plane, const TimedPoint& p) {
  const double d = double(plane.n.x) * p.x + double(plane.n.y) * p.y + double(plane.n.z) * p.z + plane.d;
  return d > kClear ? 1 : d < -kClear ? -1 : 0;
}

void Sides(const swept::Plane& plane, const TimedPoint* p[3], int side[3]) {
  for (int i = 0; i < 3; ++i) side[i] = SideOf(plane, *p[i]);
}

bool Apart(const int side[3], int i, int j) { return side[i] != 0 && side[i] == side[j]; }

// Whether the point where an edge meets a plane (on the edge, but for the
// rounding of working it out) lies beyond the triangle's box grown by the
// reach (GrowBox): then the inside test, which allows the tolerance beyond
// the box, turns it away.
// (All coordinates at once: the grown box's fourth lanes, infinite, let
// the times pass.)
[[gnu::always_inline]] inline bool EdgeMissesBox(const TimedPoint& p, const TimedPoint& q, const float* grown) {
  using Four = FourFloats;
  static_assert(sizeof(TimedPoint) == sizeof(Four));
  Four a, b, lo, hi;
  std::memcpy(&a, &p, sizeof a);
  std::memcpy(&b, &q, sizeof b);
  std::memcpy(&lo, grown, sizeof lo);
  std::memcpy(&hi, grown + 4, sizeof hi);
  return LanesSet(((b < a ? b : a) > hi) | ((a < b ? b : a) < lo)) != 0;
}

// Whether a crossing point lies beyond the triangle's grown box: then it
// lies beyond the inside test's box (the reach holds that test's tolerance
// and more), which turns it away.
[[gnu::always_inline]] inline bool PointMissesBox(const Vector3& p, const float* grown) {
  using Four = FourFloats;
  const Four at = {p.x, p.y, p.z, 0.0f};
  Four lo, hi;
  std::memcpy(&lo, grown, sizeof lo);
  std::memcpy(&hi, grown + 4, sizeof hi);
  return LanesSet((at < lo) | (at > hi)) != 0;
}

// The reach for points no farther than magnitude from the origin: the
// inside test's tolerance and more than the rounding of a crossing point.
float ReachFor(float magnitude) { return 4e-5f + 8e-6f * magnitude; }

// A grown box: its low corner, -infinity, its high corner, infinity.
constexpr int kGrownFloats = 8;
void GrowBox(const float* box, float reach, float* grown) {
  for (int i = 0; i < 3; ++i) grown[i] = box[i] - reach, grown[4 + i] = box[3 + i] + reach;
  grown[3] = -kInfinity, grown[7] = kInfinity;
}

// The plane of triangle t, written in place (see TrianglePlaneInto).
void PlaneInto(const TimedShape& s, int t, swept::Plane& out) {
  if (s.planes) {
    out = s.planes[t];
    return;
  }
  if (s.planeCache && s.planeKnown[t]) {
    out = s.planeCache[t];
    return;
  }
  swept::TrianglePlaneInto(swept::Position(s.points[s.triangles[3 * t]]),
                           swept::Position(s.points[s.triangles[3 * t + 1]]),
                           swept::Position(s.points[s.triangles[3 * t + 2]]), out);
  if (s.planeCache) s.planeCache[t] = out, s.planeKnown[t] = 1;
}

swept::Plane PlaneOf(const TimedShape& s, int t) {
  swept::Plane plane;
  PlaneInto(s, t, plane);
  return plane;
}

[[gnu::always_inline]] inline BoxLanes BoxLanesOf(const TimedShape& s, int t) {
  if (!s.triangleBoxes) return TriangleLanes(s, t);
  // Two loads within the box's six floats, the high corner's shifted down a
  // lane (the fourth lanes are left over).
  const float* b = s.triangleBoxes + 6 * t;
  BoxLanes::Four lo, shifted;
  std::memcpy(&lo, b, sizeof lo);
  std::memcpy(&shifted, b + 2, sizeof shifted);
  return BoxLanes{lo, __builtin_shufflevector(shifted, shifted, 1, 2, 3, 3)};
}

[[gnu::always_inline]] inline Box BoxOf(const TimedShape& s, int t) { return BoxLanesOf(s, t).ToBox(); }

Box BoundsOf(const TimedShape& s) {
  if (!s.bounds) return ShapeBox(s);
  Box box;
  for (int i = 0; i < 3; ++i) box.lo[i] = s.bounds[i], box.hi[i] = s.bounds[3 + i];
  return box;
}

}  // namespace

bool TrianglePair(ShapeTestContext& context, const TimedPoint* a[3], const swept::Plane& pa, const TimedPoint* b[3],
                  const swept::Plane& pb, const ContactSides& sides, float& time) {
  TriangleInside insideA, insideB;
  bool preparedA = false, preparedB = false;
  return TrianglePair(context, a, pa, insideA, preparedA, b, pb, insideB, preparedB, sides, time);
}

namespace {

// TrianglePair with the triangles' inside tests prepared once, and which
// side of each face the other's points lie on given (sideB: b's points
// against a's face, read only when a's face is not degenerate, and the other
// way round).
bool TrianglePairSided(ShapeTestContext& context, const TimedPoint* a[3], const swept::Plane& pa,
                       TriangleInside& insideA, bool& preparedA, const int sideB[3], const TimedPoint* b[3],
                       const swept::Plane& pb, TriangleInside& insideB, bool& preparedB, const int sideA[3],
                       const ContactSides& sides, float& time, const float* boxA = nullptr,
                       const float* boxB = nullptr, bool backward = false) {
  const Vector3* na = swept::Degenerate(pa) ? nullptr : &pa.n;
  const Vector3* nb = swept::Degenerate(pb) ? nullptr : &pb.n;
  bool hit = false;
  float best = kInfinity;
  float t = 0.0f;
  auto edgeOfB = [&](int e) {
    if (Apart(sideB, e, (e + 1) % 3)) return;
    if (boxA && EdgeMissesBox(*b[e], *b[(e + 1) % 3], boxA)) return;
    if (!preparedA) PrepareInside(insideA, a), preparedA = true;
    if (CrossesPrepared(context, a, insideA, pa, *b[e], *b[(e + 1) % 3], nb, t, sides)) {
      hit = true;
      best = std::min(best, t);
    }
  };
  const ContactSides swapped = sides.Swapped();
  auto edgeOfA = [&](int e) {
    if (Apart(sideA, e, (e + 1) % 3)) return;
    if (boxB && EdgeMissesBox(*a[e], *a[(e + 1) % 3], boxB)) return;
    if (!preparedB) PrepareInside(insideB, b), preparedB = true;
    if (CrossesPrepared(context, b, insideB, pb, *a[e], *a[(e + 1) % 3], na, t, swapped)) {
      hit = true;
      best = std::min(best, t);
    }
  };
  // The edges of b against a's face, then the edges of a against b's (or
  // all of it the other way round).
  if (!backward) {
    if (na) {
      for (int e = 0; e < 3; ++e) edgeOfB(e);
    }
    if (nb) {
      for (int e = 0; e < 3; ++e) edgeOfA(e);
    }
  } else {
    if (nb) {
      for (int e = 2; e >= 0; --e) edgeOfA(e);
    }
    if (na) {
      for (int e = 2; e >= 0; --e) edgeOfB(e);
    }
  }
  if (hit) time = best;
  return hit;
}

}  // namespace

bool TrianglePair(ShapeTestContext& context, const TimedPoint* a[3], const swept::Plane& pa, TriangleInside& insideA,
                  bool& preparedA, const TimedPoint* b[3], const swept::Plane& pb, TriangleInside& insideB,
                  bool& preparedB, const ContactSides& sides, float& time) {
  int sideA[3] = {0, 0, 0}, sideB[3] = {0, 0, 0};
  if (!swept::Degenerate(pa)) Sides(pa, b, sideB);
  if (!swept::Degenerate(pb)) Sides(pb, a, sideA);
  return TrianglePairSided(context, a, pa, insideA, preparedA, sideB, b, pb, insideB, preparedB, sideA, sides, time);
}

bool TriangleTriangle(ShapeTestContext& context, const TimedPoint* a[3], const TimedPoint* b[3],
                      const ContactSides& sides, float& time) {
  const swept::Plane pa = swept::TrianglePlane(swept::Position(*a[0]), swept::Position(*a[1]), swept::Position(*a[2]));
  const swept::Plane pb = swept::TrianglePlane(swept::Position(*b[0]), swept::Position(*b[1]), swept::Position(*b[2]));
  return TrianglePair(context, a, pa, b, pb, sides, time);
}

bool SweptPointTest(ShapeTestContext& context, const TimedShape& shape, const TimedPoint& start,
                    const TimedPoint& end, float& time, const ContactSides& sides) {
  Box segment = SegmentBox(start, end);
  // A triangle whose box (widened by the tolerance the inside test allows)
  // misses the segment's cannot be pierced by it; nor can one whose box the
  // segment passes by, which the tree leaves out.
  segment.Grow(static_cast<float>(2 * swept::kEpsilon));
  bool hit = false;
  float best = kInfinity;
  TriangleRange range{nullptr, shape.triangleCount};
  if (shape.tree) {
    const float a[3] = {start.x, start.y, start.z}, b[3] = {end.x, end.y, end.z};
    float scale = 0.0f;
    for (int i = 0; i < 3; ++i) scale = std::max({scale, std::fabs(a[i]), std::fabs(b[i])});
    context.nearTriangles.clear();
    shape.tree->NearSegment(a, b, Wider(static_cast<float>(2 * swept::kEpsilon)) + 1e-5f * scale,
                            context.nearTriangles);
    range = TriangleRange{context.nearTriangles.data(), static_cast<int>(context.nearTriangles.size())};
  }
  for (int i = 0; i < range.count; ++i) {
    const int t = range.At(i);
    if (!ValidTriangle(shape, t) || !segment.Overlaps(BoxOf(shape, t))) continue;
    const TimedPoint& u1 = shape.points[shape.triangles[3 * t]];
    const TimedPoint& u2 = shape.points[shape.triangles[3 * t + 1]];
    const TimedPoint& u3 = shape.points[shape.triangles[3 * t + 2]];
    float distance = 0.0f, at = 0.0f;
    if (VertexFace(context, u1, u2, u3, PlaneOf(shape, t), start, end, nullptr, distance, at, sides)) {
      hit = true;
      best = std::min(best, at);
    }
  }
  if (hit) time = best;
  return hit;
}

bool SweptEdgeTest(ShapeTestContext& context, const TimedShape& shape, const TimedPoint& start,
                   const TimedPoint& end, float margin, float& time, const ContactSides& sides) {
  // The box of the list's triangles, widened by the margin: a segment wholly
  // beyond one of its faces is farther than the margin from all of them.
  Box all;
  if (shape.tree) {
    for (int i = 0; i < 3; ++i) all.lo[i] = shape.tree->Bounds()[i], all.hi[i] = shape.tree->Bounds()[3 + i];
  } else {
    for (int t = 0; t < shape.triangleCount; ++t) {
      if (!ValidTriangle(shape, t)) continue;
      const Box box = BoxOf(shape, t);
      for (int i = 0; i < 3; ++i) all.lo[i] = std::min(all.lo[i], box.lo[i]), all.hi[i] = std::max(all.hi[i], box.hi[i]);
    }
  }
  all.Grow(margin);
  const float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
  for (int i = 0; i < 3; ++i) {
    if ((s[i] < all.lo[i] && e[i] < all.lo[i]) || (s[i] > all.hi[i] && e[i] > all.hi[i])) return false;
  }
  const Box segment = SegmentBox(start, end);
  bool hit = false;
  float best = kInfinity;
  // The tree is asked a little more widely than the test below, which
  // decides each triangle exactly as a walk over all of them would.
  Box reach = segment;
  reach.Grow(Wider(margin));
  const TriangleRange range = Near(context, shape, reach);
  for (int i = 0; i < range.count; ++i) {
    const int t = range.At(i);
    if (!ValidTriangle(shape, t)) continue;
    Box box = BoxOf(shape, t);
    box.Grow(margin);
    // Farther than the margin on some axis: farther than the margin.
    if (!segment.Overlaps(box)) continue;
    const TimedPoint& u1 = shape.points[shape.triangles[3 * t]];
    const TimedPoint& u2 = shape.points[shape.triangles[3 * t + 1]];
    const TimedPoint& u3 = shape.points[shape.triangles[3 * t + 2]];
    float distance = 0.0f, at = 0.0f;
    EdgeFace(context, u1, u2, u3, PlaneOf(shape, t), start, end, nullptr, distance, at, sides);
    if (distance <= margin) {
      hit = true;
      best = std::min(best, at);
    }
  }
  if (hit) time = best;
  return hit;
}

// Shapes of at most this many points are first met whole by ShapeNearHull.
constexpr int kSmallShapePoints = 16;

bool ShapeNearHull(ShapeTestContext& context, const TimedShape& shape, const Vector3* hull, int hullPoints,
                   float margin) {
  // Only triangles near the hull's box can be near the hull.
  Box around;
  for (int i = 0; i < hullPoints; ++i) around.Add(swept::Timed(hull[i], 0.0f));
  around.Grow(margin);
  context.triangleList.clear();
  const TriangleRange range = Near(context, shape, around);
  for (int i = 0; i < range.count; ++i) {
    const int t = range.At(i);
    if (!ValidTriangle(shape, t) || !around.Overlaps(BoxOf(shape, t))) continue;
    context.triangleList.insert(context.triangleList.end(), {shape.triangles[3 * t], shape.triangles[3 * t + 1], shape.triangles[3 * t + 2]});
  }
  if (context.triangleList.empty()) return false;
  TimedShape near;
  near.points = shape.points;
  near.pointCount = shape.pointCount;
  near.triangles = context.triangleList.data();
  near.triangleCount = static_cast<int>(context.triangleList.size() / 3);
  // The axis (or the edges of the surface it sweeps) near the triangles ...
  float time = 0.0f;
  static constexpr int kEdges[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}, {0, 3}};
  const int edges = hullPoints == 4 ? 6 : 1;
  if (context.fastPaths) {
    // The same answer triangle by triangle: one shown farther than the
    // margin from the hull (a plane between them) is passed over, and the
    // first one near enough settles it.
    TimedPoint timedHull[4];
    for (int i = 0; i < hullPoints; ++i) timedHull[i] = swept::Timed(hull[i], 0.0f);
    // All of a small shape's points shown that far from the hull: so is
    // each of its triangles (worth a try where there are several).
    if (near.triangleCount > 4 && shape.pointCount <= kSmallShapePoints &&
        HullsApart(timedHull, hullPoints, shape.points, shape.pointCount, margin)) {
      return false;
    }
    for (int t = 0; t < near.triangleCount; ++t) {
      const int32_t* corner = near.triangles + 3 * t;
      const TimedPoint tri[3] = {near.points[corner[0]], near.points[corner[1]], near.points[corner[2]]};
      if (HullsApart(timedHull, hullPoints, tri, 3, margin)) continue;
      Box box = TriangleBox(near, t);
      box.Grow(margin);
      for (int e = 0; e < edges; ++e) {
        const TimedPoint a = timedHull[kEdges[e][0]], b = timedHull[kEdges[e][1]];
        if (!SegmentBox(a, b).Overlaps(box)) continue;
        float distance = 0.0f;
        EdgeFace(context, tri[0], tri[1], tri[2], PlaneOf(near, t), a, b, nullptr, distance, time, ContactSides{});
        if (distance <= margin) return true;
      }
      const Vector3 corners[3] = {swept::Position(tri[0]), swept::Position(tri[1]), swept::Position(tri[2])};
      if (hullPoints == 4 && HullsWithin(hull, 4, corners, 3, margin)) return true;
    }
    return false;
  }
  for (int e = 0; e < edges; ++e) {
    const TimedPoint a = swept::Timed(hull[kEdges[e][0]], 0.0f), b = swept::Timed(hull[kEdges[e][1]], 0.0f);
    if (SweptEdgeTest(context, near, a, b, margin, time, ContactSides{})) return true;
  }
  if (hullPoints != 4) return false;
  // ... or a triangle near the swept surface itself, or inside it.
  for (int t = 0; t < near.triangleCount; ++t) {
    const Vector3 tri[3] = {swept::Position(near.points[near.triangles[3 * t]]),
                            swept::Position(near.points[near.triangles[3 * t + 1]]),
                            swept::Position(near.points[near.triangles[3 * t + 2]])};
    if (HullsWithin(hull, 4, tri, 3, margin)) return true;
  }
  return false;
}

namespace {

float EarliestOf(const TimedPoint* const p[3]) { return std::min({p[0]->t, p[1]->t, p[2]->t}); }

// Whether contacts no earlier than time could still matter to either side.
bool Settled(const ShapeTestContext& context, const ContactSides& sides, float time) {
  // No contact of a pair is earlier than its earliest vertex time. Once a
  // body holds five contacts all earlier than that, what the pair could add
  // would be dropped (one of the same time as the fifth would go before it).
  if (!context.recordContacts || !sides.a || !sides.b) return true;
  for (const RigidBody* body : {sides.a, sides.b}) {
    // The lists the contacts go into: the pair's own, or the body's.
    const PairContacts::Side* side = context.pair ? context.pair->For(body) : nullptr;
    const int count = side ? side->count : body->pendingCount;
    const float fifth = side ? side->found[kMaxContacts - 1].time : body->pending[kMaxContacts - 1].time;
    if (count < kMaxContacts || fifth >= time) return false;
  }
  return true;
}

}  // namespace

namespace {

// Shapes of at most this many points take the masked path: which side of a
// face each point of the other shape lies on, one bit a point.
constexpr int kMaskedPoints = 64;

using SideMasks = ShapeTestContext::SideBits;

// A shape's points four to a lane group, in double, with each one's bit
// (none for the padding past the last), for MasksOf.
constexpr int kLanes = 4;
using Lanes = double __attribute__((vector_size(8 * kLanes)));
using LaneBits = int64_t __attribute__((vector_size(8 * kLanes)));
struct PointLanes {
  Lanes x[kMaskedPoints / kLanes], y[kMaskedPoints / kLanes], z[kMaskedPoints / kLanes];
  LaneBits bit[kMaskedPoints / kLanes];
  int groups = 0;

  void Fill(const TimedPoint* points, int count) {
    groups = (count + kLanes - 1) / kLanes;
    for (int i = 0; i < kLanes * groups; ++i) {
      const bool real = i < count;
      const TimedPoint& p = points[real ? i : 0];
      x[i / kLanes][i % kLanes] = p.x, y[i / kLanes][i % kLanes] = p.y, z[i / kLanes][i % kLanes] = p.z;
      bit[i / kLanes][i % kLanes] = real ? int64_t(uint64_t{1} << i) : 0;
    }
  }
};

// Every point of the list against the plane, as SideOf tells; and which
// lie farther than far above or below it. Each point's offset from the
// plane goes to offsets (PlaneOffset's, to the bit: the same sum in the same
// order), four to a group. passOver gets a row of bits for each point (four
// to a group): the points an edge from it can go to and stay clearly on one
// side of the plane (Apart), which EdgesThroughFace passes over. (Where the
// processor has wider vector registers, a copy made for them takes the
// lanes in one go.)
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
SideMasks
MasksOf(const swept::Plane& plane, const PointLanes& points, double far, double* offsets, uint64_t* passOver) {
  Lanes nx, ny, nz, pd;
  for (int i = 0; i < kLanes; ++i) nx[i] = plane.n.x, ny[i] = plane.n.y, nz[i] = plane.n.z, pd[i] = plane.d;
  LaneBits above = {}, below = {}, farAbove = {}, farBelow = {};
  LaneBits isAbove[kMaskedPoints / kLanes], isBelow[kMaskedPoints / kLanes];
  for (int k = 0; k < points.groups; ++k) {
    // (SideOf's sum, in its order.)
    const Lanes d = nx * points.x[k] + ny * points.y[k] + nz * points.z[k] + pd;
    std::memcpy(offsets + kLanes * k, &d, sizeof d);
    const LaneBits bit = points.bit[k];
    isAbove[k] = d > kClear, isBelow[k] = d < -kClear;
    above |= isAbove[k] & bit;
    below |= isBelow[k] & bit;
    farAbove |= (d > far) & bit;
    farBelow |= (d < -far) & bit;
  }
  SideMasks m;
  for (int i = 0; i < kLanes; ++i) {
    m.above |= uint64_t(above[i]), m.below |= uint64_t(below[i]);
    m.farAbove |= uint64_t(farAbove[i]), m.farBelow |= uint64_t(farBelow[i]);
  }
  const LaneBits allAbove = LaneBits{} + int64_t(m.above), allBelow = LaneBits{} + int64_t(m.below);
  for (int k = 0; k < points.groups; ++k) {
    const LaneBits row = (isAbove[k] & allAbove) | (isBelow[k] & allBelow);
    std::memcpy(passOver + kLanes * k, &row, sizeof row);
  }
  return m;
}

// The same for the masks of points far off the face.
bool AllFarOneSide(const SideMasks& m, uint64_t points) {
  return (points & ~m.farAbove) == 0 || (points & ~m.farBelow) == 0;
}

// Whether a triangle's inside test projects it along an axis its plane
// leans well across (the normal's part along that axis at least a
// quarter): then a point taken inside it that lies near its plane lies
// near the triangle itself, within a few times its distance from the plane.
bool ProjectsWell(const swept::Plane& plane, const TimedPoint* const p[3]) {
  const int drop = TriangleInside::DroppedAxis(swept::Position(*p[0]), swept::Position(*p[1]), swept::Position(*p[2]));
  const float n = drop == 0 ? plane.n.x : drop == 1 ? plane.n.y : plane.n.z;
  return std::fabs(n) >= 0.25f;
}

// Whether the points (a mask) lie clearly on one side: no edge of theirs
// crosses the plane.
bool AllOneSide(const SideMasks& m, uint64_t points) { return (points & ~m.above) == 0 || (points & ~m.below) == 0; }

using FaceTime = ShapeTestContext::FaceTime;

// The time over a face as TimeAtPoint works it out: the vertex times
// weighted by the point's barycentric coordinates, which are linear in the
// point. The slack bounds the rounding of TimeAtPoint's sums and of the
// linear form's at points as far from the origin as reach, many times over.
// (Filled in place: the face's record is large.)
void FaceTimeOf(const TimedPoint* const u[3], double reach, FaceTime& f) {
  f.complete = true;
  f.linear = false;
  TimeBasisOf(*u[0], *u[1], *u[2], f.basis);
  f.lowest = f.basis.lowest;
  f.highest = f.basis.highest;
  if (f.lowest == f.highest) return;
  const double* a = f.basis.origin;
  const double* v0 = f.basis.v0;
  const double* v1 = f.basis.v1;
  const double d00 = f.basis.d00, d01 = f.basis.d01, d11 = f.basis.d11, denom = f.basis.denom;
  if (!(denom > 1e-12 * d00 * d11)) return;
  const double t1 = u[0]->t, dt2 = double(u[1]->t) - t1, dt3 = double(u[2]->t) - t1;
  double along2 = 0.0, along3 = 0.0, sum = 0.0;
  // (One division: the reciprocal's rounding is far inside the slack.)
  const double inverse = 1.0 / denom;
  for (int k = 0; k < 3; ++k) {
    const double l2 = (d11 * v0[k] - d01 * v1[k]) * inverse, l3 = (d00 * v1[k] - d01 * v0[k]) * inverse;
    f.gradient[k] = dt2 * l2 + dt3 * l3;
    along2 += std::fabs(l2), along3 += std::fabs(l3);
    sum += std::fabs(f.gradient[k]);
  }
  f.base = t1 - (f.gradient[0] * a[0] + f.gradient[1] * a[1] + f.gradient[2] * a[2]);
  const double times = std::fabs(t1) + std::fabs(u[1]->t) + std::fabs(u[2]->t);
  // The coordinates' own rounding, grown by how ill-shaped the face is ...
  const double shape = 16.0 * (std::sqrt(d00) * d11 + std::sqrt(d11) * d00) / denom;
  const double rounding = 1e-15 * (shape * reach * (std::fabs(dt2) + std::fabs(dt3)) +
                                   (reach * (along2 + along3) + 1.0) * times + reach * sum + std::fabs(f.base));
  // ... and the time's conversion to float.
  f.slack = 1e3 * rounding + 1e-6 * times;
  f.linear = std::isfinite(f.base) && std::isfinite(f.slack) && std::isfinite(sum);
}

// The face's earliest time alone; FaceTimeOf works out the rest when asked.
void FaceTimeLater(const TimedPoint* const u[3], FaceTime& f) {
  f.complete = false;
  f.lowest = EarliestOf(u);
}

// No less than the time TimeAtPoint gives at the point.
double TimeBelow(const FaceTime& f, const Vector3& p) {
  if (!f.linear) return f.lowest;
  const double t = f.base + f.gradient[0] * p.x + f.gradient[1] * p.y + f.gradient[2] * p.z - f.slack;
  return std::max(double(f.lowest), std::min(t, double(f.highest)));
}

// The edges of one triangle (its points, and their indices for the masks of
// the face's sides) against the other's face, as TrianglePairSided meets
// them: in order or last to first; a crossing sets hit and lowers best.
// A crossing no earlier than settled changes nothing (see SettledFrom):
// where the time the edge has at the plane is no earlier, and so is the
// least time the face can give there (or the edge's time is no later than
// any of the face's, or, that bound falling short by no more than its
// slack, the face's time there to the bit), the edge is passed over before
// its crossing point is tested against the face. (The time of a crossing is
// the edge's where that is no later than all the face's, else the earlier
// of the two.)
// offsets: how far each of the edges' points lies above the face's plane
// (MasksOf). passOver: the edges to pass over against this face, a row of
// bits (the other end) for each start point: those clearly on one side of
// it (MasksOf), and those found to meet nothing, which are marked here.
[[gnu::always_inline]] inline void EdgesThroughFace(ShapeTestContext& context, const TimedPoint* const edge[3],
                                                    const int32_t* corner, const TimedPoint* const face[3],
                                                    const swept::Plane& plane, TriangleInside& inside, bool& prepared,
                                                    const float* grown, FaceTime& faceTime, double reachOfPoints,
                                                    float settled, const Vector3* otherNormal,
                                                    const ContactSides& sides, bool backward, bool& hit, float& best,
                                                    const double* offsets, uint64_t* passOver) {
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    const int e = backward ? 2 - k : k;
    const int next = e == 2 ? 0 : e + 1;
    const int32_t p = corner[e], q = corner[next];
    // Both ends clearly on one side of the face (Apart); or the same edge
    // of a neighbouring triangle, taken the same way, met nothing before:
    // what it meets depends on the edge and the face alone, and one passed
    // over for its time stays so (the contacts that stay only get earlier).
    if ((passOver[p] >> q & 1) != 0) continue;
    const TimedPoint& start = *edge[e];
    const TimedPoint& end = *edge[next];
    bool met = false;
    do {
      if (EdgeMissesBox(start, end, grown)) break;
      // CrossesPrepared, with the times looked at before the inside test.
      const Vector3 s = swept::Position(start);
      Vector3 at;
      float f = 0.0f;
      if (!SegmentPlaneFrom(s, swept::Position(end) - s, plane, offsets[p], at, f)) break;
      // Most crossing points the edge's box let through lie off the face's
      // own: turned away before their times are looked at. (An edge from a
      // start on the plane crosses it there: each such edge goes alike.)
      if (PointMissesBox(at, grown)) break;
      if (settled != kInfinity) {
        const float edgeTime = start.t + (end.t - start.t) * f;
        if (edgeTime >= settled) {
          bool passed = edgeTime <= faceTime.lowest;
          if (!passed) {
            if (!faceTime.complete) FaceTimeOf(face, reachOfPoints, faceTime);
            const double below = TimeBelow(faceTime, at);
            // Within the slack of it (a crossing at the face's latest
            // corner, say): the time the crossing would have, to the bit.
            passed = below >= double(settled) ||
                     ((!faceTime.linear || below + 2.0 * faceTime.slack >= double(settled)) &&
                      TimeAtPoint(at, faceTime.basis) >= settled);
          }
          if (passed) {
            // A start on the plane itself: every edge from it meets the
            // plane there, at the same times, and is passed over too.
            if (offsets[p] == 0.0) passOver[p] = ~uint64_t{0};
            break;
          }
        }
      }
      if (!prepared) PrepareInside(inside, face), prepared = true;
      if (!inside.Contains(at)) break;
      met = true;
      const float t = Crossing(context, *face[0], *face[1], *face[2], plane, start, end, at, f, otherNormal, sides,
                               backward && faceTime.complete ? &faceTime.basis : nullptr);
      hit = true;
      best = std::min(best, t);
    } while (false);
    if (!met) passOver[p] |= uint64_t{1} << q;
  }
}

// The candidates' boxes by coordinate, four candidates to a group (low x,
// y, z, then high x, y, z, four of each), so that a box is tested against
// four at once; what overlaps is what Box::Overlaps finds, to the bit
// (ordered comparisons: a NaN overlaps), in candidate order.
struct BoxColumns {
  static constexpr size_t kGroupFloats = 24;
  size_t count = 0;
  const float* columns = nullptr;

  void Build(std::vector<float>& store, const float* boxes, size_t candidates) {
    count = candidates;
    const size_t groups = (candidates + 3) / 4;
    if (store.size() < groups * kGroupFloats) store.resize(groups * kGroupFloats);
    float* out = store.data();
    for (size_t c = 0; c < groups * 4; ++c) {
      float* group = out + c / 4 * kGroupFloats + c % 4;
      for (int i = 0; i < 6; ++i) {
        // (The last group's spare places hold boxes that overlap nothing
        // finite; their bits are dropped besides.)
        group[4 * i] = c < candidates ? boxes[6 * c + i] : i < 3 ? kInfinity : -kInfinity;
      }
    }
    columns = out;
  }
  size_t Words() const { return (count + 63) / 64; }
  // The candidates of one word (64 of them) whose boxes overlap the box.
  uint64_t Overlapping(const Box& box, size_t w) const {
    using Four = FourFloats;
    const Four lo[3] = {Four{} + box.lo[0], Four{} + box.lo[1], Four{} + box.lo[2]};
    const Four hi[3] = {Four{} + box.hi[0], Four{} + box.hi[1], Four{} + box.hi[2]};
    const size_t first = 16 * w, last = std::min((count + 3) / 4, first + 16);
    uint64_t bits = 0;
    for (size_t g = first; g < last; ++g) {
      Four c[6];
      std::memcpy(c, columns + g * kGroupFloats, sizeof c);
      const int missed = LanesSet((lo[0] > c[3]) | (hi[0] < c[0]) | (lo[1] > c[4]) | (hi[1] < c[1]) |
                                  (lo[2] > c[5]) | (hi[2] < c[2]));
      bits |= static_cast<uint64_t>(~missed & 15) << (4 * (g - first));
    }
    const size_t inWord = count - 64 * w;
    return inWord < 64 ? bits & ((uint64_t{1} << inWord) - 1) : bits;
  }
};

uint64_t CornerMask(const int32_t* corner) {
  return (uint64_t{1} << corner[0]) | (uint64_t{1} << corner[1]) | (uint64_t{1} << corner[2]);
}

// The time from which on no contact can change anything, the pairs being
// met last to first: a contact found now goes after every kept one of its
// time (it was found before them), so once both sides hold five no later
// than a time, nothing of a pair no earlier than it would stay; nor could it
// be the earliest contact. Infinity while that is not so.
float SettledFrom(const ShapeTestContext& context, const ContactSides& sides, float best) {
  if (!context.recordContacts || !sides.a || !sides.b) return best;
  float from = best;
  for (const RigidBody* body : {sides.a, sides.b}) {
    const PairContacts::Side* side = context.pair->For(body);
    if (!side || side->count < kMaxContacts) return kInfinity;
    from = std::max(from, side->found[kMaxContacts - 1].time);
  }
  return from == from ? from : kInfinity;
}

// TriangleSets past the gathering of b's candidates, for shapes small enough
// that each face's sides of the other shape's points fit in two masks: a
// pair none of whose edges can cross the other's face is passed over at the
// cost of two mask tests, and only the candidates whose boxes meet a
// triangle's (found four boxes at a time) are looked at. Where the contacts
// go to a pair's own lists (or nowhere), the pairs are met last to first,
// each contact taking its place as if found in order: then, once both sides
// hold the five contacts that stay, the remaining pairs no earlier than
// those are passed over (touching shapes hold such contacts early on).
// magnitude: the largest coordinate of the two shapes' boxes (the grown
// boxes are made).
bool MaskedTriangleSets(ShapeTestContext& context, const TimedShape& a, const TimedShape& b, const Box& reach,
                        float magnitude, const ContactSides& sides, float& time) {
  const size_t candidateCount = context.candidates.size();
  const bool backward = !context.recordContacts || !sides.a || !sides.b ||
                        (context.pair && context.pair->For(sides.a) && context.pair->For(sides.b));
  // (These lists only grow: their entries are written before they are read,
  // once a candidate's sides are known.)
  if (context.candidateSides.size() < candidateCount) {
    context.candidateSides.resize(candidateCount);
    context.candidateProjects.resize(candidateCount);
    context.candidateTimes.resize(candidateCount);
    context.candidateCorners.resize(candidateCount);
  }
  context.candidateSidesKnown.assign(candidateCount, 0);
  for (size_t c = 0; c < candidateCount; ++c) {
    const int32_t* ib = b.triangles + 3 * context.candidates[c];
    ShapeTestContext::Corners& corners = context.candidateCorners[c];
    for (int k = 0; k < 3; ++k) corners.points[k] = &b.points[ib[k]];
    corners.indices = ib;
    corners.bits = CornerMask(ib);
    corners.earliest = EarliestOf(corners.points);
  }
  const float reachOfInside = ReachFor(magnitude);
  // A pair of triangles meets only where each reaches across the other's
  // plane. Where one's corners all lie far off the other's plane, the
  // other's edges cross its plane only away from it: their crossing point
  // lies on the other triangle (so next to its plane, but for rounding),
  // and a point the inside test takes (near the plane, inside the
  // projection) lies next to the triangle when that projects well. The
  // distance is far above the rounding of a crossing point at these
  // coordinates (a few millionths of them); the near side is already
  // passed over edge by edge.
  const double farOff = 1e-3 + 4e-5 * double(magnitude);
  // How far from the origin a crossing point can lie (for the face times'
  // slack): the boxes' corners, and a good deal more.
  const double reachOfPoints = 4.0 * double(magnitude) + 1.0;
  PointLanes lanesOfA, lanesOfB;
  lanesOfA.Fill(a.points, a.pointCount);
  lanesOfB.Fill(b.points, b.pointCount);
  // (Both written with a candidate's sides, before they are read.)
  const size_t rowLength = kLanes * static_cast<size_t>(lanesOfA.groups);
  if (context.candidateOffsets.size() < candidateCount * rowLength) {
    context.candidateOffsets.resize(candidateCount * rowLength);
  }
  if (context.edgesPassedOver.size() < candidateCount * rowLength) {
    context.edgesPassedOver.resize(candidateCount * rowLength);
  }
  // (The lists' data pointers held here: the compiler cannot tell that the
  // stores below leave them alone.)
  ShapeTestContext::Corners* const cornersOf = context.candidateCorners.data();
  const float* const grownOfB = context.grownBoxes.data();
  const swept::Plane* const planesOfB = context.planes.data();
  SideMasks* const sidesOf = context.candidateSides.data();
  uint8_t* const sidesKnown = context.candidateSidesKnown.data();
  uint8_t* const projectsOf = context.candidateProjects.data();
  FaceTime* const timesOf = context.candidateTimes.data();
  uint64_t* const passOverRows = context.edgesPassedOver.data();
  double* const offsetRows = context.candidateOffsets.data();
  TriangleInside* const insidesOf = context.insides.data();
  uint8_t* const insidePrepared = context.insidePrepared.data();
  BoxColumns near;
  near.Build(context.boxColumns, context.triangleBoxes.data(), candidateCount);
  if (backward && context.pair) context.pair->backward = true;
  bool hit = false;
  float best = kInfinity;
  // No contact is earlier than the earliest point of the two shapes.
  float earliestOfAll = kInfinity;
  for (const TimedShape* shape : {&a, &b}) {
    for (int i = 0; i < shape->pointCount; ++i) earliestOfAll = std::min(earliestOfAll, shape->points[i].t);
  }
  float settledFrom = kInfinity;
  const ContactSides swapped = sides.Swapped();
  const TriangleRange rangeA = Near(context, a, reach);
  const BoxLanes reachLanes = BoxLanes::Of(reach);
  // The face time of a's triangle under test (filled with its plane).
  FaceTime timeA;
  for (int n = 0; n < rangeA.count; ++n) {
    if (backward && earliestOfAll >= settledFrom) break;
    const int ta = rangeA.At(backward ? rangeA.count - 1 - n : n);
    if (!ValidTriangle(a, ta)) continue;
    const BoxLanes lanesT = BoxLanesOf(a, ta);
    if (!lanesT.Overlaps(reachLanes)) continue;
    const Box boxT = lanesT.ToBox();
    const float boxOfA[6] = {boxT.lo[0], boxT.lo[1], boxT.lo[2], boxT.hi[0], boxT.hi[1], boxT.hi[2]};
    float grownA[kGrownFloats];
    GrowBox(boxOfA, reachOfInside, grownA);
    const int32_t* ia = a.triangles + 3 * ta;
    const uint64_t cornersA = CornerMask(ia);
    const TimedPoint* pa[3] = {&a.points[ia[0]], &a.points[ia[1]], &a.points[ia[2]]};
    const float earliestA = EarliestOf(pa);
    bool planeKnown = false;
    swept::Plane planeA;
    bool faceA = false;
    int projectsA = -1;  // not yet known
    // b's edges to pass over against a's face: row a point, a bit the other
    // end.
    uint64_t passOverB[kMaskedPoints];
    SideMasks sidesOfB;  // b's points against a's face
    double offsetsOfB[kMaskedPoints];
    TriangleInside insideA;
    bool preparedA = false;
    auto pair = [&](size_t c) __attribute__((always_inline)) {
      const ShapeTestContext::Corners& cornersOfB = cornersOf[c];
      if (hit) {
        const float earliest = std::min(earliestA, cornersOfB.earliest);
        if (backward ? earliest >= settledFrom : earliest >= best && Settled(context, sides, earliest)) return;
      }
      if (!planeKnown) {
        planeA = PlaneOf(a, ta);
        faceA = !swept::Degenerate(planeA);
        if (faceA) {
          sidesOfB = MasksOf(planeA, lanesOfB, farOff, offsetsOfB, passOverB);
          if (backward) FaceTimeLater(pa, timeA);
        }
        planeKnown = true;
      }
      const swept::Plane& planeB = planesOfB[c];
      const bool faceB = !swept::Degenerate(planeB);
      const uint64_t cornersB = cornersOfB.bits;
      const TimedPoint* const* pb = cornersOfB.points;
      const int32_t* ib = cornersOfB.indices;
      // a's points against b's face: their offsets, and the edges to pass over.
      double* const offsetsOfA = offsetRows + c * rowLength;
      uint64_t* const passOverA = passOverRows + c * rowLength;
      const bool bCrosses = faceA && !AllOneSide(sidesOfB, cornersB);
      bool aCrosses = false;
      if (faceB) {
        SideMasks& sidesOfA = sidesOf[c];
        if (!sidesKnown[c]) {
          sidesOfA = MasksOf(planeB, lanesOfA, farOff, offsetsOfA, passOverA);
          projectsOf[c] = 2;  // not yet known
          if (backward) FaceTimeLater(pb, timesOf[c]);
          sidesKnown[c] = 1;
        }
        aCrosses = !AllOneSide(sidesOfA, cornersA);
        // a's corners far off b's face: b's edges cannot meet a's face.
        if (faceA && AllFarOneSide(sidesOfA, cornersA)) {
          if (projectsA < 0) projectsA = ProjectsWell(planeA, pa) ? 1 : 0;
          if (projectsA) return;
        }
      }
      if (!bCrosses && !aCrosses) return;
      // b's corners far off a's face: a's edges cannot meet b's face.
      if (faceA && faceB && AllFarOneSide(sidesOfB, cornersB)) {
        uint8_t& projectsB = projectsOf[c];
        if (projectsB == 2) projectsB = ProjectsWell(planeB, pb) ? 1 : 0;
        if (projectsB) return;
      }
      // TrianglePairSided on the masks: b's edges against a's face, then a's
      // against b's (or all of it the other way round). An edge of b is
      // only met while a has a face (and b's corners reach across it), and
      // the other way round.
      bool preparedB = insidePrepared[c] != 0;
      const float* grownB = grownOfB + kGrownFloats * c;
      TriangleInside& insideB = insidesOf[c];
      const Vector3* na = faceA ? &planeA.n : nullptr;
      const Vector3* nb = faceB ? &planeB.n : nullptr;
      bool found = false;
      float t = kInfinity;
      FaceTime& timeB = timesOf[c];
      if (!backward) {
        if (bCrosses) {
          EdgesThroughFace(context, pb, ib, pa, planeA, insideA, preparedA, grownA, timeA, reachOfPoints, kInfinity, nb,
                           sides, false, found, t, offsetsOfB, passOverB);
        }
        if (aCrosses) {
          EdgesThroughFace(context, pa, ia, pb, planeB, insideB, preparedB, grownB, timeB, reachOfPoints, kInfinity, na,
                           swapped, false, found, t, offsetsOfA, passOverA);
        }
      } else {
        if (aCrosses) {
          EdgesThroughFace(context, pa, ia, pb, planeB, insideB, preparedB, grownB, timeB, reachOfPoints, settledFrom,
                           na, swapped, true, found, t, offsetsOfA, passOverA);
        }
        if (bCrosses) {
          EdgesThroughFace(context, pb, ib, pa, planeA, insideA, preparedA, grownA, timeA, reachOfPoints, settledFrom,
                           nb, sides, true, found, t, offsetsOfB, passOverB);
        }
      }
      insidePrepared[c] = preparedB ? 1 : 0;
      if (found) {
        hit = true;
        best = std::min(best, t);
        if (backward) settledFrom = SettledFrom(context, sides, best);
      }
    };
    if (!backward) {
      for (size_t w = 0; w < near.Words(); ++w) {
        for (uint64_t bits = near.Overlapping(boxT, w); bits != 0; bits &= bits - 1) {
          pair(64 * w + static_cast<size_t>(__builtin_ctzll(bits)));
        }
      }
    } else {
      for (size_t w = near.Words(); w-- > 0;) {
        for (uint64_t bits = near.Overlapping(boxT, w); bits != 0;
             bits &= ~(uint64_t{1} << (63 - __builtin_clzll(bits)))) {
          pair(64 * w + static_cast<size_t>(63 - __builtin_clzll(bits)));
        }
      }
    }
  }
  if (context.pair) context.pair->backward = false;
  if (hit) time = best;
  return hit;
}

}  // namespace

void PrepareBoxes(const TimedShape& shape, float* boxes, float* bounds) {
  for (int t = 0; t < shape.triangleCount; ++t) {
    const Box box = TriangleBox(shape, t);
    for (int i = 0; i < 3; ++i) boxes[6 * t + i] = box.lo[i], boxes[6 * t + 3 + i] = box.hi[i];
  }
  const Box all = ShapeBox(shape);
  for (int i = 0; i < 3; ++i) bounds[i] = all.lo[i], bounds[3 + i] = all.hi[i];
}

bool TriangleSets(ShapeTestContext& context, const TimedShape& a, const TimedShape& b, const ContactSides& sides,
                  float& time) {
  const Box boxA = BoundsOf(a);
  const Box boxB = BoundsOf(b);
  if (!boxA.Overlaps(boxB)) return false;
  // Only b's triangles that reach into a's box can meet any of a's; their
  // order is kept, so the pairs are visited as they would be without this.
  context.candidates.clear();
  context.triangleBoxes.clear();
  context.planes.clear();
  // (The candidates' reach, empty to begin with.)
  BoxLanes reachLanes = BoxLanes::Of(Box{});
  const BoxLanes lanesA = BoxLanes::Of(boxA);
  const TriangleRange rangeB = Near(context, b, boxA);
  for (int i = 0; i < rangeB.count; ++i) {
    const int t = rangeB.At(i);
    if (!ValidTriangle(b, t)) continue;
    const BoxLanes box = BoxLanesOf(b, t);
    if (!lanesA.Overlaps(box)) continue;
    context.candidates.push_back(t);
    // (Grown in place: a range insert costs several times the copy.)
    const size_t at = context.triangleBoxes.size();
    context.triangleBoxes.resize(at + 6);
    float* kept = context.triangleBoxes.data() + at;
    for (int k = 0; k < 3; ++k) kept[k] = box.lo[k], kept[3 + k] = box.hi[k];
    PlaneInto(b, t, context.planes.emplace_back());
    // (std::min and std::max of each coordinate.)
    reachLanes.lo = box.lo < reachLanes.lo ? box.lo : reachLanes.lo;
    reachLanes.hi = reachLanes.hi < box.hi ? box.hi : reachLanes.hi;
  }
  const Box reach = reachLanes.ToBox();
  if (context.candidates.empty()) return false;
  // The inside tests of b's candidates, prepared when first needed.
  const size_t candidateCount = context.candidates.size();
  if (context.insides.size() < candidateCount) context.insides.resize(candidateCount);
  context.insidePrepared.assign(candidateCount, 0);
  // Boxes grown by the reach of the inside test, for the edge culls.
  float magnitude = 0.0f;
  for (int i = 0; i < 3; ++i) {
    magnitude = std::max({magnitude, std::fabs(boxA.lo[i]), std::fabs(boxA.hi[i]), std::fabs(boxB.lo[i]),
                          std::fabs(boxB.hi[i])});
  }
  const float reachOfInside = ReachFor(magnitude);
  context.grownBoxes.resize(kGrownFloats * candidateCount);
  for (size_t c = 0; c < candidateCount; ++c) {
    GrowBox(&context.triangleBoxes[6 * c], reachOfInside, &context.grownBoxes[kGrownFloats * c]);
  }
  if (context.fastPaths && a.pointCount <= kMaskedPoints && b.pointCount <= kMaskedPoints) {
    return MaskedTriangleSets(context, a, b, reach, magnitude, sides, time);
  }
  // Which side of a face each point lies on, worked out once for each face
  // and point: b's points against the face of a's triangle under test, a's
  // points against each candidate's face (entries of this test carry its
  // mark).
  // Marks only grow (a test's faces and this test each take a new one), so
  // no entry of an earlier test or face is ever taken for one of this.
  auto newMark = [&context] {
    if (++context.sideMark == 0) {
      std::fill(context.sideMarks.begin(), context.sideMarks.end(), 0u);
      context.sideMark = 1;
    }
    return context.sideMark;
  };
  const uint32_t mark = newMark();
  const size_t pointsA = static_cast<size_t>(a.pointCount), pointsB = static_cast<size_t>(b.pointCount);
  const size_t sideEntries = candidateCount * pointsA + pointsB;
  if (context.sides.size() < sideEntries) {
    context.sides.resize(sideEntries);
    context.sideMarks.resize(sideEntries, 0);
  }
  int8_t* sideOfA = context.sides.data();
  uint32_t* markOfA = context.sideMarks.data();
  int8_t* sideOfB = context.sides.data() + candidateCount * pointsA;
  uint32_t* markOfB = context.sideMarks.data() + candidateCount * pointsA;
  uint32_t faceMark = 0;  // marks b's sides for the face of a under test
  // A pair on the fast path: which side of each face the other's points lie
  // on, from what was worked out for earlier pairs; the inside tests
  // prepared once.
  auto pairWithKnownSides = [&](const TimedPoint* pa[3], const int32_t* ia, const swept::Plane& planeA, bool faceA,
                                TriangleInside& insideA, bool& preparedA, const TimedPoint* pb[3], const int32_t* ib,
                                const swept::Plane& planeB, size_t c, const float* boxOfA, float& t) {
    int sideOfBPoints[3] = {0, 0, 0}, sideOfAPoints[3] = {0, 0, 0};
    if (faceA) {
      for (int k = 0; k < 3; ++k) {
        const int32_t j = ib[k];
        if (markOfB[j] != faceMark) {
          sideOfB[j] = static_cast<int8_t>(SideOf(planeA, b.points[j]));
          markOfB[j] = faceMark;
        }
        sideOfBPoints[k] = sideOfB[j];
      }
    }
    if (!swept::Degenerate(planeB)) {
      for (int k = 0; k < 3; ++k) {
        const size_t j = c * pointsA + static_cast<size_t>(ia[k]);
        if (markOfA[j] != mark) {
          sideOfA[j] = static_cast<int8_t>(SideOf(planeB, a.points[ia[k]]));
          markOfA[j] = mark;
        }
        sideOfAPoints[k] = sideOfA[j];
      }
    }
    bool preparedB = context.insidePrepared[c] != 0;
    const bool found = TrianglePairSided(context, pa, planeA, insideA, preparedA, sideOfBPoints, pb, planeB,
                                         context.insides[c], preparedB, sideOfAPoints, sides, t, boxOfA,
                                         &context.grownBoxes[kGrownFloats * c]);
    context.insidePrepared[c] = preparedB ? 1 : 0;
    return found;
  };

  bool hit = false;
  float best = kInfinity;
  // b's candidates are read above; the list can be asked again for a's.
  const TriangleRange rangeA = Near(context, a, reach);
  for (int i = 0; i < rangeA.count; ++i) {
    const int ta = rangeA.At(i);
    if (!ValidTriangle(a, ta)) continue;
    const Box boxT = BoxOf(a, ta);
    if (!boxT.Overlaps(reach)) continue;
    const float lowHigh[6] = {boxT.lo[0], boxT.lo[1], boxT.lo[2], boxT.hi[0], boxT.hi[1], boxT.hi[2]};
    float boxOfA[kGrownFloats];
    GrowBox(lowHigh, reachOfInside, boxOfA);

    const int32_t* ia = a.triangles + 3 * ta;
    const TimedPoint* pa[3] = {&a.points[ia[0]], &a.points[ia[1]], &a.points[ia[2]]};
    const float earliestA = EarliestOf(pa);
    bool planeKnown = false;
    swept::Plane planeA;
    bool faceA = false;  // a's triangle has a face (is not degenerate)
    TriangleInside insideA;
    bool preparedA = false;
    for (size_t c = 0; c < candidateCount; ++c) {
      if (!boxT.Overlaps(&context.triangleBoxes[6 * c])) continue;
      const int tb = context.candidates[c];
      const int32_t* ib = b.triangles + 3 * tb;
      const TimedPoint* pb[3] = {&b.points[ib[0]], &b.points[ib[1]], &b.points[ib[2]]};
      // Once a contact is known, a pair that can be no earlier than it, nor
      // earlier than the contacts both bodies hold, changes nothing.
      if (hit && context.fastPaths) {
        const float earliest = std::min(earliestA, EarliestOf(pb));
        if (earliest >= best && Settled(context, sides, earliest)) continue;
      }
      if (!planeKnown) {
        planeA = PlaneOf(a, ta);
        faceA = !swept::Degenerate(planeA);
        planeKnown = true;
        // A new face: b's sides against it are worked out anew.
        faceMark = newMark();
      }
      const swept::Plane& planeB = context.planes[c];
      float t = 0.0f;
      bool found = false;
      if (!context.fastPaths) {
        found = TrianglePair(context, pa, planeA, pb, planeB, sides, t);
      } else {
        found = pairWithKnownSides(pa, ia, planeA, faceA, insideA, preparedA, pb, ib, planeB, c, boxOfA, t);
      }
      if (found) {
        hit = true;
        best = std::min(best, t);
      }
    }
  }
  if (hit) time = best;
  return hit;
}

}  // namespace collide

void PairContacts::Begin(RigidBody* a, RigidBody* b) {
  sides[0].body = a;
  sides[1].body = b;
  sides[0].count = sides[1].count = 0;
  found = 0;
  backward = false;
}

void PairContacts::Add(RigidBody* body, const Vector3& point, float time, RigidBody* other, const Vector3* ownNormal,
                       const Vector3* otherNormal, const Vector3& fallback, int ownGeometry, int otherGeometry) {
  Side* side = For(body);
  if (!side) {
    body->AddPendingContact(point, time, other, ownNormal, otherNormal, fallback, ownGeometry, otherGeometry);
    return;
  }
  // (Met last to first, a contact takes an order below those found after
  // it.)
  const int i = Slot(*side, time);
  const uint32_t order = backward ? ~found++ : found++;
  if (i >= kMaxContacts) return;
  for (int k = std::min(side->count, kMaxContacts - 1); k > i; --k) {
    side->found[k] = side->found[k - 1];
    side->order[k] = side->order[k - 1];
  }
  side->count = std::min(side->count + 1, kMaxContacts);
  Found& f = side->found[i];
  f.point = point;
  f.time = time;
  f.other = other;
  f.hasOwnNormal = ownNormal != nullptr;
  f.hasOtherNormal = otherNormal != nullptr;
  if (ownNormal) f.ownNormal = *ownNormal;
  if (otherNormal) f.otherNormal = *otherNormal;
  f.fallback = fallback;
  f.ownGeometry = ownGeometry;
  f.otherGeometry = otherGeometry;
  side->order[i] = order;
}

void PairContacts::InOrder(std::vector<Handed>& out, bool takenOnly) const {
  out.clear();
  for (const Side& side : sides) {
    if (side.count == 0 || !side.body) continue;
    int byOrder[kMaxContacts];
    for (int i = 0; i < side.count; ++i) {
      int k = i;
      for (; k > 0 && side.order[byOrder[k - 1]] > side.order[i]; --k) byOrder[k] = byOrder[k - 1];
      byOrder[k] = i;
    }
    for (int i = 0; i < side.count; ++i) {
      const Found& f = side.found[byOrder[i]];
      if (takenOnly && !side.body->TakesPendingAt(f.time)) continue;
      Handed& h = out.emplace_back(Handed{side.body, ContactRecord()});
      side.body->MakeContact(h.record, f.point, f.time, f.other, f.hasOwnNormal ? &f.ownNormal : nullptr,
                             f.hasOtherNormal ? &f.otherNormal : nullptr, f.fallback, f.ownGeometry,
                             f.otherGeometry);
    }
  }
}

void HandOver(const std::vector<PairContacts::Handed>& contacts) {
  for (const PairContacts::Handed& c : contacts) c.body->AddPendingRecord(c.record);
}
