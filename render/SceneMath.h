// The matrix constructors of the scene renderer (row vectors, p x M) and the
// small vector helpers its writers share.
//
// The rotations here are the transposes of Matrix4::SetRotationX/Y/Z: the
// view, the billboards and the placement of models are built from these,
// and the pairs (view rotation, billboard rotation) are inverses only within
// one convention.
#pragma once
#include <cmath>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

// Rows (1, 0, 0), (0, cos a, -sin a), (0, sin a, cos a).
inline Matrix4 MakeRotationX(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}
// Rows (cos a, 0, sin a), (0, 1, 0), (-sin a, 0, cos a).
inline Matrix4 MakeRotationY(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return Matrix4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}
// Rows (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1).
inline Matrix4 MakeRotationZ(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return Matrix4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}
inline Matrix4 MakeTranslation(float x, float y, float z) {
  return Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}
inline Matrix4 MakeTranslation(const Vector3& v) { return MakeTranslation(v.x, v.y, v.z); }
inline Matrix4 MakeScale(float x, float y, float z) { return Matrix4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1); }

// a x b of two affine matrices (the last column is taken as (0, 0, 0, 1)).
inline Matrix4 Affine(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  out.MultiplyRotation(a, b);
  return out;
}

// The unit vector along v; the zero vector stays zero.
inline Vector3 Normalized(const Vector3& v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 0.0f ? v / length : Vector3();
}

// A point through the 3 x 3 block only (directions).
inline Vector3 RotateOnly(const Vector3& v, const Matrix4& m) {
  return Vector3(v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
                 v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]);
}
