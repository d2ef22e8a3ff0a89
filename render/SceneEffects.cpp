// What hangs on game objects and weapons: particle effects, impact decals
// and weapon trails, all queued in the render buckets with the objects.
#include <algorithm>
#include <cmath>

#include "assets/vxf/Model.h"
#include "core/FrameTime.h"
#include "render/ImpactDecal.h"
#include "render/SceneMath.h"
#include "render/SceneRenderer.h"
#include "render/particles/ParticleEffect.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"
#include "world/PositionTrail.h"

namespace {

// Each component times 255, truncated.
uint32_t Pack(const ColorRGBA& c) {
  // Clamping comes first because a component of 1.2 would give 306 and spill into the neighbouring
  // byte. 0.5 becomes 127. Alpha takes the top byte, then red, green and blue.
  auto b = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
  return b(c.a) << 24 | b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

// Writes triangles into buckets of one texture and matrix, moving on to a
// fresh bucket before one would pass the full marks.
class TriangleWriter {
 public:
  TriangleWriter(SceneRenderer& r, const TextureRecord* texture, const Matrix4& world)
      : r_(r), texture_(texture), world_(world) {}
  // False when no bucket is left.
  bool Quad(const BucketVertex (&v)[6]) {
    // Room for both halves is asked for together, so a quad is never split between two buckets.
    if (!Room(6, 2)) return false;
    bucket_->AddTriangle(v[0], v[1], v[2]);
    bucket_->AddTriangle(v[3], v[4], v[5]);
    return true;
  }
  bool Triangle(const BucketVertex& a, const BucketVertex& b, const BucketVertex& c) {
    if (!Room(3, 1)) return false;
    bucket_->AddTriangle(a, b, c);
    return true;
  }
  // Only the current bucket is offered back; an earlier one was left because the next triangles no
  // longer fitted in it.
  void ReleaseUnused() {
    if (bucket_) r_.ReleaseEmptyBuckets({bucket_});
  }

 private:
  // Stays with the current bucket while n more vertices and m more faces keep within both marks;
  // reaching a mark exactly is allowed. A null from GetBucket is stored, so a later call asks
  // again.
  bool Room(int n, int m) {
    if (bucket_ && bucket_->vertexCount + n <= RenderBucket::kFullVertices &&
        bucket_->faceCount + m <= RenderBucket::kFullFaces)
      return true;
    bucket_ = r_.GetBucket(texture_, &world_, n, m);
    return bucket_ != nullptr;
  }

  SceneRenderer& r_;
  const TextureRecord* texture_;
  Matrix4 world_;
  RenderBucket* bucket_ = nullptr;
};

}  // namespace

// The inverse of the rotation in UpdateViewTransform: the same angles with positive sign in the
// opposite order. It carries camera axes into world space, so a flat quad turned by it faces the
// viewer.
Matrix4 SceneRenderer::BillboardRotation() const {
  if (!currentCamera_) return Matrix4::Identity();
  const Camera& c = *currentCamera_;
  return Affine(Affine(MakeRotationX(c.angles.x), MakeRotationY(c.RelativeYaw())), MakeRotationZ(c.angles.z));
}

void SceneRenderer::DrawObjectAttachments(GameObject* object) {
  // The casts skip null entries and attachments of another type.
  for (int i = 0; i < object->DecalCount(); ++i)
    if (const auto* decal = dynamic_cast<const ImpactDecal*>(object->Decal(i))) DrawImpactDecal(*decal);
  for (int i = 0; i < object->EffectCount(); ++i)
    if (const auto* effect = dynamic_cast<const ParticleEffect*>(object->Effect(i))) DrawParticleEffect(*effect);
}

// ---- Particles.

void SceneRenderer::DrawParticleEffect(const ParticleEffect& effect) {
  const ParticleEmitterSettings& s = effect.Settings();
  Matrix4 turn = Matrix4::Identity(), world = Matrix4::Identity();
  // In local space the particles follow the owner's first node and their quads keep to that
  // space's xy plane. Otherwise positions are taken as world coordinates, the matrix stays
  // identity and only the corners are turned towards the camera.
  if (s.localSpace) {
    ModelInstance* instance = effect.owner ? effect.owner->GetRenderObject() : nullptr;
    const Matrix4* node = instance ? instance->NodeWorld(0) : nullptr;
    // Without the owner's node there is no space to draw in.
    if (!node) return;
    world = Affine(effect.localMatrix, *node);
  } else {
    turn = BillboardRotation();
  }
  // Corners lie one unit either side of the centre, so a burst size of 3 draws a quad 6 units
  // wide.
  const Vector3 corner[4] = {RotateOnly(Vector3(-1, 1, 0), turn), RotateOnly(Vector3(1, 1, 0), turn),
                             RotateOnly(Vector3(-1, -1, 0), turn), RotateOnly(Vector3(1, -1, 0), turn)};
  const Vector3 normal(0, 0, -1);
  const std::vector<int>& table = effect.TextureTable();
  // One writer per animation frame's texture.
  std::vector<TriangleWriter> writers;
  // An empty table still gets one writer, without a texture, so index 0 is valid for every
  // particle below.
  writers.reserve(std::max<size_t>(table.size(), 1));
  for (size_t f = 0; f < std::max<size_t>(table.size(), 1); ++f)
    writers.emplace_back(*this, f < table.size() ? TextureRecordAt(table[f]) : nullptr, world);
  for (int b = 0; b < effect.BurstCount(); ++b) {
    const ParticleBurst& burst = effect.Burst(b);
    const float size = burst.Size();
    for (int i = 0; i < burst.PointCount(); ++i) {
      const ParticlePoint& p = burst.Points()[static_cast<size_t>(i)];
      // Negative frames and frames past the table fall back to 0: with four textures, frame 5 uses
      // the first.
      size_t f = s.frameCount > 0 ? static_cast<size_t>(std::max(p.frame, 0)) : 0;
      if (f >= writers.size()) f = 0;
      const uint32_t colour = Pack(p.colour);
      const BucketVertex v0 = MakeBucketVertex(p.position + size * corner[0], normal, colour, 0, 0);
      const BucketVertex v1 = MakeBucketVertex(p.position + size * corner[1], normal, colour, 1, 0);
      const BucketVertex v2 = MakeBucketVertex(p.position + size * corner[2], normal, colour, 0, 1);
      const BucketVertex v3 = MakeBucketVertex(p.position + size * corner[3], normal, colour, 1, 1);
      const BucketVertex quad[6] = {v0, v1, v2, v1, v2, v3};
      if (!writers[f].Quad(quad)) return;
    }
  }
}

// ---- Impact decals.

void SceneRenderer::AddImpactDecal(GameObject* object, const Vector3& start, const Vector3& end, int texture,
                                   float size, float angle) {
  // Marks belong to the high detail level; every device here can draw them.
  if (!object || gfxDetail_ != 1) return;
  if (TextureRecordAt(texture)) {
    auto decal = std::make_unique<ImpactDecal>();
    // The decal is added even when the projection hit no triangle; DrawImpactDecal passes over an
    // empty one.
    ProjectDecal(*decal, object->GetRenderObject(), start, end, texture, size, angle);
    object->AddDecal(std::move(decal), FrameMilliseconds);
  }
  // The same world-space segment is projected onto every descendant, so one hit can mark several
  // parts that lie close together.
  for (int i = 0; i < object->ChildCount(); ++i) AddImpactDecal(object->Child(i), start, end, texture, size, angle);
}

void SceneRenderer::ProjectDecal(ImpactDecal& decal, ModelInstance* target, const Vector3& start, const Vector3& end,
                                 int texture, float size, float angle) {
  // Emptied first, so a decal whose projection fails has nothing to draw.
  decal.triangles.clear();
  decal.textureIndex = texture;
  decal.target = target;
  // The triangles hold indexes into this model's meshes. DrawImpactDecal compares the pointer and
  // draws nothing once the target has another model.
  decal.model = target ? target->GetModel() : nullptr;
  if (!BuildDecalProjection(decal, start, end, TextureRecordAt(texture), size, angle)) return;
  CollectDecalTriangles(decal, target);
}

bool SceneRenderer::BuildDecalProjection(ImpactDecal& decal, const Vector3& start, const Vector3& end,
                                         const TextureRecord* record, float size, float angle) {
  const Vector3 d = Normalized(end - start);
  // A hit without a direction marks nothing.
  if (d == Vector3()) return false;
  // The rotation that turns the hit direction onto +z, whichever way it
  // points, then the given turn about that axis.
  const float pitch = std::asin(std::clamp(d.y, -1.0f, 1.0f));
  // A vertical hit works too: for d = (0, 1, 0) atan2(0, 0) is 0 and the pitch alone, a quarter
  // turn, does the work.
  const float yaw = std::atan2(d.x, d.z);
  const Matrix4 r = Affine(Affine(MakeRotationY(yaw), MakeRotationX(-pitch)), MakeRotationZ(angle));
  const Matrix4 a = Affine(MakeTranslation(-start), r);
  Vector3 e;
  // In the turned space the start is the origin and the end lies on the z axis, at (0, 0, 10) for
  // a hit 10 units long. Subtracting e below makes the end point the centre of the decal.
  TransformPoint4x3(e, end, a);
  float w = 1, h = 1;
  if (record && record->surface && record->surface->HasSurface()) {
    // At least one texel each way, since the sizes are divided by below.
    w = static_cast<float>(std::max(1, record->surface->Width()));
    h = static_cast<float>(std::max(1, record->surface->Height()));
  }
  // The size is world units per texel: 0.5 with a texture 32 texels wide makes the picture 16
  // units wide. Zero or a negative size counts as 1.
  const float s = size > 0 ? size : 1.0f;
  decal.projection = Affine(Affine(a, MakeTranslation(-e)), MakeScale(1.0f / (s * w), 1.0f / (s * h), 1.0f));
  const float* m = decal.projection.m;
  // Columns c0..c3 of the projection: c3 -+ c0, c3 +- c1, c3 +- c2.
  const int column[6] = {0, 0, 1, 1, 2, 2};
  // These are the sides of the box from -1 to 1 on each axis of projection space, written as
  // world-space planes that are not negative inside. The first is 1 - x, the second 1 + x. In
  // depth the box reaches one world unit either side of the end point.
  const float sign[6] = {-1, 1, 1, -1, 1, -1};
  for (int k = 0; k < 6; ++k)
    for (int row = 0; row < 4; ++row)
      decal.planes[k][row] = m[4 * row + 3] + sign[k] * m[4 * row + column[k]];
  return true;
}

void SceneRenderer::CollectDecalTriangles(ImpactDecal& decal, ModelInstance* target) {
  Model* model = target ? target->GetModel() : nullptr;
  if (!model) return;
  const float* m = decal.projection.m;
  for (int i = 0; i < model->GeoObjectCount(); ++i) {
    const VX_GeoObject* geo = model->GeoObject(i);
    const Matrix4* node = target->NodeWorld(i);
    // Faces index vertices and normals below without a check of their own, so the mesh has to pass
    // IsConsistent first.
    if (!geo || !node || geo->mesh.typeId != VXID_MESH || !geo->mesh.IsConsistent()) continue;
    const VX_Mesh& mesh = geo->mesh;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const VxfFace& face = mesh.faces[f];
      const int32_t corners[3] = {face.a, face.b, face.c};
      Vector3 p[3];
      // Corners are tested in world space where the node stands now, but only their indexes are
      // stored, so the mark follows the mesh when it moves later.
      for (int k = 0; k < 3; ++k) TransformPoint4x3(p[k], mesh.vertices[corners[k]], *node);
      bool outside = false;
      // A triangle is dropped only when all three corners lie outside the same plane. One that
      // spans the box with every corner outside is therefore kept, and so may be a near miss.
      for (int plane = 0; plane < 6 && !outside; ++plane) {
        const float* q = decal.planes[plane];
        outside = true;
        for (int k = 0; k < 3 && outside; ++k) outside = q[0] * p[k].x + q[1] * p[k].y + q[2] * p[k].z + q[3] < 0;
      }
      if (outside) continue;
      DecalTriangle t;
      t.mesh = i;
      t.a = face.a, t.b = face.b, t.c = face.c;
      t.normal = mesh.normals[f].face;
      for (int k = 0; k < 3; ++k) {
        // The half moves the hit point to the middle of the texture: x = 0 gives u = 0.5 and x =
        // -0.5 gives u = 0. Triangles are not clipped, so u and v can run outside 0 to 1.
        t.u[k] = p[k].x * m[0] + p[k].y * m[4] + p[k].z * m[8] + m[12] + 0.5f;
        t.v[k] = p[k].x * m[1] + p[k].y * m[5] + p[k].z * m[9] + m[13] + 0.5f;
      }
      decal.triangles.push_back(t);
    }
  }
}

void SceneRenderer::DrawImpactDecal(const ImpactDecal& decal) {
  const TextureRecord* record = TextureRecordAt(decal.textureIndex);
  ModelInstance* target = decal.target;
  Model* model = target ? target->GetModel() : nullptr;
  if (!record || !model || model != decal.model || decal.triangles.empty()) return;
  // One writer per mesh, made at its first triangle, because each mesh is drawn with its own node
  // matrix.
  std::vector<std::unique_ptr<TriangleWriter>> writers(static_cast<size_t>(model->GeoObjectCount()));
  for (const DecalTriangle& t : decal.triangles) {
    const VX_GeoObject* geo = model->GeoObject(t.mesh);
    const Matrix4* node = target->NodeWorld(t.mesh);
    if (!geo || !node) continue;
    const std::vector<Vector3>& vertices = geo->mesh.vertices;
    const int32_t corners[3] = {t.a, t.b, t.c};
    bool inside = true;
    // The indexes were stored at the time of the hit, so they are checked against the present
    // vertices before use.
    for (int32_t c : corners) inside = inside && c >= 0 && static_cast<size_t>(c) < vertices.size();
    if (!inside) continue;
    auto& writer = writers[static_cast<size_t>(t.mesh)];
    if (!writer) writer = std::make_unique<TriangleWriter>(*this, record, *node);
    // Pushed off the surface so that it draws over it.
    BucketVertex v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = MakeBucketVertex(vertices[static_cast<size_t>(corners[k])] + 0.1f * t.normal, t.normal, 0xFFFFFFFFu,
                              t.u[k], t.v[k]);
    if (!writer->Triangle(v[0], v[1], v[2])) return;
  }
  for (auto& writer : writers)
    if (writer) writer->ReleaseUnused();
}

// ---- Weapon trails.

void SceneRenderer::DrawWeaponTrails(const PositionTrail& trail) {
  // -2 means not looked up yet; the index found is kept for later trails.
  if (swooshTexture_ == -2) swooshTexture_ = FindOrLoadTexture("\\models\\other\\maps\\Swoosh.tga", 0);
  const int n = trail.PointCount();
  if (n < 2) return;
  TriangleWriter writer(*this, TextureRecordAt(swooshTexture_), Matrix4::Identity());
  const Matrix4 b = BillboardRotation();
  // The third row of the billboard rotation is the camera's z axis in world space.
  const Vector3 forward(b.m[8], b.m[9], b.m[10]);
  const float half = trail.width * 0.5f;
  const ColorRGBA& c = trail.Colour();
  auto colour = [&](float alpha) { return Pack(ColorRGBA(c.r, c.g, c.b, alpha)); };
  const Vector3 normal(0, 0, 1);
  auto vertex = [&](const Vector3& p, float u, float v, float alpha) {
    return MakeBucketVertex(p, normal, colour(alpha), u, v);
  };
  Vector3 previousPlus, previousMinus;
  bool havePrevious = false;
  for (int i = 1; i < n; ++i) {
    const Vector3& from = trail.PointAt(i - 1);
    const Vector3& to = trail.PointAt(i);
    const Vector3 d = Normalized(to - from);
    // Two points in one place make no segment.
    if (d == Vector3()) continue;
    // At right angles to both the segment and the view axis, so the ribbon faces the camera. It is
    // not normalised: with a width of 4 the offset is 2 for a segment across the view and 1 for
    // one at 30 degrees to the view axis.
    const Vector3 side = Cross(d, forward) * half;
    // The last point takes alpha 0.5 in place of the colour's own; the opening triangle does not
    // use this value.
    const float endAlpha = i == n - 1 ? 0.5f : c.a;
    if (!havePrevious) {
      // The trail opens as a single triangle from its first point to the two edges at the next.
      if (!writer.Triangle(vertex(from, 0, 0, 0.8f), vertex(to + side, 0, 1, c.a), vertex(to - side, 1, 0, c.a)))
        return;
    } else {
      // Later segments start from the edge points saved last time, so no gap opens at a bend. Five
      // distinct points in a row give 1 + 3 * 2 = 7 triangles.
      if (!writer.Triangle(vertex(previousMinus, 0, 0, c.a), vertex(previousPlus, 0, 1, c.a),
                           vertex(to - side, 1, 0, endAlpha)))
        return;
      if (!writer.Triangle(vertex(previousPlus, 0, 0, c.a), vertex(to + side, 0, 1, endAlpha),
                           vertex(to - side, 1, 0, endAlpha)))
        return;
    }
    // Saved only after a segment is drawn, so when a repeated point is skipped the next segment
    // joins on to the last drawn edge.
    previousPlus = to + side;
    previousMinus = to - side;
    havePrevious = true;
  }
  writer.ReleaseUnused();
}
