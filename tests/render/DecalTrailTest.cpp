// Impact decals (placement for hits from every side, the faces a mark
// covers, marks on an object's tree, what is drawn, and what their owner's
// end leaves) and weapon trails.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/MatrixStack.h"
#include "render/ImpactDecal.h"
#include "render/SceneMath.h"
#include "render/particles/ParticleEffect.h"
#include "tests/render/SceneTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/PositionTrail.h"

namespace bwtest {
namespace {

Vector3 Projected(const ImpactDecal& d, const Vector3& p) {
  Vector3 out;
  TransformPoint4x3(out, p, d.projection);
  return out;
}

bool Inside(const ImpactDecal& d, const Vector3& p) {
  for (const auto& q : d.planes)
    if (q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3] < -1e-4f) return false;
  return true;
}

TEST(ImpactDecals, AHitFromAnySideIsCentredOnItsContactAndSquareToIt) {
  const Vector3 directions[] = {Vector3(1, 0, 0),  Vector3(-1, 0, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1),
                                Vector3(0, 1, 0),  Vector3(0, -1, 0), Normalized(Vector3(1, 0, -1)),
                                Normalized(Vector3(-1, 0.5f, -1)),   Normalized(Vector3(-0.3f, -0.2f, -0.9f))};
  const Vector3 contact(10, 5, -3);
  for (const Vector3& n : directions) {
    SCOPED_TRACE(testing::Message() << n.x << "," << n.y << "," << n.z);
    TestRenderer r;
    ImpactDecal d;
    // No texture: one world unit a pixel, so size 6 makes the box 12 units across.
    ASSERT_TRUE(r.BuildDecalProjection(d, contact - n, contact + n, nullptr, 6, 0));
    const Vector3 c = Projected(d, contact);
    EXPECT_NEAR(c.x + 0.5f, 0.5f, 1e-4f);
    EXPECT_NEAR(c.y + 0.5f, 0.5f, 1e-4f);
    EXPECT_NEAR(c.z, -1.0f, 1e-4f);
    EXPECT_TRUE(Inside(d, contact));
    // Across the hit the mark is square: a step of 3 units at right angles
    // to it moves the texture coordinates by half, in one of them only.
    Vector3 side = Normalized(Cross(n, std::fabs(n.y) > 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0)));
    const Vector3 s = Projected(d, contact + 3 * side);
    EXPECT_NEAR(std::hypot(s.x, s.y), 0.5f, 1e-4f);
    EXPECT_NEAR(s.z, -1.0f, 1e-4f);
    EXPECT_FALSE(Inside(d, contact - 0.5f * n)) << "the box reaches out along the hit, not behind it";
  }
  ImpactDecal d;
  TestRenderer r;
  EXPECT_FALSE(r.BuildDecalProjection(d, contact, contact, nullptr, 6, 0)) << "a hit without a direction";
}

// A cube of side 2 about the origin.
std::unique_ptr<Model> Cube() {
  std::vector<Vector3> p;
  for (int i = 0; i < 8; ++i) p.push_back(Vector3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
  const int q[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  std::vector<VxfFace> faces;
  for (const auto& f : q) {
    faces.push_back(VxfFace{f[0], f[1], f[2], 0});
    faces.push_back(VxfFace{f[0], f[2], f[3], 0});
  }
  return SceneModel().Add(MeshObject("cube", p, faces)).Build();
}

struct MarkTexture {
  TempDir dir;
  ScopedChdir cd{dir.Path()};
  MarkTexture() { dir.Write("mark.tga", TgaOf(8, 8, 0x80402010)); }
};

TEST(ImpactDecals, FacesBehindTheBoxAreLeftOutAndFacesAcrossItKeptWhole) {
  MarkTexture files;
  RecordingRenderer r;
  const int mark = r.FindOrLoadTexture("mark.tga", 0);
  auto cube = Cube();
  auto object = ObjectOf(cube.get());
  // A hit on the +x face, a quarter unit inside it.
  r.AddImpactDecal(object.get(), Vector3(-0.25f, 0, 0), Vector3(1.75f, 0, 0), mark, 6, 0);
  ASSERT_EQ(object->DecalCount(), 1);
  const auto* decal = static_cast<const ImpactDecal*>(object->Decal(0));
  EXPECT_EQ(decal->triangles.size(), 10u) << "all but the two of the -x face";
  for (const DecalTriangle& t : decal->triangles) {
    bool allBack = true;
    for (int v : {t.a, t.b, t.c}) allBack = allBack && cube->GeoObject(0)->mesh.vertices[v].x < 0;
    EXPECT_FALSE(allBack);
  }

  // Drawn where the cube is, pushed off each face along its normal.
  object->SetPosition(0, 0, 20);
  MatrixStack stack;
  r.DrawObjectTree(object.get(), stack);
  const RenderBucket* marks = nullptr;
  for (int i = 0; i < r.BucketCount(); ++i)
    if (r.Bucket(i)->used && r.Bucket(i)->TextureIndex() == mark) marks = r.Bucket(i);
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(marks->faceCount, 10);
  EXPECT_FLOAT_EQ(marks->world.m[14], 20.0f);
  const DecalTriangle& first = decal->triangles[0];
  const Vector3 corner = cube->GeoObject(0)->mesh.vertices[first.a] + 0.1f * first.normal;
  EXPECT_FLOAT_EQ(marks->vertices[0].x, corner.x);
  EXPECT_FLOAT_EQ(marks->vertices[0].z, corner.z);
}

TEST(ImpactDecals, EveryObjectOfATreeIsMarkedAtTheHighDetailLevelOnly) {
  MarkTexture files;
  TestRenderer r;
  const int mark = r.FindOrLoadTexture("mark.tga", 0);
  auto cube = Cube();
  auto body = ObjectOf(cube.get());
  body->AddChild(ObjectOf(cube.get()));
  body->AddChild(ObjectOf(cube.get()));
  GameObject* bare = body->AddChild(std::make_unique<GameObject>());  // no model
  r.AddImpactDecal(body.get(), Vector3(-0.25f, 0, 0), Vector3(1.75f, 0, 0), mark, 6, 0);
  EXPECT_EQ(body->DecalCount(), 1);
  EXPECT_EQ(body->Child(0)->DecalCount(), 1);
  EXPECT_EQ(body->Child(1)->DecalCount(), 1);
  ASSERT_EQ(bare->DecalCount(), 1);
  EXPECT_TRUE(static_cast<const ImpactDecal*>(bare->Decal(0))->triangles.empty());

  r.AddImpactDecal(body.get(), Vector3(-0.25f, 0, 0), Vector3(1.75f, 0, 0), 99, 6, 0);
  EXPECT_EQ(body->DecalCount(), 1) << "no texture, no mark";
  r.SetDetail(0);
  r.AddImpactDecal(body.get(), Vector3(-0.25f, 0, 0), Vector3(1.75f, 0, 0), mark, 6, 0);
  EXPECT_EQ(body->DecalCount(), 1);
  EXPECT_EQ(body->Child(0)->DecalCount(), 1);
}

class EffectOwners : public VideoTest {};

// Run under AddressSanitizer: nothing of an object's marks and effects is
// used after the object has gone, nor after a display change.
TEST_F(EffectOwners, AnObjectsEndTakesItsMarksAndEffectsAndLeavesNothingBehind) {
  MarkTexture files;
  files.dir.Write("puff.tga", TgaOf(8, 8, 0xFFFFFFFF));
  TestRenderer r;
  ASSERT_EQ(r.InitDisplay(WindowSettings(64, 48), 1), 1) << r.LastError();
  const int mark = r.FindOrLoadTexture("mark.tga", 0);
  auto cube = Cube();
  for (int round = 0; round < 2; ++round) {
    auto robot = ObjectOf(cube.get());
    robot->AddChild(ObjectOf(cube.get()));
    r.AddImpactDecal(robot.get(), Vector3(-0.25f, 0, 0), Vector3(1.75f, 0, 0), mark, 6, 0);
    auto smoke = std::make_unique<ParticleEffect>();
    ParticleEmitterSettings s;
    s.count = 20;
    s.duration = -1;
    s.texture = "puff.tga";
    smoke->owner = robot.get();
    smoke->Setup(s);
    robot->Child(0)->AddEffect(std::move(smoke));
    for (int frame = 0; frame < 3; ++frame) {
      robot->Update(0.05f);
      MatrixStack stack;
      r.DrawObjectTree(robot.get(), stack);
      r.DrawBuckets();
    }
    MatrixStack stack;
    r.DrawObjectTree(robot.get(), stack);
    robot.reset();  // the end of a fight, with its last frame still queued
    r.DrawBuckets();
    ASSERT_EQ(r.InitDisplay(WindowSettings(64, 48), 1), 1);
    EXPECT_EQ(r.FindOrLoadTexture("mark.tga", 0), mark);
  }
}

TEST(WeaponTrails, TheTrailKeepsItsNewestPointsAndAgesThem) {
  PositionTrail trail;
  for (int i = 0; i < 20; ++i) trail.AddPoint(Vector3(static_cast<float>(i), 0, 0));
  ASSERT_EQ(trail.PointCount(), PositionTrail::kMaxPoints);
  EXPECT_FLOAT_EQ(trail.PointAt(0).x, 6.0f);
  EXPECT_FLOAT_EQ(trail.PointAt(13).x, 19.0f);
  trail.lifetime = 0.2f;
  trail.Age(0.1f);
  trail.AddPoint(Vector3(99, 0, 0));
  trail.Age(0.15f);
  ASSERT_EQ(trail.PointCount(), 1);
  EXPECT_FLOAT_EQ(trail.PointAt(0).x, 99.0f);
}

// The colours' alphas of a bucket's vertices.
std::vector<int> Alphas(const RenderBucket& b) {
  std::vector<int> a;
  for (int i = 0; i < b.vertexCount; ++i) a.push_back(static_cast<int>(b.vertices[i].color >> 24));
  return a;
}

TEST(WeaponTrails, ARibbonOfTriangleFacesFromTheOldestPointToTheNewest) {
  RecordingRenderer r;  // no data here: the ribbon is untextured
  r.SetCameraMode(Camera::kFixed);
  r.SetCameraAngles(0, 0, 0);  // looking along +z
  PositionTrail trail;
  trail.colour = ColorRGBA(1, 0.5f, 0, 1);
  trail.width = 4;
  trail.AddPoint(Vector3(0, 0, 0));
  trail.AddPoint(Vector3(10, 0, 0));
  r.DrawWeaponTrails(trail);
  ASSERT_TRUE(r.Bucket(0)->used);
  EXPECT_EQ(r.Bucket(0)->texture, nullptr);
  ASSERT_EQ(r.Bucket(0)->faceCount, 1);
  EXPECT_EQ(Alphas(*r.Bucket(0)), (std::vector<int>{0xCC, 0xFF, 0xFF}));
  EXPECT_EQ(r.Bucket(0)->vertices[0].color & 0xFFFFFF, 0xFF7F00u);
  EXPECT_NEAR(std::fabs(r.Bucket(0)->vertices[1].y), 2.0f, 1e-5f) << "half the width to each side";
  r.ClearBuckets();

  trail.AddPoint(Vector3(10, 0, 0));  // no move: no segment
  trail.AddPoint(Vector3(20, 0, 0));
  r.DrawWeaponTrails(trail);
  ASSERT_EQ(r.Bucket(0)->faceCount, 3);
  const std::vector<int> a = Alphas(*r.Bucket(0));
  EXPECT_EQ(a[5], 0x7F) << "the newest corners are half faded";
  EXPECT_EQ(a[7], 0x7F);
  r.ClearBuckets();

  PositionTrail head;  // straight at the camera: no width, nothing broken
  head.AddPoint(Vector3(0, 0, 0));
  head.AddPoint(Vector3(0, 0, 10));
  r.DrawWeaponTrails(head);
  for (int i = 0; i < r.Bucket(0)->vertexCount; ++i) {
    EXPECT_TRUE(std::isfinite(r.Bucket(0)->vertices[i].x));
    EXPECT_FLOAT_EQ(r.Bucket(0)->vertices[i].x, 0.0f);
  }
}

}  // namespace
}  // namespace bwtest
