// The shapes a body collides with, built from the collision objects a model
// carries next to its visible meshes, and the collision categories the game
// gives its bodies.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

class VX_CollisionObject;
class VX_Mesh;
struct VxfFace;

enum CollisionShapeType : int32_t {
  kShapePoint = 0,
  kShapePlane = 2,
  kShapeBox = 3,
  kShapeCylinder = 4,
  kShapeSphere = 5,
  kShapeMesh = 6,
};

// Category bits and the masks that go with them. A pair of bodies A, B (A
// earlier in the world) is looked at when A's mask has a bit of B's category.
namespace collision {
inline constexpr uint32_t kArena = 1;
inline constexpr uint32_t kRobot = 2;
inline constexpr uint32_t kHazard = 8;
inline constexpr uint32_t kRayProbe = 32;
inline constexpr uint32_t kFlameParticle = 64;
inline constexpr uint32_t kNewBody = 0x8000;

inline constexpr uint32_t kNewBodyMask = 0xFFDF;
inline constexpr uint32_t kArenaMask = 0x8016;
inline constexpr uint32_t kRobotMask = 0xFFDF;
inline constexpr uint32_t kHazardMask = 0x8016;
inline constexpr uint32_t kHazardPartMask = 6;
inline constexpr uint32_t kFlameParticleMask = 6;
}  // namespace collision

// One shape of a body. Names and mesh arrays belong to the model, which
// outlives every body; the swept-triangle list is shared between a geometry
// and the copies part trees make of it.
struct CollisionGeometry {
  std::string_view name;
  CollisionShapeType shape = kShapePoint;
  // Geometry frame to body frame.
  Matrix4 transform = Matrix4::Identity();
  // Box: height, width, length. Cylinder: height, radius. Sphere: radius.
  // Plane: length, width.
  float params[3] = {0.0f, 0.0f, 0.0f};

  // Mesh only: the collision mesh's arrays, checked when the geometry was built.
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
  const Vector3* vertices = nullptr;
  const VxfFace* triangles = nullptr;
  // Mesh only: the surface a moving mesh sweeps, as index triples into 2n
  // points (0..n-1 at the start pose, n..2n-1 at the end pose): the
  // triangles, their end copies, then two triangles per distinct edge.
  std::shared_ptr<const std::vector<int32_t>> sweptTriangles;
  int32_t sweptTriangleCount = 0;  // triangles in the list
  int32_t edgeTriangleCount = 0;   // of those, the edge triangles (2 per distinct edge)

  uint32_t category = collision::kNewBody;
  uint32_t mask = collision::kNewBodyMask;
  // Around the geometry over the span under test (world); radius -1 until computed.
  Vector3 sweptCentre;
  float sweptRadius = -1.0f;
  // A box: the box it fills over that span (as the narrow phase's box culls
  // take it); a cylinder: the box of its axis over it. Once worked out;
  // dropped with the sphere.
  float spanBox[6] = {};
  bool spanBoxKnown = false;
  // Around the shape in the geometry frame, computed once at build.
  Vector3 boundCentre;
  float boundRadius = 0.0f;
  // Mesh only: the box around its vertices in the geometry frame (known
  // once the bounds were computed).
  Vector3 meshLow, meshHigh;
  bool meshBoxKnown = false;
  // Index of the collision object in the model's list.
  int32_t sourceIndex = -1;
};

// The sphere the culling uses around a set of spheres: centred on the average
// of their centres, reaching the farthest of them; (0, 0, 0) and 0 for none.
// each(f) calls f(centre, radius) for every sphere (twice over).
template <class Each>
void EnclosingSphere(Each&& each, Vector3& centre, float& radius) {
  Vector3 sum;
  int count = 0;
  each([&](const Vector3& c, float) {
    sum += c;
    ++count;
  });
  centre = count > 0 ? sum / static_cast<float>(count) : Vector3();
  radius = 0.0f;
  each([&](const Vector3& c, float r) { radius = std::max(radius, Length(c - centre) + r); });
}

// Bounding spheres of the shapes, in the geometry frame.
void PointBounds(CollisionGeometry& g);
void BoxBounds(CollisionGeometry& g);
void CylinderBounds(CollisionGeometry& g);
void SphereBounds(CollisionGeometry& g);
void MeshBounds(CollisionGeometry& g);
// Prepares a mesh geometry's swept-triangle list from its checked arrays.
void BuildMeshEdges(CollisionGeometry& g);
// The surface a shape of n points and the given triangles (index triples)
// sweeps from one pose (points 0..n-1) to another (n..2n-1): the triangles,
// their copies at the end, then two triangles joining the two copies of
// every distinct edge. edgeTriangles, when given, receives the last count.
std::vector<int32_t> SweptTriangleList(const std::vector<int32_t>& triangles, int32_t n, int32_t* edgeTriangles);

// Whether a collision mesh can be used: at least one vertex and one face,
// every face naming vertices the mesh has, and counts that fit the lists.
bool CollisionMeshUsable(const VX_Mesh& mesh);

// The geometry of one collision object (i its index in the model); false for
// a kind the physics does not know or a mesh that fails the check above.
bool BuildCollisionGeometry(const VX_CollisionObject& object, int32_t index, CollisionGeometry& out);
