// A damage mark on a game object's model: a texture projected along the
// direction of a hit onto the triangles of the object's meshes. The
// projection is worked out once; the triangles it covers are kept in the
// meshes' own space (so the mark moves with the part) and drawn every frame
// for as long as the object keeps the decal.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "world/GameObject.h"

class Model;
class ModelInstance;

// One covered face of a mesh: its vertices, its normal and the texture
// coordinates of its corners.
struct DecalTriangle {
  int32_t mesh = 0;  // geometry object of the model
  int32_t a = 0, b = 0, c = 0;
  Vector3 normal;
  float u[3] = {0, 0, 0};
  float v[3] = {0, 0, 0};
};

class ImpactDecal : public DecalRecord {
 public:
  int32_t textureIndex = -1;
  // The placed model the triangles belong to (the owning object's own).
  ModelInstance* target = nullptr;
  // The model the triangles were taken from; nothing is drawn once the
  // target shows another.
  const Model* model = nullptr;
  // The box -1 <= x', y', z' <= 1 of decal space: a point p is inside plane k
  // when planes[k][0] p.x + planes[k][1] p.y + planes[k][2] p.z + planes[k][3] >= 0.
  float planes[6][4] = {};
  // World point -> decal space.
  Matrix4 projection = Matrix4::Identity();
  std::vector<DecalTriangle> triangles;
};
