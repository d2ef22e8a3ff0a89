#include "physics/SweptPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using swept::kEpsilon;

struct D3 {
  double x, y, z;
};
D3 ToD(const Vector3& v) { return D3{v.x, v.y, v.z}; }
D3 Sub(const D3& a, const D3& b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double DotD(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 CrossD(const D3& a, const D3& b) {
  return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Coord(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

namespace swept {

void TrianglePlaneInto(const Vector3& a, const Vector3& b, const Vector3& c, Plane& out) {
  static_assert(sizeof(Plane) == 4 * sizeof(float));
  using Four = FourFloats;
  const D3 e1 = Sub(ToD(b), ToD(a));
  const D3 e2 = Sub(ToD(c), ToD(a));
  const D3 n = CrossD(e1, e2);
  const double len2 = DotD(n, n);
  Four plane = {0.0f, 0.0f, 0.0f, 0.0f};
  // Points on one line (within rounding) span no plane: such a triangle has
  // no surface to be hit through, and any normal made from it is noise.
  if (len2 > 1e-14 * DotD(e1, e1) * DotD(e2, e2) && len2 != 0.0) {
    const double len = std::sqrt(len2);
    const D3 u{n.x / len, n.y / len, n.z / len};
    plane = Four{static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z),
                 static_cast<float>(-DotD(u, ToD(a)))};
  }
  std::memcpy(static_cast<void*>(&out), &plane, sizeof plane);
}

Plane TrianglePlane(const Vector3& a, const Vector3& b, const Vector3& c) {
  Plane plane;
  TrianglePlaneInto(a, b, c, plane);
  return plane;
}


}  // namespace swept


bool LinePlane(const Vector3& start, const Vector3& direction, const swept::Plane& plane, Vector3& point,
               float& fraction) {
  const D3 n = ToD(plane.n);
  const double a = DotD(ToD(direction), n);
  const double b = -(DotD(ToD(start), n) + plane.d);
  if (std::fabs(a) > kEpsilon) {
    fraction = static_cast<float>(b / a);
    point = start + direction * fraction;
    return true;
  }
  if (std::fabs(b) <= kEpsilon) {
    point = start;
    fraction = 0.0f;
    return true;
  }
  return false;
}

namespace {

// A triangle's corners by coordinate, [corner][axis]: an axis chosen at run
// time is then an index, not a choice among the members.
struct CornerTable {
  double c[3][3];
  CornerTable(const Vector3& u1, const Vector3& u2, const Vector3& u3) {
    const Vector3* u[3] = {&u1, &u2, &u3};
    for (int i = 0; i < 3; ++i) c[i][0] = u[i]->x, c[i][1] = u[i]->y, c[i][2] = u[i]->z;
  }
};

int DropOf(const CornerTable& t) {
  double extent[3];
  for (int axis = 0; axis < 3; ++axis) {
    const double c1 = t.c[0][axis], c2 = t.c[1][axis], c3 = t.c[2][axis];
    extent[axis] = std::max({std::fabs(c1 - c2), std::fabs(c2 - c3), std::fabs(c3 - c1)});
  }

  // Drop the axis along which the triangle is thinnest ...
  int drop = 2;
  if (extent[0] <= extent[1] && extent[0] <= extent[2]) {
    drop = 0;
  } else if (extent[1] <= extent[0] && extent[1] <= extent[2]) {
    drop = 1;
  }
  // ... unless an edge would collapse to a point in that projection.
  const int keep1 = drop == 0 ? 1 : 0, keep2 = drop == 2 ? 1 : 2;
  for (int e = 0; e < 3; ++e) {
    const double* a = t.c[e];
    const double* b = t.c[(e + 1) % 3];
    if (std::fabs(a[keep1] - b[keep1]) <= kEpsilon && std::fabs(a[keep2] - b[keep2]) <= kEpsilon) {
      drop = extent[keep1] < extent[keep2] ? keep1 : keep2;
      break;
    }
  }
  return drop;
}

}  // namespace

int TriangleInside::DroppedAxis(const Vector3& u1, const Vector3& u2, const Vector3& u3) {
  return DropOf(CornerTable(u1, u2, u3));
}

void TriangleInside::Prepare(const Vector3& u1, const Vector3& u2, const Vector3& u3) {
  corners[0] = u1, corners[1] = u2, corners[2] = u3;
  const CornerTable t(u1, u2, u3);
  // Outside the triangle's box (by more than the tolerance) is outside.
  for (int axis = 0; axis < 3; ++axis) {
    const double lo = std::min({t.c[0][axis], t.c[1][axis], t.c[2][axis]});
    const double hi = std::max({t.c[0][axis], t.c[1][axis], t.c[2][axis]});
    high[axis] = hi + kEpsilon;
    low[axis] = lo - kEpsilon;
  }
  const int drop = DropOf(t);
  // The crossing ray runs along +y in the x-y projection, +x in x-z and +z
  // in y-z; cu is the coordinate across it.
  cu = drop == 2 ? 0 : drop == 1 ? 2 : 1;
  cv = drop == 2 ? 1 : drop == 1 ? 0 : 2;
  for (int e = 0; e < 3; ++e) {
    const double* a = t.c[e];
    const double* b = t.c[(e + 1) % 3];
    // The same edge of two neighbouring triangles is always taken in the same
    // direction, so that a point on it is decided alike for both.
    if (a[cu] > b[cu]) std::swap(a, b);
    Edge& edge = edges[e];
    edge.au = a[cu];
    edge.bu = b[cu];
    edge.av = a[cv];
    edge.du = edge.bu - edge.au;
    edge.dv = b[cv] - edge.av;
  }
}


bool PointInTriangle(const Vector3& u1, const Vector3& u2, const Vector3& u3, const Vector3& point) {
  // Outside the triangle's box (as Prepare makes it) is outside, known
  // before the rest is prepared.
  for (int axis = 0; axis < 3; ++axis) {
    const double p = Coord(point, axis);
    const double c1 = Coord(u1, axis), c2 = Coord(u2, axis), c3 = Coord(u3, axis);
    if (p > std::max({c1, c2, c3}) + kEpsilon || p < std::min({c1, c2, c3}) - kEpsilon) return false;
  }
  TriangleInside inside;
  inside.Prepare(u1, u2, u3);
  return inside.ContainsInBox(point);
}

float PointSegmentDistance(const Vector3& point, const Vector3& a, const Vector3& b) {
  const D3 ab = Sub(ToD(b), ToD(a));
  const D3 ap = Sub(ToD(point), ToD(a));
  const double len2 = DotD(ab, ab);
  if (len2 == 0.0) return static_cast<float>(std::sqrt(DotD(ap, ap)));
  const double s = std::clamp(DotD(ap, ab) / len2, 0.0, 1.0);
  const D3 d{ap.x - s * ab.x, ap.y - s * ab.y, ap.z - s * ab.z};
  return static_cast<float>(std::sqrt(DotD(d, d)));
}

float TimeAtPoint(const Vector3& point, const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3) {
  TimeBasis basis;
  TimeBasisOf(u1, u2, u3, basis);
  return TimeAtPoint(point, basis);
}

float SegmentSegmentDistance(const TimedPoint& a0, const TimedPoint& a1, const TimedPoint& b0, const TimedPoint& b1,
                             TimedPoint& closest) {
  const D3 p1 = ToD(swept::Position(a0)), q1 = ToD(swept::Position(a1));
  const D3 p2 = ToD(swept::Position(b0)), q2 = ToD(swept::Position(b1));
  const D3 d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const double a = DotD(d1, d1), e = DotD(d2, d2), f = DotD(d2, r);
  double s = 0.0, t = 0.0;
  // Zero-length segments are points; parallel ones take any closest pair.
  if (a == 0.0 && e == 0.0) {
    s = t = 0.0;
  } else if (a == 0.0) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = DotD(d1, r);
    if (e == 0.0) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = DotD(d1, d2);
      const double denom = a * e - b * b;
      s = denom > 1e-12 * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  const D3 c1{p1.x + d1.x * s, p1.y + d1.y * s, p1.z + d1.z * s};
  const D3 c2{p2.x + d2.x * t, p2.y + d2.y * t, p2.z + d2.z * t};
  const D3 gap = Sub(c1, c2);
  const double ta = a0.t + (a1.t - a0.t) * s;
  const double tb = b0.t + (b1.t - b0.t) * t;
  closest = TimedPoint{static_cast<float>(c1.x), static_cast<float>(c1.y), static_cast<float>(c1.z),
                       static_cast<float>(std::min(ta, tb))};
  return static_cast<float>(std::sqrt(DotD(gap, gap)));
}

float ClosestApproach(const TimedPoint& start, const TimedPoint& end, const TimedPoint& u1, const TimedPoint& u2,
                      const TimedPoint& u3, const swept::Plane& plane, float& time) {
  float best = std::numeric_limits<float>::infinity();
  float bestTime = std::numeric_limits<float>::infinity();
  // The nearest candidate decides whether the segment is within a margin;
  // among equally near ones the earliest gives the time.
  auto offer = [&](float distance, float t) {
    if (distance < best || (distance == best && t < bestTime)) {
      best = distance;
      bestTime = t;
    }
  };
  const TimedPoint* u[3] = {&u1, &u2, &u3};
  for (int e = 0; e < 3; ++e) {
    TimedPoint closest;
    const float d = SegmentSegmentDistance(start, end, *u[e], *u[(e + 1) % 3], closest);
    offer(d, closest.t);
  }
  if (!swept::Degenerate(plane)) {
    const Vector3 s = swept::Position(start), f = swept::Position(end);
    for (const TimedPoint* end_ : {&start, &end}) {
      Vector3 projected;
      float fraction = 0.0f;
      if (!LinePlane(swept::Position(*end_), plane.n, plane, projected, fraction)) continue;
      if (!PointInTriangle(swept::Position(u1), swept::Position(u2), swept::Position(u3), projected)) continue;
      offer(PointSegmentDistance(projected, s, f), std::min(end_->t, TimeAtPoint(projected, u1, u2, u3)));
    }
  }
  time = bestTime;
  return best;
}

float SegmentTriangleDistance(const Vector3& p0, const Vector3& p1, const Vector3& a, const Vector3& b,
                              const Vector3& c) {
  const swept::Plane plane = swept::TrianglePlane(a, b, c);
  if (!swept::Degenerate(plane)) {
    Vector3 hit, projected;
    float f = 0.0f, g = 0.0f;
    if (SegmentPlane(p0, p1 - p0, plane, hit, f) && LinePlane(hit, plane.n, plane, projected, g) &&
        PointInTriangle(a, b, c, projected)) {
      return 0.0f;
    }
  }
  float time = 0.0f;
  return ClosestApproach(swept::Timed(p0, 0), swept::Timed(p1, 0), swept::Timed(a, 0), swept::Timed(b, 0),
                         swept::Timed(c, 0), plane, time);
}

namespace {

struct Hull {
  const Vector3* p;
  int n;
  int edgeCount() const { return n == 4 ? 6 : n == 3 ? 3 : 1; }
  int faceCount() const { return n == 4 ? 4 : n == 3 ? 1 : 0; }
  void Edge(int i, Vector3& a, Vector3& b) const {
    static constexpr int kTetra[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}, {0, 3}};
    if (n == 4) {
      a = p[kTetra[i][0]], b = p[kTetra[i][1]];
    } else if (n == 3) {
      a = p[i], b = p[(i + 1) % 3];
    } else {
      a = p[0], b = p[n - 1];
    }
  }
  void Face(int i, Vector3& a, Vector3& b, Vector3& c) const {
    static constexpr int kTetra[4][3] = {{0, 2, 1}, {2, 3, 1}, {0, 1, 3}, {0, 3, 2}};
    if (n == 4) {
      a = p[kTetra[i][0]], b = p[kTetra[i][1]], c = p[kTetra[i][2]];
    } else {
      a = p[0], b = p[1], c = p[2];
    }
  }
};

double Orient(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  const D3 ab = Sub(ToD(b), ToD(a)), ac = Sub(ToD(c), ToD(a)), ad = Sub(ToD(d), ToD(a));
  return DotD(CrossD(ab, ac), ad);
}

bool InsideTetrahedron(const Vector3* t, const Vector3& x) {
  static constexpr int kFaces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
  for (const auto& f : kFaces) {
    const double side = Orient(t[f[0]], t[f[1]], t[f[2]], t[f[3]]);
    if (side == 0.0) return false;  // flat: its faces answer for it
    const double at = Orient(t[f[0]], t[f[1]], t[f[2]], x);
    if (at != 0.0 && (at > 0.0) != (side > 0.0)) return false;
  }
  return true;
}

bool EdgesNearFaces(const Hull& edges, const Hull& faces, float margin) {
  for (int e = 0; e < edges.edgeCount(); ++e) {
    Vector3 p0, p1;
    edges.Edge(e, p0, p1);
    for (int f = 0; f < faces.faceCount(); ++f) {
      Vector3 a, b, c;
      faces.Face(f, a, b, c);
      if (SegmentTriangleDistance(p0, p1, a, b, c) <= margin) return true;
    }
  }
  return false;
}

}  // namespace

bool HullsWithin(const Vector3* p, int np, const Vector3* q, int nq, float margin) {
  if (np < 1 || np > 4 || nq < 1 || nq > 4) return false;
  const Hull hp{p, np}, hq{q, nq};
  if (hp.faceCount() == 0 && hq.faceCount() == 0) {
    Vector3 a0, a1, b0, b1;
    hp.Edge(0, a0, a1);
    hq.Edge(0, b0, b1);
    TimedPoint closest;
    return SegmentSegmentDistance(swept::Timed(a0, 0), swept::Timed(a1, 0), swept::Timed(b0, 0),
                                  swept::Timed(b1, 0), closest) <= margin;
  }
  if (EdgesNearFaces(hp, hq, margin) || EdgesNearFaces(hq, hp, margin)) return true;
  return (np == 4 && InsideTetrahedron(p, q[0])) || (nq == 4 && InsideTetrahedron(q, p[0]));
}

namespace {

D3 Add(const D3& a, const D3& b) { return D3{a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 Scale(const D3& a, double s) { return D3{a.x * s, a.y * s, a.z * s}; }

// The points of a set at their lowest and highest along d.
void Extent(const TimedPoint* p, int n, const D3& d, double& lo, double& hi, int& loIndex, int& hiIndex) {
  lo = INFINITY;
  hi = -INFINITY;
  for (int i = 0; i < n; ++i) {
    const double v = d.x * p[i].x + d.y * p[i].y + d.z * p[i].z;
    if (v < lo) lo = v, loIndex = i;
    if (v > hi) hi = v, hiIndex = i;
  }
}

// The point of a simplex (1 to 4 points of the difference set) nearest the
// origin; the simplex keeps only the points that span it. false when the
// origin lies inside a tetrahedron.
bool NearestOnSimplex(D3* s, int& n, D3& nearest) {
  if (n == 1) {
    nearest = s[0];
    return true;
  }
  if (n == 2) {
    const D3 ab = Sub(s[1], s[0]);
    const double len2 = DotD(ab, ab);
    const double t = len2 > 0.0 ? -DotD(s[0], ab) / len2 : 0.0;
    if (t <= 0.0) {
      n = 1;
    } else if (t >= 1.0) {
      s[0] = s[1];
      n = 1;
    } else {
      nearest = Add(s[0], Scale(ab, t));
      return true;
    }
    nearest = s[0];
    return true;
  }
  if (n == 3) {
    // The regions of the triangle a, b, c as seen from the origin p.
    const D3 a = s[0], b = s[1], c = s[2];
    const D3 ab = Sub(b, a), ac = Sub(c, a), ap = Scale(a, -1.0);
    const double d1 = DotD(ab, ap), d2 = DotD(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) {
      n = 1;
      nearest = a;
      return true;
    }
    const D3 bp = Scale(b, -1.0);
    const double d3 = DotD(ab, bp), d4 = DotD(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) {
      s[0] = b;
      n = 1;
      nearest = b;
      return true;
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
      const double v = d1 / (d1 - d3);
      s[1] = b;
      n = 2;
      nearest = Add(a, Scale(ab, v));
      return true;
    }
    const D3 cp = Scale(c, -1.0);
    const double d5 = DotD(ab, cp), d6 = DotD(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) {
      s[0] = c;
      n = 1;
      nearest = c;
      return true;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
      const double w = d2 / (d2 - d6);
      s[1] = c;
      n = 2;
      nearest = Add(a, Scale(ac, w));
      return true;
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
      const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
      s[0] = b;
      s[1] = c;
      n = 2;
      nearest = Add(b, Scale(Sub(c, b), w));
      return true;
    }
    const double denom = va + vb + vc;
    if (!(denom != 0.0)) {
      n = 1;
      nearest = a;
      return true;
    }
    const double v = vb / denom, w = vc / denom;
    nearest = Add(a, Add(Scale(ab, v), Scale(ac, w)));
    return true;
  }
  // A tetrahedron: the origin inside, or the nearest of its outer faces.
  static constexpr int kFaces[4][4] = {{0, 1, 2, 3}, {0, 3, 1, 2}, {0, 2, 3, 1}, {1, 3, 2, 0}};
  bool outside = false;
  double bestDistance = INFINITY;
  D3 best[3];
  int bestCount = 0;
  D3 bestNearest{0, 0, 0};
  for (const auto& f : kFaces) {
    const D3 a = s[f[0]], b = s[f[1]], c = s[f[2]], d = s[f[3]];
    const D3 normal = CrossD(Sub(b, a), Sub(c, a));
    const double originSide = -DotD(normal, a), otherSide = DotD(normal, Sub(d, a));
    // The origin is beyond this face when it and the fourth point lie on
    // opposite sides of it.
    if (!(originSide * otherSide < 0.0)) continue;
    outside = true;
    D3 face[3] = {a, b, c};
    int count = 3;
    D3 point;
    NearestOnSimplex(face, count, point);
    const double distance = DotD(point, point);
    if (distance < bestDistance) {
      bestDistance = distance;
      bestCount = count;
      for (int i = 0; i < count; ++i) best[i] = face[i];
      bestNearest = point;
    }
  }
  if (!outside) return false;
  for (int i = 0; i < bestCount; ++i) s[i] = best[i];
  n = bestCount;
  nearest = bestNearest;
  return true;
}

}  // namespace

bool HullsApart(const TimedPoint* p, int np, const TimedPoint* q, int nq, float margin) {
  if (np < 1 || nq < 1) return false;
  auto position = [](const TimedPoint& t) { return D3{t.x, t.y, t.z}; };
  // Whether the plane across v verifiably keeps the two sets margin apart
  // (p below, q above, or the other way round), given their extents along v.
  auto apartAlong = [&](const D3& v, double pLo, double pHi, double qLo, double qHi) {
    const double length = std::sqrt(DotD(v, v));
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    // The margin, and more than any rounding a test on these points makes
    // at their distance from the origin.
    const double slack = double(margin) * length + 1e-5 * (std::fabs(pLo) + std::fabs(pHi) + std::fabs(qLo) + std::fabs(qHi));
    return qLo - pHi > slack || pLo - qHi > slack;
  };
  D3 simplex[4];
  int n = 1;
  simplex[0] = Sub(position(p[0]), position(q[0]));
  D3 v = simplex[0];
  for (int iteration = 0; iteration < 32; ++iteration) {
    if (DotD(v, v) == 0.0) return false;
    // The point of the difference set farthest against v.
    double backLo, backHi, qLo, qHi;
    int pLow = 0, pHigh = 0, qLow = 0, qHigh = 0;
    const D3 back = Scale(v, -1.0);
    Extent(p, np, back, backLo, backHi, pLow, pHigh);
    Extent(q, nq, v, qLo, qHi, qLow, qHigh);
    const D3 w = Sub(position(p[pHigh]), position(q[qHigh]));
    // v found a gap: the sets lie apart along it. (p's extent along v is its
    // extent against v turned round, exactly: each product and sum only
    // changes sign.)
    if (apartAlong(v, -backHi, -backLo, qLo, qHi)) return true;
    // No nearer point of the difference set: v is as near as it gets.
    if (DotD(v, v) - DotD(v, w) <= 1e-12 * DotD(v, v)) return false;
    for (int i = 0; i < n; ++i) {
      if (simplex[i].x == w.x && simplex[i].y == w.y && simplex[i].z == w.z) return false;
    }
    simplex[n++] = w;
    if (!NearestOnSimplex(simplex, n, v)) return false;
  }
  return false;
}
