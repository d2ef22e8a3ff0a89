// What a frame's 3D geometry is gathered in before it is drawn: buckets of
// triangles that share one texture (with its render-state block) and one
// world matrix, each drawn with one call; and the records of the renderer's
// texture table they name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "render/RenderStateScript.h"
#include "render/TextureSurface.h"

// Layout 0x152: position, normal, diffuse 0xAARRGGBB, one pair of texture
// coordinates.
struct BucketVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t color = 0xFFFFFFFFu;
  float u = 0, v = 0;
};
static_assert(sizeof(BucketVertex) == 36);

inline BucketVertex MakeBucketVertex(const Vector3& p, const Vector3& n, uint32_t color, float u, float v) {
  BucketVertex b;
  b.x = p.x, b.y = p.y, b.z = p.z;
  b.nx = n.x, b.ny = n.y, b.nz = n.z;
  b.color = color;
  b.u = u, b.v = v;
  return b;
}

// One loaded texture. Records are made once and never move or go away
// before the renderer does, so a pointer or index to one stays valid.
struct TextureRecord {
  std::string path;  // as the data-file locator found it
  RenderStateBlock block;
  int32_t index = -1;
  std::unique_ptr<TextureSurface> surface;
};

class RenderBucket {
 public:
  static constexpr int kMaxVertices = 768;
  static constexpr int kMaxFaces = 512;
  // Writers that add a triangle at a time move on to a fresh bucket at these.
  static constexpr int kFullVertices = 765;
  static constexpr int kFullFaces = 511;

  RenderBucket() : vertices(kMaxVertices), indices(kMaxFaces * 3) {}

  // Room for n more vertices and m more faces (strictly more than asked).
  bool HasRoom(int n, int m) const { return vertexCount < kMaxVertices - n && faceCount < kMaxFaces - m; }
  bool IsFull() const { return vertexCount >= kFullVertices || faceCount >= kFullFaces; }
  // -1 for untextured geometry.
  int TextureIndex() const { return texture ? texture->index : -1; }
  Surface* TextureSurfacePtr() const { return texture ? texture->surface.get() : nullptr; }
  // The caller checks the room.
  void AddTriangle(const BucketVertex& a, const BucketVertex& b, const BucketVertex& c) {
    const int n = vertexCount;
    vertices[n] = a;
    vertices[n + 1] = b;
    vertices[n + 2] = c;
    uint16_t* f = &indices[static_cast<size_t>(faceCount) * 3];
    f[0] = static_cast<uint16_t>(n);
    f[1] = static_cast<uint16_t>(n + 1);
    f[2] = static_cast<uint16_t>(n + 2);
    vertexCount += 3;
    faceCount += 1;
  }
  void Empty() {
    used = false;
    vertexCount = 0;
    faceCount = 0;
    uOffset = vOffset = 0.0f;
  }

  bool used = false;
  // Null for untextured geometry, which is drawn with the renderer's default
  // block and no texture.
  const TextureRecord* texture = nullptr;
  // Copied when the bucket is taken: the sort type and the states it is drawn with.
  RenderStateBlock block;
  Matrix4 world;
  std::vector<BucketVertex> vertices;
  int32_t vertexCount = 0;
  std::vector<uint16_t> indices;
  int32_t faceCount = 0;
  float uOffset = 0;
  float vOffset = 0;
};

// An entry of the depth-sorted pass.
struct SortedFace {
  int32_t bucket = 0;
  int32_t face = 0;
  float depth = 0;
};
