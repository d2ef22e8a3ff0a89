/*
 * Checks how collision geometry is prepared before any stepping: bounding spheres computed from
 * shape parameters, the triangle list that covers a mesh's sweep from start to end pose, and the
 * conversion of a model's collision nodes into a body's geometries. The early tests fill
 * CollisionGeometry by hand and call the bounds or edge builders directly. The later ones build a
 * model, place an object on it and let RigidBody::BuildGeometry do the whole conversion, including
 * dropping meshes it cannot use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixtures.h"
#include "physics/CollisionGeometry.h"

using namespace phystest;

namespace {

TEST(CollisionGeometry, BoundingSpheresOfTheShapes) {
  CollisionGeometry box;
  box.params[0] = 2;  // height
  box.params[1] = 4;  // width
  box.params[2] = 6;  // length
  // The box stands on its base, so the centre lies at half the height, y = 1. The radius is the
  // half diagonal: sqrt(1 + 4 + 9) = sqrt(14).
  BoxBounds(box);
  EXPECT_EQ(box.boundCentre, Vector3(0, 1, 0));
  EXPECT_FLOAT_EQ(box.boundRadius, std::sqrt(14.0f));

  CollisionGeometry cylinder;
  cylinder.params[0] = 2;  // height
  cylinder.params[1] = 1;  // radius
  CylinderBounds(cylinder);
  EXPECT_NEAR(cylinder.boundCentre.x, 0.0f, 1e-6f);
  EXPECT_NEAR(cylinder.boundCentre.y, 1.0f, 1e-6f);
  EXPECT_NEAR(cylinder.boundCentre.z, 0.0f, 1e-6f);
  // From the centre at half height to the rim is 1 up and 1 out, hence sqrt(2).
  EXPECT_NEAR(cylinder.boundRadius, std::sqrt(2.0f), 1e-5f);

  CollisionGeometry point;
  PointBounds(point);
  EXPECT_EQ(point.boundRadius, 2e-5f);

  const Vector3 vertices[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}};
  CollisionGeometry mesh;
  mesh.vertices = vertices;
  mesh.vertexCount = 4;
  // The centre is the average of the vertices (4 / 4 = 1 on each axis), not the middle of their
  // extents, which would be (2, 2, 2). The radius reaches the farthest vertex: (4, 0, 0) lies (3,
  // -1, -1) away, about 3.32, while the origin is only sqrt(3) away.
  MeshBounds(mesh);
  EXPECT_EQ(mesh.boundCentre, Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(mesh.boundRadius, Length(Vector3(3, -1, -1)));
}

// The result points into both vectors without copying them, so they must outlive it and must not
// be resized meanwhile. The counts and pointers have to be set before BuildMeshEdges, which works
// from them.
CollisionGeometry MeshGeometry(const std::vector<Vector3>& vertices, const std::vector<VxfFace>& faces) {
  CollisionGeometry g;
  g.shape = kShapeMesh;
  g.vertices = vertices.data();
  g.vertexCount = static_cast<int32_t>(vertices.size());
  g.triangles = faces.data();
  g.triangleCount = static_cast<int32_t>(faces.size());
  BuildMeshEdges(g);
  return g;
}

TEST(CollisionGeometry, SweptListOfOneTriangle) {
  const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<VxfFace> f = {{0, 1, 2, 0}};
  const CollisionGeometry g = MeshGeometry(v, f);
  EXPECT_EQ(g.sweptTriangleCount, 2 + 6);
  EXPECT_EQ(g.edgeTriangleCount, 6);
  // The triangle, its end copy, then per edge p-q: (p, q, p'), (q, p', q').
  const std::vector<int32_t> expected = {0, 1, 2, 3, 4, 5,           //
                                         0, 1, 3, 1, 3, 4,           // edge 0-1
                                         1, 2, 4, 2, 4, 5,           // edge 1-2
                                         2, 0, 5, 0, 5, 3};          // edge 2-0
  // End-pose vertices are numbered after the start ones, so p' is p + 3 here. The start and end
  // triangles fill the first six indices and the edge triangles follow.
  EXPECT_EQ(*g.sweptTriangles, expected);
}

TEST(CollisionGeometry, SharedEdgesAreSweptOnce) {
  const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  // The second triangle meets the edge 1-2 in the other direction.
  const std::vector<VxfFace> f = {{0, 1, 2, 0}, {2, 1, 3, 0}};
  const CollisionGeometry g = MeshGeometry(v, f);
  // The edges are 0-1, 1-2, 2-0, 1-3 and 3-2: five, at two triangles each. Counting 1-2 again for
  // its reversed direction would give 12.
  EXPECT_EQ(g.edgeTriangleCount, 10);
  EXPECT_EQ(g.sweptTriangleCount, 4 + 10);
}

TEST(CollisionGeometry, LargeMeshBuildsInLinearSpace) {
  // A strip of 20,000 vertices (a table of vertex pairs would take 400 MB).
  std::vector<Vector3> v;
  std::vector<VxfFace> f;
  const int n = 20000;
  for (int i = 0; i < n; ++i) v.emplace_back(float(i / 2), float(i % 2), 0.0f);
  // Each vertex after the first two closes a triangle with the two before it, giving n - 2 = 19998
  // triangles.
  for (int i = 0; i + 2 < n; ++i) f.push_back(VxfFace{i, i + 1, i + 2, 0});
  const CollisionGeometry g = MeshGeometry(v, f);
  // A strip of t triangles has 2t + 1 distinct edges.
  EXPECT_EQ(g.edgeTriangleCount, 2 * (2 * (n - 2) + 1));
  // With 39997 edges this is 39996 + 79994 = 119990.
  EXPECT_EQ(g.sweptTriangleCount, 2 * (n - 2) + g.edgeTriangleCount);
}

TEST(CollisionGeometry, BodyGeometryFromAWrittenModel) {
  ModelBuilder builder;
  builder.Add(Box("crate", 2, 4, 6, Vector3(1, 2, 3)))
      .Add(Cylinder("wheel", 2, 1))
      .Add(MeshNode("visible"))
      .Add(CollisionMesh("ramp", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{0, 1, 2, 0}}));
  auto sphere = std::make_unique<VX_CollisionSphere>();
  sphere->name = "ball";
  sphere->radius = 3;
  builder.Add(std::move(sphere));
  auto plane = std::make_unique<VX_CollisionPlane>();
  plane->name = "floor";
  plane->length = 10;
  plane->width = 20;
  builder.Add(std::move(plane));
  auto source = builder.Build();
  auto model = WrittenAndRead(*source);
  ASSERT_TRUE(model);

  auto object = ObjectAt(model.get(), Vector3());
  RigidBody body;
  body.BuildGeometry(object.get());
  ASSERT_EQ(body.GeometryCount(), 5);
  const CollisionGeometry& box = body.geometries[0];
  EXPECT_EQ(box.name, "crate");
  EXPECT_EQ(box.shape, kShapeBox);
  EXPECT_EQ(box.sourceIndex, 0);
  EXPECT_EQ(box.params[0], 2.0f);
  EXPECT_EQ(box.params[1], 4.0f);
  EXPECT_EQ(box.params[2], 6.0f);
  // The node transform's rows become the first three columns; the reader
  // turned the file's z-up point (1, 2, 3) into y-up.
  EXPECT_EQ(Translation(box.transform), Vector3(1, 3, 2));
  EXPECT_EQ(box.transform.m[15], 1.0f);
  EXPECT_EQ(box.transform.m[3], 0.0f);

  EXPECT_EQ(body.geometries[1].shape, kShapeCylinder);
  EXPECT_EQ(body.geometries[1].params[0], 2.0f);
  EXPECT_EQ(body.geometries[1].params[1], 1.0f);
  const CollisionGeometry& mesh = body.geometries[2];
  EXPECT_EQ(mesh.shape, kShapeMesh);
  // Source indices count collision nodes only: the visible mesh added before the ramp takes no
  // number, so the ramp is 2 and not 3.
  EXPECT_EQ(mesh.sourceIndex, 2);
  EXPECT_EQ(mesh.vertexCount, 3);
  EXPECT_EQ(mesh.triangleCount, 1);
  EXPECT_EQ(mesh.sweptTriangleCount, 8);
  EXPECT_EQ(body.geometries[3].shape, kShapeSphere);
  EXPECT_EQ(body.geometries[3].boundRadius, 3.0f);
  EXPECT_EQ(body.geometries[4].shape, kShapePlane);
  // A plane keeps a zero radius despite its 10 by 20 size, so the radius says nothing about its
  // extent.
  EXPECT_EQ(body.geometries[4].boundRadius, 0.0f);
  for (size_t i = 0; i < body.enabled.size(); ++i) EXPECT_EQ(body.enabled[i], 1);
  EXPECT_EQ(body.FindGeometryIndex("ramp"), 2);
  // Lookup is case-sensitive, and -1 means no match.
  EXPECT_EQ(body.FindGeometryIndex("Ramp"), -1);
}

TEST(CollisionGeometry, UnusableMeshesAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<Vector3> vertices;
    std::vector<VxfFace> faces;
  } cases[] = {
      {"index past the vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3, 0}}},
      {"negative index", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, -1, 2, 0}}},
      {"no faces", {{0, 0, 0}}, {}},
      {"no vertices", {}, {{0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    auto model = ModelBuilder().Add(CollisionMesh("bad", c.vertices, c.faces)).Add(Box("good", 1, 1, 1)).Build();
    auto object = ObjectAt(model.get(), Vector3());
    RigidBody body;
    body.BuildGeometry(object.get());
    ASSERT_EQ(body.GeometryCount(), 1) << c.what;
    EXPECT_EQ(body.geometries[0].name, "good") << c.what;
    // A dropped mesh still uses up its source number: the good box is geometry 0 in the body but
    // source 1 in the model. The two indices are therefore not interchangeable.
    EXPECT_EQ(body.geometries[0].sourceIndex, 1) << c.what;
  }
}

TEST(CollisionGeometry, NoModelNoGeometry) {
  GameObject object;
  RigidBody body;
  // An object without a model and a null object both leave the body empty.
  body.BuildGeometry(&object);
  body.BuildGeometry(nullptr);
  EXPECT_EQ(body.GeometryCount(), 0);
}

}  // namespace
