// The swept tests: segments and triangles of timed points against each
// other. These are the only places where contacts are recorded.
#include <algorithm>
#include <cmath>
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

Box TriangleBox(const TimedShape& s, int t) {
  Box box;
  for (int c = 0; c < 3; ++c) box.Add(s.points[s.triangles[3 * t + c]]);
  return box;
}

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
float Crossing(ShapeTestContext& context, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
               const swept::Plane& plane, const TimedPoint& start, const TimedPoint& end, const Vector3& hit,
               float fraction, const Vector3* otherNormal, const ContactSides& sides) {
  const float pointTime = TimeAtPoint(hit, u1, u2, u3);
  const float segmentTime = start.t + (end.t - start.t) * fraction;
  const float time = std::min(segmentTime, pointTime);
  if (context.recordContacts && sides.a && sides.b) {
    const Vector3 m = swept::Position(end) - swept::Position(start);
    if (context.pair) {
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
bool CrossesPrepared(ShapeTestContext& context, const TimedPoint* u[3], const TriangleInside& inside,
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

void PrepareInside(TriangleInside& inside, const TimedPoint* u[3]) {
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
int SideOf(const swept::Plane& plane, const TimedPoint& p) {
  constexpr double kClear = 1e-3;
  const double d = double(plane.n.x) * p.x + double(plane.n.y) * p.y + double(plane.n.z) * p.z + plane.d;
  return d > kClear ? 1 : d < -kClear ? -1 : 0;
}

void Sides(const swept::Plane& plane, const TimedPoint* p[3], int side[3]) {
  for (int i = 0; i < 3; ++i) side[i] = SideOf(plane, *p[i]);
}

bool Apart(const int side[3], int i, int j) { return side[i] != 0 && side[i] == side[j]; }

swept::Plane PlaneOf(const TimedShape& s, int t) {
  if (s.planes) return s.planes[t];
  return swept::TrianglePlane(swept::Position(s.points[s.triangles[3 * t]]),
                              swept::Position(s.points[s.triangles[3 * t + 1]]),
                              swept::Position(s.points[s.triangles[3 * t + 2]]));
}

Box BoxOf(const TimedShape& s, int t) {
  if (!s.triangleBoxes) return TriangleBox(s, t);
  Box box;
  const float* b = s.triangleBoxes + 6 * t;
  for (int i = 0; i < 3; ++i) box.lo[i] = b[i], box.hi[i] = b[3 + i];
  return box;
}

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
                       const ContactSides& sides, float& time) {
  const Vector3* na = swept::Degenerate(pa) ? nullptr : &pa.n;
  const Vector3* nb = swept::Degenerate(pb) ? nullptr : &pb.n;
  bool hit = false;
  float best = kInfinity;
  float t = 0.0f;
  // The edges of b against a's face, then the edges of a against b's.
  if (na) {
    for (int e = 0; e < 3; ++e) {
      if (Apart(sideB, e, (e + 1) % 3)) continue;
      if (!preparedA) PrepareInside(insideA, a), preparedA = true;
      if (CrossesPrepared(context, a, insideA, pa, *b[e], *b[(e + 1) % 3], nb, t, sides)) {
        hit = true;
        best = std::min(best, t);
      }
    }
  }
  if (nb) {
    const ContactSides swapped = sides.Swapped();
    for (int e = 0; e < 3; ++e) {
      if (Apart(sideA, e, (e + 1) % 3)) continue;
      if (!preparedB) PrepareInside(insideB, b), preparedB = true;
      if (CrossesPrepared(context, b, insideB, pb, *a[e], *a[(e + 1) % 3], na, t, swapped)) {
        hit = true;
        best = std::min(best, t);
      }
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

float EarliestOf(const TimedPoint* p[3]) { return std::min({p[0]->t, p[1]->t, p[2]->t}); }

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
    const ContactRecord* list = side ? side->records : body->pending;
    if (count < kMaxContacts || list[kMaxContacts - 1].time >= time) return false;
  }
  return true;
}

}  // namespace

bool TriangleSets(ShapeTestContext& context, const TimedShape& a, const TimedShape& b, const ContactSides& sides,
                  float& time) {
  const Box boxA = BoundsOf(a);
  if (!boxA.Overlaps(BoundsOf(b))) return false;
  // Only b's triangles that reach into a's box can meet any of a's; their
  // order is kept, so the pairs are visited as they would be without this.
  context.candidates.clear();
  context.triangleBoxes.clear();
  context.planes.clear();
  Box reach;
  const TriangleRange rangeB = Near(context, b, boxA);
  for (int i = 0; i < rangeB.count; ++i) {
    const int t = rangeB.At(i);
    if (!ValidTriangle(b, t)) continue;
    const Box box = BoxOf(b, t);
    if (!boxA.Overlaps(box)) continue;
    context.candidates.push_back(t);
    context.triangleBoxes.insert(context.triangleBoxes.end(), {box.lo[0], box.lo[1], box.lo[2], box.hi[0], box.hi[1], box.hi[2]});
    context.planes.push_back(PlaneOf(b, t));
    for (int i = 0; i < 3; ++i) {
      reach.lo[i] = std::min(reach.lo[i], box.lo[i]);
      reach.hi[i] = std::max(reach.hi[i], box.hi[i]);
    }
  }
  if (context.candidates.empty()) return false;
  // The inside tests of b's candidates, prepared when first needed.
  const size_t candidateCount = context.candidates.size();
  if (context.insides.size() < candidateCount) context.insides.resize(candidateCount);
  context.insidePrepared.assign(candidateCount, 0);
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
                                const swept::Plane& planeB, size_t c, float& t) {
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
                                         context.insides[c], preparedB, sideOfAPoints, sides, t);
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
        found = pairWithKnownSides(pa, ia, planeA, faceA, insideA, preparedA, pb, ib, planeB, c, t);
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
}

void PairContacts::Add(RigidBody* body, const Vector3& point, float time, RigidBody* other, const Vector3* ownNormal,
                       const Vector3* otherNormal, const Vector3& fallback, int ownGeometry, int otherGeometry) {
  Side* side = For(body);
  if (!side) {
    body->AddPendingContact(point, time, other, ownNormal, otherNormal, fallback, ownGeometry, otherGeometry);
    return;
  }
  // Sorted by time, a new contact before those of its time; the sixth goes.
  int i = 0;
  while (i < side->count && side->records[i].time < time) ++i;
  const uint32_t order = found++;
  if (i >= kMaxContacts) return;
  for (int k = std::min(side->count, kMaxContacts - 1); k > i; --k) {
    side->records[k] = side->records[k - 1];
    side->order[k] = side->order[k - 1];
  }
  side->count = std::min(side->count + 1, kMaxContacts);
  body->MakeContact(side->records[i], point, time, other, ownNormal, otherNormal, fallback, ownGeometry,
                    otherGeometry);
  side->order[i] = order;
}

void PairContacts::InOrder(std::vector<Handed>& out) const {
  out.clear();
  for (const Side& side : sides) {
    if (side.count == 0 || !side.body) continue;
    int byOrder[kMaxContacts];
    for (int i = 0; i < side.count; ++i) {
      int k = i;
      for (; k > 0 && side.order[byOrder[k - 1]] > side.order[i]; --k) byOrder[k] = byOrder[k - 1];
      byOrder[k] = i;
    }
    for (int i = 0; i < side.count; ++i) out.push_back(Handed{side.body, side.records[byOrder[i]]});
  }
}

void HandOver(const std::vector<PairContacts::Handed>& contacts) {
  for (const PairContacts::Handed& c : contacts) c.body->AddPendingRecord(c.record);
}
