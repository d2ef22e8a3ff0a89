// What a computer opponent knows when it weighs its actions: filled every
// 100 ms by its controller, read by the components' action weights.
#pragma once
#include <set>

#include "core/math/Vector3.h"

struct SenseRecord {
  Vector3 ownPosition;
  // Pitch, heading, roll.
  Vector3 ownRotation;
  Vector3 opponentPosition;
  // The point the controller steers at.
  Vector3 target;
  // The keys of the controls the controller holds down.
  std::set<int> held;
  // Free fractions of the 500-unit probes (1 = free).
  float front = 1.0f;
  float rear = 1.0f;
  float left = 1.0f;
  float right = 1.0f;
  float goalDistance = 0.0f;

  bool Holds(int action) const { return held.count(action) != 0; }
};

// The squared distance from the own position to the target point.
inline float DistanceSquared(const SenseRecord& r) {
  const Vector3 d = r.target - r.ownPosition;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
