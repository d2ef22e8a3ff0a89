// Points and directions in single precision.
#pragma once
#include <cstring>

class Vector3 {
 public:
  // Zero unless given; an unset vector would be read as garbage by callers
  // that fill only some components.
  Vector3() = default;
  Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  Vector3& Assign(const Vector3& other);
  Vector3& Set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
    return *this;
  }

  // out = v / s per component (s = 0 gives infinities, as float division does).
  static Vector3& Divided(Vector3& out, const Vector3& v, float s);
  static float LengthSquared(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(const Vector3& a, float s) { return Vector3(a.x * s, a.y * s, a.z * s); }
inline Vector3 operator*(float s, const Vector3& a) { return a * s; }
inline Vector3 operator/(const Vector3& a, float s) { return Vector3(a.x / s, a.y / s, a.z / s); }
inline Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
inline bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// The three values alike to the bit (-0 and 0 differ, a NaN matches itself).
inline bool SameBits(const Vector3& a, const Vector3& b) {
  const float p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
  return std::memcmp(p, q, sizeof p) == 0;
}

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Length(const Vector3& v);
