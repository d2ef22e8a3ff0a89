/*
 * Builds, multiplies, inverts and applies row-vector transforms, and moves a point by one spring
 * step. The matrix functions compute into locals and write the destination last, so it may be one
 * of the inputs and stays untouched when input is refused. Callers must check the result code of
 * the inverse and the point transform, the two that can refuse.
 */
#include "core/math/Matrix4.h"

#include <cmath>
#include <cstring>

Matrix4::Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                 float m9, float m10, float m11, float m12, float m13, float m14, float m15)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

Matrix4::Matrix4(const float* values16) { std::memcpy(m, values16, sizeof(m)); }

int Matrix4::SetRotationX(float angle) {
  // The angle is in radians, as for the other two axes.
  const float c = std::cos(angle), s = std::sin(angle);
  *this = Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return 0;
}

int Matrix4::SetRotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *this = Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return 0;
}

int Matrix4::SetRotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *this = Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return 0;
}

Matrix4& Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
  MatrixMultiply(m, a.m, b.m);
  return *this;
}

void Matrix4::ToEuler(float& first, float& second, float& third) {
  // Rounding can push the element slightly past 1, for which asin would give NaN.
  if (m[2] > 1.0f) m[2] = 1.0f;
  if (m[2] < -1.0f) m[2] = -1.0f;
  second = -std::asin(m[2]);
  const float c = std::cos(second);
  // Near a quarter turn the cosine vanishes and the first and third angles turn about the same
  // axis, so only their combination can be recovered; it all goes into the third.
  if (std::fabs(c) > 0.005f) {
    first = std::atan2(-m[6] / c, m[10] / c);
    third = std::atan2(-m[1] / c, m[0] / c);
  } else {
    first = 0.0f;
    third = std::atan2(m[4], m[5]);
  }
}

float* MatrixMultiply(float* destination, const float* a, const float* b) {
  float r[16];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      r[4 * row + col] = a[4 * row] * b[col] + a[4 * row + 1] * b[4 + col] + a[4 * row + 2] * b[8 + col] +
                         a[4 * row + 3] * b[12 + col];
    }
  }
  std::memcpy(destination, r, sizeof(r));
  return destination;
}

MathResult MatrixInvertAffine(float* destination, const float* s) {
  if (std::fabs(s[15] - 1.0f) > 0.001f || std::fabs(s[3]) > 0.001f || std::fabs(s[7]) > 0.001f ||
      std::fabs(s[11]) > 0.001f)
    return kMathInvalidArgument;
  // Cofactors of the 3 x 3 block, transposed (the adjugate).
  float inv[9] = {
      s[5] * s[10] - s[6] * s[9], s[2] * s[9] - s[1] * s[10], s[1] * s[6] - s[2] * s[5],
      s[6] * s[8] - s[4] * s[10], s[0] * s[10] - s[2] * s[8], s[2] * s[4] - s[0] * s[6],
      s[4] * s[9] - s[5] * s[8],  s[1] * s[8] - s[0] * s[9],  s[0] * s[5] - s[1] * s[4],
  };
  // First row of the block times the first column of the adjugate, reusing cofactors already
  // computed.
  const float det = s[0] * inv[0] + s[1] * inv[3] + s[2] * inv[6];
  // A singular block would fill the result with infinities that spread into
  // every pose derived from it.
  if (det == 0.0f || !std::isfinite(1.0f / det)) return kMathInvalidArgument;
  const float invDet = 1.0f / det;
  for (float& v : inv) v *= invDet;
  float r[16];
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) r[4 * row + col] = inv[3 * row + col];
    r[4 * row + 3] = 0.0f;
  }
  // The inverse translation is the negated translation times the inverted block: scale 2 with
  // translation 10 gives scale 0.5 and translation -5.
  for (int col = 0; col < 3; ++col)
    r[12 + col] = -(s[12] * inv[col] + s[13] * inv[3 + col] + s[14] * inv[6 + col]);
  r[15] = 1.0f;
  std::memcpy(destination, r, sizeof(r));
  return kMathOk;
}

MathResult TransformPoint(Vector3& destination, const Vector3& p, const float* m) {
  const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
  // Written as a negated comparison so that a NaN w is refused too.
  if (!(std::fabs(w) >= 0.00001f)) return kMathInvalidArgument;
  const float x = (p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) / w;
  const float y = (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) / w;
  const float z = (p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) / w;
  destination.Set(x, y, z);
  return kMathOk;
}

Vector3& ApplySpring(Vector3& out, Vector3& point, const Vector3& anchor, const Vector3& other, float step,
                     float stiffness, float damping, float rest) {
  const Vector3 d = point - anchor;
  const Vector3 v = step * (other - anchor);
  const float length = Length(d);
  // When the points coincide the line has no direction, and dividing by the length would give NaN;
  // the point then stays put.
  if (length != 0.0f) {
    const Vector3 u = d / length;
    // Negative values pull towards the anchor: without damping, rest 10, length 12 and stiffness 3
    // give -6, and a step of 0.5 moves the point 3 closer.
    const float s = damping * Dot(v, u) + stiffness * (rest - length);
    point += step * s * u;
  }
  return out.Assign(point);
}
