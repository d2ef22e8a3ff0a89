// Geometry on points that carry a time: the building blocks of every contact
// test. A shape moving over a span is its points at the span's start and at
// its end joined by triangles; where a segment pierces a triangle, the point
// is known and its time follows from the vertex times.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/math/FourLanes.h"
#include "core/math/Vector3.h"
#include "physics/DebugRecords.h"

namespace swept {

// The tolerance used throughout.
inline constexpr double kEpsilon = 2e-5;

// n.p + d = 0 with a unit normal n (a zero normal for a degenerate triangle).
struct Plane {
  Vector3 n;
  float d = 0.0f;
};

inline Vector3 Position(const TimedPoint& p) { return Vector3(p.x, p.y, p.z); }
inline TimedPoint Timed(const Vector3& v, float t) { return TimedPoint{v.x, v.y, v.z, t}; }

// The plane through three points, normal (b - a) x (c - a) made unit length;
// a triangle without area gives a zero normal.
Plane TrianglePlane(const Vector3& a, const Vector3& b, const Vector3& c);
// The same written in place, in one store: a plane given back by value comes
// in two registers, and a copy of it the compiler reads back whole from
// where it stored them waits for both stores to finish.
void TrianglePlaneInto(const Vector3& a, const Vector3& b, const Vector3& c, Plane& out);
// Whether the triangle has no area to speak of (its points on one line).
// (One test of the three coordinates' bits, signs aside: a face's normal
// often has a zero part, so a test for each would often be mispredicted.)
inline bool Degenerate(const Plane& plane) {
  uint32_t x, y, z;
  std::memcpy(&x, &plane.n.x, 4), std::memcpy(&y, &plane.n.y, 4), std::memcpy(&z, &plane.n.z, 4);
  return ((x | y | z) & 0x7fffffffu) == 0;
}

}  // namespace swept

// How far the point lies above the plane, as SegmentPlane works it out:
// where it is 0, every segment from the point meets the plane at its start.
[[gnu::always_inline]] inline double PlaneOffset(const Vector3& point, const swept::Plane& plane) {
  const double nx = plane.n.x, ny = plane.n.y, nz = plane.n.z;
  return (double(point.x) * nx + double(point.y) * ny + double(point.z) * nz) + plane.d;
}
// Where start + f direction (f in [0, 1]) meets the plane, the start lying
// offset above it (its PlaneOffset). A segment lying in the plane meets it
// at its start (f = 0).
// (In line: the triangle tests call it for every edge that nears a face.)
[[gnu::always_inline]] inline bool SegmentPlaneFrom(const Vector3& start, const Vector3& direction,
                                                    const swept::Plane& plane, double offset, Vector3& point,
                                                    float& fraction) {
  const double nx = plane.n.x, ny = plane.n.y, nz = plane.n.z;
  const double a = double(direction.x) * nx + double(direction.y) * ny + double(direction.z) * nz;
  const double b = -offset;
  if (a != 0.0) {
    const double f = b / a;
    if (!(f >= 0.0 && f <= 1.0)) return false;
    fraction = static_cast<float>(f);
    point = start + direction * fraction;
    return true;
  }
  if (b == 0.0) {
    point = start;
    fraction = 0.0f;
    return true;
  }
  return false;
}
[[gnu::always_inline]] inline bool SegmentPlane(const Vector3& start, const Vector3& direction,
                                                const swept::Plane& plane, Vector3& point, float& fraction) {
  return SegmentPlaneFrom(start, direction, plane, PlaneOffset(start, plane), point, fraction);
}
// The same for the whole line; a direction within the tolerance of parallel
// meets the plane only when the point lies in it (then at the point).
bool LinePlane(const Vector3& start, const Vector3& direction, const swept::Plane& plane, Vector3& point,
               float& fraction);
// Whether a point on (or within the tolerance of) the triangle's plane lies
// inside it, by the crossing number in the projection that keeps the most of
// the triangle.
bool PointInTriangle(const Vector3& u1, const Vector3& u2, const Vector3& u3, const Vector3& point);
// PointInTriangle with what depends on the triangle alone worked out once,
// for a triangle that many points are tested against.
struct TriangleInside {
  void Prepare(const Vector3& u1, const Vector3& u2, const Vector3& u3);
  // The axis the triangle is projected along (0 x, 1 y, 2 z).
  static int DroppedAxis(const Vector3& u1, const Vector3& u2, const Vector3& u3);
  [[gnu::always_inline]] bool Contains(const Vector3& point) const {
    const double p[3] = {point.x, point.y, point.z};
    for (int axis = 0; axis < 3; ++axis) {
      if (p[axis] > high[axis] || p[axis] < low[axis]) return false;
    }
    return ContainsInBox(point);
  }
  // Contains for a point known to lie within low and high.
  bool ContainsInBox(const Vector3& point) const {
    const double p[3] = {point.x, point.y, point.z};
    if (point == corners[0] || point == corners[1] || point == corners[2]) return true;
    const double pu = p[cu], pv = p[cv];
    int crossings = 0;
    for (const Edge& edge : edges) {
      if (!(edge.au <= pu && pu < edge.bu)) continue;
      if (edge.du * (pv - edge.av) - edge.dv * (pu - edge.au) < 0.0) ++crossings;
    }
    return (crossings & 1) != 0;
  }

  struct Edge {
    double au, bu, av, du, dv;
  };
  double low[3], high[3];
  Vector3 corners[3];
  int cu = 0, cv = 1;
  Edge edges[3];
};
// Distance from the point to the segment a-b.
float PointSegmentDistance(const Vector3& point, const Vector3& a, const Vector3& b);
// The squared distance from the centre to the segment from p to q, the
// segment's direction taken in float as the culls by spheres take it (in
// line: the pair walk and every ray ask it).
inline double SegmentDistanceSquared(const Vector3& p, const Vector3& q, const Vector3& centre) {
  const Vector3 d = q - p;
  const double len2 = double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z;
  const Vector3 w = centre - p;
  double s = len2 > 0.0 ? (double(w.x) * d.x + double(w.y) * d.y + double(w.z) * d.z) / len2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  const double dx = w.x - s * d.x, dy = w.y - s * d.y, dz = w.z - s * d.z;
  return dx * dx + dy * dy + dz * dz;
}

// The time at a point of the triangle, linear over it in the vertex times.
float TimeAtPoint(const Vector3& point, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3);
// What TimeAtPoint works out from the triangle alone, for a triangle many
// points are timed on; the time from it is the same to the bit.
struct TimeBasis {
  double origin[3], v0[3], v1[3];
  double d00 = 0.0, d01 = 0.0, d11 = 0.0, denom = 0.0;
  float t1 = 0.0f, t2 = 0.0f, t3 = 0.0f, lowest = 0.0f, highest = 0.0f;
};
// (In line: the triangle tests work it out for many faces.)
[[gnu::always_inline]] inline void TimeBasisOf(const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3,
                                               TimeBasis& b) {
  b.t1 = u1.t, b.t2 = u2.t, b.t3 = u3.t;
  b.lowest = std::min({u1.t, u2.t, u3.t});
  b.highest = std::max({u1.t, u2.t, u3.t});
  if (b.lowest == b.highest) return;
  const double a[3] = {u1.x, u1.y, u1.z};
  const double p2[3] = {u2.x, u2.y, u2.z}, p3[3] = {u3.x, u3.y, u3.z};
  for (int k = 0; k < 3; ++k) b.origin[k] = a[k], b.v0[k] = p2[k] - a[k], b.v1[k] = p3[k] - a[k];
  b.d00 = b.v0[0] * b.v0[0] + b.v0[1] * b.v0[1] + b.v0[2] * b.v0[2];
  b.d01 = b.v0[0] * b.v1[0] + b.v0[1] * b.v1[1] + b.v0[2] * b.v1[2];
  b.d11 = b.v1[0] * b.v1[0] + b.v1[1] * b.v1[1] + b.v1[2] * b.v1[2];
  b.denom = b.d00 * b.d11 - b.d01 * b.d01;
}
// (In line: the triangle tests ask it of many crossing points.)
[[gnu::always_inline]] inline float TimeAtPoint(const Vector3& point, const TimeBasis& b) {
  if (b.lowest == b.highest) return b.lowest;
  if (!(b.denom > 0.0)) return b.lowest;
  const double v2[3] = {double(point.x) - b.origin[0], double(point.y) - b.origin[1], double(point.z) - b.origin[2]};
  const double d20 = v2[0] * b.v0[0] + v2[1] * b.v0[1] + v2[2] * b.v0[2];
  const double d21 = v2[0] * b.v1[0] + v2[1] * b.v1[1] + v2[2] * b.v1[2];
  const double l2 = (b.d11 * d20 - b.d01 * d21) / b.denom;
  const double l3 = (b.d00 * d21 - b.d01 * d20) / b.denom;
  const double t = (1.0 - l2 - l3) * b.t1 + l2 * b.t2 + l3 * b.t3;
  return std::clamp(static_cast<float>(t), b.lowest, b.highest);
}
// The closest distance of two segments; closest gets the point on the first
// segment where it is reached, with the earlier of the two segments' times there.
float SegmentSegmentDistance(const TimedPoint& a0, const TimedPoint& a1, const TimedPoint& b0, const TimedPoint& b1,
                             TimedPoint& closest);

// The closest approach of a segment to a triangle that it does not cross:
// the least of its distances to the triangle's edges and of its ends'
// distances to the triangle's face; time gets the (earlier) time there.
float ClosestApproach(const TimedPoint& start, const TimedPoint& end, const TimedPoint& u1, const TimedPoint& u2,
                      const TimedPoint& u3, const swept::Plane& plane, float& time);
// Distance between a segment and a triangle (0 when it crosses it).
float SegmentTriangleDistance(const Vector3& p0, const Vector3& p1, const Vector3& a, const Vector3& b,
                              const Vector3& c);
// Whether the convex hulls of two small point sets (1 to 4 points each: a
// point, a segment, a triangle or a tetrahedron) come within margin.
bool HullsWithin(const Vector3* p, int np, const Vector3* q, int nq, float margin);
// Whether the convex hulls of two point sets lie more than margin apart: a
// plane is searched for between them (GJK) and checked on every point, so
// the answer true is never wrong; false may also mean "not shown apart".
bool HullsApart(const TimedPoint* p, int np, const TimedPoint* q, int nq, float margin);
