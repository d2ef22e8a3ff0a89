// The benchmark scene, shared by the project's physics and the reference
// library: robots of a chassis box and four wheel cylinders on an arena of
// one collision mesh, driving at a fixed speed, re-aimed every frame.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/math/Vector3.h"

namespace benchscene {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kSpeed = 120.0f;
// How far ahead a robot aims each frame (the drive's interval).
inline constexpr float kAimAhead = 0.1f;

// Chassis box: width (x), height (y), length (z), standing on its origin,
// raised by kChassisLift.
inline constexpr float kChassisWidth = 26.0f, kChassisHeight = 9.0f, kChassisLength = 40.0f;
inline constexpr float kChassisLift = 2.0f;
// Wheels: axis along x, centred on their object's origin.
inline constexpr float kWheelRadius = 6.0f, kWheelWidth = 4.0f;
inline constexpr float kWheelX = 15.0f, kWheelY = 6.0f, kWheelZ = 14.0f;
// The robots' origins stand this high (their wheels clear the floor).
inline constexpr float kRobotY = 1.0f;

// The arena: a floor of 40-unit cells 600 units across, four walls 120 high
// and three blocks, as one triangle list.
struct TriangleSoup {
  std::vector<Vector3> vertices;
  std::vector<int32_t> indices;  // three a triangle
};
TriangleSoup ArenaTriangles();

struct RobotStart {
  Vector3 position;
  float direction;  // +1 drives toward +z, -1 toward -z
};

// Head on: pairs in lanes 100 apart, facing each other with 60 units between
// their fronts. Free: every robot in a lane of its own, 50 apart (wheels 16 apart),
// all driving the same way.
std::vector<RobotStart> RobotStarts(int count, bool headOn);

// Free robots turn round every this many frames (clear of the walls).
inline constexpr int kShuttleFrames = 90;

// Robots pushing while they turn: each robot's heading (radians about the
// vertical) at a frame, swinging back and forth, so that no two frames meet
// the same poses.
float TurnAngle(int frame, int robot);

// The ray across the arena both libraries cast.
inline const Vector3 kRayFrom(-250, 5, -40), kRayTo(250, 5, 60);

}  // namespace benchscene
