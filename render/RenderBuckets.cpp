// Render buckets and the scene pass: a frame's geometry gathered by texture
// and world matrix, drawn opaque buckets first (one call each), then the
// faces of the translucent ones from the farthest to the nearest.
#include <algorithm>

#include "assets/vxf/Model.h"
#include "platform/gl/DeviceTypes.h"
#include "render/RenderReport.h"
#include "render/SceneMath.h"
#include "render/SceneRenderer.h"
#include "world/ModelInstance.h"

namespace gl = platform::gl;

namespace {

// The vertex colour tinted by a skin colour (its alpha kept).
uint32_t Tint(uint32_t color, uint32_t skin) {
  // No skin has to return early: even a white skin is not neutral in the sums below, since 255 *
  // 255 >> 8 is 254.
  if (skin == ModelInstance::kNoSkin) return color;
  // The product is taken before the shift, because * binds tighter than >>: red 200 under skin red
  // 128 gives 25600 >> 8 = 100. The result never passes 254, so no channel spills into its
  // neighbour when the four are joined.
  const uint32_t r = ((color >> 16) & 0xFF) * ((skin >> 16) & 0xFF) >> 8;
  const uint32_t g = ((color >> 8) & 0xFF) * ((skin >> 8) & 0xFF) >> 8;
  const uint32_t b = (color & 0xFF) * (skin & 0xFF) >> 8;
  return (color & 0xFF000000u) | r << 16 | g << 8 | b;
}

// A vertex of the prepared arrays as the bucket holds it.
BucketVertex PreparedVertex(const VxfVertex& v, uint32_t skin, float uOffset, float vOffset) {
  BucketVertex b = MakeBucketVertex(Vector3(v.x, v.y, v.z), Vector3(v.nx, v.ny, v.nz), v.color, 0, 0);
  b.color = Tint(v.color, skin);
  b.u = v.u + uOffset;
  // The v axis is turned over and the offset added after the turn: v 0.25 with vOffset 0.5 gives
  // 1.25. CopyMeshFaces works out its coordinates the same way, so both routes place a texture
  // alike.
  b.v = 1.0f - v.v + vOffset;
  return b;
}

}  // namespace

// Appends a bucket to buckets_ without counting it in untouched_; GetBucket does that. Null means
// the hard limit is reached, and callers have to cope with it.
RenderBucket* SceneRenderer::NewBucket() {
  if (buckets_.size() >= static_cast<size_t>(kMaxBucketCount)) {
    NoteOverflow(bucketOverflowReported_, "BUCKET OVERFLOW: all " + std::to_string(kMaxBucketCount) +
                                              " render buckets are taken; geometry is left out of the frame");
    return nullptr;
  }
  // Passing this count only causes a report; the bucket is still made and used.
  if (buckets_.size() == static_cast<size_t>(kBucketCount))
    NoteOverflow(bucketOverflowReported_,
                 "BUCKET OVERFLOW: a frame needs more than " + std::to_string(kBucketCount) + " render buckets");
  buckets_.push_back(std::make_unique<RenderBucket>());
  return buckets_.back().get();
}

// The flag belongs to the caller, one for each kind of problem, and stays set, so a condition that
// comes back every frame is reported once.
void SceneRenderer::NoteOverflow(bool& reported, const std::string& text) {
  if (reported) return;
  reported = true;
  ReportRenderProblem(text);
}

// Finds a bucket for this texture and matrix with room for n vertices and m faces, or takes
// another one. The first untouched_ entries of buckets_ are those handed out this frame; the ones
// after them are left from earlier frames and are reused before NewBucket makes more. The result
// is null when the request is out of range or no bucket can be had.
RenderBucket* SceneRenderer::GetBucket(const TextureRecord* record, const Matrix4* world, int n, int m) {
  // HasRoom compares strictly, so even an empty bucket has no room for 768 vertices or 512 faces:
  // 0 < 768 - 768 is false. Such a request could never be met and is turned down here.
  if (!world || n < 0 || m < 0 || n >= RenderBucket::kMaxVertices || m >= RenderBucket::kMaxFaces) return nullptr;
  RenderBucket* found = nullptr;
  // An entry in this range can be unused because ReleaseEmptyBuckets gave it back. The first
  // bucket that fits wins, whether it is unused or already holds matching geometry.
  for (size_t i = 0; i < untouched_ && !found; ++i) {
    RenderBucket* b = buckets_[i].get();
    if (!b->used || (b->texture == record && b->HasRoom(n, m) && SameValues(b->world, *world))) found = b;
  }
  if (!found) {
    if (untouched_ < buckets_.size()) {
      found = buckets_[untouched_].get();
    } else if (!(found = NewBucket())) {
      return nullptr;
    }
    // Counted only when the bucket comes from beyond the range; one found by the search is already
    // counted.
    ++untouched_;
  }
  // Texture and block are set only when a bucket is taken. A matching bucket already holds
  // vertices meant for them.
  if (!found->used) {
    found->used = true;
    found->texture = record;
    found->block = record ? record->block : untexturedBlock_;
  }
  found->world = *world;
  return found;
}

// Gives one bucket per sub-material, in order, so that a face's material id can index the result;
// a material without sub-materials, or no material at all, gives one entry. An entry is null when
// no bucket was left, and it is kept as null so that later ones do not shift.
std::vector<RenderBucket*> SceneRenderer::GetMaterialBuckets(int materialIndex, const Matrix4& world,
                                                             ModelInstance* instance) {
  std::vector<RenderBucket*> out;
  Model* model = instance ? instance->GetModel() : nullptr;
  const VX_Material* material =
      model && model->materialList && materialIndex >= 0 ? model->materialList->Item(materialIndex) : nullptr;
  auto untextured = [&] {
    // Three vertices and one face are asked for because the size of the mesh is not known here;
    // the copying methods move on to another bucket when this one runs out.
    RenderBucket* b = GetBucket(nullptr, &world, 3, 1);
    if (b) b->uOffset = b->vOffset = 0.0f;
    return b;
  };
  // Sub-material sub (-1: the material itself), given whether it has a texture.
  auto textured = [&](int sub, bool hasTexture) {
    if (!hasTexture) return untextured();
    RenderBucket* b = GetBucket(TextureRecordAt(instance->MaterialTexture(materialIndex, sub, 0)), &world, 3, 1);
    if (b) {
      float real = 0;
      int integer = 0;
      instance->MaterialTextureParams(materialIndex, sub, 0, real, integer);
      // The offsets are added to the vertices as they are copied and are not used in drawing.
      // Geometry already in a shared bucket is therefore not moved by new values.
      b->uOffset = real;
      b->vOffset = static_cast<float>(integer);
    }
    return b;
  };
  if (!material) {
    out.push_back(untextured());
  } else if (material->SubMaterialCount() > 0) {
    for (int j = 0; j < material->SubMaterialCount(); ++j) {
      const VX_Material* sub = material->SubMaterial(j);
      out.push_back(textured(j, sub && sub->TextureCount() > 0));
    }
  } else {
    out.push_back(textured(-1, material->TextureCount() > 0));
  }
  return out;
}

// Buckets are taken before it is known whether any face will use them. Giving back those still
// without geometry lets GetBucket hand them out again for another texture or matrix in the same
// frame. The same bucket may be listed twice, which does no harm.
void SceneRenderer::ReleaseEmptyBuckets(const std::vector<RenderBucket*>& buckets) {
  for (RenderBucket* b : buckets)
    if (b && b->vertexCount == 0 && b->faceCount == 0) b->Empty();
}

// Prepared arrays: copied whole behind what the bucket holds. A mesh that no
// single bucket can hold goes in pieces, face by face, each piece carrying
// the vertices its faces use.
RenderBucket* SceneRenderer::CopyPreparedMesh(RenderBucket* bucket, const VX_Mesh& mesh, const Matrix4& world,
                                              uint32_t skin) {
  const int v = mesh.builtVertexCount;
  const int f = static_cast<int>(mesh.builtIndices.size() / 3);
  // Kept aside because bucket may be replaced below, and its successor needs the same texture and
  // offsets.
  const TextureRecord* texture = bucket->texture;
  const float uOffset = bucket->uOffset, vOffset = bucket->vOffset;
  auto fresh = [&](int n, int m) {
    RenderBucket* b = GetBucket(texture, &world, n, m);
    if (b) {
      b->uOffset = uOffset;
      b->vOffset = vOffset;
    }
    return b;
  };
  if (v < RenderBucket::kMaxVertices && f < RenderBucket::kMaxFaces) {
    // With 700 vertices in the bucket and 100 in the mesh, 700 < 768 - 100 fails, so the whole
    // mesh goes to another bucket and is not split.
    if (!bucket->HasRoom(v, f) && !(bucket = fresh(v, f))) return nullptr;
    const int base = bucket->vertexCount;
    for (int i = 0; i < v; ++i) bucket->vertices[base + i] = PreparedVertex(mesh.builtVertices[i], skin, uOffset, vOffset);
    uint16_t* out = &bucket->indices[static_cast<size_t>(bucket->faceCount) * 3];
    // The mesh counts its vertices from 0, so each index is moved up by what the bucket held
    // before: index 5 behind 300 vertices becomes 305.
    for (int i = 0; i < f * 3; ++i) out[i] = static_cast<uint16_t>(mesh.builtIndices[i] + base);
    bucket->vertexCount += v;
    bucket->faceCount += f;
    return bucket;
  }
  NoteOverflow(meshOverflowReported_, "BUCKET OVERFLOW: " + std::to_string(v) + " verts and/or " +
                                          std::to_string(f) + " faces in one mesh; drawn in pieces");
  // where[i] is the place of mesh vertex i in the current bucket, and holds only while piece[i]
  // equals pieceNumber. Starting piece at -1 makes every vertex unknown to piece 0.
  std::vector<int32_t> where(static_cast<size_t>(v), -1);
  std::vector<int32_t> piece(static_cast<size_t>(v), -1);
  int pieceNumber = 0;
  for (int i = 0; i < f; ++i) {
    // A face can need up to three new vertices, so that much room is asked for even if some of
    // them are already there.
    if (!bucket->HasRoom(3, 1)) {
      if (!(bucket = fresh(3, 1))) return nullptr;
      // A new number makes all entries of where stale at once, without clearing the array. The
      // next faces then copy their vertices into the new bucket again.
      ++pieceNumber;
    }
    uint16_t* out = &bucket->indices[static_cast<size_t>(bucket->faceCount) * 3];
    for (int k = 0; k < 3; ++k) {
      const uint16_t index = mesh.builtIndices[static_cast<size_t>(i) * 3 + k];
      if (piece[index] != pieceNumber) {
        piece[index] = pieceNumber;
        where[index] = bucket->vertexCount;
        bucket->vertices[bucket->vertexCount++] = PreparedVertex(mesh.builtVertices[index], skin, uOffset, vOffset);
      }
      out[k] = static_cast<uint16_t>(where[index]);
    }
    bucket->faceCount += 1;
  }
  return bucket;
}

// Faces one at a time, three new vertices each, wound a, c, b.
void SceneRenderer::CopyMeshFaces(std::vector<RenderBucket*>& subs, const VX_Mesh& mesh, const Matrix4& world,
                                  uint32_t skin) {
  const bool textured = !mesh.textureVertices.empty();
  const bool coloured = !mesh.colorVertices.empty();
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const VxfFace& face = mesh.faces[f];
    size_t k = 0;
    // A material id out of range, or a mesh without texture coordinates, falls back to the first
    // bucket.
    if (textured && face.materialId >= 0 && static_cast<size_t>(face.materialId) < subs.size()) k = face.materialId;
    RenderBucket* b = subs[k];
    if (!b || b->IsFull()) continue;
    const int32_t corners[3] = {face.a, face.c, face.b};
    // Normals are stored per face corner, so they are picked in the same a, c, b order as the
    // positions.
    const int normal[3] = {0, 2, 1};
    BucketVertex v[3];
    for (int c = 0; c < 3; ++c) {
      const Vector3& p = mesh.vertices[corners[c]];
      const Vector3& n = mesh.normals[f].vertex[normal[c]];
      float u = 0, tv = 0;
      if (textured) {
        const VxfIndexTriple& t = mesh.textureFaces[f];
        const int32_t ti[3] = {t.a, t.c, t.b};
        const Vector3& uv = mesh.textureVertices[ti[c]];
        u = uv.x + b->uOffset;
        tv = 1.0f - uv.y + b->vOffset;
      }
      uint32_t color = 0xFFFFFFFFu;
      if (coloured) {
        const VxfIndexTriple& t = mesh.colorFaces[f];
        const int32_t ci[3] = {t.a, t.c, t.b};
        color = VX_Mesh::PackColor(mesh.colorVertices[ci[c]]);
      }
      v[c] = MakeBucketVertex(p, n, Tint(color, skin), u, tv);
    }
    b->AddTriangle(v[0], v[1], v[2]);
    // Replaced as soon as it is full, so the next face of this material finds room. The offsets
    // are carried over by hand, as GetBucket does not set them. If this was the last face, the new
    // bucket may stay empty, and ReleaseEmptyBuckets returns it through subs.
    if (b->IsFull()) {
      RenderBucket* next = GetBucket(b->texture, &world, 3, 1);
      if (next) {
        next->uOffset = b->uOffset;
        next->vOffset = b->vOffset;
      }
      subs[k] = next;
    }
  }
}

void SceneRenderer::BuildBuckets(ModelInstance* instance, const Matrix4& world) {
  Model* model = instance ? instance->GetModel() : nullptr;
  if (!model) return;
  const uint32_t skin = instance->skinColor;
  for (int i = 0; i < model->GeoObjectCount(); ++i) {
    const VX_GeoObject* geo = model->GeoObject(i);
    // Nodes that are not meshes are passed over before their world matrix would be stored.
    if (!geo || geo->mesh.typeId != VXID_MESH) continue;
    const VX_Mesh& mesh = geo->mesh;
    const Matrix4* local = instance->NodeLocal(i);
    const Matrix4 node = Affine(Affine(local ? *local : Matrix4::Identity(),
                                       MakeTranslation(instance->NodeVectorX(i), instance->NodeVectorY(i),
                                                       instance->NodeVectorZ(i))),
                                world);
    // Stored before any bucket is asked for, so the instance has the matrix even if the mesh is
    // left out of the frame.
    instance->SetNodeWorldMatrix(i, node);
    std::vector<RenderBucket*> subs = GetMaterialBuckets(mesh.materialRef, node, instance);
    if (subs.empty()) continue;
    // The prepared arrays are used only for an opaque first bucket, and only when the count agrees
    // with the array, since CopyPreparedMesh reads that many vertices unchecked. The whole mesh
    // then goes by subs[0].
    const bool prepared = mesh.builtVertexCount >= 1 && subs[0] && subs[0]->block.sortType == 0 &&
                          static_cast<size_t>(mesh.builtVertexCount) == mesh.builtVertices.size();
    if (prepared) {
      if (!CopyPreparedMesh(subs[0], mesh, node, skin)) {
        NoteOverflow(bucketOverflowReported_, "BUCKET OVERFLOW: no bucket left for a mesh of " + model->key);
      }
    } else if (mesh.IsConsistent()) {
      CopyMeshFaces(subs, mesh, node, skin);
    }
    ReleaseEmptyBuckets(subs);
  }
}

bool SceneRenderer::BeginScenePass() {
  if (!device_) return false;
  // Only depth is cleared, to 1.0, the far end; colours already in the frame stay under the scene.
  device_->Clear(gl::clear::kZBuffer, 0, 1.0f);
  device_->BeginScene();
  return true;
}

void SceneRenderer::EndScenePass() {
  if (device_) device_->EndScene();
}

void SceneRenderer::SetBucketStates(const RenderBucket& bucket, bool withTexture) {
  if (!device_) return;
  device_->SetWorldTransform(bucket.world.m);
  // The world matrix is set for every bucket, but block and texture belong together and can be
  // skipped when the bucket before had the same ones.
  if (!withTexture) return;
  ApplyRenderStateBlock(bucket.block);
  device_->SetTexture(0, bucket.TextureSurfacePtr());
}

void SceneRenderer::DrawBucketFaces(const RenderBucket& bucket, int firstFace, int faceCount) {
  if (!device_) return;
  device_->DrawIndexedPrimitive(gl::prim::kTriangleList, gl::fvf::kLitVertex, bucket.vertices.data(),
                                static_cast<uint32_t>(bucket.vertexCount),
                                &bucket.indices[static_cast<size_t>(firstFace) * 3],
                                static_cast<uint32_t>(faceCount) * 3);
}

void SceneRenderer::DrawBuckets() {
  // Nothing queued: no pass (and no depth clear) at all.
  if (untouched_ == 0) return;
  if (!BeginScenePass()) {
    ClearBuckets();
    return;
  }
  namespace rs = gl::rs;
  namespace tss = gl::tss;
  namespace rv = gl::rv;
  namespace tv = gl::tv;
  // The states a block does not cover, such as shading, dithering and stage 1, hold for the whole
  // pass. Blending, lighting, fill mode and stage 0 are set again by ApplyRenderStateBlock before
  // the first draw.
  SetRenderState(rs::kTexturePerspective, 1);
  SetRenderState(rs::kFillMode, rv::kFillSolid);
  SetRenderState(rs::kShadeMode, rv::kShadeGouraud);
  SetRenderState(rs::kMonoEnable, 0);
  SetRenderState(rs::kDitherEnable, 1);
  SetRenderState(rs::kSpecularEnable, 0);
  SetRenderState(rs::kLighting, 1);
  SetRenderState(rs::kColorVertex, 1);
  SetRenderState(rs::kDiffuseMaterialSource, rv::kSourceColor1);
  SetRenderState(rs::kSrcBlend, rv::kBlendSrcAlpha);
  SetRenderState(rs::kDestBlend, rv::kBlendInvSrcAlpha);
  SetTextureStageState(0, tss::kColorOp, tv::kModulate);
  SetTextureStageState(0, tss::kColorArg1, tv::kArgTexture);
  SetTextureStageState(0, tss::kColorArg2, tv::kArgDiffuse);
  SetTextureStageState(0, tss::kAlphaOp, tv::kSelectArg1);
  SetTextureStageState(0, tss::kAlphaArg1, tv::kArgTexture);
  SetTextureStageState(0, tss::kAlphaArg2, tv::kArgDiffuse);
  SetTextureStageState(1, tss::kColorOp, tv::kDisable);
  SetTextureStageState(1, tss::kAlphaOp, tv::kDisable);

  // Opaque pass. The first bucket always sets its states: no index matches
  // the starting value, untextured buckets (-1) included.
  int remembered = -2;
  for (size_t i = 0; i < untouched_; ++i) {
    RenderBucket& b = *buckets_[i];
    if (!b.used || b.faceCount <= 0 || b.block.sortType != 0) continue;
    const bool change = b.TextureIndex() != remembered;
    remembered = b.TextureIndex();
    SetBucketStates(b, change);
    DrawBucketFaces(b, 0, b.faceCount);
    b.Empty();
  }

  sorted_.clear();
  for (size_t i = 0; i < untouched_; ++i) {
    const RenderBucket& b = *buckets_[i];
    if (!b.used || b.faceCount <= 0 || b.block.sortType != 1) continue;
    // Entries name their bucket by its place in buckets_, so no bucket may move or be emptied
    // before DrawSortedFaces is done.
    for (int f = 0; f < b.faceCount; ++f) sorted_.push_back(SortedFace{static_cast<int32_t>(i), f, 0.0f});
  }
  if (sorted_.size() > static_cast<size_t>(kSortedFaceCount))
    NoteOverflow(sortedOverflowReported_, "a frame sorts more than " + std::to_string(kSortedFaceCount) +
                                              " translucent faces");
  DrawSortedFaces();
  EndScenePass();
  ClearBuckets();
}

void SceneRenderer::DrawSortedFaces() {
  if (sorted_.empty()) return;
  // Depth: the view-space z of the three corners summed.
  std::vector<Matrix4> worldView(untouched_);
  std::vector<bool> known(untouched_, false);
  for (SortedFace& e : sorted_) {
    const RenderBucket& b = *buckets_[static_cast<size_t>(e.bucket)];
    // The world-view product is worked out once per bucket, at its first face, and not for each
    // face.
    if (!known[e.bucket]) {
      worldView[e.bucket] = Matrix4().Multiply(b.world, view_);
      known[e.bucket] = true;
    }
    const float* m = worldView[e.bucket].m;
    float depth = 0;
    for (int k = 0; k < 3; ++k) {
      const BucketVertex& v = b.vertices[b.indices[static_cast<size_t>(e.face) * 3 + k]];
      // The third column of the matrix gives view z for a row vector. The sum is not divided by
      // three, as that would not change the order: corners at 10, 12 and 14 give 36 and are drawn
      // before three at 11, which give 33.
      depth += v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
    }
    e.depth = depth;
  }
  // Farthest first; faces at equal depth keep their queued order.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const SortedFace& a, const SortedFace& b) { return a.depth > b.depth; });
  int current = -1;
  for (size_t i = 0; i < sorted_.size();) {
    const SortedFace& e = sorted_[i];
    const RenderBucket& b = *buckets_[static_cast<size_t>(e.bucket)];
    if (e.bucket != current) {
      current = e.bucket;
      SetBucketStates(b, true);
    }
    // A run of faces that follow on in one bucket is one call.
    size_t j = i + 1;
    while (j < sorted_.size() && sorted_[j].bucket == e.bucket && sorted_[j].face == sorted_[j - 1].face + 1) ++j;
    // Faces 4, 5 and 6 of one bucket in a row become one call with first face 4 and count 3; 4
    // followed by 6 takes two calls.
    DrawBucketFaces(b, e.face, static_cast<int>(j - i));
    i = j;
  }
}

// The buckets stay allocated with their arrays for the next frame; only their counts, offsets and
// used flags are reset.
void SceneRenderer::ClearBuckets() {
  for (size_t i = 0; i < untouched_ && i < buckets_.size(); ++i) buckets_[i]->Empty();
  untouched_ = 0;
}
