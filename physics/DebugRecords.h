// Short-lived points and shapes the physics world keeps for a diagnostic
// overlay; nothing is recorded unless recording is switched on.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

// A point with a time, as the swept tests use them.
struct TimedPoint {
  float x = 0.0f, y = 0.0f, z = 0.0f, t = 0.0f;
};

struct DebugPointRecord {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  uint32_t colour = 0;  // 0xAARRGGBB
  // In look-ahead passes.
  int32_t lifetime = 0;
};

enum DebugShapeKind : int32_t {
  kDebugSegment = 1,
  kDebugBox = 3,
  kDebugCylinder = 4,
  kDebugPoint = 5,
  kDebugMesh = 6,
};

struct DebugShapeRecord {
  int32_t kind = 0;
  uint32_t colour = 0;
  float value1 = 0.0f, value2 = 0.0f;
  std::vector<Vector3> points;
  std::vector<std::array<int32_t, 3>> triangles;
  Matrix4 matrix;
  // Seconds.
  float lifetime = 0.0f;
  // Cylinders: the tessellation the last shape test chose (point count,
  // triangle count and the triangles as index triples; the table is static).
  int32_t tessellationPoints = 0;
  int32_t tessellationTriangles = 0;
  const int32_t* tessellationTable = nullptr;
};

// The colour a shape of that kind is drawn in.
uint32_t ShapeDebugColour(int32_t kind);
