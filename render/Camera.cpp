/*
 * Moves a camera each frame according to its mode: behind a subject, orbiting it, framing or
 * lining up two subjects, or mounted on a model. Update picks the routine for the mode; most of
 * them work out a desired position or desired angles, pull the current values towards these with a
 * spring, and shorten the result where a wall is in the way. The previous desired values are kept
 * for the spring and for unwrapping the yaw. Setting snap makes the next Update jump to the target
 * instead, after which Update clears it.
 */
#include "render/Camera.h"

#include <cmath>

#include "core/math/Quaternion.h"
#include "physics/PhysicsWorld.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// Camera rays stop at the arena (1) and hazards (8).
constexpr uint32_t kWallMask = 9;

Vector3 Point(const Vector3& p, const Matrix4& m) {
  Vector3 out = p;
  TransformPoint(out, p, m);
  return out;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

ModelInstance* Instance(const GameObject* object) { return object ? object->GetRenderObject() : nullptr; }

}  // namespace

Camera::Camera() { Reset(); }

// Position and angles stay where they are; the desired and previous values are set to them, so no
// old target is left for the springs.
void Camera::Reset() {
  distance = 60.0f;
  height = 60.0f;
  snap = 1;
  lostSubject = 0;
  desiredAngles = previousDesiredAngles = angles;
  desiredPosition = previousDesiredPosition = position;
}

void Camera::SetMode(int m) {
  mode = m;
  // Takes over the desired angles at once, so the new mode does not start with a swing from the
  // old view.
  if (mode == kBehind || mode == kOrbiting) angles = previousDesiredAngles = desiredAngles;
}

std::string Camera::ModeName() const {
  switch (mode) {
    case kBehind: return "Behind";
    case kOrbiting: return "Orbiting";
    case kFraming: return "Framing";
    case kFixed: return "Fixed";
    case kLineUp: return "Line Up";
    case kMounted: return name;
    default: return std::string();
  }
}

void Camera::Zoom(float delta) {
  distance += delta;
  if (distance < kMinDistance) distance = kMinDistance;
  if (distance > kMaxDistance) distance = kMaxDistance;
}

void Camera::SetAngles(float pitch, float yaw, float roll) {
  angles = desiredAngles = previousDesiredAngles = Vector3(pitch, yaw, roll);
}

// Changes only the target; SmoothAngles brings the view there. In orbit the pitch is held between
// -pi/2 and 0.
void Camera::Rotate(float dpitch, float dyaw, float droll) {
  if (mode != kBehind && mode != kOrbiting) return;
  desiredAngles += Vector3(dpitch, dyaw, droll);
  if (mode == kOrbiting) {
    if (desiredAngles.x > 0.0f) desiredAngles.x = 0.0f;
    if (desiredAngles.x < -kHalfPi) desiredAngles.x = -kHalfPi;
  }
}

float Camera::RelativeYaw() const {
  if (mode == kBehind || mode == kOrbiting)
    if (const ModelInstance* instance = Instance(subject)) return angles.y - instance->rotation.y;
  return angles.y;
}

void Camera::SetAxesFromMatrix(const Matrix4& rotation) {
  forward = Point(Vector3(0, 0, -1), rotation);
  forward.z = -forward.z;
  up = Point(Vector3(0, 1, 0), rotation);
  up.z = -up.z;
}

void Camera::Axes(Vector3& f, Vector3& u) const {
  f = forward;
  u = up;
}

void Camera::ForgetObject(const GameObject* object) {
  if (!object) return;
  if (subject == object) subject = nullptr;
  if (secondSubject == object) secondSubject = nullptr;
}

// The fraction of the way from from to to that is free: 1 means nothing is hit, which is also the
// answer without a physics world.
float Camera::RayFraction(const Vector3& from, const Vector3& to) const {
  return physics ? physics->CreatePointBody(from, to, nullptr, kWallMask) : 1.0f;
}

// A fraction of 0.25 on the way from (0, 0, 0) to (0, 0, 80) gives (0, 0, 20).
Vector3 Camera::ClampToWalls(const Vector3& anchor, const Vector3& point) const {
  const float f = RayFraction(anchor, point);
  return f < 1.0f ? anchor + f * (point - anchor) : point;
}

void Camera::SmoothPosition(float dt, float stiffness, float damping, float rest) {
  if (snap) {
    position = desiredPosition;
  } else {
    Vector3 out;
    ApplySpring(out, position, desiredPosition, previousDesiredPosition, dt, stiffness, damping, rest);
  }
  // Stored after the spring, which needs the target of the call before.
  previousDesiredPosition = desiredPosition;
}

void Camera::SmoothAngles(float dt) {
  if (snap) {
    angles = desiredAngles;
  } else {
    Vector3 out;
    ApplySpring(out, angles, desiredAngles, previousDesiredAngles, dt, 8.0f, 20.0f, 0.0001f);
  }
  previousDesiredAngles = desiredAngles;
}

// The shorter way round: the target yaw moves by a turn when the current yaw
// is on the other side of +-pi, and the current and previous target follow a
// target that jumped by more than half a turn.
void Camera::UnwrapYaw() {
  float& cur = angles.y;
  float& des = desiredAngles.y;
  float& prev = previousDesiredAngles.y;
  // Yaw -3.0 with target 3.0 would turn 6.0 the long way; the target becomes -3.28 and the turn is
  // 0.28.
  if (cur < 0 && des > 0 && des - cur > kPi) {
    des -= kTwoPi;
  } else if (cur > 0 && des < 0 && cur - des > kPi) {
    des += kTwoPi;
  }
  // With current -0.1, previous target 3.0 and target -3.1 the gap is -6.1. Taking a turn off both
  // gives -6.38 and -3.28, so the distance between them is kept and the target has moved by only
  // 0.18.
  const float gap = des - prev;
  if (gap < -kPi) {
    prev -= kTwoPi;
    cur -= kTwoPi;
  } else if (gap > kPi) {
    prev += kTwoPi;
    cur += kTwoPi;
  }
}

void Camera::UpdateBehind(float dt) {
  const ModelInstance* target = Instance(subject);
  if (!target) return;
  const Vector3 s = target->position;
  const float h = target->rotation.y;
  desiredPosition = Vector3(s.x + std::sin(h) * distance, s.y + height, s.z + std::cos(h) * distance);
  SmoothPosition(dt, 9.0f, 1.0f, 2.0f);
  // Tested after smoothing, since the sprung position can be behind a wall even when the desired
  // one is not.
  position = ClampToWalls(s, position);
  if (snap) {
    // Sets all three so that neither the unwrapping nor the spring sees a difference: pitch -pi/8
    // and yaw pi.
    for (Vector3* a : {&desiredAngles, &previousDesiredAngles, &angles}) {
      a->x = kPi * -0.125f;
      a->y = kPi;
    }
  }
  UnwrapYaw();
  SmoothAngles(dt);
}

void Camera::UpdateOrbiting(float dt) {
  const ModelInstance* target = Instance(subject);
  if (!target) return;
  // Comes first because the position is derived from the smoothed angles; the position itself has
  // no spring here.
  SmoothAngles(dt);
  Matrix4 r;
  MatrixFromYawPitchRoll(r.m, target->rotation.y - angles.y, -angles.x, 0.0f);
  const Vector3 offset = Point(Vector3(0, 0, -distance), r);
  position = ClampToWalls(target->position, target->position + offset);
}

void Camera::UpdateFraming(float dt) {
  const ModelInstance* first = Instance(subject);
  const ModelInstance* second = Instance(secondSubject);
  if (!first || !second) return;
  const Vector3 a = first->position, b = second->position;
  const Vector3 d = a - b;
  const float length = Length(d);
  const Vector3 n = length > 0.0f ? d / length : Vector3();
  const Vector3 middle = b + 0.5f * d;
  // The further apart the two are, the further back the camera goes: 100 apart with a fieldOfView
  // of 0.75 gives 200.
  const float reach = (length + 50.0f) / fieldOfView;
  const float theta = std::atan2(n.x, n.z);

  Vector3 side;
  // Also sets side, which the yaw below is taken from, so the last call made has to be the one for
  // the chosen place. The tilt turns the direction sideways from the line between the subjects.
  auto candidate = [&](float tilt) {
    Matrix4 rz, ry, r;
    rz.SetRotationZ(-tilt);
    ry.SetRotationY(theta);
    r.Multiply(rz, ry);
    const Vector3 upward = Point(Vector3(0, 1, 0), r);
    const Vector3 across = Cross(n, upward);
    const float l = Length(across);
    side = l > 0.0f ? across / l : Vector3();
    Vector3 c = middle + reach * side;
    c.y += height;
    return c;
  };
  constexpr int kTilts = 8;  // 0, 0.2 .. 1.4, below pi / 2
  int start = 0;
  // Finds the first tilt with a clear ray from the second subject; start stays 0 when there is
  // none.
  for (int i = 0; i < kTilts; ++i) {
    if (RayFraction(b, candidate(0.2f * i)) == 1.0f) {
      start = i;
      break;
    }
  }
  bool found = false;
  // Goes on from that tilt and takes the first one with a clear ray from the first subject.
  for (int i = start; i < kTilts && !found; ++i) {
    const Vector3 c = candidate(0.2f * i);
    if (RayFraction(a, c) == 1.0f) {
      desiredPosition = c;
      found = true;
    }
  }
  if (!found) {
    // Calling candidate again, rather than keeping an earlier result, sets side back to the one
    // for tilt 0.
    const Vector3 fallback = candidate(0.0f);
    desiredPosition = fallback;
  }
  SmoothPosition(dt, 3.0f, 0.5f, 0.1f);
  desiredAngles.y = std::atan2(side.x, -side.z);
  desiredAngles.x = -std::atan2(position.y - 0.5f * middle.y, HorizontalDistance(desiredPosition, middle));
  desiredAngles.z = 0.0f;
  UnwrapYaw();
  SmoothAngles(dt);
}

void Camera::UpdateLineUp(float dt) {
  const ModelInstance* first = Instance(subject);
  const ModelInstance* second = Instance(secondSubject);
  if (!first || !second) return;
  const Vector3 a = first->position, b = second->position;
  const Vector3 middle = a + 0.5f * (b - a);
  const Vector3 eye(a.x, a.y + 35.0f, a.z);
  const Vector3 away = eye - middle;
  const float l = Length(away);
  const Vector3 u = l > 0.0f ? away / l : Vector3();
  // The camera goes 90 further along the line from the middle through a point 35 above the first
  // subject. A wall at half the way leaves 45.
  Vector3 q = eye + 90.0f * u;
  const float f = RayFraction(eye, q);
  if (f < 1.0f) q = eye + f * 90.0f * u;
  desiredPosition = q;
  SmoothPosition(dt, 2.5f, 0.5f, 1.0f);
  const Vector3 v = middle - position;
  const float yaw = std::atan2(v.x, -v.z) + kPi;
  const float pitch = -std::atan2(position.y - 0.5f * middle.y, HorizontalDistance(position, middle));
  // The angles get no spring of their own: they are computed from the smoothed position and so
  // follow its motion.
  SetAngles(pitch, yaw, 0.0f);
}

void Camera::UpdateMounted() {
  // ForgetObject clears subject when its object goes, and the next Update in this mode raises the
  // flag.
  if (!subject) {
    lostSubject = 1;
    return;
  }
  ModelInstance* instance = subject->GetRenderObject();
  const Matrix4* node = instance ? instance->NodeWorld(0) : nullptr;
  if (!node) return;
  Matrix4 w = *node;
  Matrix4 r = w;
  // The translation is removed so that r only turns the offset of 6; the node's place is added
  // afterwards.
  r.m[12] = r.m[13] = r.m[14] = 0.0f;
  float ex = 0, ey = 0, ez = 0;
  w.ToEuler(ex, ey, ez);
  SetAngles(-ex, kPi - ey, ez);
  position = Point(Vector3(0, 0, -6), r) + Vector3(node->m[12], node->m[13], node->m[14]);
}

void Camera::Update(float dt) {
  switch (mode) {
    case kBehind: UpdateBehind(dt); break;
    case kOrbiting: UpdateOrbiting(dt); break;
    case kFraming: UpdateFraming(dt); break;
    case kLineUp: UpdateLineUp(dt); break;
    case kMounted: UpdateMounted(); break;
    // kFixed has no case, so its position and angles stay as they were set.
    default: break;
  }
  snap = 0;
}
