/*
 * Checks what a Model goes through between the bytes of a file and the arrays it is drawn from:
 * lookup tables, parsed user data, the turn from Z-up to Y-up and the building of vertex arrays.
 * Most tests fill a model in memory, write it to bytes and read it back through ReadLoaded, so
 * that these steps run on data that came from a read. The tests of top-level chunks also use
 * ReadRaw, which hands out a success flag beside the model. Expected geometry is worked out by
 * hand in the file's axes and then swapped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/Random.h"
#include "assets/vxf/Model.h"
#include "assets/vxf/ModelManager.h"
#include "tests/assets/vxf/VxfTestSupport.h"

using namespace vxftest;

namespace {

// Rotations and normalised vectors carry float rounding, so they are compared within this
// distance.
constexpr float kEps = 1e-6f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

void ExpectRows(const VX_NodeTM& node, const float (&rows)[4][3]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(node.m[r][c], rows[r][c], kEps) << "row " << r << " column " << c;
  }
}

// A model of attachment points only, loaded as the game loads it.
std::unique_ptr<Model> PointsModel(const std::vector<std::pair<std::string, std::string>>& points) {
  // This model serves to produce bytes. The one returned is another object, made by the read, so
  // its tables and user data come from loading.
  Model model("points");
  model.objectList = std::make_unique<VX_ObjectList>();
  for (const auto& [name, text] : points) model.objectList->Add(MakePoint(name, text));
  return ReadLoaded(model.WriteBytes());
}

// Indices run per kind and not over the whole object list: the first collision object is 0
// although geometry and attachment points come before it. An index outside its table gives null
// for an object and an empty string for a name; a name that is not found gives -1, and letter case
// counts.
TEST(ModelTest, TablesFollowTheObjectList) {
  auto model = ReadLoaded(MakeFullModel()->WriteBytes());
  ASSERT_TRUE(model && model->loaded && model->converted);
  EXPECT_EQ(model->GeoObjectCount(), 2);
  EXPECT_EQ(model->firstMesh, &model->GeoObject(0)->mesh);
  EXPECT_EQ(model->CollisionObjectCount(), 5);
  EXPECT_EQ(model->CollisionObject(0)->name, "hull_collision");
  EXPECT_EQ(model->CollisionObject(4)->name, "floor_collision");
  EXPECT_EQ(model->AttachmentPointCount(), 3);
  EXPECT_EQ(model->LightCount(), 2);
  EXPECT_EQ(model->LightObject(1)->name, "omni");
  EXPECT_EQ(model->LightObject(2), nullptr);
  EXPECT_EQ(model->LightObject(-1), nullptr);
  EXPECT_EQ(model->CameraObject(0)->name, "cam_free");
  EXPECT_EQ(model->CameraCount(), 2);
  EXPECT_EQ(model->FindAttachmentPoint("att-point2"), 1);
  EXPECT_EQ(model->FindAttachmentPoint("ATT-POINT2"), -1);
  EXPECT_EQ(model->AttachmentPointName(2), "att-point3");
  EXPECT_EQ(model->AttachmentPointName(3), "");
}

// The table stops at 32 points. Point 33 stays in the object list, but the lookup by name goes
// through the table and gives -1 for it.
TEST(ModelTest, OnlyThirtyTwoAttachmentPointsAreInTheTable) {
  std::vector<std::pair<std::string, std::string>> points;
  for (int i = 1; i <= 33; ++i) points.push_back({"att-point" + std::to_string(i), "type=N\r\n"});
  auto model = PointsModel(points);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->objectList->Count(), 33);
  EXPECT_EQ(model->AttachmentPointCount(), 32);
  EXPECT_EQ(model->FindAttachmentPoint("att-point33"), -1);
}

// One user data text and what it leaves in three places: the type bits on the probe itself, the
// links on att-point1, which the set lines name as owner, and the size on the model.
struct UserDataCase {
  const char* what;
  std::string text;  // user data of the point "probe"
  uint32_t bits;
  int linkCount;     // of att-point1
  int32_t first0, second0;  // its slot 0
  int32_t size;
};

// In "set=1 2 3" the first number picks the owner, att-point1, and the other two its partners.
// These are kept as table indices, so 2 and 3 become 1 and 2, and -1 stands for a partner that is
// missing or not found. Lines must end in CR LF: after a bare line feed the W runs into the next
// key, is no longer a type word, and the set is lost too.
TEST(ModelTest, UserDataSetsTypeBitsLinksAndSize) {
  const std::string longWord(300, 'N');
  // Type bits add up: N is 1, W 2, T 4 and S 8, so "N W" gives 3, while an unknown word such as xx
  // adds nothing. The sixth set line swaps its partners, so slot 0 still holding 1 and 2 shows
  // that it did not replace the first. The text with a zero byte is given its length, 17, because
  // a plain C string would end at the zero before the reader saw it.
  const UserDataCase cases[] = {
      {"type and set, CR LF", "type=N W\r\nset=1 2 3\r\n", 3, 1, 1, 2, 0},
      {"line feeds alone run the keys together", "type=N W\nset=1 2 3\n", 1, 0, -1, -1, 0},
      {"an unknown key swallows the next key", "name=foo\r\ntype=T\r\n", 0, 0, -1, -1, 0},
      {"hazard words", "type=OS WF SB xx\r\n", 128 | 16384 | 1024, 0, -1, -1, 0},
      {"size", "size=12\r\n", 0, 0, -1, -1, 12},
      {"last size stays", "size=12 -40\r\n", 0, 0, -1, -1, -40},
      {"size saturates", "size=99999999999\r\n", 0, 0, -1, -1, INT32_MAX},
      {"no line end at the end", "type=S", 8, 0, -1, -1, 0},
      {"set naming a missing owner", "set=9 2 3\r\ntype=T\r\n", 4, 0, -1, -1, 0},
      {"set naming a missing link", "set=1 9 3\r\n", 0, 1, -1, 2, 0},
      {"set with the owner only", "set=1\r\n", 0, 1, -1, -1, 0},
      {"a word over 255 characters is cut", "type=" + longWord + "\r\ntype=W\r\n", 2, 0, -1, -1, 0},
      {"a name over 79 characters names no point", "set=" + longWord + " 2\r\n", 0, 0, -1, -1, 0},
      {"six set lines keep five slots",
       "set=1 2 3\r\nset=1 2 3\r\nset=1 2 3\r\nset=1 2 3\r\nset=1 2 3\r\nset=1 3 2\r\n", 0, 5, 1, 2, 0},
      {"text after a zero byte is not read", std::string("type=N\r\n\0type=W\r\n", 17), 1, 0, -1, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The probe stands last, behind the three points its set lines may name, so its own index is 3
    // and that of att-point1 is 0.
    auto model = PointsModel({{"att-point1", ""}, {"att-point2", ""}, {"att-point3", ""}, {"probe", c.text}});
    ASSERT_TRUE(model);
    ASSERT_EQ(model->AttachmentPointCount(), 4);
    EXPECT_EQ(model->AttachmentPoint(3)->typeBits, c.bits);
    // Both arrays need room for the five slots a point can have, however few are in use.
    int32_t first[5], second[5];
    EXPECT_EQ(model->AttachmentPointLinks(0, first, second), c.linkCount);
    if (c.linkCount > 0) {
      EXPECT_EQ(first[0], c.first0);
      EXPECT_EQ(second[0], c.second0);
      // With five links there is no next slot to look at; first[5] would lie past the array.
      if (c.linkCount < 5) {
        EXPECT_EQ(first[c.linkCount], -1) << "the next slot is unused";
      }
    }
    EXPECT_EQ(model->sizeValue, c.size);
  }
}

TEST(ModelTest, AttachmentAndCameraQueriesOutOfRange) {
  auto model = PointsModel({{"att-point1", "type=N W\r\n"}});
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->AttachmentPointHasType(0, ATTACH_W));
  EXPECT_FALSE(model->AttachmentPointHasType(0, ATTACH_T | ATTACH_S));
  EXPECT_FALSE(model->AttachmentPointHasType(1, ~0u));
  EXPECT_FALSE(model->AttachmentPointHasType(-1, ~0u));
  // The sevens are a marker. An index out of range returns 0 and leaves the arrays as they were,
  // so a caller has to go by the returned count before looking at them.
  int32_t first[5] = {7, 7, 7, 7, 7}, second[5];
  EXPECT_EQ(model->AttachmentPointLinks(5, first, second), 0);
  EXPECT_EQ(first[0], 7) << "untouched";
  // A point or camera that does not exist gives the identity matrix. This model has one point,
  // index 0, and no camera.
  const Matrix4 identity = Matrix4::Identity();
  for (const Matrix4& outside : {model->AttachmentPointMatrix(1), model->CameraMatrix(0)}) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(outside.m[i], identity.m[i]);
  }
}

// A hazard point is chosen by "hazardpoint" anywhere in its name, in either letter case. The
// underscore keeps "Hazard_Point02" out, so hazard point 1 is the fourth object. The type words
// play no part in that choice: "hazardpointx" counts with N alone, but it has no hazard kind to
// pick from and gives -1.
TEST(ModelTest, HazardPointsAndTheirKinds) {
  auto model = PointsModel({{"StartPoint01", "type=N\r\n"},
                            {"arena_HazardPoint01", "type=WA\r\n"},
                            {"Hazard_Point02", "type=OS\r\n"},
                            {"hazardpointx", "type=N\r\n"},
                            {"xHAZARDPOINT", "type=OS SP WF\r\n"}});
  ASSERT_TRUE(model);
  EXPECT_EQ(model->HazardPoint(0)->name, "arena_HazardPoint01");
  EXPECT_EQ(model->HazardPoint(1)->name, "hazardpointx");
  EXPECT_EQ(model->HazardPoint(2)->name, "xHAZARDPOINT");
  EXPECT_EQ(model->HazardPoint(3), nullptr);
  EXPECT_EQ(model->HazardPoint(-1), nullptr);
  EXPECT_EQ(Model::HazardKindCount(nullptr), 0);
  EXPECT_EQ(Model::HazardKindCount(model->HazardPoint(2)), 3);

  // WA is the one kind this point has, so the seed makes no difference.
  for (unsigned seed : {1u, 2u, 3u, 77u}) {
    GameSrand(seed);
    EXPECT_EQ(model->PickHazardType(0), 8192);
  }
  EXPECT_EQ(model->PickHazardType(1), -1);
  EXPECT_EQ(model->PickHazardType(9), -1);
  // OS, SP and WF of hazard point 2 in rising order of their bits; one draw modulo 3 picks among
  // them. Seeding again before the call makes it see the same draw that gave the expected value.
  const int bits[] = {128, 512, 16384};
  for (unsigned seed : {5u, 6u, 7u, 8u}) {
    GameSrand(seed);
    const int expected = bits[GameRand() % 3];
    GameSrand(seed);
    EXPECT_EQ(model->PickHazardType(2), expected);
  }
}

TEST(ModelTest, HazardTypeFromCode) {
  // A code must match as a whole and in capitals. N is an attachment type but not a hazard, so it
  // gives -1, as null does.
  const std::pair<const char*, int> cases[] = {{"OS", 128},  {"WS", 256},  {"SP", 512},  {"SB", 1024}, {"HP", 2048},
                                               {"WH", 4096}, {"WA", 8192}, {"WF", 16384}, {"os", -1},  {"N", -1},
                                               {"", -1},     {"OSX", -1},  {nullptr, -1}};
  for (const auto& [code, bit] : cases) EXPECT_EQ(HazardTypeFromCode(code), bit) << (code ? code : "null");
}

// A model with one geometry object, one attachment point, one light and one
// collision mesh whose node transforms are given.
std::unique_ptr<Model> NodesModel(const float (&rows)[4][3]) {
  // The camera gets the given rows as well. The light keeps its own node and has a target at z =
  // -10, below it in the file's axes.
  Model model("nodes");
  model.objectList = std::make_unique<VX_ObjectList>();
  // The third point ends in 10 and not 9: (7, 8, 9) would lie on one line with the other two, and
  // the face would have no normal.
  auto geo = MakeGeo("geo", MakeMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {{0, 1, 2}}, true));
  // The twelve floats lie row after row, three axes and then the translation, in both source and
  // target.
  std::copy(&rows[0][0], &rows[0][0] + 12, &geo->nodeTM.m[0][0]);
  model.objectList->Add(std::move(geo));
  auto point = MakePoint("att-point1", "type=N\r\n");
  std::copy(&rows[0][0], &rows[0][0] + 12, &point->nodeTM.m[0][0]);
  model.objectList->Add(std::move(point));
  auto camera = std::make_unique<VX_Camera>();
  std::copy(&rows[0][0], &rows[0][0] + 12, &camera->nodeTM.m[0][0]);
  model.objectList->Add(std::move(camera));
  auto light = std::make_unique<VX_Light>();
  light->hasTarget = 1;
  light->target.SetTranslation(0, 0, -10);
  model.objectList->Add(std::move(light));
  auto colMesh = std::make_unique<VX_CollisionMesh>();
  colMesh->mesh = MakeMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {{0, 1, 2}});
  model.objectList->Add(std::move(colMesh));
  return ReadLoaded(model.WriteBytes());
}

// Swapping y and z mirrors space, so a cross product in the same corner order changes sign. The
// converted edges (3, 3, 3) and (6, 7, 6) give (-3, 0, 3), while the file normal (3, -3, 0)
// swapped is (3, 0, -3). The recomputed normal agrees with the latter only if the edges are taken
// the other way round. The collision mesh has its vertices swapped but keeps its face normals in
// file axes.
TEST(ModelTest, YUpSwapsYAndZOfPointsAndNormals) {
  const float identity[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 7}};
  auto model = NodesModel(identity);
  ASSERT_TRUE(model);
  const VX_Mesh& mesh = model->GeoObject(0)->mesh;
  ExpectNear(mesh.vertices[0], {1, 3, 2});
  ExpectNear(mesh.vertices[2], {7, 10, 8});
  // File normal of the face: (b - a) x (c - a) = (3,3,3) x (6,6,7), normalised.
  const Vector3 fileNormal = Cross(Vector3(3, 3, 3), Vector3(6, 6, 7)) / Length(Cross(Vector3(3, 3, 3), Vector3(6, 6, 7)));
  ExpectNear(mesh.normals[0].vertex[1], {fileNormal.x, fileNormal.z, fileNormal.y});
  ExpectNear(mesh.normals[0].face, {fileNormal.x, fileNormal.z, fileNormal.y});  // recomputed in Y-up space
  EXPECT_EQ(mesh.textureVertices[1].x, 0.25f);  // texture vertices stay
  ExpectNear(model->GeoObject(0)->nodeTM.Translation(), {5, 7, 6});
  ExpectNear(model->LightObject(0)->target.Translation(), {0, -10, 0});
  const auto* colMesh = model->CollisionObject(0)->As<VX_CollisionMesh>();
  ASSERT_TRUE(colMesh);
  ExpectNear(colMesh->mesh.vertices[1], {4, 6, 5});
  ExpectNear(colMesh->mesh.normals[0].face, fileNormal);  // collision normals stay
}

// With S as the y-z swap, a rotation M becomes S M S: rows 1 and 2 change places, then columns 1
// and 2. The translation row swaps its y and z. For the turn about z, row 0 goes from (c, s, 0) to
// (c, 0, s), and row 2 becomes the old row 1, (-s, c, 0), as (-s, 0, c).
TEST(ModelTest, YUpTurnsNodeRotationsWithTheAxes) {
  const float t = 0.5f, c = std::cos(t), s = std::sin(t);
  struct Case {
    const char* what;
    float file[4][3];
    float game[4][3];
  } cases[] = {
      // About the file's up axis (z) by t: about the game's up axis (y) the other way.
      {"about z", {{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {1, 2, 3}}, {{c, 0, s}, {0, 1, 0}, {-s, 0, c}, {1, 3, 2}}},
      {"about x", {{1, 0, 0}, {0, c, s}, {0, -s, c}, {0, 0, 0}}, {{1, 0, 0}, {0, c, -s}, {0, s, c}, {0, 0, 0}}},
      {"quarter turn about z", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 4}}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 4, 0}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto model = NodesModel(k.file);
    ASSERT_TRUE(model);
    ExpectRows(model->GeoObject(0)->nodeTM, k.game);
    ExpectRows(model->AttachmentPoint(0)->nodeTM, k.game);
    for (const Matrix4& m : {model->AttachmentPointMatrix(0), model->CameraMatrix(0)}) {
      for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(m.m[4 * r + col], k.game[r][col], kEps);
        // The fourth column, which a node transform does not store, is filled in as 0, 0, 0, 1.
        EXPECT_EQ(m.m[4 * r + 3], r == 3 ? 1.0f : 0.0f);
      }
    }
  }
}

TEST(ModelTest, YUpKeepsPlacementsConsistent) {
  // A general rotation: placing a point and converting gives the same as
  // converting both and placing.
  Matrix4 a, b, r;
  // Two turns about different axes mix all three, which the single-axis cases above do not.
  a.SetRotationZ(0.7f);
  b.SetRotationX(-1.1f);
  r.Multiply(a, b);
  // Elements 12 to 14 are the translation. They are set after the product, which would overwrite
  // them.
  r.m[12] = 3, r.m[13] = -2, r.m[14] = 8;
  const float file[4][3] = {{r.m[0], r.m[1], r.m[2]}, {r.m[4], r.m[5], r.m[6]}, {r.m[8], r.m[9], r.m[10]},
                            {r.m[12], r.m[13], r.m[14]}};
  auto model = NodesModel(file);
  ASSERT_TRUE(model);
  const Matrix4 game = model->AttachmentPointMatrix(0);
  const Vector3 p(1.5f, -4, 2.25f);
  Vector3 placedInFile, placedInGame;
  TransformPoint4x3(placedInFile, p, r);
  TransformPoint4x3(placedInGame, Model::ToYUp(p), game);
  const Vector3 expected = Model::ToYUp(placedInFile);
  // The tolerance is wider than kEps because rounding from several products of larger numbers adds
  // up.
  EXPECT_NEAR(placedInGame.x, expected.x, 1e-5f);
  EXPECT_NEAR(placedInGame.y, expected.y, 1e-5f);
  EXPECT_NEAR(placedInGame.z, expected.z, 1e-5f);
}

// ReadLoaded has converted the model already. A second swap would bring the file's axes back, so
// the second call has to do nothing at all.
TEST(ModelTest, ConvertingTwiceChangesNothing) {
  auto model = ReadLoaded(MakeFullModel()->WriteBytes());
  ASSERT_TRUE(model);
  const std::string once = model->WriteBytes();
  model->ConvertToYUp();
  EXPECT_EQ(model->WriteBytes(), once);
}

// Corners go out in the order a, c, b, and one equal to an earlier corner reuses its index. The
// face 0 1 2 makes points 0, 2, 1 into vertices 0, 1, 2. The face 0 2 3 then takes point 0 (vertex
// 0), point 3 (new, vertex 3) and point 2 (vertex 1). That gives the indices 0 1 2 0 3 1 and four
// vertices for six corners.
TEST(ModelTest, VertexArraysShareEqualCornersAndReverseTheWinding) {
  Model model("arrays");
  model.objectList = std::make_unique<VX_ObjectList>();
  const std::vector<Vector3> quad = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  model.objectList->Add(MakeGeo("quad", MakeMesh(quad, {{0, 1, 2}, {0, 2, 3}}, true)));
  model.objectList->Add(MakeGeo("plain", MakeMesh(quad, {{0, 1, 2}})));
  auto read = ReadLoaded(model.WriteBytes());
  ASSERT_TRUE(read);
  const VX_Mesh& mesh = read->GeoObject(0)->mesh;
  EXPECT_EQ(mesh.builtVertexCount, 4);
  ASSERT_EQ(mesh.builtVertices.size(), 4u);
  EXPECT_EQ(mesh.builtIndices, (std::vector<uint16_t>{0, 1, 2, 0, 3, 1}));
  // Vertex 1 is corner c of the first face: point 2, in Y-up.
  EXPECT_EQ(mesh.builtVertices[1].x, 10.0f);
  EXPECT_EQ(mesh.builtVertices[1].y, 0.0f);
  EXPECT_EQ(mesh.builtVertices[1].z, 10.0f);
  EXPECT_EQ(mesh.builtVertices[1].ny, 1.0f);
  EXPECT_EQ(mesh.builtVertices[1].u, 0.5f);
  // A mesh without colours gets opaque white.
  EXPECT_EQ(mesh.builtVertices[1].color, 0xFFFFFFFFu);
  const VX_Mesh& plain = read->GeoObject(1)->mesh;
  ASSERT_EQ(plain.builtVertexCount, 3);
  EXPECT_EQ(plain.builtVertices[2].u, 0.0f);
  EXPECT_EQ(plain.builtVertices[2].v, 0.0f);
}

TEST(ModelTest, VertexArraysOfColouredAndMultiMaterialMeshes) {
  auto model = ReadLoaded(MakeFullModel()->WriteBytes());
  ASSERT_TRUE(model);
  const VX_Mesh& body = model->GeoObject(0)->mesh;
  ASSERT_EQ(body.builtVertexCount, 4);
  EXPECT_EQ(body.builtVertices[0].color, 0xFFFF7F00u);

  // A mesh whose material has sub-materials gets no arrays; the count of 0 tells a caller so.
  auto multi = MakeFullModel();
  multi->objectList->Item(0)->As<VX_GeoObject>()->mesh.materialRef = 1;  // two sub-materials
  auto read = ReadLoaded(multi->WriteBytes());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GeoObject(0)->mesh.builtVertexCount, 0);
  EXPECT_TRUE(read->GeoObject(0)->mesh.builtIndices.empty());
}

TEST(ModelTest, MaterialReferencesOutsideTheListAreDropped) {
  // The full model has materials 0 and 1, so 2 is the first index past the end. -1 means no
  // material, which makes -2 the first bad negative. The object itself stays, with one report for
  // the dropped reference.
  for (int32_t ref : {2, 1000, -2}) {
    auto model = MakeFullModel();
    model->objectList->Item(0)->As<VX_GeoObject>()->mesh.materialRef = ref;
    ReportLog log;
    auto read = ReadLoaded(model->WriteBytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GeoObject(0)->mesh.materialRef, -1) << ref;
    EXPECT_EQ(log.entries.size(), 1u) << log.Dump();
  }
}

TEST(ModelTest, NoDrawArraysBeyond65536Vertices) {
  // No two corners lie at the same place, so none are shared: 21845 * 3 = 65535 and 21846 * 3 =
  // 65538. Indices are 16 bits wide; the first mesh ends at 65534, the second would need 65537.
  for (int faces : {21845, 21846}) {  // 65535 and 65538 distinct corners
    Model model("big");
    model.objectList = std::make_unique<VX_ObjectList>();
    VX_Mesh mesh;
    for (int f = 0; f < faces; ++f) {
      for (int k = 0; k < 3; ++k) mesh.vertices.push_back(Vector3(float(f), float(k), 0));
      mesh.faces.push_back({3 * f, 3 * f + 1, 3 * f + 2, 0});
    }
    mesh.SetFlatNormals();
    model.objectList->Add(MakeGeo("big", std::move(mesh)));
    model.PostLoad();
    // The log starts after PostLoad, so its one entry comes from BuildVertexArrays.
    ReportLog log;
    model.BuildVertexArrays();
    const VX_Mesh& built = model.GeoObject(0)->mesh;
    if (faces == 21845) {
      EXPECT_EQ(built.builtVertexCount, 65535);
      EXPECT_EQ(built.builtIndices.back(), 65534);
    } else {
      EXPECT_EQ(built.builtVertexCount, 0);
      EXPECT_TRUE(built.builtVertices.empty());
      EXPECT_EQ(log.entries.size(), 1u);
    }
  }
}

TEST(ModelTest, TopLevelChunkRules) {
  // The header takes 19 bytes here. Without it the chunks can be repeated or mixed behind a fresh
  // header.
  const std::string list = MakeFullModel()->WriteBytes().substr(19);
  auto objectsOnly = [] {
    auto m = MakeFullModel();
    m->scene.reset();
    m->materialList.reset();
    return m->WriteBytes().substr(19);
  }();
  {
    SCOPED_TRACE("a second object list stops the read; the first stays");
    int ok = 1;
    // The flag drops to 0 and a model still comes back, so a caller has to look at both.
    auto model = ReadRaw(HeaderBytes() + objectsOnly + objectsOnly, &ok);
    ASSERT_TRUE(model);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(model->objectList->Count(), 14);
  }
  {
    SCOPED_TRACE("a second scene fails the read");
    ReportLog log;
    int ok = 1;
    // The chunks in list begin with the scene, so the repeated scene is the first thing the reader
    // meets.
    auto model = ReadRaw(HeaderBytes() + list + list, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(log.HasLine("Scene already generated\n"));
  }
  {
    SCOPED_TRACE("unknown ids are stepped over four bytes at a time");
    ReportLog log;
    // Two words that are no chunk id give two reports, and the object list behind them is read as
    // usual.
    auto model = ReadLoaded(HeaderBytes() + Bytes().Int(99).Int(-3).out + objectsOnly);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->AttachmentPointCount(), 3);
    int erroneous = 0;
    for (const auto& e : log.entries) erroneous += e.text == "\n*********ERRONEOUS DATA IN MODEL FILE********\n";
    EXPECT_EQ(erroneous, 2);
  }
  {
    SCOPED_TRACE("a damaged scene fails the read");
    ReportLog log;
    int ok = 1;
    // A version 2 scene whose size word is -1, with no fields after it.
    auto model = ReadRaw(HeaderBytes() + Bytes().Int(VXID_SCENE).Int(2).Int(-1).out, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(log.HasLine("Error Reading VX_Scene Data\n"));
    EXPECT_TRUE(log.HasLine("ERROR READING VX_SCENE\n"));
  }
}

TEST(ModelTest, FaceNormalsAreRecomputedAfterLoading) {
  Model model("normals");
  model.objectList = std::make_unique<VX_ObjectList>();
  // The second face has its points at x = 0, 2 and 4 on one line. Its cross product is zero and
  // must stay a zero vector, not be divided by its own length.
  VX_Mesh mesh = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {4, 0, 0}}, {{0, 1, 2}, {0, 1, 3}});
  for (auto& n : mesh.normals) n.face = Vector3(9, 9, 9);  // whatever the file says
  model.objectList->Add(MakeGeo("tri", std::move(mesh)));
  auto read = ReadLoaded(model.WriteBytes());
  ASSERT_TRUE(read);
  // Counter-clockwise about the file's +z: the normal points up, +y in the game.
  ExpectNear(read->GeoObject(0)->mesh.normals[0].face, {0, 1, 0});
  ExpectNear(read->GeoObject(0)->mesh.normals[1].face, {0, 0, 0});  // a degenerate face
}

}  // namespace
