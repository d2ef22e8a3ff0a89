/*
 * Builds triangle meshes out of simple solids and turns them, with materials, attachment points,
 * collision shapes, lights and a camera, into the bytes of a model. Each solid is made in its own
 * local space, moved by a Frame and appended to a Mesh. Geometry stays in the game's Y-up space,
 * wound counter-clockwise seen from outside, until the ModelBuilder methods swap axes and winding
 * for the file. The builder adds each object to one shared Model, which Bytes writes out last. A
 * material comes before the meshes that use it, because they refer to it by the index its method
 * returned.
 */
#include "tools/datagen/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "assets/vxf/Model.h"
#include "assets/vxf/VxfObjects.h"

namespace kit {
namespace {

// The files are Z-up: a point of the game (x, y, z) is (x, z, y) there.
Vector3 ToFile(const Vector3& v) { return Vector3(v.x, v.z, v.y); }

// Rows hold the local axes, columns their file coordinates. Swapping both rows and columns keeps
// the determinant, so a rotation stays a rotation although ToFile alone mirrors.
void SetNode(VX_NodeTM& node, const std::string& name, const Frame& f) {
  node.name = name;
  // The file's axes are the game's x, z and y: its rotation is the game's
  // with rows and columns 1 and 2 swapped.
  const Vector3 rows[3] = {ToFile(f.x), ToFile(f.z), ToFile(f.y)};
  for (int r = 0; r < 3; ++r) {
    node.m[r][0] = rows[r].x;
    node.m[r][1] = rows[r].y;
    node.m[r][2] = rows[r].z;
  }
  const Vector3 t = ToFile(f.origin);
  node.SetTranslation(t.x, t.y, t.z);
}

// Swaps the red and blue bytes and clears the top one: 0xC08040 becomes 0x4080C0.
uint32_t PackBgr(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// A zero normal, the default, means the corner has none of its own: BuiltVertexCount and Geo then
// take the face's normal, which gives flat shading.
Corner C(const Vector3& p, float u, float v, const Vector3& n = Vector3()) {
  Corner c;
  c.p = p;
  c.u = u;
  c.v = v;
  c.n = n;
  return c;
}

// Points to the side from which corners 0, 1, 2 run counter-clockwise. Mesh::Add drops triangles
// with almost no area, as their cross product has no usable direction.
Vector3 FaceNormal(const Triangle& t) { return Normalized(Cross(t.c[1].p - t.c[0].p, t.c[2].p - t.c[0].p)); }

// Orders keys by their raw bytes, which is not numeric order but is enough for a map. Equality is
// bitwise, so 0.0 and -0.0 are different keys and nearly equal floats are never merged. T must
// have no padding, which holds for the plain float arrays below.
template <class T>
struct BitsLess {
  bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};
// Key of a position, a texture coordinate or a colour in the pools of Geo and CollisionMesh.
struct Key3 {
  float v[3];
};
// Key of a complete vertex: position, normal and texture coordinate.
struct Key8 {
  float v[8];
};

// How many distinct vertices the reader builds for the triangles.
int BuiltVertexCount(const std::vector<Triangle>& tris, size_t from, size_t to) {
  // A vertex is shared only when position, normal and texture coordinate all match. A cube corner
  // with three flat faces counts three times here, although Geo stores its position once, so this
  // count can far exceed the size of the position pool.
  std::map<Key8, int, BitsLess<Key8>> seen;
  for (size_t i = from; i < to; ++i) {
    const Vector3 fn = FaceNormal(tris[i]);
    for (const Corner& c : tris[i].c) {
      const Vector3 n = Length(c.n) > 0 ? c.n : fn;
      Key8 k{{c.p.x, c.p.y, c.p.z, n.x, n.y, n.z, c.u, c.v}};
      seen.emplace(k, 0);
    }
  }
  return static_cast<int>(seen.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame

Frame Frame::In(const Frame& outer) const {
  // Applies this frame first and outer second. The axes go through Dir and only the origin through
  // Point, so the axes do not pick up outer's position.
  Frame f;
  f.x = outer.Dir(x);
  f.y = outer.Dir(y);
  f.z = outer.Dir(z);
  f.origin = outer.Point(origin);
  return f;
}

Frame Frame::At(const Vector3& origin) {
  Frame f;
  f.origin = origin;
  return f;
}

// Angles are in radians. A quarter turn takes y to z and z to -y; x keeps its default.
Frame Frame::RotX(float a) {
  Frame f;
  const float c = std::cos(a), s = std::sin(a);
  f.y = Vector3(0, c, s);
  f.z = Vector3(0, -s, c);
  return f;
}

// A quarter turn takes z to x and x to -z.
Frame Frame::RotY(float a) {
  Frame f;
  const float c = std::cos(a), s = std::sin(a);
  f.z = Vector3(s, 0, c);
  f.x = Vector3(c, 0, -s);
  return f;
}

// A quarter turn takes x to y and y to -x.
Frame Frame::RotZ(float a) {
  Frame f;
  const float c = std::cos(a), s = std::sin(a);
  f.x = Vector3(c, s, 0);
  f.y = Vector3(-s, c, 0);
  return f;
}

// Builds a right-handed frame whose y is exactly yAxis and whose z is as close to zHint as a right
// angle to y allows.
Frame Frame::Mount(const Vector3& origin, const Vector3& yAxis, const Vector3& zHint) {
  Frame f;
  f.origin = origin;
  f.y = Normalized(yAxis);
  // Taking away the hint's share along y leaves the part at right angles to it. If the hint runs
  // along y nothing is left, so the x axis is treated the same way: y = (0, 1, 0) with the same
  // hint gives z = (1, 0, 0).
  Vector3 z = zHint - f.y * Dot(zHint, f.y);
  if (Length(z) < 1e-4f) z = Vector3(1, 0, 0) - f.y * f.y.x;
  f.z = Normalized(z);
  // y and z are already unit length and perpendicular, so the product needs no normalizing.
  f.x = Cross(f.y, f.z);
  return f;
}

// For callers who don't care about the turn around the axis. The axis should have unit length,
// since 0.9 is compared with its raw y. The hint then keeps clear of the axis: above 0.9, the axis
// has at most about 0.44 left along z.
Frame Frame::Along(const Vector3& origin, const Vector3& axis) {
  const Vector3 hint = std::fabs(axis.y) > 0.9f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  return Mount(origin, axis, hint);
}

// ---------------------------------------------------------------------------
// Mesh

void Mesh::Add(const Corner& a, const Corner& b, const Corner& c, int sub) {
  Triangle t;
  t.c[0] = a;
  t.c[1] = b;
  t.c[2] = c;
  t.sub = sub;
  // The length is twice the area. Solids rely on this test: a quad with two corners in one place,
  // as at a cone's tip or a sphere's pole, is left with a single triangle.
  if (Length(Cross(b.p - a.p, c.p - a.p)) <= 1e-6f) return;  // degenerate
  tris.push_back(t);
}

// Corners go counter-clockwise seen from outside. The cut runs from a to c, so the four should
// form a flat, convex shape.
void Mesh::Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d, int sub) {
  Add(a, b, c, sub);
  Add(a, c, d, sub);
}

// Takes over the triangles only; the other mesh's shade is not carried along.
void Mesh::Append(const Mesh& other) { tris.insert(tris.end(), other.tris.begin(), other.tris.end()); }

// Missing normals stay zero, so those corners keep their flat shading after the move.
void Mesh::Transform(const Frame& f) {
  for (Triangle& t : tris) {
    for (Corner& c : t.c) {
      c.p = f.Point(c.p);
      if (Length(c.n) > 0) c.n = f.Dir(c.n);
    }
  }
}

// Projects each triangle along the axis its normal is closest to; ties go to y, then x. One
// texture repeat covers size units, so x = 3 with size 2 gives u = 1.5. Triangles before
// fromTriangle keep their coordinates.
void Mesh::PlanarUV(float size, size_t fromTriangle) {
  for (size_t i = fromTriangle; i < tris.size(); ++i) {
    Triangle& t = tris[i];
    const Vector3 n = FaceNormal(t);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    for (Corner& c : t.c) {
      if (ay >= ax && ay >= az) {
        c.u = c.p.x / size;
        c.v = c.p.z / size;
      } else if (ax >= az) {
        // The sign follows the side the face looks to, so that u runs to the viewer's right on all
        // upright faces and the texture is not mirrored on two of them. v grows downwards.
        c.u = (n.x > 0 ? -c.p.z : c.p.z) / size;
        c.v = -c.p.y / size;
      } else {
        c.u = (n.z > 0 ? c.p.x : -c.p.x) / size;
        c.v = -c.p.y / size;
      }
    }
  }
}

// lo must be below hi on each axis; with one axis the wrong way round the faces would look inward.
void Mesh::Box(const Frame& f, const Vector3& lo, const Vector3& hi, float uvSize, int sub) {
  Mesh m;
  const Vector3 d = hi - lo;
  // The cross product of e1 and e2 points outward, which fixes the order of the edges in the calls
  // below. The zero texture coordinates are filled in by PlanarUV.
  const auto face = [&](Vector3 p, Vector3 e1, Vector3 e2) {
    m.Quad(C(p, 0, 0), C(p + e1, 0, 0), C(p + e1 + e2, 0, 0), C(p + e2, 0, 0), sub);
  };
  face(Vector3(hi.x, lo.y, lo.z), Vector3(0, d.y, 0), Vector3(0, 0, d.z));
  face(lo, Vector3(0, 0, d.z), Vector3(0, d.y, 0));
  face(Vector3(lo.x, hi.y, lo.z), Vector3(0, 0, d.z), Vector3(d.x, 0, 0));
  face(lo, Vector3(d.x, 0, 0), Vector3(0, 0, d.z));
  face(Vector3(lo.x, lo.y, hi.z), Vector3(d.x, 0, 0), Vector3(0, d.y, 0));
  face(lo, Vector3(0, d.y, 0), Vector3(d.x, 0, 0));
  // Done before Transform, so the texture follows the box's own axes and turns with it.
  m.PlanarUV(uvSize);
  m.Transform(f);
  Append(m);
}

// Extrudes an outline in the xz plane from y0 up to y1; the y of its points is ignored. y1 must be
// above y0 for the walls to face outward.
void Mesh::Prism(const Frame& f, const std::vector<Vector3>& given, float y0, float y1, float uvSize, int sub,
                 bool caps) {
  Mesh m;
  // Counter-clockwise seen from +y, whichever way the outline was given.
  std::vector<Vector3> outline = given;
  // Adds up twice the signed area. The points (1, 0), (0, -1), (-1, 0), (0, 1) in x and z give 1
  // each, 4 in all, and positive means counter-clockwise. A negative sum reverses the list, or the
  // walls and caps would face inward.
  float turn = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector3& a = outline[i];
    const Vector3& b = outline[(i + 1) % outline.size()];
    turn += a.z * b.x - a.x * b.z;
  }
  if (turn < 0) std::reverse(outline.begin(), outline.end());
  const size_t n = outline.size();
  Vector3 centre;
  for (const Vector3& p : outline) centre += p;
  centre = centre / static_cast<float>(n);
  // u follows the distance walked around the outline, so walls of different length share one
  // texture scale. Four sides of 2 with uvSize 4 end at u = 0.5, 1, 1.5 and 2.
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector3 a = outline[i], b = outline[(i + 1) % n];
    const float len = Length(b - a);
    const float u0 = along / uvSize, u1 = (along + len) / uvSize;
    along += len;
    m.Quad(C(Vector3(a.x, y0, a.z), u0, -y0 / uvSize), C(Vector3(b.x, y0, b.z), u1, -y0 / uvSize),
           C(Vector3(b.x, y1, b.z), u1, -y1 / uvSize), C(Vector3(a.x, y1, a.z), u0, -y1 / uvSize), sub);
    // Caps are fans around the mean of the points. That point must see the whole outline, as it
    // does for convex shapes and Gear; otherwise the triangles would overlap.
    if (caps) {
      const auto cap = [&](float y, bool top) {
        const Vector3 pc(centre.x, y, centre.z), pa(a.x, y, a.z), pb(b.x, y, b.z);
        const auto uv = [&](const Vector3& p) { return C(p, p.x / uvSize, p.z / uvSize); };
        if (top) {
          m.Add(uv(pc), uv(pa), uv(pb), sub);
        } else {
          m.Add(uv(pc), uv(pb), uv(pa), sub);
        }
      };
      cap(y1, true);
      cap(y0, false);
    }
  }
  m.Transform(f);
  Append(m);
}

// r0 is the radius at y0 and r1 the one at y1, so unequal radii make a cone. v runs from vRepeat
// at y0 to 0 at y1, and y1 must be above y0.
void Mesh::Cylinder(const Frame& f, float r0, float r1, float y0, float y1, int segments, bool cap0, bool cap1,
                    float uRepeat, float vRepeat, int sub) {
  Mesh m;
  const float h = y1 - y0;
  for (int i = 0; i < segments; ++i) {
    const float t0 = 2 * kPi * i / segments, t1 = 2 * kPi * (i + 1) / segments;
    const auto ring = [&](float t, float r, float y) { return Vector3(r * std::cos(t), y, -r * std::sin(t)); };
    // Perpendicular to the slope: with r0 = 2, r1 = 1 and h = 1 the normal leans up by 45 degrees.
    const auto normal = [&](float t) { return Normalized(Vector3(std::cos(t) * h, r0 - r1, -std::sin(t) * h)); };
    const float u0 = uRepeat * i / segments, u1 = uRepeat * (i + 1) / segments;
    m.Quad(C(ring(t0, r0, y0), u0, vRepeat, normal(t0)), C(ring(t1, r0, y0), u1, vRepeat, normal(t1)),
           C(ring(t1, r1, y1), u1, 0, normal(t1)), C(ring(t0, r1, y1), u0, 0, normal(t0)), sub);
    // The cap shows the circle inscribed in the texture. Its corners carry no normal, which keeps
    // the rim a hard edge.
    const auto capUv = [&](const Vector3& p, float r) { return C(p, 0.5f + 0.5f * p.x / r, 0.5f + 0.5f * p.z / r); };
    // A radius of zero has no cap to draw, and capUv would divide by it.
    if (cap1 && r1 > 0) {
      m.Add(capUv(Vector3(0, y1, 0), r1), capUv(ring(t0, r1, y1), r1), capUv(ring(t1, r1, y1), r1), sub);
    }
    if (cap0 && r0 > 0) {
      m.Add(capUv(Vector3(0, y0, 0), r0), capUv(ring(t1, r0, y0), r0), capUv(ring(t0, r0, y0), r0), sub);
    }
  }
  m.Transform(f);
  Append(m);
}

// Spins a profile of (radius, y) points around the y axis. The profile has to run upwards along
// its outer side, or the surface faces inward. Fewer than two points give nothing.
void Mesh::Lathe(const Frame& f, const std::vector<std::pair<float, float>>& profile, int segments, float uRepeat,
                 int sub) {
  Mesh m;
  const size_t n = profile.size();
  // Profile normals in the (r, y) plane: outside lies to the right of the
  // direction of travel; corners take the mean of their two segments.
  std::vector<std::pair<float, float>> segNormal(n > 1 ? n - 1 : 0);
  for (size_t k = 0; k + 1 < n; ++k) {
    const float dr = profile[k + 1].first - profile[k].first, dy = profile[k + 1].second - profile[k].second;
    const float l = std::sqrt(dr * dr + dy * dy);
    // The fixed normal avoids a division by zero. Faces of such a zero-length segment have no area
    // and are dropped by Add.
    segNormal[k] = l > 0 ? std::make_pair(dy / l, -dr / l) : std::make_pair(1.0f, 0.0f);
  }
  const auto vertexNormal = [&](size_t k, size_t seg) {
    // Sharp profile corners (more than about 40 degrees) keep the segment's normal.
    std::pair<float, float> nn = segNormal[seg];
    // Segment seg joins points seg and seg + 1, so the neighbour at point k is k - 1 when the
    // segment starts there and k when it ends there. At the ends of the profile the segment is its
    // own neighbour; the doubled sum vanishes when nrm normalizes it.
    const size_t other = (seg == k) ? (k > 0 ? k - 1 : seg) : (k < segNormal.size() ? k : seg);
    const auto& o = segNormal[other];
    if (nn.first * o.first + nn.second * o.second > 0.75f) {
      nn = {nn.first + o.first, nn.second + o.second};
    }
    return nn;
  };
  for (size_t k = 0; k + 1 < n; ++k) {
    for (int i = 0; i < segments; ++i) {
      const float t0 = 2 * kPi * i / segments, t1 = 2 * kPi * (i + 1) / segments;
      const auto at = [&](size_t kk, float t) {
        return Vector3(profile[kk].first * std::cos(t), profile[kk].second, -profile[kk].first * std::sin(t));
      };
      const auto nrm = [&](size_t kk, float t) {
        const auto nn = vertexNormal(kk, k);
        return Normalized(Vector3(nn.first * std::cos(t), nn.second, -nn.first * std::sin(t)));
      };
      const float u0 = uRepeat * i / segments, u1 = uRepeat * (i + 1) / segments;
      // v is spread by point number, not by length: five points get 1, 0.75, 0.5, 0.25 and 0.
      // Unevenly spaced points therefore stretch the texture.
      const float v0 = 1.0f - float(k) / (n - 1), v1 = 1.0f - float(k + 1) / (n - 1);
      m.Quad(C(at(k, t0), u0, v0, nrm(k, t0)), C(at(k, t1), u1, v0, nrm(k, t1)),
             C(at(k + 1, t1), u1, v1, nrm(k + 1, t1)), C(at(k + 1, t0), u0, v1, nrm(k + 1, t0)), sub);
    }
  }
  m.Transform(f);
  Append(m);
}

// Runs the half circle from the bottom pole to the top. Neighbouring segments differ by 180 /
// rings degrees, so it takes at least 5 rings (36 degrees, cosine 0.81) to pass Lathe's smoothing
// test; 4 rings (45 degrees, 0.71) leave visible bands.
void Mesh::Sphere(const Frame& f, float r, int segments, int rings) {
  std::vector<std::pair<float, float>> profile;
  for (int k = 0; k <= rings; ++k) {
    const float a = -kPi / 2 + kPi * k / rings;
    profile.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  // The cosine of a rounded quarter turn is not exactly zero. Setting the radius to 0 closes the
  // poles in a single point.
  profile.front().first = 0;
  profile.back().first = 0;
  Lathe(f, profile, segments);
}

// A closed band around two rollers at x = half and x = -half: r is its inner radius, t its
// thickness, w its width along z. perRoller is the number of steps in each half turn and must be
// at least 1.
void Mesh::Belt(const Frame& f, float half, float r, float t, float w, int perRoller, float vSize, int sub) {
  Mesh m;
  // The loop: around the front roller from the top down, then around the back.
  std::vector<float> angles;
  std::vector<float> centres;
  for (int i = 0; i <= perRoller; ++i) {
    angles.push_back(kPi / 2 - kPi * i / perRoller);
    centres.push_back(half);
  }
  // The back roller starts at the angle where the front one ended. The step between the two lists
  // is the straight lower run, and the step from the last point to the first is the upper one.
  // With perRoller = 8 there are 18 points.
  for (int i = 0; i <= perRoller; ++i) {
    angles.push_back(-kPi / 2 - kPi * i / perRoller);
    centres.push_back(-half);
  }
  const size_t n = angles.size();
  const auto at = [&](size_t j, float radius, float z) {
    return Vector3(centres[j] + radius * std::cos(angles[j]), radius * std::sin(angles[j]), z);
  };
  float s = 0;
  const float zl = -w / 2, zh = w / 2;
  for (size_t j = 0; j < n; ++j) {
    const size_t k = (j + 1) % n;
    const Vector3 o0 = at(j, r + t, 0), o1 = at(k, r + t, 0);
    const float len = Length(o1 - o0);
    // v measures the length along the outer side. The inner side and the edges reuse it, so the
    // pattern lines up across the thickness.
    const float v0 = s / vSize, v1 = (s + len) / vSize;
    s += len;
    const auto pz = [](Vector3 p, float z) { return Vector3(p.x, p.y, z); };
    m.Quad(C(pz(o0, zl), 0, v0), C(pz(o0, zh), 1, v0), C(pz(o1, zh), 1, v1), C(pz(o1, zl), 0, v1), sub);
    const Vector3 i0 = at(j, r, 0), i1 = at(k, r, 0);
    // The inner side goes round the other way, so that it faces the rollers.
    m.Quad(C(pz(i0, zl), 0, v0), C(pz(i1, zl), 0, v1), C(pz(i1, zh), 1, v1), C(pz(i0, zh), 1, v0), sub);
    // The edges borrow the strip from u = 0 to 0.15 of the same texture.
    m.Quad(C(pz(o0, zh), 0, v0), C(pz(i0, zh), 0.15f, v0), C(pz(i1, zh), 0.15f, v1), C(pz(o1, zh), 0, v1), sub);
    m.Quad(C(pz(o0, zl), 0, v0), C(pz(o1, zl), 0, v1), C(pz(i1, zl), 0.15f, v1), C(pz(i0, zl), 0.15f, v0), sub);
  }
  m.Transform(f);
  Append(m);
}

// The minus on z makes the points run counter-clockwise seen from +y, the direction Prism uses.
// phase is the angle of the first point, counted from +x.
std::vector<Vector3> RegularPolygon(int sides, float radius, float phase) {
  std::vector<Vector3> out;
  for (int i = 0; i < sides; ++i) {
    const float a = phase + 2 * kPi * i / sides;
    out.emplace_back(radius * std::cos(a), 0, -radius * std::sin(a));
  }
  return out;
}

// Gives 4 * (perCorner + 1) points; the straight sides are the gaps between one corner's last
// point and the next one's first. perCorner must be at least 1, and corner no larger than either
// half size.
std::vector<Vector3> RoundedRect(float halfX, float halfZ, float corner, int perCorner) {
  std::vector<Vector3> out;
  const float cx[4] = {halfX - corner, -(halfX - corner), -(halfX - corner), halfX - corner};
  const float cz[4] = {-(halfZ - corner), -(halfZ - corner), halfZ - corner, halfZ - corner};
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= perCorner; ++i) {
      const float a = kPi / 2 * q + kPi / 2 * i / perCorner;
      out.emplace_back(cx[q] + corner * std::cos(a), 0, cz[q] - corner * std::sin(a));
    }
  }
  return out;
}

// Each tooth spends 55% of its step rising, 15% on the tip, 10% falling and the rest at the root,
// so it leans to one side. With 10 teeth the points lie at 0, 19.8, 25.2 and 28.8 degrees.
std::vector<Vector3> Gear(int teeth, float inner, float outer) {
  std::vector<Vector3> out;
  for (int i = 0; i < teeth; ++i) {
    const float a0 = 2 * kPi * i / teeth, step = 2 * kPi / teeth;
    const auto p = [](float a, float r) { return Vector3(r * std::cos(a), 0, -r * std::sin(a)); };
    out.push_back(p(a0, inner));
    out.push_back(p(a0 + step * 0.55f, outer));
    out.push_back(p(a0 + step * 0.7f, outer));
    out.push_back(p(a0 + step * 0.8f, inner));
  }
  return out;
}

// Names the material after the bitmap up to its first dot: "hull.tga" gives "hull". Without a dot
// the whole name is kept.
MaterialSpec Textured(const std::string& bitmap, bool twoSided) {
  return MaterialSpec{bitmap.substr(0, bitmap.find('.')), bitmap, 0xC0C0C0, twoSided};
}

// ---------------------------------------------------------------------------
// ModelBuilder

ModelBuilder::ModelBuilder(std::string name) : model_(std::make_unique<Model>(name.c_str())), name_(std::move(name)) {
  // Made at once, because the methods that add objects use it unchecked. The material list appears
  // only with the first material.
  model_->objectList = std::make_unique<VX_ObjectList>();
}

// Defined here, where Model is a complete type, as unique_ptr needs to delete it.
ModelBuilder::~ModelBuilder() = default;

namespace {

// reference is the material's place in the list that will hold it: the model's, or the parent's
// for a submaterial.
std::unique_ptr<VX_Material> MakeMaterial(const MaterialSpec& spec, int reference) {
  auto material = std::make_unique<VX_Material>();
  material->name = spec.name;
  material->className = "Standard";
  material->referenceNumber = reference;
  material->ambient = static_cast<int32_t>(PackBgr(spec.diffuse));
  material->diffuse = static_cast<int32_t>(PackBgr(spec.diffuse));
  // Grey reads the same in both byte orders, so it needs no PackBgr.
  material->specular = static_cast<int32_t>(0xE5E5E5);
  material->shine = 0.25f;
  material->shineStrength = 0.05f;
  material->flags = spec.twoSided ? VXMAT_TWO_SIDED : 0;
  if (!spec.bitmap.empty()) {
    auto texture = std::make_unique<VX_Texture>();
    texture->name = "Map #" + spec.name;
    texture->className = "Bitmap";
    texture->bitmapFile = spec.bitmap;
    material->textures.Add(std::move(texture));
  }
  return material;
}

}  // namespace

// The count before adding is the new material's index, which callers pass to Geo.
int ModelBuilder::Material(const MaterialSpec& spec) {
  if (!model_->materialList) model_->materialList = std::make_unique<VX_MaterialList>();
  const int index = model_->materialList->Count();
  model_->materialList->Add(MakeMaterial(spec, index));
  return index;
}

// The parent takes one index in the model's list. Its submaterials are numbered from 0 in the
// order given, and the sub values given to the mesh's triangles must follow that order.
int ModelBuilder::MultiMaterial(const std::string& name, const std::vector<MaterialSpec>& subs) {
  if (!model_->materialList) model_->materialList = std::make_unique<VX_MaterialList>();
  const int index = model_->materialList->Count();
  auto multi = MakeMaterial(MaterialSpec{name, "", 0xFFFFFF, false}, index);
  multi->className = "Multi/Sub-Object";
  for (size_t i = 0; i < subs.size(); ++i) multi->subMaterials.Add(MakeMaterial(subs[i], static_cast<int>(i)));
  model_->materialList->Add(std::move(multi));
  return index;
}

// Throws on an empty mesh or one over the node limits, before anything is added to the model.
// GeoSplit is the way to store larger meshes.
void ModelBuilder::Geo(const std::string& name, const Mesh& mesh, int material, const Vector3& pivot) {
  if (mesh.tris.empty()) throw std::runtime_error(name_ + ": node " + name + " is empty");
  const int built = BuiltVertexCount(mesh.tris, 0, mesh.tris.size());
  if (mesh.Size() > size_t(kMaxNodeFaces) || built > kMaxNodeVertices) {
    throw std::runtime_error(name_ + ": node " + name + " is too large (" + std::to_string(mesh.Size()) + " faces, " +
                             std::to_string(built) + " vertices)");
  }
  auto geo = std::make_unique<VX_GeoObject>();
  geo->name = name;
  // Only the node's placement takes the pivot. The vertices below are written in model space,
  // without subtracting it.
  Frame pivotFrame = Frame::At(pivot);
  SetNode(geo->nodeTM, name, pivotFrame);
  VX_Mesh& out = geo->mesh;
  out.materialRef = material;
  std::map<Key3, int, BitsLess<Key3>> positions, uvs, colours;
  // Returns the place of v in the list, appending it if it is new. The table must see every entry
  // of its list, since the list's size serves as the next index.
  const auto index = [](std::map<Key3, int, BitsLess<Key3>>& table, std::vector<Vector3>& list, const Vector3& v) {
    Key3 k{{v.x, v.y, v.z}};
    auto [it, fresh] = table.emplace(k, static_cast<int>(list.size()));
    if (fresh) list.push_back(v);
    return it->second;
  };
  for (const Triangle& t : mesh.tris) {
    // The file's winding is the game's reversed: swapping y and z mirrors.
    const Corner* order[3] = {&t.c[0], &t.c[2], &t.c[1]};
    VxfFace face;
    VxfIndexTriple tex, col;
    int32_t* fi[3] = {&face.a, &face.b, &face.c};
    int32_t* ti[3] = {&tex.a, &tex.b, &tex.c};
    int32_t* ci[3] = {&col.a, &col.b, &col.c};
    VxfFaceNormals normals;
    // Taken from the game's winding, before the corners are reordered; converted by ToFile it
    // still points outward.
    const Vector3 fn = FaceNormal(t);
    normals.face = ToFile(fn);
    for (int k = 0; k < 3; ++k) {
      const Corner& c = *order[k];
      *fi[k] = index(positions, out.vertices, ToFile(c.p));
      *ti[k] = index(uvs, out.textureVertices, Vector3(c.u, 1.0f - c.v, 0));
      // shade gets the point and normal in game space, not the file's.
      if (mesh.shade) {
        Vector3 rgb = mesh.shade(c.p, Length(c.n) > 0 ? c.n : fn);
        *ci[k] = index(colours, out.colorVertices, rgb);
      }
      normals.vertex[k] = ToFile(Length(c.n) > 0 ? Normalized(c.n) : fn);
    }
    face.materialId = t.sub;
    // faces, textureFaces and normals grow together, one entry per triangle, and colorFaces joins
    // them when there is a shade. Skipping one would shift the entries that follow.
    out.faces.push_back(face);
    out.textureFaces.push_back(tex);
    if (mesh.shade) out.colorFaces.push_back(col);
    out.normals.push_back(normals);
  }
  // Runs after the loop, when the colour pool is complete, and keeps its order.
  for (const Vector3& c : out.colorVertices) out.packedColors.push_back(VX_Mesh::PackColor(c));
  // Ownership moves to the list, so geo is empty from here on.
  model_->objectList->Add(std::move(geo));
}

// Writes the parts as name, name_2, name_3 and so on. An empty mesh adds nothing, where Geo would
// throw.
void ModelBuilder::GeoSplit(const std::string& name, const Mesh& mesh, int material) {
  size_t start = 0;
  int part = 1;
  while (start < mesh.tris.size()) {
    // Takes as many triangles as the face limit allows, then cuts about an eighth at a time until
    // the vertices fit too: 800 go to 699, then 611. At least one triangle stays, so the loop
    // moves on.
    size_t end = std::min(mesh.tris.size(), start + size_t(kMaxNodeFaces - 11));
    while (end > start + 1 && BuiltVertexCount(mesh.tris, start, end) > kMaxNodeVertices) end -= (end - start) / 8 + 1;
    Mesh chunk;
    chunk.shade = mesh.shade;
    chunk.tris.assign(mesh.tris.begin() + static_cast<long>(start), mesh.tris.begin() + static_cast<long>(end));
    Geo(part == 1 ? name : name + "_" + std::to_string(part), chunk, material);
    start = end;
    ++part;
  }
}

// The node has a placement and a name but no geometry; empty text is not stored.
void ModelBuilder::Point(const std::string& name, const Frame& f, const std::string& userText) {
  auto point = std::make_unique<VX_AttachmentPt>();
  point->name = name;
  SetNode(point->nodeTM, name, f);
  if (!userText.empty()) point->SetUserText(userText);
  model_->objectList->Add(std::move(point));
}

// The sizes are stored as given. Only the frame goes through the axis swap.
void ModelBuilder::CollisionBox(const std::string& name, const Frame& f, float width, float height, float length) {
  auto box = std::make_unique<VX_CollisionBox>();
  box->name = name;
  SetNode(box->nodeTM, name, f);
  box->width = width;
  box->height = height;
  box->length = length;
  model_->objectList->Add(std::move(box));
}

void ModelBuilder::CollisionCylinder(const std::string& name, const Frame& f, float radius, float height) {
  auto cyl = std::make_unique<VX_CollisionCylinder>();
  cyl->name = name;
  SetNode(cyl->nodeTM, name, f);
  cyl->radius = radius;
  cyl->height = height;
  model_->objectList->Add(std::move(cyl));
}

void ModelBuilder::CollisionSphere(const std::string& name, const Vector3& centre, float radius) {
  auto sphere = std::make_unique<VX_CollisionSphere>();
  sphere->name = name;
  SetNode(sphere->nodeTM, name, Frame::At(centre));
  sphere->radius = radius;
  model_->objectList->Add(std::move(sphere));
}

// Keeps positions and faces only: no texture coordinates, materials or corner normals, and none of
// Geo's size checks. Corners are merged by position alone, so faces share vertices across hard
// edges.
void ModelBuilder::CollisionMesh(const std::string& name, const Mesh& mesh) {
  auto col = std::make_unique<VX_CollisionMesh>();
  col->name = name;
  SetNode(col->nodeTM, name, Frame());
  std::map<Key3, int, BitsLess<Key3>> positions;
  for (const Triangle& t : mesh.tris) {
    // Same reversal as in Geo, since the axis swap mirrors the mesh.
    const Corner* order[3] = {&t.c[0], &t.c[2], &t.c[1]};
    VxfFace face;
    int32_t* fi[3] = {&face.a, &face.b, &face.c};
    for (int k = 0; k < 3; ++k) {
      const Vector3 p = ToFile(order[k]->p);
      Key3 key{{p.x, p.y, p.z}};
      auto [it, fresh] = positions.emplace(key, static_cast<int>(col->mesh.vertices.size()));
      if (fresh) col->mesh.vertices.push_back(p);
      *fi[k] = it->second;
    }
    col->mesh.faces.push_back(face);
  }
  col->mesh.SetFlatNormals();
  model_->objectList->Add(std::move(col));
}

void ModelBuilder::OmniLight(const std::string& name, const Vector3& at, uint32_t rgb, float intensity) {
  auto light = std::make_unique<VX_Light>();
  light->name = name;
  SetNode(light->nodeTM, name, Frame::At(at));
  light->kind = VX_Light::kOmni;
  light->color = static_cast<int32_t>(PackBgr(rgb));
  light->intensity = intensity;
  light->attenuationEnd = 2000;
  model_->objectList->Add(std::move(light));
}

// The target is a second node, named after the light; targetDistance must match the distance
// between the two.
void ModelBuilder::DirectionalLight(const std::string& name, const Vector3& at, const Vector3& target, uint32_t rgb,
                                    float intensity) {
  auto light = std::make_unique<VX_Light>();
  light->name = name;
  SetNode(light->nodeTM, name, Frame::At(at));
  light->hasTarget = 1;
  SetNode(light->target, name + ".Target", Frame::At(target));
  light->kind = VX_Light::kDirectional;
  light->color = static_cast<int32_t>(PackBgr(rgb));
  light->intensity = intensity;
  light->hotspot = 43;
  light->falloff = 45;
  light->targetDistance = Length(target - at);
  model_->objectList->Add(std::move(light));
}

void ModelBuilder::Camera(const std::string& name, const Vector3& eye, const Vector3& target, float fov) {
  auto camera = std::make_unique<VX_Camera>();
  camera->name = name;
  // A look-at placement as a modelling package stores it in the file's
  // Z-up space: the camera looks along its local -z with its local y up. The
  // file's local z is the game's local y.
  const Vector3 forward = Normalized(target - eye);
  // SetNode writes the frame's y as the file's local z, so y has to point backwards, away from the
  // target. The frame's z becomes the file's local y, and the hint keeps it upright. For a view
  // straight up or down Mount falls back to the x axis.
  SetNode(camera->nodeTM, name, Frame::Mount(eye, -forward, Vector3(0, 1, 0)));
  camera->kind = 1;
  SetNode(camera->target, name + ".Target", Frame::At(target));
  camera->hither = 1;
  camera->yon = 2500;
  camera->fieldOfView = fov;
  camera->targetDistance = Length(target - eye);
  model_->objectList->Add(std::move(camera));
}

// A second call replaces the first scene.
void ModelBuilder::Scene(uint32_t ambientRgb, uint32_t backgroundRgb) {
  model_->scene = std::make_unique<VX_Scene>();
  model_->scene->fileName = name_ + ".max";
  model_->scene->ambientColor = static_cast<int32_t>(PackBgr(ambientRgb));
  model_->scene->backgroundColor = static_cast<int32_t>(PackBgr(backgroundRgb));
}

// Call it after everything has been added. An empty result counts as failure and is thrown, so the
// caller never gets an empty model.
std::string ModelBuilder::Bytes() {
  std::string bytes = model_->WriteBytes();
  if (bytes.empty()) throw std::runtime_error(name_ + ": the model could not be written");
  return bytes;
}

}  // namespace kit
