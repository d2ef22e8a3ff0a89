// A small modelling kit for the data generator: meshes built in the game's
// Y-up space from low-polygon primitives, and a builder that turns them, with
// materials, attachment points, collision objects, lights and cameras, into
// VXF model files (Z-up, as the model reader expects them).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Vector3.h"

class Model;

namespace kit {

constexpr float kPi = 3.14159265358979f;

inline Vector3 Normalized(const Vector3& v) {
  const float l = Length(v);
  return l > 0.0f ? v / l : v;
}

// A placement in the game's space: the images of the local x, y and z axes
// (the rows of a row-vector rotation) and the origin.
struct Frame {
  Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  Vector3 origin;

  Vector3 Point(const Vector3& p) const { return origin + x * p.x + y * p.y + z * p.z; }
  Vector3 Dir(const Vector3& d) const { return x * d.x + y * d.y + z * d.z; }
  // This placement followed by outer (a local frame inside outer).
  Frame In(const Frame& outer) const;

  static Frame At(const Vector3& origin);
  static Frame At(float x, float y, float z) { return At(Vector3(x, y, z)); }
  // Turns about one axis through the origin, right-handed in the game's
  // coordinates (x to y for Z, y to z for X, z to x for Y).
  static Frame RotX(float angle);
  static Frame RotY(float angle);
  static Frame RotZ(float angle);
  // A mounting frame: local +Y along yAxis (the outward normal of a surface),
  // local +Z as close to zHint as the normal allows.
  static Frame Mount(const Vector3& origin, const Vector3& yAxis, const Vector3& zHint);
  // A frame whose local +Y runs along `axis` (cylinders and discs about it).
  static Frame Along(const Vector3& origin, const Vector3& axis);
  Frame Moved(const Vector3& by) const {
    Frame f = *this;
    f.origin += by;
    return f;
  }
};

struct Corner {
  Vector3 p;
  float u = 0, v = 0;  // v measured from the top of the picture
  Vector3 n;           // zero: the face normal
};

inline Corner V(const Vector3& p, float u = 0, float v = 0) {
  Corner c;
  c.p = p;
  c.u = u;
  c.v = v;
  return c;
}

struct Triangle {
  Corner c[3];
  int sub = 0;  // sub-material of a multi-material mesh
};

// Triangles in the game's space, counter-clockwise seen from outside.
class Mesh {
 public:
  std::vector<Triangle> tris;
  // Baked colour of a corner (arenas are drawn unlit); white when unset.
  std::function<Vector3(const Vector3& p, const Vector3& n)> shade;

  void Add(const Corner& a, const Corner& b, const Corner& c, int sub = 0);
  void Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d, int sub = 0);
  void Append(const Mesh& other);
  void Transform(const Frame& f);
  // Planar texture coordinates along the dominant axis of each face normal,
  // one repeat per `size` units.
  void PlanarUV(float size, size_t fromTriangle = 0);
  size_t Size() const { return tris.size(); }

  // An axis-aligned box in the frame's space, from lo to hi, planar
  // coordinates with one repeat per uvSize units.
  void Box(const Frame& f, const Vector3& lo, const Vector3& hi, float uvSize, int sub = 0);
  // A prism: a polygon in the frame's x-z plane (star-shaped around its
  // centroid, counter-clockwise seen from +y) from y0 to y1.
  void Prism(const Frame& f, const std::vector<Vector3>& outline, float y0, float y1, float uvSize, int sub = 0,
             bool caps = true);
  // A tapered cylinder along the frame's y axis, smooth sides, flat caps.
  void Cylinder(const Frame& f, float r0, float r1, float y0, float y1, int segments, bool cap0, bool cap1,
                float uRepeat = 1.0f, float vRepeat = 1.0f, int sub = 0);
  // A surface of revolution about the frame's y axis from (radius, height)
  // pairs, bottom to top; smooth.
  void Lathe(const Frame& f, const std::vector<std::pair<float, float>>& profile, int segments, float uRepeat = 1.0f,
             int sub = 0);
  void Sphere(const Frame& f, float r, int segments, int rings);
  // A closed belt around two rollers: the loop lies in the frame's x-y plane
  // (x along the belt, y up) with half straight length `half` and roller
  // radius r, thickness t, width along z from -w/2 to w/2; v runs along the
  // belt, one repeat per vSize units.
  void Belt(const Frame& f, float half, float r, float t, float w, int perRoller, float vSize, int sub = 0);
};

// Polygon helpers for Prism (x-z plane).
std::vector<Vector3> RegularPolygon(int sides, float radius, float phase = 0.0f);
std::vector<Vector3> RoundedRect(float halfX, float halfZ, float corner, int perCorner);
// A toothed disc: n teeth between radii inner and outer.
std::vector<Vector3> Gear(int teeth, float inner, float outer);

struct MaterialSpec {
  std::string name;
  std::string bitmap;  // bare file name in the model's maps folder; empty for none
  uint32_t diffuse = 0xB0B0B0;
  bool twoSided = false;
};

// A material of one texture, named after its file.
MaterialSpec Textured(const std::string& bitmap, bool twoSided = false);

// Builds one VXF model.
class ModelBuilder {
 public:
  explicit ModelBuilder(std::string name);
  ~ModelBuilder();

  int Material(const MaterialSpec& spec);
  // One material made of sub-materials, chosen per face by Triangle::sub.
  int MultiMaterial(const std::string& name, const std::vector<MaterialSpec>& subs);
  // A mesh node; its node transform carries the pivot. Throws when the mesh
  // is too large to be drawn through one set of arrays.
  void Geo(const std::string& name, const Mesh& mesh, int material, const Vector3& pivot = Vector3());
  // A mesh split into nodes name, name_2, ... that each stay within the limits.
  void GeoSplit(const std::string& name, const Mesh& mesh, int material);
  // userText lines end in CR LF.
  void Point(const std::string& name, const Frame& f, const std::string& userText = std::string());
  // Box standing on its origin: x width, y height, z length.
  void CollisionBox(const std::string& name, const Frame& f, float width, float height, float length);
  void CollisionCylinder(const std::string& name, const Frame& f, float radius, float height);
  void CollisionSphere(const std::string& name, const Vector3& centre, float radius);
  void CollisionMesh(const std::string& name, const Mesh& mesh);
  // Colours are 0xRRGGBB.
  void OmniLight(const std::string& name, const Vector3& at, uint32_t rgb, float intensity);
  void DirectionalLight(const std::string& name, const Vector3& at, const Vector3& target, uint32_t rgb,
                        float intensity);
  void Camera(const std::string& name, const Vector3& eye, const Vector3& target, float fov);
  void Scene(uint32_t ambientRgb, uint32_t backgroundRgb = 0);

  std::string Bytes();
  Model& model() { return *model_; }

 private:
  std::unique_ptr<Model> model_;
  std::string name_;
};

// The largest mesh one node may hold: what the renderer draws through one set
// of prepared arrays.
constexpr int kMaxNodeFaces = 511;
constexpr int kMaxNodeVertices = 767;

}  // namespace kit
