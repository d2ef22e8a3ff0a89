// Render buckets: sharing and splitting, the growing pool, and the scene
// pass (opaque in order, translucent faces farthest first) as recorded.
#include <gtest/gtest.h>

#include "core/math/MatrixStack.h"
#include "render/RenderReport.h"
#include "render/RenderReportTesting.h"
#include "render/SceneMath.h"
#include "tests/render/SceneTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

// Reports taken for the life of the object.
struct Reports {
  // The sink captures this, so the object must not be copied or moved while it is installed.
  Reports() {
    SetRenderReportSink([this](const std::string& t) { lines.push_back(t); });
  }
  // Removes the sink before lines is destroyed; a later report would otherwise be appended to a
  // dead vector.
  ~Reports() { SetRenderReportSink(nullptr); }
  std::vector<std::string> lines;
};

// Texture records for the tests, made without a display: the first opaque,
// the second sorted.
struct Textures {
  // dir comes before cd because cd needs its path; on destruction the order is reversed, and the
  // folder outlives the change into it.
  TempDir dir;
  ScopedChdir cd{dir.Path()};
  Textures() {
    dir.Write("opaque.bmp", BmpOf(4, 4, 0x808080));
    dir.Write("glass.tga", TgaOf(4, 4, 0x80FFFFFF));
    // The script beside the picture is what makes glass sorted: it shares the name of glass.tga
    // and sets SortType.
    dir.Write("glass.txt", "SortType ALPHA\nEnableAlpha TRUE\n");
  }
};

int UsedBuckets(const SceneRenderer& r) {
  int n = 0;
  for (int i = 0; i < r.BucketCount(); ++i) n += r.Bucket(i)->used ? 1 : 0;
  return n;
}

TEST(RenderBuckets, SharedByTextureAndExactMatrixOnly) {
  Textures t;
  RecordingRenderer r;
  const int opaque = r.FindOrLoadTexture("opaque.bmp", 0);
  ASSERT_EQ(opaque, 0);
  const TextureRecord* record = r.TextureRecordAt(opaque);
  Matrix4 world = MakeTranslation(1, 2, 3);
  RenderBucket* a = r.GetBucket(record, &world, 3, 1);
  ASSERT_NE(a, nullptr);
  a->AddTriangle({}, {}, {});
  // The bucket already holds a triangle and is still handed out, as three more vertices and one
  // more face fit and both texture and matrix match.
  EXPECT_EQ(r.GetBucket(record, &world, 3, 1), a);
  Matrix4 moved = world;
  // Moves y from 2 to 2.0001. A comparison with a tolerance could merge the two and draw the
  // second object slightly out of place.
  moved.m[13] += 1e-4f;
  RenderBucket* b = r.GetBucket(record, &moved, 3, 1);
  EXPECT_NE(b, a);
  EXPECT_NE(r.GetBucket(nullptr, &world, 3, 1), a) << "untextured geometry never joins a textured bucket";
  // Requests a bucket can never hold, and no matrix.
  EXPECT_EQ(r.GetBucket(record, &world, RenderBucket::kMaxVertices, 1), nullptr);
  // Asking for exactly the maximum is refused too, for faces as for vertices, so callers must stay
  // below both limits.
  EXPECT_EQ(r.GetBucket(record, &world, 3, RenderBucket::kMaxFaces), nullptr);
  EXPECT_EQ(r.GetBucket(record, nullptr, 3, 1), nullptr);
}

TEST(RenderBuckets, FacesSplitAcrossBucketsWithTheSameTextureMatrixAndOffsets) {
  Textures t;
  // A glass (sorted) texture takes the per-face path whatever the mesh has.
  RecordingRenderer r;
  r.FindOrLoadTexture("glass.tga", 0);
  auto model = SceneModel().AddMaterial(Material("glass.tga")).Add(TriangleSoup("soup", 300, 0, true)).Build();
  r.LoadModelTextures(model.get(), "");
  auto object = ObjectOf(model.get());
  // Sets a texture offset of 0.25 for u and 2 for v, which both buckets must carry after the
  // split.
  object->GetRenderObject()->SetMaterialTextureParams(0, -1, 0, 0.25f, 2);
  const Matrix4 world = MakeTranslation(5, 0, 0);
  r.BuildBuckets(object->GetRenderObject(), world);
  ASSERT_EQ(UsedBuckets(r), 2);
  const RenderBucket* first = r.Bucket(0);
  const RenderBucket* second = r.Bucket(1);
  // Each face adds three vertices of its own, so 300 faces split into 255 with 765 vertices and 45
  // in the next bucket.
  EXPECT_EQ(first->faceCount, 255);
  EXPECT_EQ(first->vertexCount, 765);
  EXPECT_EQ(second->faceCount, 45);
  EXPECT_EQ(second->texture, first->texture);
  // m[12] is the x translation. Were the matrix, texture or offsets not copied to the second
  // bucket, the last 45 faces would be drawn elsewhere or look different.
  EXPECT_EQ(second->world.m[12], 5.0f);
  EXPECT_FLOAT_EQ(second->uOffset, 0.25f);
  EXPECT_FLOAT_EQ(second->vOffset, 2.0f);
  // Corners a, c, b; u + offset, v = 1 - v + offset.
  const BucketVertex& v = first->vertices[1];
  // The second vertex is corner c, not b, because the corners are stored in swapped order. Its u
  // of 0 becomes 0.25 and its v of 1 becomes 1 - 1 + 2 = 2.
  EXPECT_FLOAT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 1.0f);
  EXPECT_FLOAT_EQ(v.u, 0.25f);
  EXPECT_FLOAT_EQ(v.v, 1.0f - 1.0f + 2.0f);
  EXPECT_FLOAT_EQ(r.GetMaterialBuckets(0, world, object->GetRenderObject())[0]->uOffset, 0.25f);
}

TEST(RenderBuckets, PreparedMeshesShareABucketAndTooLargeOnesArrivePieceByPiece) {
  Reports reports;
  RecordingRenderer r;
  auto model = SceneModel().Add(TriangleSoup("small", 10)).Add(TriangleSoup("big", 300)).Build();
  // Three vertices for each of 300 faces: too many for one bucket, so this mesh cannot be added
  // whole as the small one can.
  ASSERT_EQ(model->GeoObject(1)->mesh.builtVertexCount, 900);
  auto object = ObjectOf(model.get());
  object->GetRenderObject()->skinColor = 0xFF808080;
  r.BuildBuckets(object->GetRenderObject(), Matrix4::Identity());
  int faces = 0;
  for (int i = 0; i < r.BucketCount(); ++i) {
    const RenderBucket* b = r.Bucket(i);
    if (!b->used) continue;
    faces += b->faceCount;
    EXPECT_LE(b->vertexCount, RenderBucket::kMaxVertices);
    // Indices count from the start of their own bucket. A piece joining a bucket that is already
    // partly filled must have them shifted, or they would point at another mesh's vertices or past
    // the end.
    for (int k = 0; k < b->faceCount * 3; ++k) EXPECT_LT(b->indices[k], b->vertexCount);
  }
  EXPECT_EQ(faces, 310) << "nothing is left out";
  // 0xFF * 0x80 = 32640, and shifted right by 8 that is 127, or 0x7F; the alpha stays 0xFF.
  EXPECT_EQ(r.Bucket(0)->vertices[0].color, 0xFF7F7F7Fu) << "the skin colour tints (x * 0x80 >> 8)";
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("BUCKET OVERFLOW: 900 verts"), std::string::npos);
  r.ClearBuckets();
  // The second build overflows just as the first did, so the unchanged count shows that the report
  // is not repeated every frame.
  r.BuildBuckets(object->GetRenderObject(), Matrix4::Identity());
  EXPECT_EQ(reports.lines.size(), 1u) << "reported once";
}

TEST(RenderBuckets, ThePoolGrowsPastItsFirst256AndSaysSoOnce) {
  Reports reports;
  RecordingRenderer r;
  // The matrices all differ in x, so no two requests can share and 300 buckets are in use at once.
  for (int i = 0; i < 300; ++i) {
    Matrix4 world = MakeTranslation(static_cast<float>(i), 0, 0);
    ASSERT_NE(r.GetBucket(nullptr, &world, 3, 1), nullptr) << i;
  }
  EXPECT_EQ(UsedBuckets(r), 300);
  EXPECT_EQ(reports.lines.size(), 1u);
  r.ClearBuckets();
  EXPECT_EQ(UsedBuckets(r), 0);
}

// A triangle of a bucket at view depth z (the identity view looks along +z).
void Triangle(RenderBucket* b, float z) {
  // The normal points back at the eye. All three corners lie at the same z, so the depth of the
  // face is z however the three are combined.
  const Vector3 n(0, 0, -1);
  b->AddTriangle(MakeBucketVertex(Vector3(0, 0, z), n, 0xFFFFFFFF, 0, 0),
                 MakeBucketVertex(Vector3(1, 0, z), n, 0xFFFFFFFF, 0, 0),
                 MakeBucketVertex(Vector3(0, 1, z), n, 0xFFFFFFFF, 0, 0));
}

TEST(ScenePass, OpaqueBucketsInOrderThenSortedFacesFarthestFirstInRuns) {
  Textures t;
  RecordingRenderer r;
  const TextureRecord* opaque = r.TextureRecordAt(r.FindOrLoadTexture("opaque.bmp", 0));
  const TextureRecord* glass = r.TextureRecordAt(r.FindOrLoadTexture("glass.tga", 0));
  // The far matrix adds 100 to z, so depths must be compared in view space: the face at -75 in g2
  // is really at 25.
  const Matrix4 near = Matrix4::Identity(), far = MakeTranslation(0, 0, 100);
  RenderBucket* o1 = r.GetBucket(opaque, &near, 3, 1);
  Triangle(o1, 1);
  RenderBucket* g1 = r.GetBucket(glass, &near, 3, 1);
  for (float z : {10.0f, 30.0f, 20.0f, 19.0f}) Triangle(g1, z);
  RenderBucket* o2 = r.GetBucket(opaque, &far, 3, 1);
  Triangle(o2, 1);
  RenderBucket* g2 = r.GetBucket(glass, &far, 3, 1);
  Triangle(g2, -75);  // 25 in front of the eye: between faces of g1
  r.DrawBuckets();

  struct Expected {
    int bucket, firstFace, faceCount;
    bool statesSet;
  };
  // The opaque bucket 2 follows bucket 0 without regard to depth. The faces of g1 were queued at
  // 10, 30, 20 and 19 and are numbered 0 to 3. Sorted, they come as 1, then the face of g2, then 2
  // and 3 together, then 0. Going from 1 to 3 and back sets the states each time although the
  // texture is the same; the last call stays in bucket 1 and sets none.
  const std::vector<Expected> expected = {
      {0, 0, 1, true},   // opaque, in pool order, states once per texture change
      {2, 0, 1, false},  // same texture: no new states
      {1, 1, 1, true},   // depth 30
      {3, 0, 1, true},   // depth 25
      {1, 2, 2, true},   // depths 20 and 19: faces 2 and 3 follow on, one call
      {1, 0, 1, false},  // depth 10
  };
  ASSERT_EQ(r.draws.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.draws[i].bucket, expected[i].bucket);
    EXPECT_EQ(r.draws[i].firstFace, expected[i].firstFace);
    EXPECT_EQ(r.draws[i].faceCount, expected[i].faceCount);
    EXPECT_EQ(r.draws[i].statesSet, expected[i].statesSet);
  }
  // Drawing releases the buckets, which is why the second pass below finds nothing.
  EXPECT_EQ(UsedBuckets(r), 0);
  r.draws.clear();
  r.DrawBuckets();
  EXPECT_TRUE(r.draws.empty()) << "a second pass in the same frame draws nothing";
}

TEST(ScenePass, AnUntexturedBucketNeverInheritsTheStatesOfTheSlotsLastUse) {
  Textures t;
  RecordingRenderer r;
  const TextureRecord* glass = r.TextureRecordAt(r.FindOrLoadTexture("glass.tga", 0));
  const Matrix4 world = Matrix4::Identity();
  Triangle(r.GetBucket(glass, &world, 3, 1), 5);
  r.DrawBuckets();
  // The same slot, untextured, in the next frame: opaque, with its own states.
  RenderBucket* plain = r.GetBucket(nullptr, &world, 3, 1);
  ASSERT_EQ(plain, r.Bucket(0));
  // A sort type left over from glass would send this bucket through the sorted pass.
  EXPECT_EQ(plain->block.sortType, 0);
  EXPECT_EQ(plain->block, r.UntexturedBlock());
  Triangle(plain, 5);
  r.draws.clear();
  r.DrawBuckets();
  ASSERT_EQ(r.draws.size(), 1u);
  // -1 stands for no texture in the recorded calls.
  EXPECT_EQ(r.draws[0].texture, -1);
  EXPECT_TRUE(r.draws[0].statesSet) << "the first untextured bucket sets its states (and no texture)";
}

TEST(ScenePass, FacesAtEqualDepthKeepTheirQueuedOrder) {
  Textures t;
  RecordingRenderer r;
  const TextureRecord* glass = r.TextureRecordAt(r.FindOrLoadTexture("glass.tga", 0));
  std::vector<Matrix4> worlds;
  for (int i = 0; i < 40; ++i) worlds.push_back(MakeTranslation(static_cast<float>(i), 0, 0));
  // All faces lie at depth 7 and differ only in x, so nothing but the queue order can decide. With
  // far fewer faces an unstable sort might pass too, as common std::sort implementations use
  // insertion sort on short ranges.
  for (const Matrix4& w : worlds) Triangle(r.GetBucket(glass, &w, 3, 1), 7);
  r.DrawBuckets();
  ASSERT_EQ(r.draws.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(r.draws[i].bucket, i);
}

}  // namespace
}  // namespace bwtest
