/*
 * Turns a model's collision object into the geometry the physics tests: shape, parameters,
 * transform and a bounding sphere. BuildCollisionGeometry is the entry; it fills the parameters
 * first, because the bounds functions read them back from the geometry. Spheres are in the shape's
 * own space, before its transform. Meshes are checked first, then get a triangle list for sweeping
 * as well. A mesh geometry points into the model's vertex and face arrays, so the model must
 * outlive it and leave them unchanged.
 */
#include "physics/CollisionGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "assets/vxf/VxfObjects.h"

namespace {

// The largest distance from centre to any of the points.
float FarthestFrom(const Vector3& centre, const Vector3* points, size_t count) {
  float radius = 0.0f;
  for (size_t i = 0; i < count; ++i) radius = std::max(radius, Length(points[i] - centre));
  return radius;
}

// Spreads four rows of three over a 4x4 matrix whose last column stays 0, 0, 0, 1. Row 3 is the
// translation, so node.m[3][1] lands in m.m[13].
Matrix4 NodeMatrix(const VX_NodeTM& node) {
  Matrix4 m = Matrix4::Identity();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m.m[4 * r + c] = node.m[r][c];
  }
  return m;
}

}  // namespace

// A point gets a tiny positive radius, unlike the 0 that MeshBounds gives an empty mesh.
void PointBounds(CollisionGeometry& g) {
  g.boundCentre = Vector3();
  g.boundRadius = 2e-5f;
}

void SphereBounds(CollisionGeometry& g) {
  g.boundCentre = Vector3();
  g.boundRadius = g.params[0];
}

// The box stands on y = 0 and reaches up to its height, centred in x and z; the bits of i choose
// the side on each axis. Height 2, width 4 and length 4 give the centre (0,1,0) and the radius
// sqrt(4 + 1 + 4) = 3.
void BoxBounds(CollisionGeometry& g) {
  const float h = g.params[0], hw = g.params[1] / 2.0f, hl = g.params[2] / 2.0f;
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i] = Vector3((i & 1) ? hw : -hw, (i & 2) ? 0.0f : h, (i & 4) ? hl : -hl);
  }
  g.boundCentre = Vector3(0.0f, h / 2.0f, 0.0f);
  g.boundRadius = FarthestFrom(g.boundCentre, corners, 8);
}

// The cylinder also stands on y = 0. The 26 points are both axis ends and twelve on each rim, 30
// degrees apart. Height 6 and radius 4 give the centre (0,3,0) and the radius 5, up to rounding.
void CylinderBounds(CollisionGeometry& g) {
  const float h = g.params[0], r = g.params[1];
  Vector3 points[26];
  points[0] = Vector3(0.0f, 0.0f, 0.0f);
  points[1] = Vector3(0.0f, h, 0.0f);
  for (int j = 0; j < 12; ++j) {
    const double a = j * 30.0 * 3.14159265358979323846 / 180.0;
    const float x = r * static_cast<float>(std::cos(a)), z = r * static_cast<float>(std::sin(a));
    points[2 + j] = Vector3(x, 0.0f, z);
    points[14 + j] = Vector3(x, h, z);
  }
  Vector3 sum;
  for (const Vector3& p : points) sum += p;
  // The factor is 1/26, which makes the sum an average.
  g.boundCentre = sum * 0.03846154f;
  g.boundRadius = FarthestFrom(g.boundCentre, points, 26);
}

void MeshBounds(CollisionGeometry& g) {
  if (g.vertexCount <= 0 || !g.vertices) {
    g.boundCentre = Vector3();
    g.boundRadius = 0.0f;
    return;
  }
  Vector3 sum;
  // Starting from the first vertex and not from zero keeps the origin out of the box of a mesh
  // that lies away from it.
  g.meshLow = g.meshHigh = g.vertices[0];
  for (int32_t i = 0; i < g.vertexCount; ++i) {
    const Vector3& v = g.vertices[i];
    sum += v;
    g.meshLow = Vector3(std::min(g.meshLow.x, v.x), std::min(g.meshLow.y, v.y), std::min(g.meshLow.z, v.z));
    g.meshHigh = Vector3(std::max(g.meshHigh.x, v.x), std::max(g.meshHigh.y, v.y), std::max(g.meshHigh.z, v.z));
  }
  g.meshBoxKnown = true;
  // The centre is the average of the vertices, not the middle of the box, so crowded vertices pull
  // it over: x values 0, 0, 0 and 4 give the centre 1 and the radius 3.
  g.boundCentre = sum / static_cast<float>(g.vertexCount);
  g.boundRadius = FarthestFrom(g.boundCentre, g.vertices, static_cast<size_t>(g.vertexCount));
}

// Describes the mesh at two places at once: index v is a vertex in the first copy, n + v the same
// vertex in the second. The list holds the faces of the first copy, those of the second, then two
// triangles for each distinct edge. A single face with n = 3 gives 2 + 6 = 8 triangles.
std::vector<int32_t> SweptTriangleList(const std::vector<int32_t>& triangles, int32_t n, int32_t* edgeTriangles) {
  std::vector<int32_t> list;
  // Drops an incomplete last triangle: 7 indices count as 6.
  const size_t occurrences = triangles.size() / 3 * 3;
  list.reserve(occurrences * 4);
  list.insert(list.end(), triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(occurrences));
  for (size_t k = 0; k < occurrences; ++k) list.push_back(n + triangles[k]);
  // Distinct edges in order of first appearance, either direction counting as
  // the same edge: sorting the edges by their ends finds each one's first
  // appearance in O(t log t), with memory linear in the mesh size.
  auto edgeOf = [&](size_t k) {
    // The next corner wraps round within the same face: k = 5 is followed by 3, not 6.
    const size_t next = k - k % 3 + (k % 3 + 1) % 3;
    return std::pair<int32_t, int32_t>(triangles[k], triangles[next]);
  };
  std::vector<std::pair<uint64_t, uint32_t>> keyed(occurrences);
  for (size_t k = 0; k < occurrences; ++k) {
    const auto [p, q] = edgeOf(k);
    // The smaller end fills the high half of the key, so edges (7,3) and (3,7) get the same one.
    // The position k comes second, which makes the sort put the earliest appearance first among
    // equal keys.
    keyed[k] = {(uint64_t(uint32_t(std::min(p, q))) << 32) | uint32_t(std::max(p, q)), uint32_t(k)};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<uint8_t> first(occurrences, 0);
  for (size_t i = 0; i < occurrences; ++i) {
    if (i == 0 || keyed[i].first != keyed[i - 1].first) first[keyed[i].second] = 1;
  }
  int32_t edges = 0;
  // Going through the positions again, not the sorted keys, restores the order of first
  // appearance.
  for (size_t k = 0; k < occurrences; ++k) {
    if (!first[k]) continue;
    const auto [p, q] = edgeOf(k);
    // The edge's two copies span a quad, split along the diagonal from q to n + p.
    list.insert(list.end(), {p, q, n + p, q, n + p, n + q});
    ++edges;
  }
  if (edgeTriangles) *edgeTriangles = 2 * edges;
  return list;
}

// The shape, the face array and both counts must be set before this. Other shapes get an empty
// list instead of a null pointer. The list is shared, so copies of the geometry refer to the same
// one.
void BuildMeshEdges(CollisionGeometry& g) {
  g.sweptTriangleCount = g.edgeTriangleCount = 0;
  if (g.shape != kShapeMesh || !g.triangles || g.triangleCount <= 0) {
    g.sweptTriangles = std::make_shared<std::vector<int32_t>>();
    return;
  }
  std::vector<int32_t> faces;
  faces.reserve(static_cast<size_t>(g.triangleCount) * 3);
  for (int32_t i = 0; i < g.triangleCount; ++i) faces.insert(faces.end(), {g.triangles[i].a, g.triangles[i].b, g.triangles[i].c});
  auto list = std::make_shared<std::vector<int32_t>>(SweptTriangleList(faces, g.vertexCount, &g.edgeTriangleCount));
  // Counts all triangles of the list; the last edgeTriangleCount of them come from edges.
  g.sweptTriangleCount = static_cast<int32_t>(list->size() / 3);
  g.sweptTriangles = std::move(list);
}

// Later code indexes the vertices without checking, so one face index out of range rejects the
// whole mesh.
bool CollisionMeshUsable(const VX_Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  // Swept lists index 2n points with int32 values.
  if (n == 0 || n > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) return false;
  // A face yields at most 8 swept triangles, two copies and two for each of three edges, so this
  // limit keeps the counts within int32.
  if (mesh.faces.empty() || mesh.faces.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 12)) {
    return false;
  }
  for (const VxfFace& f : mesh.faces) {
    for (int32_t v : {f.a, f.b, f.c}) {
      if (v < 0 || static_cast<size_t>(v) >= n) return false;
    }
  }
  return true;
}

// On false the geometry has already been reset and holds just the index and the name. The type id
// alone decides the casts, so it must match the object's real class.
bool BuildCollisionGeometry(const VX_CollisionObject& object, int32_t index, CollisionGeometry& g) {
  g = CollisionGeometry();
  g.sourceIndex = index;
  g.name = object.name;
  switch (object.typeId) {
    case VXID_COLLISION_MESH: {
      const VX_Mesh& mesh = static_cast<const VX_CollisionMesh&>(object).mesh;
      if (!CollisionMeshUsable(mesh)) return false;
      // A collision mesh's vertices are used as they are: its node transform is not applied.
      g.transform = Matrix4::Identity();
      g.shape = kShapeMesh;
      g.vertexCount = static_cast<int32_t>(mesh.vertices.size());
      g.triangleCount = static_cast<int32_t>(mesh.faces.size());
      g.vertices = mesh.vertices.data();
      g.triangles = mesh.faces.data();
      // Both calls read the arrays and counts set above, so they have to come last.
      BuildMeshEdges(g);
      MeshBounds(g);
      return true;
    }
    case VXID_COLLISION_BOX: {
      const auto& box = static_cast<const VX_CollisionBox&>(object);
      g.transform = NodeMatrix(object.nodeTM);
      g.shape = kShapeBox;
      // The order height, width, length is the one BoxBounds reads; each shape gives the params
      // slots its own meaning.
      g.params[0] = box.height;
      g.params[1] = box.width;
      g.params[2] = box.length;
      BoxBounds(g);
      return true;
    }
    case VXID_COLLISION_SPHERE:
      g.transform = NodeMatrix(object.nodeTM);
      g.shape = kShapeSphere;
      g.params[0] = static_cast<const VX_CollisionSphere&>(object).radius;
      SphereBounds(g);
      return true;
    case VXID_COLLISION_CYLINDER: {
      const auto& cylinder = static_cast<const VX_CollisionCylinder&>(object);
      g.transform = NodeMatrix(object.nodeTM);
      g.shape = kShapeCylinder;
      g.params[0] = cylinder.height;
      g.params[1] = cylinder.radius;
      CylinderBounds(g);
      return true;
    }
    // No bounds are computed for a plane: its sphere keeps the values of a fresh
    // CollisionGeometry. Length comes before width here, the reverse of the box.
    case VXID_COLLISION_PLANE: {
      const auto& plane = static_cast<const VX_CollisionPlane&>(object);
      g.transform = NodeMatrix(object.nodeTM);
      g.shape = kShapePlane;
      g.params[0] = plane.length;
      g.params[1] = plane.width;
      return true;
    }
    default:
      return false;
  }
}
