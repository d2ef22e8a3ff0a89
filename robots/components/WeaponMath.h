// Small rotation helpers the weapons' poses and reach rays share.
#pragma once
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

namespace weaponmath {

inline Matrix4 RotationX(float angle) {
  Matrix4 m;
  m.SetRotationX(angle);
  return m;
}

inline Matrix4 RotationZ(float angle) {
  Matrix4 m;
  m.SetRotationZ(angle);
  return m;
}

// v x R (R holds no translation).
inline Vector3 Turned(const Vector3& v, const Matrix4& r) {
  Vector3 out;
  TransformPoint4x3(out, v, r.m);
  return out;
}

}  // namespace weaponmath
