// What the physics asks of the objects its bodies belong to, and what it
// hands them. The objects live on higher floors (the game objects); the
// physics knows them only through these interfaces.
#pragma once
#include <string_view>

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "physics/ContactRecord.h"

class Model;
class RigidBody;

// Where a body writes its pose, at once, at every placement, advance and
// restore: code reads these fields before any step, and impact handlers run
// inside one. Any may be null.
struct PoseOutputs {
  Quaternion* orientation = nullptr;
  Matrix4* matrix = nullptr;
  Vector3* position = nullptr;
  Vector3* angles = nullptr;
};

class BodyOwner {
 public:
  // The owner's body; set by the physics world, null without one.
  RigidBody* Body() const { return body_; }
  void SetBody(RigidBody* body) { body_ = body; }

  // The model whose collision objects the body is built from; null for none.
  virtual Model* BodyModel() const = 0;
  // The pose a body is placed at when it is made.
  virtual Quaternion BodyOrientation() const = 0;
  // Also what the look-ahead measures the distance of two owners by.
  virtual Vector3 BodyPosition() const = 0;
  // Where the body writes its pose from then on.
  virtual PoseOutputs BodyPoseOutputs() = 0;
  // The owner's explicit matrix, which the step puts after the body's own
  // pose; null while it is off.
  virtual const Matrix4* ExplicitMatrix() const = 0;
  // The child objects, whose bodies hang below this one in child order.
  virtual int BodyChildCount() const = 0;
  virtual BodyOwner* BodyChild(int i) const = 0;
  // The body's contacts of a step, with the owner of the first contact's
  // other body; reserved is 0.
  virtual void OnBodyContacts(BodyOwner* other, int reserved, int contactCount, const ContactRecord* contacts) = 0;

 protected:
  BodyOwner() = default;
  ~BodyOwner() = default;
  BodyOwner(const BodyOwner&) = default;
  BodyOwner& operator=(const BodyOwner&) = default;

 private:
  RigidBody* body_ = nullptr;
};

// The placed model a part tree animates: the mesh nodes its bodies write
// their poses into.
class NodePoseTarget {
 public:
  virtual Model* GetModel() const = 0;
  // Index of the first plain mesh node of that name; -1 when none.
  virtual int FindMeshNode(std::string_view name) const = 0;
  // Null for an index out of range.
  virtual Matrix4* NodeLocal(int i) = 0;
  virtual Vector3* NodeVector(int i) = 0;

 protected:
  NodePoseTarget() = default;
  ~NodePoseTarget() = default;
  NodePoseTarget(const NodePoseTarget&) = default;
  NodePoseTarget& operator=(const NodePoseTarget&) = default;
};
