// 4 x 4 transforms in the row-vector convention: a point is a row vector on
// the left (p' = p x M), element (row r, column c) is m[4r + c], and the
// translation sits in the last row (m[12], m[13], m[14]). A world matrix is
// local x parent.
//
// The free functions work on plain matrices: the 16 floats of a Matrix4 (pass
// matrix.m), in the same order. Pass .m rather than copying Matrix4 objects as
// raw bytes; the class has a virtual destructor.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/math/FourLanes.h"
#include "core/math/Vector3.h"

// Result codes of the math functions that can refuse their input.
using MathResult = int32_t;
inline constexpr MathResult kMathOk = 0;
inline constexpr MathResult kMathInvalidArgument = static_cast<MathResult>(0x80070057u);

class Matrix4 {
 public:
  // All 16 elements 0 (not the identity).
  Matrix4() : m{} {}
  // The elements left unset, for a matrix about to be written whole (the
  // physics makes many thousand a frame).
  struct Unset {};
  explicit Matrix4(Unset) {}
  // The 16 values in row-major order.
  Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
          float m10, float m11, float m12, float m13, float m14, float m15);
  explicit Matrix4(const float* values16);
  Matrix4(const Matrix4&) = default;
  // The 16 floats through a copy of their own: the defaulted assignment of a
  // class with a virtual destructor is compiled with a check for overlap and
  // a float-by-float fallback, and the physics assigns matrices many
  // thousand times a frame.
  Matrix4& operator=(const Matrix4& other) {
    float copy[16];
    std::memcpy(copy, other.m, sizeof copy);
    std::memcpy(m, copy, sizeof m);
    return *this;
  }
  virtual ~Matrix4() = default;

  // (In line, as the multiply and point transform below: the physics
  // composes and applies transforms many thousand times a frame.)
  static Matrix4 Identity() {
    Matrix4 r;
    r.SetIdentity();
    return r;
  }
  Matrix4& SetIdentity() {
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, kIdentity, sizeof m);
    return *this;
  }

  // Rotations about one axis, in the row-vector convention; each returns 0.
  int SetRotationX(float angle);
  int SetRotationY(float angle);
  int SetRotationZ(float angle);

  // this = a x b. Safe when this is a or b.
  Matrix4& Multiply(const Matrix4& a, const Matrix4& b);
  // The product of two affine matrices: 3 x 3 blocks multiplied, translation =
  // a's translation x b's block + b's translation, last column (0, 0, 0, 1).
  // (A row at a time, its four columns side by side: each element is summed
  // in the same order as one at a time would, so the results are the same.)
  Matrix4& MultiplyRotation(const Matrix4& a, const Matrix4& b) {
    using Row = FourFloats;
    using Bits = FourMasks;
    Row rows[4];
    std::memcpy(rows, b.m, sizeof rows);
    // The last column: cleared (and 1 in the last row) by its bits.
    const Bits firstThree = {-1, -1, -1, 0};
    const Bits one = {0, 0, 0, 0x3f800000};
    Row r[4];
    for (int row = 0; row < 4; ++row) {
      Row sum = a.m[4 * row] * rows[0] + a.m[4 * row + 1] * rows[1] + a.m[4 * row + 2] * rows[2];
      if (row == 3) sum += rows[3];
      r[row] = reinterpret_cast<Row>((reinterpret_cast<Bits>(sum) & firstThree) | (row == 3 ? one : Bits{}));
    }
    std::memcpy(m, r, sizeof m);
    return *this;
  }

  // Angles from the rotation block. Clamps m[2] to -1..1 in place first.
  // second = -asin(m[2]); below |cos(second)| = 0.005 first is 0.
  void ToEuler(float& first, float& second, float& third);

  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }

  float m[16];
};

// Whether two matrices hold equal values (as float comparison has it: a NaN
// equals nothing, and 0 equals -0), four floats at a time: the physics asks
// it of every geometry's start and end, the renderer of every bucket.
inline bool SameValues(const Matrix4& a, const Matrix4& b) {
  FourFloats x[4], y[4];
  std::memcpy(x, a.m, sizeof x);
  std::memcpy(y, b.m, sizeof y);
  return LanesSet((x[0] != y[0]) | (x[1] != y[1]) | (x[2] != y[2]) | (x[3] != y[3])) == 0;
}

// Whether two matrices hold the same bits: what a result kept for exact
// inputs must be asked (a NaN equals itself, and 0 differs from -0).
inline bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

// destination = a x b, through a temporary, so destination may be a or b.
float* MatrixMultiply(float* destination, const float* a, const float* b);

// Inverse of an affine matrix. kMathInvalidArgument, destination untouched,
// when the last column is not (0, 0, 0, 1) within 0.001 or the 3 x 3 block is
// singular.
MathResult MatrixInvertAffine(float* destination, const float* source);

// p x M divided by w; kMathInvalidArgument, destination untouched, when
// |w| < 0.00001.
MathResult TransformPoint(Vector3& destination, const Vector3& point, const float* matrix);
inline MathResult TransformPoint(Vector3& destination, const Vector3& point, const Matrix4& matrix) {
  return TransformPoint(destination, point, matrix.m);
}

// (x, y, z, 1) x M without the division by w.
inline Vector3& TransformPoint4x3(Vector3& destination, const Vector3& p, const float* m) {
  const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
  const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
  const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
  return destination.Set(x, y, z);
}
inline Vector3& TransformPoint4x3(Vector3& destination, const Vector3& point, const Matrix4& matrix) {
  return TransformPoint4x3(destination, point, matrix.m);
}

// One step of a damped spring along the line from anchor to point:
// D = point - anchor, V = step x (other - anchor), L = |D|; when L > 0,
// point += step x (damping x (V . D/L) + stiffness x (rest - L)) x D/L.
// The (possibly moved) point is also written to out.
Vector3& ApplySpring(Vector3& out, Vector3& point, const Vector3& anchor, const Vector3& other, float step,
                     float stiffness, float damping, float rest);
