// One movable collision body: a set of geometries that moves as one, the pose
// it has, the pose it was asked to reach, the contacts it made, and the game
// object's pose fields it keeps up to date.
//
// Bodies are only ever told where to be: at once (SetTransform*) or within a
// time (SetTargetPose*); the world's step moves them there, linearly in
// position and by slerp in orientation, unless a collision stops them. The
// world, the part trees and the pair tests work on the fields directly.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "physics/BodyOwner.h"
#include "physics/CollisionGeometry.h"
#include "physics/ContactRecord.h"

class BodyPartNode;
class PhysicsWorld;

struct BodyState {
  Vector3 position;
  // orientation's matrix (Quaternion::ToMatrix), always written with it.
  Matrix4 rotation = Matrix4::Identity();
  Quaternion orientation;
};

// from until t0, to from t1 on, linear (slerp) in between; from when t1 - t0 is 0.
void InterpolatePosition(Vector3& out, const Vector3& from, float t0, const Vector3& to, float t1, float t);
void InterpolateOrientation(Quaternion& out, const Quaternion& from, float t0, const Quaternion& to, float t1,
                            float t);
// q's matrix, q being InterpolateOrientation's orientation at t from the
// state toward the orientation whose matrix is toRotation: at either end
// the matrix already made (every writer of an orientation writes its matrix
// with it).
void RotationToward(Matrix4& out, const Quaternion& q, const BodyState& from, const Matrix4& toRotation,
                    float duration, float t);
// The pose at time t of a state moving toward another pose over duration
// (position linear, orientation by slerp) as a matrix, its translation moved
// by the offset when one is given. toRotation: toOrientation's matrix.
Matrix4 PoseToward(const BodyState& from, const Vector3& toPosition, const Quaternion& toOrientation,
                   const Matrix4& toRotation, float duration, float t, const Vector3* offset = nullptr);

class RigidBody {
 public:
  RigidBody();
  // Destroys the part tree built on this body.
  virtual ~RigidBody();
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

  // Cancels the motion in progress: the goal becomes the pose of the state
  // that is not current, with no time left. Nothing without an owner.
  virtual void RestoreStartPose();

  // ---- Pose, as owners set it.
  // Places the body at once: both states, the goal and the target; the pose
  // is written through the bound outputs and carried down to the parts.
  void SetTransformQuaternion(const Quaternion& orientation, const Vector3& position);
  void SetTransform(const Matrix4& rotation, const Vector3& position);
  // Asks the body to be at the pose after duration seconds (0: it stays put).
  void SetTargetPoseQuaternion(const Quaternion& orientation, const Vector3& position, float duration,
                               bool flag = true);
  // Only the rotation part of the matrix is used.
  void SetTargetPose(const Matrix4& rotation, const Vector3& position, float duration, bool flag = true);
  void OffsetTargetPosition(const Vector3& offset);
  void SetMotionGoal(const Quaternion& orientation, const Vector3& position, float duration);
  // Where every advance writes the new pose; any may be null.
  void BindOutputs(Quaternion* orientation, Matrix4* matrix, Vector3* position, Vector3* angles);

  // ---- Queries.
  // A committed contact with anything but flame particles.
  bool HasSolidContact() const;
  // No motion left, or the target equals the state that was current at the
  // world's last advance (so it turns true one step after arrival).
  bool ReachedTarget() const;
  // The lowest point of the body's geometry and of everything below it in
  // the pose it has now; false (out (0, 10000, 0)) when it has no geometry.
  bool FindLowestPoint(Vector3& out);
  const CollisionGeometry* FindGeometry(std::string_view name) const;
  int FindGeometryIndex(std::string_view name) const;
  int CurrentStateIndex() const;
  const BodyState& CurrentState() const { return states[CurrentStateIndex()]; }
  // The body's transform at time t of the span under test: the current state
  // interpolated toward the goal over the remaining duration, then the
  // owner's explicit instance matrix when that is on.
  Matrix4 PoseAt(float t) const;
  // Start and end transforms over [t0, t1] composed with the parent's; the
  // end is the start again when the body is not moving.
  void SpanTransforms(float t0, float t1, const Matrix4& parentStart, const Matrix4& parentEnd, Matrix4& start,
                      Matrix4& end) const;

  // ---- Geometry and categories.
  // From the owner's model; nothing without one.
  void BuildGeometry(BodyOwner* object);
  int GeometryCount() const { return static_cast<int>(geometries.size()); }
  void AddGeometry(const CollisionGeometry& geometry, bool enabled = true);
  void ClearGeometry();
  // Category and mask of every geometry and of the body, then of the parts
  // (or, without a part tree, of the child bodies).
  void SetCollisionMasks(uint32_t category, uint32_t mask);
  // One geometry (none for an index out of range), then the body's words
  // again as the OR over its geometries.
  void SetGeometryMasks(int index, uint32_t category, uint32_t mask);
  void SetGeometryMasksByName(std::string_view name, uint32_t category, uint32_t mask);

  // ---- The step (called by the world).
  void BeginStep(float budget);
  void PrepareMotion(float dt);
  // Moves from state `from` toward the goal by span into the other state.
  // top: the body stands at the top of the world's list (its parts are then
  // carried in its own frame).
  void Advance(float span, int from, bool top);
  // snapshot: 0, 1, or kBothSnapshots (a step's start, where both begin
  // alike: one walk of the hierarchy writes both).
  static constexpr int kBothSnapshots = 2;
  void SaveState(int snapshot);
  void RestoreState(int snapshot, bool freeze, float time, bool& changed);
  void Freeze(float time, bool& changed);
  void PromotePendingContacts();
  void InvalidateBounds(float radius);
  // Between the passes of a step, for a hierarchy of which nothing moves in
  // the step: its bounds and span poses stay, and its poses then hold for
  // every span that starts where theirs did; what else InvalidateBounds
  // drops is dropped.
  void KeepBoundsAcrossSpans();
  void ComputeBounds();
  // Hands the committed contacts to the owner (with the owner of the first
  // contact's other body), then the parts' and the child bodies' contacts.
  void ReportContacts();

  // ---- Contacts.
  // Records a contact found by a pair test, kept sorted by time (ties before
  // the existing records; a sixth contact later than five held is dropped).
  // Null normals take the fallback vector. The sub-step transforms must hold
  // the geometries' world transforms over the span.
  void AddPendingContact(const Vector3& point, float time, RigidBody* other, const Vector3* ownNormal,
                         const Vector3* otherNormal, const Vector3& fallback, int ownGeometry, int otherGeometry);
  // The record AddPendingContact would make, in c.
  void MakeContact(ContactRecord& c, const Vector3& point, float time, RigidBody* other, const Vector3* ownNormal,
                   const Vector3* otherNormal, const Vector3& fallback, int ownGeometry, int otherGeometry) const;
  // Inserts a record made before as AddPendingContact inserts a new one.
  void AddPendingRecord(const ContactRecord& c);
  // Whether a record of this time would be inserted now. One that would not
  // never is: the records held only get earlier.
  bool TakesPendingAt(float time) const;
  void SetSubStepTransforms(const Matrix4& start, const Matrix4& end, float t0, float t1);
  // Drops every pending and committed record that names the body.
  void ForgetContactsWith(const RigidBody* body);

  // Calls f for this body, the bodies of its part tree and, recursively, the
  // bodies of its owner's child objects.
  template <class F>
  void ForEachBody(F&& f) {
    VisitBodies([](RigidBody* b, void* c) { (*static_cast<std::remove_reference_t<F>*>(c))(b); }, &f);
  }
  // Calls f for each body of the owner's child objects (none for part bodies,
  // whose owners are reached through their own bodies).
  // (In line: every walk of a hierarchy goes through it, many times a pass.)
  template <class F>
  void ForEachChildBody(F&& f) {
    if (node || !owner) return;
    for (int i = 0; i < owner->BodyChildCount(); ++i) {
      BodyOwner* child = owner->BodyChild(i);
      if (child && child->Body()) f(child->Body());
    }
  }
  void VisitBodies(void (*fn)(RigidBody*, void*), void* context);

  // ---- Data.
  uint32_t category = collision::kNewBody;
  uint32_t mask = collision::kNewBodyMask;
  // Around the swept geometry for the current pass; negative: not computed.
  Vector3 boundCentre;
  float boundRadius = -1.0f;
  // Set up by components and hazards; the kinematic step does not use them.
  float mass = 1.0f;
  float inverseMass = 1.0f;

  std::vector<CollisionGeometry> geometries;
  std::vector<uint8_t> enabled;

  ContactRecord committed[kMaxContacts];
  int committedCount = 0;
  ContactRecord pending[kMaxContacts];
  int pendingCount = 0;

  BodyOwner* owner = nullptr;
  RigidBody* parent = nullptr;
  PhysicsWorld* world = nullptr;
  // For a part body: the node it belongs to.
  BodyPartNode* node = nullptr;

  BodyState states[2];
  Quaternion goalOrientation;
  Matrix4 goalRotation = Matrix4::Identity();
  Vector3 goalPosition;
  // Seconds left to reach the goal.
  float duration = 0.0f;
  Quaternion targetOrientation;
  Matrix4 targetRotation = Matrix4::Identity();
  Vector3 targetPosition;

  bool moving = false;
  bool partFrozen = false;
  // Seconds of motion the body may still use in this step.
  float budget = 0.0f;

  // The top node of the part tree built on this body; owned.
  std::unique_ptr<BodyPartNode> partTree;

  Quaternion* outOrientation = nullptr;
  Matrix4* outMatrix = nullptr;
  Vector3* outPosition = nullptr;
  Vector3* outAngles = nullptr;

  uint64_t id = 0;

  // Where the pair walk last found this body (or its part node) over the
  // span under test: the parent transforms and span it was asked for, its
  // own world transforms and its enabled geometries'. Dropped with the
  // bounds (InvalidateBounds), as the poses may change between passes.
  struct SpanPose {
    bool valid = false;
    // Taken standing, for a query.
    bool still = false;
    bool geometriesKnown = false;
    // The transforms hold for every span from t0 (nothing up the hierarchy
    // moves; see KeepBoundsAcrossSpans).
    bool anySpan = false;
    // Each pose kept gets a number of its own; a child's kept pose also notes
    // the number of the pose its parent transforms came from.
    uint64_t serial = 0, parentSerial = 0;
    float t0 = 0.0f, t1 = 0.0f;
    Matrix4 parentStart, parentEnd, start, end;
    std::vector<Matrix4> geometryStart, geometryEnd;
  };
  SpanPose spanPose;
  // The world's signatures of this body's hierarchy for the pass under way,
  // standing [0] and moving [1] (see PhysicsWorld::PassSignature); dropped
  // with the bounds.
  std::vector<float> passSignature[2];
  bool passSignatureKnown[2] = {false, false};
  // A top-level body: its bounds (and span poses) are those of its hierarchy
  // standing as the signature describes (kept from one query to the next).
  bool stillBounds = false;
  uint64_t stillSerial = 0;
  std::vector<float> stillSignature;
  // When the queries last found it moved (PhysicsWorld's move clock).
  uint64_t stillMovedAt = 0;
  // A top-level body: the box its hierarchy took when the steps last grouped
  // the bodies (see PhysicsWorld::KeptStepBounds).
  struct StepBox {
    bool ok = false;
    uint64_t serial = 0;
    float box[6] = {};
    // The top body's own pose and heading when the box was taken, and the
    // whole hierarchy's signature.
    bool stood = false;
    Vector3 position, targetPosition;
    Quaternion orientation, targetOrientation;
    std::vector<float> signature;
  } stepBox;
  // The turn the step bounds last found between the body's orientation and
  // the one it heads for over the step: the same two, bit for bit, turn as
  // far (a part that holds still keeps them from step to step).
  struct StepTurn {
    bool known = false;
    float from[4] = {}, to[4] = {};
    double turn = 0.0;
  } stepTurn;

  // World transforms of the geometry under test at the start and end of the span.
  Matrix4 subStepStart = Matrix4::Identity();
  Matrix4 subStepEnd = Matrix4::Identity();
  float subStepT0 = 0.0f;
  float subStepT1 = 0.0f;

  // The geometry's transform at the last contact time and its inverse (many
  // contacts of one test share their time).
  mutable float cachedContactTime_ = -1.0f;
  mutable bool cachedContactValid_ = false;
  mutable Matrix4 cachedAtContact_;
  mutable Matrix4 cachedInverse_;
  mutable bool cachedInverseOk_ = false;

  // Removed from the world while contacts were being reported: kept alive
  // until the report ends, but takes part in nothing.
  bool detached = false;
  // A top-level body: nothing of it moves in the step under way (set when
  // the world steps in groups).
  bool stepStill = false;
  // A top-level body: nothing of it moves in the group under way, whose
  // passes it keeps its bounds through (set while the world steps the
  // group), and the step whose passes last kept them (in several groups).
  bool passStill = false;
  uint64_t passStillStep = ~uint64_t{0};
  // A top-level body: the world's state index that was current when the body
  // was last advanced (-1: never).
  int32_t advancedState = -1;

 private:
  struct Snapshot {
    float budget = 0.0f;
    float duration = 0.0f;
    Quaternion goalOrientation;
    Matrix4 goalRotation;
    Vector3 goalPosition;
    Quaternion targetOrientation;
    Matrix4 targetRotation;
    Vector3 targetPosition;
    BodyState states[2];
    Quaternion outOrientation;
    Matrix4 outMatrix;
    Vector3 outPosition;
    Vector3 outAngles;
  };

  void WriteOutputs(const Quaternion& orientation, const Matrix4& rotation, const Vector3& position);
  void RecomputeCategory();
  // The geometry's transform at the contact time within the sub-step span.
  Matrix4 SubStepTransformAt(float time) const;
  void FillContactSide(ContactRecord& c, const Vector3& point, float time, int geometry) const;

  Snapshot snapshots_[2];
  // Snapshot 1 is what snapshot 0 holds (saved as both) and is copied only
  // before one of the two changes: most steps save snapshot 1 anew before
  // they read it.
  bool oneHoldsZero_ = false;
  // Gives snapshot 1 its own copy of snapshot 0, where it shares it.
  void SeparateSnapshots();
  // The angles last written to outAngles and the orientation they are of.
  bool eulerKnown_ = false;
  Quaternion eulerOf_;
  Vector3 euler_;
  // The target's orientation (its matrix written already), position and time.
  void AimAt(const Quaternion& orientation, const Vector3& position, float seconds);
  // The rotation last given to SetTargetPose and the orientation and matrix
  // made of it: a robot's drive sets the same one for each of its wheels.
  bool targetMadeKnown_ = false;
  float targetMadeFrom_[16];
  Quaternion targetMadeOrientation_;
  Matrix4 targetMadeRotation_{Matrix4::Unset{}};

  friend class BodyPartNode;
};
