// Orientations as quaternions (w is the scalar part).
//
// Two matrix conventions coexist on purpose, transposes of each other:
// Quaternion::ToMatrix / Quaternion::FromMatrix use one (for (0, 0, sin 45°,
// cos 45°) m[1] = -1, m[4] = 1); MatrixFromQuaternion / MatrixFromYawPitchRoll
// use the row-vector rotation convention of Matrix4 (m[1] = 1, m[4] = -1).
// Each caller uses the one its code was written for; never mix them.
#pragma once

#include <cstring>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

class Quaternion {
 public:
  // The identity rotation (0, 0, 0, 1).
  Quaternion() = default;
  Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  Quaternion(const Quaternion&) = default;
  Quaternion& operator=(const Quaternion&) = default;
  virtual ~Quaternion() = default;

  // (x, y, z) = axis x sin(angle / 2), w = cos(angle / 2); the axis is used as
  // given, not normalised.
  Quaternion& FromAxisAngle(const Vector3& axis, float angle);
  // Writes a plain matrix (all 16 elements); returns out. (In line: every
  // pose the physics works out goes through it.)
  float* ToMatrix(float* out) const {
    out[0] = 1.0f - 2.0f * (y * y + z * z);
    out[1] = 2.0f * (x * y - z * w);
    out[2] = 2.0f * (x * z + y * w);
    out[3] = 0.0f;
    out[4] = 2.0f * (x * y + z * w);
    out[5] = 1.0f - 2.0f * (x * x + z * z);
    out[6] = 2.0f * (y * z - x * w);
    out[7] = 0.0f;
    out[8] = 2.0f * (x * z - y * w);
    out[9] = 2.0f * (y * z + x * w);
    out[10] = 1.0f - 2.0f * (x * x + y * y);
    out[11] = 0.0f;
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
    return out;
  }
  Matrix4& ToMatrix(Matrix4& out) const {
    ToMatrix(out.m);
    return out;
  }
  // The inverse of ToMatrix, by the trace method.
  Quaternion& FromMatrix(const float* matrix);
  Quaternion& FromMatrix(const Matrix4& matrix) { return FromMatrix(matrix.m); }
  // Angles through ToMatrix and Matrix4::ToEuler; when first and third are
  // both within 0.01 of +-pi they become 0 and second becomes pi - second.
  void ToEuler(float& first, float& second, float& third) const;
  Quaternion& FromEuler(float a, float b, float c);
  // this = p q (Hamilton product, p on the left). Safe when this is p or q.
  Quaternion& Multiply(const Quaternion& p, const Quaternion& q);
  // (-x, -y, -z, w) / |q|^2; unchanged when |q|^2 is not above 0.
  Quaternion& Invert();
  // this = QuaternionSlerp(p, q, t).
  Quaternion& Slerp(const Quaternion& p, const Quaternion& q, float t);

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

// The four values alike to the bit (-0 and 0 differ, a NaN matches itself).
inline bool SameBits(const Quaternion& a, const Quaternion& b) {
  const float p[4] = {a.x, a.y, a.z, a.w}, q[4] = {b.x, b.y, b.z, b.w};
  return std::memcmp(p, q, sizeof p) == 0;
}

// Spherical interpolation along the shorter arc; linear weights when the
// inputs are within 1 - dot <= 0.001; the result is not normalised.
void QuaternionSlerp(float& outX, float& outY, float& outZ, float& outW, const Quaternion& p, const Quaternion& q,
                     float t);
Quaternion QuaternionSlerp(const Quaternion& p, const Quaternion& q, float t);

void QuaternionFromAxisAngle(float& outX, float& outY, float& outZ, float& outW, const Vector3& axis, float angle);

// q = q r (Hamilton product).
Quaternion& QuaternionMultiplyInPlace(Quaternion& q, const Quaternion& r);

// Roll about z, then pitch about x, then yaw about y (half-angle product).
Quaternion& QuaternionFromYawPitchRoll(Quaternion& out, float yaw, float pitch, float roll);

// The row-vector rotation matrix of a quaternion (the transpose of
// Quaternion::ToMatrix); writes all 16 elements; returns out.
float* MatrixFromQuaternion(float* out, const Quaternion& q);
// QuaternionFromYawPitchRoll, then MatrixFromQuaternion; returns out.
float* MatrixFromYawPitchRoll(float* out, float yaw, float pitch, float roll);
