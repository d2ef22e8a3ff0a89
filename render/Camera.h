// A camera of the match view: it follows a robot from behind, orbits it,
// frames two robots, lines one up against the other, rides on a robot, or
// stays where it is. The scene renderer owns the cameras, updates the
// current one every drawn frame and builds the view from its eye and angles.
#pragma once
#include <cstdint>
#include <string>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

class GameObject;
class PhysicsWorld;

class Camera {
 public:
  enum Mode : int32_t { kBehind = 1, kOrbiting = 2, kFraming = 3, kFixed = 4, kLineUp = 5, kMounted = 6 };
  static constexpr float kMinDistance = 35.0f;
  static constexpr float kMaxDistance = 750.0f;

  // No subjects, mode 1, everything at zero, then Reset.
  Camera();

  // Distance and height 60, the next update jumps to its targets, the
  // lost-subject flag cleared, the targets taken from where the camera is.
  void Reset();
  // Modes 1 and 2 return to the player's chosen angles.
  void SetMode(int mode);
  // "Behind", "Orbiting", "Framing", "Fixed", "Line Up", the name for mode 6,
  // empty for any other mode.
  std::string ModeName() const;
  // The distance moves by delta, kept within 35..750.
  void Zoom(float delta);
  // The current angles and both targets.
  void SetAngles(float pitch, float yaw, float roll);
  // Mode 1 turns the chosen angles; mode 2 too, keeping the pitch within -pi/2..0.
  void Rotate(float dpitch, float dyaw, float droll);
  // The yaw, less the subject's heading in modes 1 and 2.
  float RelativeYaw() const;
  // The forward and up axes from the view rotation.
  void SetAxesFromMatrix(const Matrix4& rotation);
  void Axes(Vector3& forward, Vector3& up) const;
  // Clears whichever subject is that object.
  void ForgetObject(const GameObject* object);
  // Places the camera for a frame of dt seconds.
  void Update(float dt);

  GameObject* subject = nullptr;
  GameObject* secondSubject = nullptr;
  int32_t mode = kBehind;
  uint8_t manual = 0;  // stored for the match screen; nothing here reads it
  Vector3 angles;      // pitch, yaw, roll
  Vector3 position;    // the eye
  Vector3 desiredPosition;
  Vector3 previousDesiredPosition;
  Vector3 desiredAngles;
  Vector3 previousDesiredAngles;
  float distance = 60.0f;
  float height = 60.0f;
  Vector3 forward{0, 0, 1};
  Vector3 up{0, 1, 0};
  uint8_t snap = 1;
  std::string name;
  uint8_t lostSubject = 0;

  // What the walls are looked up in (none: nothing is in the way), and the
  // view's horizontal field of view; the renderer sets both.
  PhysicsWorld* physics = nullptr;
  float fieldOfView = 3.14159265f * 0.4f;

 private:
  // The free fraction of the segment from..to against the arena and hazards.
  float RayFraction(const Vector3& from, const Vector3& to) const;
  Vector3 ClampToWalls(const Vector3& anchor, const Vector3& point) const;
  void SmoothPosition(float dt, float stiffness, float damping, float rest);
  void SmoothAngles(float dt);
  void UnwrapYaw();
  void UpdateBehind(float dt);
  void UpdateOrbiting(float dt);
  void UpdateFraming(float dt);
  void UpdateLineUp(float dt);
  void UpdateMounted();
};
