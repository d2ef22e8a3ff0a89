#include "physics/ShapeTests.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/math/FourLanes.h"
#include "physics/RigidBody.h"

namespace {

using Four = FourFloats;

bool Moves(const GeometryRef& g) { return !SameValues(*g.start, *g.end); }

// The 12 triangles of a box over its points 0-7, and the 96 a moving box
// sweeps over its points at the start (0-7) and at the end (8-15).
constexpr int32_t kBoxTriangles[36] = {0, 2, 1, 2, 3, 1, 0, 1, 4, 1, 5, 4, 1, 3, 5, 3, 7, 5,
                                       3, 2, 7, 2, 6, 7, 2, 0, 6, 0, 4, 6, 5, 6, 4, 6, 7, 4};

const std::vector<int32_t>& MovingBoxTriangles() {
  static const std::vector<int32_t> list = [] {
    std::vector<int32_t> l(std::begin(kBoxTriangles), std::end(kBoxTriangles));
    for (int32_t i : kBoxTriangles) l.push_back(i + 8);
    for (int t = 0; t < 12; ++t) {
      for (int e = 0; e < 3; ++e) {
        const int32_t p = kBoxTriangles[3 * t + e], q = kBoxTriangles[3 * t + (e + 1) % 3];
        l.insert(l.end(), {p, p + 8, q, q, q + 8, p + 8});
      }
    }
    return l;
  }();
  return list;
}

// Box point i: x = +width/2 with bit 1, y = 0 with bit 2 (else the height),
// z = +length/2 with bit 4.
Vector3 BoxPoint(const CollisionGeometry& g, int i) {
  const float h = g.params[0], hw = g.params[1] / 2.0f, hl = g.params[2] / 2.0f;
  return Vector3((i & 1) ? hw : -hw, (i & 2) ? 0.0f : h, (i & 4) ? hl : -hl);
}

// A cylinder at one level of detail: k rim points; point 0 the bottom
// centre, 1..k the bottom rim, k+1..2k the top rim, 2k+1 the top centre.
struct CylinderLevel {
  int k = 0;
  std::vector<float> cosines, sines;
  std::vector<int32_t> still;
  std::vector<int32_t> swept;
};

const CylinderLevel& Cylinder(int level) {
  static const std::array<CylinderLevel, 4> levels = [] {
    std::array<CylinderLevel, 4> out;
    for (int l = 0; l < 4; ++l) {
      CylinderLevel& c = out[static_cast<size_t>(l)];
      const int k = 6 + 2 * l;
      c.k = k;
      for (int j = 0; j < k; ++j) {
        const double a = 2.0 * 3.14159265358979323846 * j / k;
        c.cosines.push_back(static_cast<float>(std::cos(a)));
        c.sines.push_back(static_cast<float>(std::sin(a)));
      }
      auto& t = c.still;
      for (int j = 1; j <= k - 1; ++j) t.insert(t.end(), {0, j + 1, j});
      t.insert(t.end(), {0, 1, k});
      for (int j = 1; j <= k; ++j) {
        const int up = j == k ? k + 1 : k + j + 1;
        const int next = j == k ? 1 : j + 1;
        t.insert(t.end(), {j, up, k + j});
        t.insert(t.end(), {j, next, up});
      }
      for (int j = 1; j <= k - 1; ++j) t.insert(t.end(), {2 * k + 1, k + j, k + j + 1});
      t.insert(t.end(), {2 * k + 1, 2 * k, k + 1});
      c.swept = SweptTriangleList(c.still, 2 * k + 2, nullptr);
    }
    return out;
  }();
  return levels[static_cast<size_t>(std::clamp(level, 0, 3))];
}

Vector3 CylinderPoint(const CylinderLevel& c, float height, float radius, int i) {
  if (i == 0) return Vector3();
  if (i == 2 * c.k + 1) return Vector3(0.0f, height, 0.0f);
  const int j = (i - 1) % c.k;
  return Vector3(radius * c.cosines[static_cast<size_t>(j)], i > c.k ? height : 0.0f,
                 radius * c.sines[static_cast<size_t>(j)]);
}

// The level of detail of a cylinder by which of the two sides move.
int CylinderLevelFor(bool cylinderMoves, bool otherMoves, int otherTriangles) {
  if (cylinderMoves) return otherMoves ? 0 : 1;
  if (otherMoves) return otherTriangles < 3 ? 2 : 1;
  return 3;
}

// The cylinder's axis at the start and, when it moves, at the end: the
// segment, or the four corners of the surface it sweeps.
int AxisHull(const GeometryRef& g, Vector3 out[4]) {
  const Vector3 bottom, top(0.0f, g.Geometry().params[0], 0.0f);
  TransformPoint4x3(out[0], bottom, *g.start);
  TransformPoint4x3(out[1], top, *g.start);
  if (!Moves(g)) return 2;
  TransformPoint4x3(out[2], bottom, *g.end);
  TransformPoint4x3(out[3], top, *g.end);
  return 4;
}

// Margins of the culls are widened by a hair so that rounding never turns
// a real contact away.
float Generous(float margin) { return margin * 1.0001f + 1e-4f; }

// Whether two laid-out shapes are shown to lie apart by their hulls, which
// hold all their triangles. A mesh's hull is only tried while it is small
// (a large mesh, an arena's, holds nearly everything).
constexpr int kHullPoints = 128;
bool HullsShowApart(const ShapeTestContext& context, const TimedShape& a, const TimedShape& b) {
  if (!context.fastPaths || a.pointCount > kHullPoints || b.pointCount > kHullPoints) return false;
  // Boxes apart are hulls apart too, shown at less cost (the triangle test
  // gives them up as soon, and finds nothing either way).
  float box[2][6];
  for (int s = 0; s < 2; ++s) {
    const TimedShape& shape = s == 0 ? a : b;
    float* x = box[s];
    x[0] = x[1] = x[2] = INFINITY;
    x[3] = x[4] = x[5] = -INFINITY;
    for (int i = 0; i < shape.pointCount; ++i) {
      const TimedPoint& p = shape.points[i];
      x[0] = std::min(x[0], p.x), x[1] = std::min(x[1], p.y), x[2] = std::min(x[2], p.z);
      x[3] = std::max(x[3], p.x), x[4] = std::max(x[4], p.y), x[5] = std::max(x[5], p.z);
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (box[0][i] > box[1][3 + i] || box[0][3 + i] < box[1][i]) return true;
  }
  return HullsApart(a.points, a.pointCount, b.points, b.pointCount, 1e-3f);
}

// HullsWithin, answered at once where a plane shows the two hulls farther
// apart than the margin.
bool AxesWithin(const ShapeTestContext& context, const Vector3* p, int np, const Vector3* q, int nq, float margin) {
  if (context.fastPaths) {
    TimedPoint tp[4], tq[4];
    for (int i = 0; i < np; ++i) tp[i] = swept::Timed(p[i], 0.0f);
    for (int i = 0; i < nq; ++i) tq[i] = swept::Timed(q[i], 0.0f);
    if (HullsApart(tp, np, tq, nq, margin)) return false;
  }
  return HullsWithin(p, np, q, nq, margin);
}

}  // namespace

void CylinderTessellation(int level, int& points, int& triangles, const int32_t*& table) {
  const CylinderLevel& c = Cylinder(level);
  points = 2 * c.k + 2;
  triangles = static_cast<int>(c.still.size() / 3);
  table = c.still.data();
}

Vector3 CylinderTessellationPoint(int level, float height, float radius, int i) {
  return CylinderPoint(Cylinder(level), height, radius, i);
}

const CollisionGeometry& GeometryRef::Geometry() const { return body->geometries[static_cast<size_t>(index)]; }

void ShapeTestContext::ForgetLaidOut() {
  for (LaidOut& l : laidOut) l.geometry = nullptr;
  for (Recent& r : recent) r.key.geometry = nullptr;
  for (uint32_t& g : recentGeometry) g = 0;
}

namespace {

// The low half of a geometry's address.
uint32_t AddressLow(const CollisionGeometry* g) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g)); }

// The recent slots whose geometry's address has that low half, slot i in
// bit i.
uint64_t SlotsOf(const ShapeTestContext& context, uint32_t low) {
  static_assert(ShapeTestContext::kRecentSlots == 64);
  const FourMasks wanted = {static_cast<int32_t>(low), static_cast<int32_t>(low), static_cast<int32_t>(low),
                            static_cast<int32_t>(low)};
  uint64_t slots = 0;
  for (int i = 0; i < ShapeTestContext::kRecentSlots; i += 4) {
    FourMasks held;
    std::memcpy(&held, context.recentGeometry + i, sizeof held);
    slots |= static_cast<uint64_t>(LanesSet(held == wanted)) << i;
  }
  return slots;
}

}  // namespace

bool ShapeTestContext::Recent::Key::SameAs(const Key& other) const {
  const int floats = moving ? 32 : 16;
  return geometry && geometry == other.geometry && shape == other.shape && level == other.level &&
         moving == other.moving && std::memcmp(times, other.times, sizeof times) == 0 &&
         std::memcmp(params, other.params, sizeof params) == 0 &&
         std::memcmp(transforms, other.transforms, sizeof(float) * static_cast<size_t>(floats)) == 0;
}

namespace collide {

bool LocalBox(const CollisionGeometry& g, Vector3& lo, Vector3& hi) {
  switch (g.shape) {
    case kShapePoint:
      lo = hi = Vector3();
      return true;
    case kShapeBox:
      lo = Vector3(-std::fabs(g.params[1]) / 2, std::min(0.0f, g.params[0]), -std::fabs(g.params[2]) / 2);
      hi = Vector3(std::fabs(g.params[1]) / 2, std::max(0.0f, g.params[0]), std::fabs(g.params[2]) / 2);
      return true;
    case kShapeCylinder:
      lo = Vector3(-std::fabs(g.params[1]), std::min(0.0f, g.params[0]), -std::fabs(g.params[1]));
      hi = Vector3(std::fabs(g.params[1]), std::max(0.0f, g.params[0]), std::fabs(g.params[1]));
      return true;
    case kShapeMesh:
      if (!g.vertices || g.vertexCount <= 0) return false;
      if (g.meshBoxKnown) {
        lo = g.meshLow;
        hi = g.meshHigh;
        return true;
      }
      lo = hi = g.vertices[0];
      for (int i = 1; i < g.vertexCount; ++i) {
        const Vector3& v = g.vertices[i];
        lo = Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
      }
      return true;
    default:
      return false;
  }
}

// (The centre moved, the half sides spread along the absolute rows.)
void AddTransformedBox(float box[6], const Vector3& lo, const Vector3& hi, const Matrix4& m) {
  const double c[3] = {(double(lo.x) + hi.x) / 2, (double(lo.y) + hi.y) / 2, (double(lo.z) + hi.z) / 2};
  const double h[3] = {(double(hi.x) - lo.x) / 2, (double(hi.y) - lo.y) / 2, (double(hi.z) - lo.z) / 2};
  for (int k = 0; k < 3; ++k) {
    const double centre = c[0] * m.m[k] + c[1] * m.m[4 + k] + c[2] * m.m[8 + k] + m.m[12 + k];
    const double half = h[0] * std::fabs(m.m[k]) + h[1] * std::fabs(m.m[4 + k]) + h[2] * std::fabs(m.m[8 + k]);
    const double slack = 1e-6 * (std::fabs(centre) + half);
    box[k] = std::min(box[k], static_cast<float>(centre - half - slack));
    box[3 + k] = std::max(box[3 + k], static_cast<float>(centre + half + slack));
  }
}

namespace {

void Offer(ShapeTestContext& context, const GeometryRef& ref, const TimedShape& shape) {
  if (context.debug) context.debug->OfferShape(ref, shape);
}

int Finish(ShapeTestContext& context, bool hit, float time) {
  if (!hit) return 0;
  context.LowerHitTime(time);
  return 1;
}

// ---- For the boxes in front of the tests (ClearByBoxes): only while the
// fast paths are on and no laid-out shape is kept for the debug view (each
// layout offers its shape).

bool BoxCullsOn(const ShapeTestContext& context) {
  return context.fastPaths && !(context.debug && context.debug->KeepsShapes());
}

// Whether the geometry holds its box for the span under test (kept with its
// swept sphere, and dropped with it).
bool SpanBoxKept(const CollisionGeometry& geometry) { return geometry.spanBoxKnown && geometry.sweptRadius >= 0.0f; }

// A geometry's box over the span into out: worked out by fill (into a box
// that starts empty) once, then kept with the geometry while its swept
// sphere stands, as both are of the transforms of the span under test.
template <class Fill>
void KeptSpanBox(const GeometryRef& g, float out[6], Fill&& fill) {
  CollisionGeometry& geometry = g.body->geometries[static_cast<size_t>(g.index)];
  float* box = geometry.spanBox;
  if (!SpanBoxKept(geometry)) {
    for (int i = 0; i < 3; ++i) box[i] = INFINITY, box[3 + i] = -INFINITY;
    fill(geometry, box);
    geometry.spanBoxKnown = geometry.sweptRadius >= 0.0f;
  }
  std::memcpy(out, box, 6 * sizeof(float));
}

// The box a box geometry fills over the span (at both ends: its swept
// triangles join the two), widened by far more than the rounding of its
// points' transforms, however large the terms that make them.
void SpanBox(const GeometryRef& g, float out[6]) {
  KeptSpanBox(g, out, [&](const CollisionGeometry& geometry, float* box) {
    const float half[3] = {std::fabs(geometry.params[1]) / 2, std::fabs(geometry.params[0]) / 2,
                           std::fabs(geometry.params[2]) / 2};
    const float middleY = geometry.params[0] / 2;
    const bool moves = Moves(g);
    for (const Matrix4* m : {g.start, g.end}) {
      for (int k = 0; k < 3; ++k) {
        const float centre = middleY * m->m[4 + k] + m->m[12 + k];
        const float spread =
            half[0] * std::fabs(m->m[k]) + half[1] * std::fabs(m->m[4 + k]) + half[2] * std::fabs(m->m[8 + k]);
        const float widen = 1e-5f * (2.0f * spread + std::fabs(centre) + std::fabs(m->m[12 + k])) + 1e-30f;
        box[k] = std::min(box[k], centre - spread - widen);
        box[3 + k] = std::max(box[3 + k], centre + spread + widen);
      }
      if (!moves) break;
    }
  });
}

// The box of a cylinder's axis over the span.
void AxisBox(const GeometryRef& g, float out[6]) {
  KeptSpanBox(g, out, [&](const CollisionGeometry&, float* box) {
    Vector3 hull[4];
    const int n = AxisHull(g, hull);
    for (int i = 0; i < n; ++i) {
      const float c[3] = {hull[i].x, hull[i].y, hull[i].z};
      for (int k = 0; k < 3; ++k) box[k] = std::min(box[k], c[k]), box[3 + k] = std::max(box[3 + k], c[k]);
    }
  });
}

// A margin far above the rounding of the tests behind a cull, for
// coordinates up to the largest magnitude in the boxes.
// (The largest magnitude taken four floats at a time: the float's and the
// double's are the same number. A NaN is passed over, as std::max from 0
// passes it over.)
double CullSlack(const float* a, const float* b) {
  Four v[4];
  std::memcpy(&v[0], a, sizeof v[0]);
  std::memcpy(&v[1], a + 2, sizeof v[1]);
  std::memcpy(&v[2], b, sizeof v[2]);
  std::memcpy(&v[3], b + 2, sizeof v[3]);
  Four top = {0.0f, 0.0f, 0.0f, 0.0f};
  for (const Four& x : v) {
    const Four size = reinterpret_cast<Four>(reinterpret_cast<FourMasks>(x) & 0x7fffffff);
    top = size > top ? size : top;
  }
  float magnitude = 0.0f;
  for (int i = 0; i < 4; ++i) magnitude = top[i] > magnitude ? top[i] : magnitude;
  return 1e-3 + 1e-5 * double(magnitude);
}

// Whether the boxes lie more than margin apart on some axis.
bool BoxesApart(const float* a, const float* b, double margin) {
  for (int i = 0; i < 3; ++i) {
    if (double(a[i]) - b[3 + i] > margin || double(b[i]) - a[3 + i] > margin) return true;
  }
  return false;
}

// A box geometry's span box (boxOf) against other's box: another box's span
// box, or a cylinder's axis box.
bool BoxesShowClear(const float* boxOf, const CollisionGeometry& other, const float* otherBox) {
  // Boxes apart: so are the boxes of their points, which the hull test finds
  // before any triangle is paired. (Compared as floats: with no margin that
  // is BoxesApart's answer, as the difference of two floats keeps its sign
  // in a double.)
  if (other.shape == kShapeBox) return !BoxesMeet(boxOf, otherBox);
  // The axis farther from the box than the radius: the cylinder's cull finds
  // no triangle near it.
  return BoxesApart(otherBox, boxOf, Generous(other.params[1]) + CullSlack(boxOf, otherBox));
}

// Whether the segment p-q passes more than margin clear of the box (slabs).
bool SegmentClearOfBox(const Vector3& p, const Vector3& q, const float* box, double margin) {
  const double s[3] = {p.x, p.y, p.z}, e[3] = {q.x, q.y, q.z};
  double from = 0.0, to = 1.0;
  for (int i = 0; i < 3; ++i) {
    const double lo = box[i] - margin, hi = box[3 + i] + margin, d = e[i] - s[i];
    if (d == 0.0) {
      if (s[i] < lo || s[i] > hi) return true;
      continue;
    }
    double f0 = (lo - s[i]) / d, f1 = (hi - s[i]) / d;
    if (f0 > f1) std::swap(f0, f1);
    from = std::max(from, f0);
    to = std::min(to, f1);
    if (from > to) return true;
  }
  return false;
}

}  // namespace

namespace {

// A large mesh standing still, laid out at the geometry's start transform
// once (points, triangle boxes and planes, and the tree over them) and kept;
// points carry the time given.
TimedShape LaidOutMesh(ShapeTestContext& context, const GeometryRef& ref, float time) {
  const CollisionGeometry& g = ref.Geometry();
  const int n = g.vertexCount;
  const int32_t* triangles = g.sweptTriangles ? g.sweptTriangles->data() : nullptr;
  const int triangleCount = triangles ? g.triangleCount : 0;
  ShapeTestContext::LaidOut* keep = nullptr;
  for (ShapeTestContext::LaidOut& l : context.laidOut) {
    if (l.geometry == &g && l.vertices == g.vertices && l.triangles == triangles && l.vertexCount == n &&
        l.triangleCount == triangleCount && std::equal(l.transform, l.transform + 16, ref.start->m)) {
      keep = &l;
      break;
    }
  }
  if (!keep) {
    keep = &context.laidOut[0];
    for (ShapeTestContext::LaidOut& l : context.laidOut) {
      if (l.lastUse < keep->lastUse) keep = &l;
    }
    keep->geometry = nullptr;
    std::vector<TimedPoint>& points = keep->points[0];
    points.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Vector3 v;
      TransformPoint4x3(v, g.vertices[i], *ref.start);
      points[static_cast<size_t>(i)] = swept::Timed(v, time);
    }
    keep->times[0] = time;
    keep->points[1].clear();
    keep->lastTime = 0;
    float* bounds = keep->bounds;
    for (int i = 0; i < 3; ++i) bounds[i] = std::numeric_limits<float>::infinity(), bounds[3 + i] = -bounds[i];
    for (const TimedPoint& p : points) {
      const float c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) bounds[k] = std::min(bounds[k], c[k]), bounds[3 + k] = std::max(bounds[3 + k], c[k]);
    }
    keep->boxes.assign(static_cast<size_t>(triangleCount) * 6, 0.0f);
    keep->planes.assign(static_cast<size_t>(triangleCount), swept::Plane{});
    std::vector<uint8_t> usable(static_cast<size_t>(triangleCount), 0);
    for (int t = 0; t < triangleCount; ++t) {
      const TimedPoint* p[3];
      bool valid = true;
      for (int c = 0; c < 3; ++c) {
        const int32_t index = triangles[3 * t + c];
        valid = valid && index >= 0 && index < n;
        p[c] = valid ? &points[static_cast<size_t>(index)] : &points[0];
      }
      usable[static_cast<size_t>(t)] = valid ? 1 : 0;
      float* box = &keep->boxes[static_cast<size_t>(t) * 6];
      for (int k = 0; k < 3; ++k) {
        const float c0 = k == 0 ? p[0]->x : k == 1 ? p[0]->y : p[0]->z;
        const float c1 = k == 0 ? p[1]->x : k == 1 ? p[1]->y : p[1]->z;
        const float c2 = k == 0 ? p[2]->x : k == 1 ? p[2]->y : p[2]->z;
        box[k] = std::min({c0, c1, c2});
        box[3 + k] = std::max({c0, c1, c2});
      }
      keep->planes[static_cast<size_t>(t)] =
          swept::TrianglePlane(swept::Position(*p[0]), swept::Position(*p[1]), swept::Position(*p[2]));
    }
    keep->tree.Build(keep->boxes.data(), usable);
    std::copy(ref.start->m, ref.start->m + 16, keep->transform);
    keep->vertices = g.vertices;
    keep->triangles = triangles;
    keep->vertexCount = n;
    keep->triangleCount = triangleCount;
    keep->geometry = &g;
  }
  keep->lastUse = ++context.laidOutUses;
  int at = keep->lastTime;
  if (keep->times[at] != time) {
    at = 1 - at;
    if (keep->points[at].empty() || keep->times[at] != time) {
      // The other time's points, restamped (both hold the same positions,
      // so once there they need only the new time).
      if (keep->points[at].empty()) keep->points[at] = keep->points[1 - at];
      for (TimedPoint& p : keep->points[at]) p.t = time;
      keep->times[at] = time;
    }
    keep->lastTime = at;
  }
  TimedShape shape;
  shape.points = keep->points[at].data();
  shape.pointCount = n;
  shape.triangles = triangles;
  shape.triangleCount = triangleCount;
  shape.triangleBoxes = keep->boxes.data();
  shape.planes = keep->planes.data();
  shape.bounds = keep->bounds;
  shape.tree = keep->tree.Empty() ? nullptr : &keep->tree;
  return shape;
}

}  // namespace

TimedShape LayOut(ShapeTestContext& context, const GeometryRef& ref, float t0, float t1, int cylinderLevel,
                  std::vector<TimedPoint>& points, bool otherMoves) {
  const CollisionGeometry& g = ref.Geometry();
  const bool moving = Moves(ref);
  // A shape that stands still is there all span long: when the other side
  // moves, its points carry the span's end, so that a contact with it takes
  // the time of whatever runs into it; when neither moves, they touch from
  // the start.
  const float stillTime = moving || !otherMoves ? t0 : t1;
  if (g.shape == kShapeMesh && !moving && g.vertexCount >= 64 && context.fastPaths) {
    const TimedShape shape = LaidOutMesh(context, ref, stillTime);
    Offer(context, ref, shape);
    return shape;
  }
  TimedShape shape;
  shape.moving = moving;
  int n = 0;
  const CylinderLevel* cylinder = nullptr;
  // A shape laid out a moment ago at the same transforms and times (a
  // robot's part near several of the arena's shapes) is taken as it was. (A
  // point costs less to lay out than to look for, and would only push out
  // the shapes kept.)
  ShapeTestContext::Recent* recent = nullptr;
  if (context.fastPaths && g.shape != kShapeMesh && g.shape != kShapePoint) {
    ShapeTestContext::Recent::Key key;
    key.geometry = &g;
    key.shape = g.shape;
    key.level = g.shape == kShapeCylinder ? cylinderLevel : 0;
    key.moving = moving;
    key.times[0] = stillTime;
    key.times[1] = moving ? t1 : 0.0f;
    std::copy(g.params, g.params + 3, key.params);
    std::copy(ref.start->m, ref.start->m + 16, key.transforms);
    if (moving) std::copy(ref.end->m, ref.end->m + 16, key.transforms + 16);
    for (uint64_t slots = SlotsOf(context, AddressLow(&g)); slots != 0; slots &= slots - 1) {
      const int i = std::countr_zero(slots);
      ShapeTestContext::Recent& r = context.recent[i];
      if (r.key.SameAs(key)) {
        context.recentLastUse[i] = ++context.recentUses;
        // Met again: its triangles' boxes and planes are kept from now on,
        // for every test that meets it.
        TimedShape& shape = r.laidOut;
        if (!shape.triangleBoxes && shape.cornersValid && shape.triangleCount > 0) {
          r.boxes.resize(6 * static_cast<size_t>(shape.triangleCount));
          PrepareBoxes(shape, r.boxes.data(), r.bounds);
          shape.triangleBoxes = r.boxes.data();
          shape.bounds = r.bounds;
          r.planes.resize(static_cast<size_t>(shape.triangleCount));
          r.planeKnown.assign(static_cast<size_t>(shape.triangleCount), 0);
          shape.planeCache = r.planes.data();
          shape.planeKnown = r.planeKnown.data();
        }
        Offer(context, ref, shape);
        return shape;
      }
    }
    int oldest = 0;
    for (int i = 1; i < ShapeTestContext::kRecentSlots; ++i) {
      if (context.recentLastUse[i] < context.recentLastUse[oldest]) oldest = i;
    }
    recent = &context.recent[oldest];
    context.recentGeometry[oldest] = AddressLow(&g);
    context.recentLastUse[oldest] = ++context.recentUses;
    // (Its vectors keep their room for the new layout; laidOut is set below.)
    recent->key = key;
  }
  std::vector<TimedPoint>& out = recent ? recent->points : points;
  switch (g.shape) {
    case kShapePoint:
      n = 1;
      break;
    case kShapeBox:
      n = 8;
      shape.triangles = shape.moving ? MovingBoxTriangles().data() : kBoxTriangles;
      shape.triangleCount = shape.moving ? 96 : 12;
      shape.cornersValid = true;
      break;
    case kShapeCylinder:
      cylinder = &Cylinder(cylinderLevel);
      n = 2 * cylinder->k + 2;
      shape.triangles = shape.moving ? cylinder->swept.data() : cylinder->still.data();
      shape.triangleCount = static_cast<int>((shape.moving ? cylinder->swept.size() : cylinder->still.size()) / 3);
      shape.cornersValid = true;
      break;
    case kShapeMesh:
      n = g.vertexCount;
      if (g.sweptTriangles) {
        shape.triangles = g.sweptTriangles->data();
        shape.triangleCount = shape.moving ? g.sweptTriangleCount : g.triangleCount;
      }
      break;
    default:
      break;
  }
  const size_t count = static_cast<size_t>(shape.moving ? 2 * n : n);
  if (out.size() < count) out.resize(std::max(count, size_t{32}));
  for (int i = 0; i < n; ++i) {
    Vector3 local;
    if (g.shape == kShapeBox) {
      local = BoxPoint(g, i);
    } else if (cylinder) {
      local = CylinderPoint(*cylinder, g.params[0], g.params[1], i);
    } else if (g.shape == kShapeMesh) {
      local = g.vertices[i];
    }
    Vector3 v;
    TransformPoint4x3(v, local, *ref.start);
    out[static_cast<size_t>(i)] = swept::Timed(v, stillTime);
    if (shape.moving) {
      TransformPoint4x3(v, local, *ref.end);
      out[static_cast<size_t>(i + n)] = swept::Timed(v, t1);
    }
  }
  shape.points = out.data();
  shape.pointCount = static_cast<int>(count);
  if (recent) recent->laidOut = shape;
  Offer(context, ref, shape);
  return shape;
}

// ---- The point against a shape: its segment against the shape's triangles.

namespace {

int PointAgainst(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& shape, int level, float t0,
                 float t1) {
  const TimedShape p = LayOut(context, point, t0, t1, 3, context.scratchA, Moves(shape));
  const TimedShape s = LayOut(context, shape, t0, t1, level, context.scratchB, Moves(point));
  float time = t1;
  const bool hit = SweptPointTest(context, s, p.points[0], p.points[p.pointCount - 1], time,
                                  ContactSides{shape.body, point.body, shape.index, point.index});
  return Finish(context, hit, time);
}

}  // namespace

int PointBox(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& box, float t0, float t1) {
  return PointAgainst(context, point, box, 3, t0, t1);
}

int PointMesh(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& mesh, float t0, float t1) {
  return PointAgainst(context, point, mesh, 3, t0, t1);
}

int PointCylinder(ShapeTestContext& context, const GeometryRef& point, const GeometryRef& cylinder, float t0,
                  float t1) {
  // Cull: the point's path must come within the radius of the axis (or of
  // the surface the axis sweeps when the cylinder moves).
  Vector3 path[2];
  TransformPoint4x3(path[0], Vector3(), *point.start);
  TransformPoint4x3(path[1], Vector3(), *point.end);
  Vector3 axis[4];
  const int axisPoints = AxisHull(cylinder, axis);
  if (!AxesWithin(context, path, 2, axis, axisPoints, Generous(cylinder.Geometry().params[1]))) return 0;
  context.lastCylinderLevel = Moves(cylinder) ? 1 : 3;
  return PointAgainst(context, point, cylinder, context.lastCylinderLevel, t0, t1);
}

// ---- Shapes with surfaces: both triangle lists against each other.

namespace {

int SurfacesAgainst(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
  const TimedShape sa = LayOut(context, a, t0, t1, 3, context.scratchA, Moves(b));
  const TimedShape sb = LayOut(context, b, t0, t1, 3, context.scratchB, Moves(a));
  if (HullsShowApart(context, sa, sb)) return 0;
  float time = t1;
  const bool hit = TriangleSets(context, sa, sb, ContactSides{a.body, b.body, a.index, b.index}, time);
  return Finish(context, hit, time);
}

}  // namespace

int BoxBox(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
  return SurfacesAgainst(context, a, b, t0, t1);
}

int BoxMesh(ShapeTestContext& context, const GeometryRef& box, const GeometryRef& mesh, float t0, float t1) {
  return SurfacesAgainst(context, box, mesh, t0, t1);
}

int MeshMesh(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
  return SurfacesAgainst(context, a, b, t0, t1);
}

int CylinderCylinder(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
  // Cull: the axes (or the surfaces they sweep) must come within the sum of
  // the radii of each other.
  Vector3 ha[4], hb[4];
  const int na = AxisHull(a, ha), nb = AxisHull(b, hb);
  if (!AxesWithin(context, ha, na, hb, nb, Generous(a.Geometry().params[1] + b.Geometry().params[1]))) return 0;
  const bool ma = Moves(a), mb = Moves(b);
  const int la = CylinderLevelFor(ma, mb, 3), lb = CylinderLevelFor(mb, ma, 3);
  context.lastCylinderLevel = la;
  const TimedShape sa = LayOut(context, a, t0, t1, la, context.scratchA, mb);
  context.lastCylinderLevel = lb;
  const TimedShape sb = LayOut(context, b, t0, t1, lb, context.scratchB, ma);
  if (HullsShowApart(context, sa, sb)) return 0;
  float time = t1;
  const bool hit = TriangleSets(context, sa, sb, ContactSides{a.body, b.body, a.index, b.index}, time);
  return Finish(context, hit, time);
}

namespace {

int CylinderPairTest(ShapeTestContext& context, const GeometryRef& cylinder, const GeometryRef& other,
                     int otherTriangles, float t0, float t1) {
  const TimedShape so = LayOut(context, other, t0, t1, 3, context.scratchB, Moves(cylinder));
  // Cull: the axis (or the surface it sweeps) must come within the radius of
  // the other shape's surface.
  Vector3 hull[4];
  const int n = AxisHull(cylinder, hull);
  if (!ShapeNearHull(context, so, hull, n, Generous(cylinder.Geometry().params[1]))) return 0;
  context.lastCylinderLevel = CylinderLevelFor(Moves(cylinder), so.moving, otherTriangles);
  const TimedShape sc = LayOut(context, cylinder, t0, t1, context.lastCylinderLevel, context.scratchA, so.moving);
  if (HullsShowApart(context, sc, so)) return 0;
  float time = t1;
  const bool hit =
      TriangleSets(context, sc, so, ContactSides{cylinder.body, other.body, cylinder.index, other.index}, time);
  return Finish(context, hit, time);
}

}  // namespace

int CylinderBox(ShapeTestContext& context, const GeometryRef& cylinder, const GeometryRef& box, float t0, float t1) {
  return CylinderPairTest(context, cylinder, box, 12, t0, t1);
}

int CylinderMesh(ShapeTestContext& context, const GeometryRef& cylinder, const GeometryRef& mesh, float t0,
                 float t1) {
  return CylinderPairTest(context, cylinder, mesh, mesh.Geometry().triangleCount, t0, t1);
}

// ---- Boxes in front of the tests.

bool ClearByBoxes(const ShapeTestContext& context, const GeometryRef& first, const GeometryRef& second) {
  if (!BoxCullsOn(context)) return false;
  const CollisionShapeType kindA = first.Geometry().shape, kindB = second.Geometry().shape;
  if (kindA != kShapeBox && kindB != kShapeBox) return false;
  // The box on the second side.
  const bool swap = kindB != kShapeBox;
  const GeometryRef& box = swap ? first : second;
  const GeometryRef& other = swap ? second : first;
  float boxOf[6];
  switch (other.Geometry().shape) {
    case kShapePoint: {
      // The point's path clear of the box: it pierces none of its triangles.
      SpanBox(box, boxOf);
      Vector3 p, q;
      TransformPoint4x3(p, Vector3(), *other.start);
      TransformPoint4x3(q, Vector3(), *other.end);
      const float path[6] = {std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z),
                             std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
      return SegmentClearOfBox(p, q, boxOf, CullSlack(boxOf, path));
    }
    case kShapeBox: {
      float otherBox[6];
      SpanBox(box, boxOf);
      SpanBox(other, otherBox);
      return BoxesShowClear(boxOf, other.Geometry(), otherBox);
    }
    case kShapeCylinder: {
      float axis[6];
      SpanBox(box, boxOf);
      AxisBox(other, axis);
      return BoxesShowClear(boxOf, other.Geometry(), axis);
    }
    default:
      return false;
  }
}

bool KeptBoxesClear(const ShapeTestContext& context, const CollisionGeometry& a, const CollisionGeometry& b) {
  // (The box on the second side, as ClearByBoxes takes it.)
  const bool swap = b.shape != kShapeBox;
  const CollisionGeometry& box = swap ? a : b;
  const CollisionGeometry& other = swap ? b : a;
  if (box.shape != kShapeBox || (other.shape != kShapeBox && other.shape != kShapeCylinder)) return false;
  if (!SpanBoxKept(box) || !SpanBoxKept(other) || !BoxCullsOn(context)) return false;
  return BoxesShowClear(box.spanBox, other, other.spanBox);
}

// ---- The dispatch.

namespace {

constexpr int kShapeKinds = kShapeMesh + 1;

// Each pair of shape kinds that collides, once, with its test; the table
// below gives the reverse order the same test with the geometries swapped.
struct PairRow {
  CollisionShapeType a, b;
  ShapePairFunction test;
};
constexpr PairRow kPairRows[] = {
    {kShapePoint, kShapeBox, PointBox},
    {kShapePoint, kShapeCylinder, PointCylinder},
    {kShapePoint, kShapeMesh, PointMesh},
    {kShapeBox, kShapeBox, BoxBox},
    {kShapeBox, kShapeMesh, BoxMesh},
    {kShapeCylinder, kShapeCylinder, CylinderCylinder},
    {kShapeCylinder, kShapeBox, CylinderBox},
    {kShapeCylinder, kShapeMesh, CylinderMesh},
    {kShapeMesh, kShapeMesh, MeshMesh},
};

struct PairTable {
  ShapePair cell[kShapeKinds][kShapeKinds] = {};
};

constexpr PairTable MakePairTable() {
  PairTable table;
  for (const PairRow& row : kPairRows) {
    table.cell[row.a][row.b] = ShapePair{row.test, false};
    if (row.a != row.b) table.cell[row.b][row.a] = ShapePair{row.test, true};
  }
  return table;
}

constexpr PairTable kPairTable = MakePairTable();

}  // namespace

ShapePair PairFor(CollisionShapeType a, CollisionShapeType b) {
  if (a < 0 || a >= kShapeKinds || b < 0 || b >= kShapeKinds) return ShapePair{};
  return kPairTable.cell[a][b];
}

int Shapes(ShapeTestContext& context, const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
  const ShapePair pair = PairFor(a.Geometry().shape, b.Geometry().shape);
  if (!pair.test) return 0;
  return pair.swapped ? pair.test(context, b, a, t0, t1) : pair.test(context, a, b, t0, t1);
}

}  // namespace collide
