/*
 * Moves a collision body toward a goal pose over spans of time, along with its part tree and its
 * owner's child bodies, and keeps the contacts found on the way. A requested pose is held as the
 * target; PrepareMotion makes it the goal, and Advance reads one of the two states and writes the
 * other, using up duration and budget. SaveState and RestoreState roll motion back, and a freezing
 * restore cuts the budget of bodies with contacts. Contacts go into a pending list sorted by time,
 * are promoted to the committed list and are then reported to the owner.
 */
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "physics/BodyPartNode.h"
#include "physics/PhysicsWorld.h"
#include "assets/vxf/Model.h"

void InterpolatePosition(Vector3& out, const Vector3& from, float t0, const Vector3& to, float t1, float t) {
  if (t1 - t0 == 0.0f || t <= t0) {
    out = from;
  } else if (t >= t1) {
    // The end pose is copied, not computed, so a body that arrives holds exactly the target's
    // values; ReachedTarget compares them with == and would fail on a rounding error.
    out = to;
  } else {
    // With t0 = 0, t1 = 0.5 and t = 0.125 the fraction is 0.25, a quarter of the way. The tests
    // above rule out a division by zero and any fraction outside 0 to 1.
    out = from + (to - from) * ((t - t0) / (t1 - t0));
  }
}

void InterpolateOrientation(Quaternion& out, const Quaternion& from, float t0, const Quaternion& to, float t1,
                            float t) {
  if (t1 - t0 == 0.0f || t <= t0) {
    out = from;
  } else if (t >= t1) {
    out = to;
  } else {
    out.Slerp(from, to, (t - t0) / (t1 - t0));
  }
}

namespace {

void SetTranslation(Matrix4& m, const Vector3& p) {
  m.m[12] = p.x;
  m.m[13] = p.y;
  m.m[14] = p.z;
}

// Takes time off without going below zero: 0.5 less 0.2 leaves 0.3, while 0.1 less 0.2 leaves 0.
// Advance relies on this for duration and budget.
float Shrink(float value, float by) { return value > by ? value - by : 0.0f; }

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  if (partTree) {
    partTree->DestroyTree();
    partTree.reset();
  }
  // No contact record anywhere may keep naming this body.
  if (world) world->ForgetBodyReferences(this);
}

void RigidBody::VisitBodies(void (*fn)(RigidBody*, void*), void* context) {
  // The body itself comes first, then its parts, then each child body, which repeats the same walk
  // for whatever hangs below it.
  fn(this, context);
  if (partTree) partTree->VisitBodies(fn, context);
  ForEachChildBody([&](RigidBody* child) { child->VisitBodies(fn, context); });
}

int RigidBody::CurrentStateIndex() const { return world ? world->CurrentStateIndex() : 0; }

// ---- Pose.

void RigidBody::SetTransformQuaternion(const Quaternion& orientation, const Vector3& position) {
  Matrix4 rotation;
  orientation.ToMatrix(rotation);
  // Both states get the pose, so it holds whichever index the world counts as current.
  for (BodyState& s : states) {
    s.position = position;
    s.orientation = orientation;
    s.rotation = rotation;
  }
  goalOrientation = targetOrientation = orientation;
  goalRotation = targetRotation = rotation;
  goalPosition = targetPosition = position;
  // A budget of zero still lets the zero-length advances below through, since Advance asks for
  // budget >= span. This call also empties the contact lists of the whole hierarchy.
  BeginStep(0.0f);
  const bool top = parent == nullptr;
  // Two advances of no length, from state 0 and then from state 1, write the bound outputs and
  // take the parts through both of their states. Any duration left over moves nothing here, as
  // goal and pose are now equal.
  Advance(0.0f, 0, top);
  Advance(0.0f, 1, top);
  // Nothing worked out for the pose it had holds for this one.
  InvalidateBounds(-1.0f);
}

void RigidBody::SetTransform(const Matrix4& rotation, const Vector3& position) {
  Quaternion q;
  q.FromMatrix(rotation);
  SetTransformQuaternion(q, position);
}

void RigidBody::SetTargetPoseQuaternion(const Quaternion& orientation, const Vector3& position, float seconds,
                                        bool) {
  orientation.ToMatrix(targetRotation);
  AimAt(orientation, position, seconds);
}

// Only the target changes here; the goal in use stays until PrepareMotion copies the target over
// it. The duration, however, is shared by both and takes effect at once. A new order also lifts
// the mark left by a frozen part.
void RigidBody::AimAt(const Quaternion& orientation, const Vector3& position, float seconds) {
  targetOrientation = orientation;
  targetPosition = position;
  duration = seconds;
  moving = true;
  partFrozen = false;
}

void RigidBody::SetTargetPose(const Matrix4& rotation, const Vector3& position, float seconds, bool) {
  Matrix4 copy = rotation;
  // Clearing the translation keeps it out of the comparison below, so calls that differ only in
  // translation reuse the same orientation.
  if (copy.m[12] != 0.0f || copy.m[13] != 0.0f || copy.m[14] != 0.0f || copy.m[15] != 1.0f) {
    copy.m[12] = copy.m[13] = copy.m[14] = 0.0f;
    copy.m[15] = 1.0f;
  }
  if (!targetMadeKnown_ || std::memcmp(targetMadeFrom_, copy.m, sizeof targetMadeFrom_) != 0) {
    targetMadeOrientation_.FromMatrix(copy);
    // The matrix is made again from the quaternion instead of keeping the caller's, so the
    // target's orientation and rotation describe the same turn, as they must for the ends of a
    // motion, where the matrix is used directly.
    targetMadeOrientation_.ToMatrix(targetMadeRotation_);
    std::memcpy(targetMadeFrom_, copy.m, sizeof targetMadeFrom_);
    targetMadeKnown_ = true;
  }
  targetRotation = targetMadeRotation_;
  AimAt(targetMadeOrientation_, position, seconds);
}

// The time left is not touched, so the body covers the changed distance in the same duration once
// PrepareMotion has taken the target over.
void RigidBody::OffsetTargetPosition(const Vector3& offset) { targetPosition += offset; }

// Writes the goal and leaves the target alone, so the next PrepareMotion replaces this goal with
// the target again.
void RigidBody::SetMotionGoal(const Quaternion& orientation, const Vector3& position, float seconds) {
  goalOrientation = orientation;
  orientation.ToMatrix(goalRotation);
  goalPosition = position;
  duration = seconds;
}

void RigidBody::RestoreStartPose() {
  if (!owner) return;
  // One state is current and the other is the one before it. With a duration of 0, Advance stays
  // at the state it starts from and does not jump to this goal.
  const BodyState& s = states[1 - CurrentStateIndex()];
  SetMotionGoal(s.orientation, s.position, 0.0f);
}

// The pointers are kept and used by later advances, saves and restores, so the fields must outlive
// the binding or be unbound by passing null.
void RigidBody::BindOutputs(Quaternion* orientation, Matrix4* matrix, Vector3* position, Vector3* angles) {
  outOrientation = orientation;
  outMatrix = matrix;
  outPosition = position;
  outAngles = angles;
}

void RigidBody::WriteOutputs(const Quaternion& orientation, const Matrix4& rotation, const Vector3& position) {
  if (outMatrix) *outMatrix = rotation;
  if (outPosition) *outPosition = position;
  if (outOrientation) *outOrientation = orientation;
  if (outAngles) {
    // (Most advances leave the orientation as it was, a robot driving
    // straight or standing: the angles worked out for it then serve again.)
    if (!eulerKnown_ || !SameBits(orientation, eulerOf_)) {
      orientation.ToEuler(euler_.x, euler_.y, euler_.z);
      eulerOf_ = orientation;
      eulerKnown_ = true;
    }
    *outAngles = euler_;
  }
}

// ---- Queries.

bool RigidBody::HasSolidContact() const {
  for (int i = 0; i < committedCount; ++i) {
    // The category is compared as a whole, so one that has further bits besides the flame bit
    // counts as solid.
    if (committed[i].otherCategory != collision::kFlameParticle) return true;
  }
  return false;
}

bool RigidBody::ReachedTarget() const {
  if (duration == 0.0f) return true;
  // The state index is the top-level body's: the world may step its groups
  // apart.
  const RigidBody* top = this;
  while (top->parent) top = top->parent;
  // advancedState is -1 until the first advance, and no state can then be compared.
  if (!world || top->advancedState < 0) return false;
  const BodyState& s = states[top->advancedState & 1];
  return targetPosition == s.position && targetOrientation.x == s.orientation.x &&
         targetOrientation.y == s.orientation.y && targetOrientation.z == s.orientation.z &&
         targetOrientation.w == s.orientation.w;
}

// The pointer leads into the geometries vector, so adding or clearing geometry can leave it
// dangling.
const CollisionGeometry* RigidBody::FindGeometry(std::string_view name) const {
  const int i = FindGeometryIndex(name);
  return i >= 0 ? &geometries[static_cast<size_t>(i)] : nullptr;
}

// The first geometry of that name wins when names repeat; -1 means none, which SetGeometryMasks
// accepts as an index out of range.
int RigidBody::FindGeometryIndex(std::string_view name) const {
  for (size_t i = 0; i < geometries.size(); ++i) {
    if (geometries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Where t falls on a motion of the duration from 0, as InterpolatePosition
// and InterpolateOrientation take it.
enum class Along { kStart, kEnd, kBetween };
Along WhereAlong(float duration, float t) {
  // The order of the tests matches InterpolatePosition and has to stay so, or position and
  // rotation would come from different ends. A duration of 0 gives the start even for t = 5; a
  // duration of 0.5 gives the end at t = 0.5.
  if (duration - 0.0f == 0.0f || t <= 0.0f) return Along::kStart;
  return t >= duration ? Along::kEnd : Along::kBetween;
}

}  // namespace

void RotationToward(Matrix4& out, const Quaternion& q, const BodyState& from, const Matrix4& toRotation,
                    float duration, float t) {
  switch (WhereAlong(duration, t)) {
    case Along::kStart: out = from.rotation; break;
    case Along::kEnd: out = toRotation; break;
    case Along::kBetween: q.ToMatrix(out); break;
  }
}

Matrix4 PoseToward(const BodyState& from, const Vector3& toPosition, const Quaternion& toOrientation,
                   const Matrix4& toRotation, float duration, float t, const Vector3* offset) {
  Vector3 p;
  // Left unset because each case below fills the whole matrix.
  Matrix4 m{Matrix4::Unset{}};
  // (RotationToward, with the orientation worked out only between the ends.)
  switch (WhereAlong(duration, t)) {
    case Along::kStart:
      p = from.position;
      m = from.rotation;
      break;
    case Along::kEnd:
      p = toPosition;
      m = toRotation;
      break;
    case Along::kBetween: {
      Quaternion q;
      InterpolatePosition(p, from.position, 0.0f, toPosition, duration, t);
      InterpolateOrientation(q, from.orientation, 0.0f, toOrientation, duration, t);
      q.ToMatrix(m);
      break;
    }
  }
  if (offset) {
    // The position is added to what the rotation matrix already holds, so a translation carried in
    // that matrix would shift the pose.
    m.m[12] += p.x + offset->x;
    m.m[13] += p.y + offset->y;
    m.m[14] += p.z + offset->z;
  } else {
    m.m[12] += p.x;
    m.m[13] += p.y;
    m.m[14] += p.z;
  }
  return m;
}

Matrix4 RigidBody::PoseAt(float t) const {
  // duration is the time still left, so t counts from the current state and not from when the
  // motion was ordered: with 0.4 left, t = 0.1 is a quarter of the remaining way.
  Matrix4 m = PoseToward(CurrentState(), goalPosition, goalOrientation, goalRotation, duration, t);
  if (owner) {
    if (const Matrix4* explicitMatrix = owner->ExplicitMatrix()) m.MultiplyRotation(m, *explicitMatrix);
  }
  return m;
}

void RigidBody::SpanTransforms(float t0, float t1, const Matrix4& parentStart, const Matrix4& parentEnd,
                               Matrix4& start, Matrix4& end) const {
  const Matrix4 s = PoseAt(t0);
  start.MultiplyRotation(s, parentStart);
  // Over an empty span (the same time to the bit) the pose at its end is the
  // one at its start.
  const bool moves = moving && std::memcmp(&t0, &t1, sizeof(t0)) != 0;
  if (!moves && SameBits(parentStart, parentEnd)) {
    end = start;
    return;
  }
  // A body that stands still on a moving parent reuses its own pose and only composes it with the
  // parent's end transform, so it is still carried along.
  const Matrix4 e = moves ? PoseAt(t1) : s;
  end.MultiplyRotation(e, parentEnd);
}

// ---- Geometry and categories.

void RigidBody::BuildGeometry(BodyOwner* object) {
  if (!object) return;
  const Model* model = object->BodyModel();
  if (!model) return;
  // Cleared only once a model is known; without an object or a model the geometry the body had
  // stays.
  ClearGeometry();
  const int n = model->CollisionObjectCount();
  geometries.reserve(static_cast<size_t>(n));
  enabled.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const VX_CollisionObject* object_i = model->CollisionObject(i);
    CollisionGeometry g;
    if (!object_i || !BuildCollisionGeometry(*object_i, i, g)) {
      if (object_i) vxf::DebugLine("Collision object " + object_i->name + " cannot be used; it is left out\n");
      // A left-out object makes the geometry indices fall behind the model's: if the second of
      // three is refused, the third has i = 2 but geometry index 1. Contact records therefore
      // carry a source index beside the geometry index.
      continue;
    }
    AddGeometry(g, true);
  }
}

// geometries and enabled run in parallel, one entry each per geometry, so both must grow and be
// cleared together.
void RigidBody::AddGeometry(const CollisionGeometry& geometry, bool on) {
  geometries.push_back(geometry);
  enabled.push_back(on ? 1 : 0);
  if (world) world->StructureChanged();
}

void RigidBody::ClearGeometry() {
  geometries.clear();
  enabled.clear();
  if (world) world->StructureChanged();
}

void RigidBody::SetCollisionMasks(uint32_t newCategory, uint32_t newMask) {
  for (CollisionGeometry& g : geometries) {
    g.category = newCategory;
    g.mask = newMask;
  }
  // Set directly and not through RecomputeCategory, which would leave 0 in both words for a body
  // without geometries.
  category = newCategory;
  mask = newMask;
  if (partTree) {
    partTree->SetCollisionMasks(newCategory, newMask);
  } else {
    ForEachChildBody([&](RigidBody* child) { child->SetCollisionMasks(newCategory, newMask); });
  }
}

void RigidBody::RecomputeCategory() {
  category = 0;
  mask = 0;
  for (const CollisionGeometry& g : geometries) {
    // Geometries of category 0x1 and 0x4 give the body 0x5.
    category |= g.category;
    mask |= g.mask;
  }
}

void RigidBody::SetGeometryMasks(int index, uint32_t newCategory, uint32_t newMask) {
  if (index >= 0 && index < GeometryCount()) {
    geometries[static_cast<size_t>(index)].category = newCategory;
    geometries[static_cast<size_t>(index)].mask = newMask;
  }
  // This runs for an index out of range too, so an unknown name still resets the body's words to
  // the OR over its geometries.
  RecomputeCategory();
}

void RigidBody::SetGeometryMasksByName(std::string_view name, uint32_t newCategory, uint32_t newMask) {
  SetGeometryMasks(FindGeometryIndex(name), newCategory, newMask);
}

// ---- The step.

void RigidBody::BeginStep(float newBudget) {
  moving = true;
  partFrozen = false;
  budget = newBudget;
  // Contacts committed in one step stay readable until the next step begins here.
  committedCount = 0;
  pendingCount = 0;
  if (partTree) partTree->BeginStep(newBudget);
  ForEachChildBody([&](RigidBody* child) { child->BeginStep(newBudget); });
}

// duration is not set here, as AimAt already did so when the target was given. A goal set by
// SetMotionGoal is lost at this point.
void RigidBody::PrepareMotion(float dt) {
  goalOrientation = targetOrientation;
  goalRotation = targetRotation;
  goalPosition = targetPosition;
  if (partTree) {
    partTree->PrepareMotion(dt);
  } else {
    ForEachChildBody([&](RigidBody* child) { child->PrepareMotion(dt); });
  }
}

void RigidBody::Advance(float span, int from, bool top) {
  const int b = from & 1;
  BodyState& next = states[1 - b];
  // All or nothing: with a budget of 0.02 and a span of 0.05 the body does not move at all. A
  // collision cuts the budget to the time it may still use, and this test then holds it there.
  if (budget >= span) {
    Vector3 p;
    Quaternion q;
    // Each span starts from the pose reached and the time left, which keeps the speed even: from x
    // = 0 to 10 in 0.5 s, a span of 0.1 gives 2 with 0.4 left, and the next gives 2 + 8 * 0.25 =
    // 4.
    InterpolatePosition(p, states[b].position, 0.0f, goalPosition, duration, span);
    InterpolateOrientation(q, states[b].orientation, 0.0f, goalOrientation, duration, span);
    Matrix4 r{Matrix4::Unset{}};
    RotationToward(r, q, states[b], goalRotation, duration, span);
    WriteOutputs(q, r, p);
    next.position = p;
    next.orientation = q;
    next.rotation = r;
  } else {
    // The pose must be copied even when the body stands, or the other state would still hold an
    // older one when it is read next.
    next = states[b];
  }
  // Time passes for a stopped body as well, so it has less left to reach its goal in.
  duration = Shrink(duration, span);
  budget = Shrink(budget, span);
  if (partTree) {
    // The parts move in the body's frame; a body below the top of the list
    // carries them with the pose it now has.
    if (top) {
      partTree->Advance(span, b, Matrix4::Identity(), Vector3());
    } else {
      partTree->Advance(span, b, next.rotation, next.position);
    }
  } else {
    ForEachChildBody([&](RigidBody* child) { child->Advance(span, b, false); });
  }
}

void RigidBody::SeparateSnapshots() {
  if (!oneHoldsZero_) return;
  snapshots_[1] = snapshots_[0];
  oneHoldsZero_ = false;
}

void RigidBody::SaveState(int snapshot) {
  // Snapshot 0 is about to be overwritten; if snapshot 1 still shares it, it needs its own copy
  // first.
  if (snapshot == 0) SeparateSnapshots();
  oneHoldsZero_ = snapshot == kBothSnapshots;
  // kBothSnapshots is 2, so 2 & 1 selects slot 0 and the flag above lets slot 1 stand for the same
  // contents. Saving snapshot 1 alone ends the sharing by writing its slot anew.
  Snapshot& s = snapshots_[snapshot & 1];
  s.budget = budget;
  s.duration = duration;
  s.goalOrientation = goalOrientation;
  s.goalRotation = goalRotation;
  s.goalPosition = goalPosition;
  s.targetOrientation = targetOrientation;
  s.targetRotation = targetRotation;
  s.targetPosition = targetPosition;
  s.states[0] = states[0];
  s.states[1] = states[1];
  // Advance writes through these pointers, so the owner's fields have to be rolled back along with
  // the states. Contacts, moving and partFrozen are not part of a snapshot.
  if (outOrientation) s.outOrientation = *outOrientation;
  if (outMatrix) s.outMatrix = *outMatrix;
  if (outPosition) s.outPosition = *outPosition;
  if (outAngles) s.outAngles = *outAngles;
  if (partTree) {
    partTree->SaveState(snapshot);
  } else {
    ForEachChildBody([&](RigidBody* child) { child->SaveState(snapshot); });
  }
}

void RigidBody::RestoreState(int snapshot, bool freeze, float time, bool& changed) {
  // Without freeze, or with neither a pending contact nor a frozen part, the body simply gets back
  // the budget it had saved.
  const bool freezes = freeze && (pendingCount > 0 || partFrozen);
  // (A freeze writes the snapshot's budget: the other keeps its own.)
  if (freezes) SeparateSnapshots();
  Snapshot& s = snapshots_[oneHoldsZero_ ? 0 : snapshot & 1];
  if (freezes) {
    Freeze(time, changed);
    // A later restore of this snapshot without a freeze then finds no budget, so the body does not
    // move again from it.
    s.budget = 0.0f;
  } else {
    budget = s.budget;
  }
  // Going back to snapshot 0 throws away the contacts found since; snapshot 1 leaves them in
  // place.
  if (snapshot == 0) committedCount = pendingCount = 0;
  duration = s.duration;
  goalOrientation = s.goalOrientation;
  goalRotation = s.goalRotation;
  goalPosition = s.goalPosition;
  targetOrientation = s.targetOrientation;
  targetRotation = s.targetRotation;
  targetPosition = s.targetPosition;
  states[0] = s.states[0];
  states[1] = s.states[1];
  if (outOrientation) *outOrientation = s.outOrientation;
  if (outMatrix) *outMatrix = s.outMatrix;
  if (outPosition) *outPosition = s.outPosition;
  if (outAngles) *outAngles = s.outAngles;
  if (partTree) {
    partTree->RestoreState(snapshot, freeze, time, changed);
  } else {
    ForEachChildBody([&](RigidBody* child) { child->RestoreState(snapshot, freeze, time, changed); });
  }
}

void RigidBody::Freeze(float time, bool& changed) {
  // Once something has changed in this walk, a body without a parent is left as it is. A part that
  // stops still marks it partFrozen below, so a later freezing restore takes it up.
  if (changed && !parent) return;
  // Less than about a hundredth of a second of motion is not worth keeping. With a budget of 0.05,
  // a contact at 0.045 stops the body outright, while one at 0.02 cuts the budget to 0.02; a
  // second freeze at 0.02 then stops it.
  if (time + 0.01f >= budget) {
    moving = false;
    // A body that had already stopped reports no change, so repeated freezes do not keep setting
    // the flag.
    if (budget != 0.0f) changed = true;
    budget = 0.0f;
    if (parent) {
      parent->Freeze(time, changed);
      parent->partFrozen = true;
    }
  } else if (budget > time) {
    budget = time;
    changed = true;
  }
}

void RigidBody::PromotePendingContacts() {
  // A body with nothing pending keeps what was committed earlier in the step.
  if (pendingCount != 0) {
    for (int i = 0; i < pendingCount; ++i) committed[i] = pending[i];
    committedCount = pendingCount;
  }
  if (partTree) partTree->PromotePendingContacts();
  ForEachChildBody([](RigidBody* child) { child->PromotePendingContacts(); });
}

void RigidBody::InvalidateBounds(float radius) {
  // A radius that is not positive makes ComputeBounds pass over the geometry until its swept
  // sphere is worked out again.
  for (CollisionGeometry& g : geometries) g.sweptRadius = radius, g.spanBoxKnown = false;
  boundRadius = -1.0f;
  spanPose.valid = false;
  spanPose.anySpan = false;
  stillBounds = false;
  passSignatureKnown[0] = passSignatureKnown[1] = false;
  if (partTree) partTree->InvalidateBounds(radius);
  ForEachChildBody([&](RigidBody* child) { child->InvalidateBounds(radius); });
}

void RigidBody::KeepBoundsAcrossSpans() {
  ForEachBody([](RigidBody* b) {
    b->spanPose.anySpan = b->spanPose.valid;
    b->stillBounds = false;
    b->passSignatureKnown[0] = b->passSignatureKnown[1] = false;
  });
}

// Goes one level deep only, so the bounds of the child bodies and of the part tree must be up to
// date before the body above them is computed.
void RigidBody::ComputeBounds() {
  // The geometries' swept spheres, the child bodies', the part tree's.
  auto each = [&](auto&& f) {
    for (const CollisionGeometry& g : geometries) {
      if (g.sweptRadius > 0.0f) f(g.sweptCentre, g.sweptRadius);
    }
    ForEachChildBody([&](RigidBody* child) {
      if (child->boundRadius > 0.0f) f(child->boundCentre, child->boundRadius);
    });
    if (partTree && partTree->boundRadius > 0.0f) f(partTree->boundCentre, partTree->boundRadius);
  };
  EnclosingSphere(each, boundCentre, boundRadius);
}

void RigidBody::ReportContacts() {
  if (detached) return;
  if (committedCount > 0 && owner) {
    // The list is in order of time, so the first record is the earliest contact. Its other body
    // decides whether the handler is called; the handler then gets the whole list.
    RigidBody* other = committed[0].otherBody;
    BodyOwner* otherOwner = other && !other->detached ? other->owner : nullptr;
    if (otherOwner) owner->OnBodyContacts(otherOwner, 0, committedCount, committed);
  }
  // A handler may have taken this body out of the world.
  if (detached) return;
  if (partTree) partTree->ReportContacts();
  ForEachChildBody([](RigidBody* child) { child->ReportContacts(); });
}

// ---- Contacts.

void RigidBody::SetSubStepTransforms(const Matrix4& start, const Matrix4& end, float t0, float t1) {
  subStepStart = start;
  subStepEnd = end;
  subStepT0 = t0;
  subStepT1 = t1;
  // The cached transform and inverse were made from the old sub-step transforms and would be wrong
  // for the same time in the new span.
  cachedContactValid_ = false;
}

Matrix4 RigidBody::SubStepTransformAt(float time) const {
  // Position linearly and rotation by slerp, by the contact's place within
  // the span the transforms were taken over.
  const float length = subStepT1 - subStepT0;
  // For a span from 0.1 to 0.3, a contact at 0.15 gives 0.25. An empty span gives 0, the start
  // transform.
  float f = length != 0.0f ? (time - subStepT0) / length : 0.0f;
  f = std::clamp(f, 0.0f, 1.0f);
  Quaternion qs, qe, q;
  qs.FromMatrix(subStepStart);
  qe.FromMatrix(subStepEnd);
  q.Slerp(qs, qe, f);
  Matrix4 out;
  q.ToMatrix(out);
  const Vector3 ps(subStepStart.m[12], subStepStart.m[13], subStepStart.m[14]);
  const Vector3 pe(subStepEnd.m[12], subStepEnd.m[13], subStepEnd.m[14]);
  SetTranslation(out, ps + (pe - ps) * f);
  return out;
}

// c.ownNormal must be filled in before the call, since the body-frame normal is made from it.
void RigidBody::FillContactSide(ContactRecord& c, const Vector3& point, float time, int geometry) const {
  // Back through the geometry's world transform at the contact time, then
  // through the geometry's own transform, into the body's frame.
  if (!cachedContactValid_ || cachedContactTime_ != time) {
    cachedAtContact_ = SubStepTransformAt(time);
    cachedInverseOk_ = MatrixInvertAffine(cachedInverse_.m, cachedAtContact_.m) == kMathOk;
    // Without an inverse the world point is used unchanged as the local one, and the identity
    // leaves the normal as it is.
    if (!cachedInverseOk_) cachedInverse_ = Matrix4();
    cachedContactTime_ = time;
    cachedContactValid_ = true;
  }
  const Matrix4& inverse = cachedInverse_;
  Vector3 local = point;
  if (cachedInverseOk_) TransformPoint4x3(local, point, inverse);
  Vector3 bodyPoint = local;
  if (geometry >= 0 && geometry < GeometryCount()) {
    TransformPoint4x3(bodyPoint, local, geometries[static_cast<size_t>(geometry)].transform);
  }
  c.ownLocalPoint = bodyPoint;
  Vector3 atStart, atEnd;
  // The same local point is placed by the start and the end transform; the difference is how far
  // that point of the body travels over the span, its turning included.
  TransformPoint4x3(atStart, local, subStepStart);
  TransformPoint4x3(atEnd, local, subStepEnd);
  c.ownMotion = atEnd - atStart;
  Matrix4 rotationOnly = inverse;
  // A normal is a direction: it may be turned but not shifted, so the translation is taken out
  // first.
  SetTranslation(rotationOnly, Vector3());
  TransformPoint4x3(c.ownBodyNormal, c.ownNormal, rotationOnly);
}

namespace {

// Where a contact of the given time goes in a list sorted by time (before
// those of the same time); kMaxContacts or more: it is dropped.
int ContactSlot(const ContactRecord* list, int count, float time) {
  int i = 0;
  while (i < count && list[i].time < time) ++i;
  return i;
}

// Makes room at i (the last record falls off a full list).
void OpenSlot(ContactRecord* list, int& count, int i) {
  // With five records and room for five, last is 4: the records from i on move down one and the
  // fifth is overwritten. i must be below kMaxContacts, and slot i keeps its old contents until
  // the caller fills it.
  const int last = std::min(count, kMaxContacts - 1);
  for (int k = last; k > i; --k) list[k] = list[k - 1];
  count = std::min(count + 1, kMaxContacts);
}

}  // namespace

void RigidBody::AddPendingContact(const Vector3& point, float time, RigidBody* other, const Vector3* ownNormal,
                                  const Vector3* otherNormal, const Vector3& fallback, int ownGeometry,
                                  int otherGeometry) {
  const int i = ContactSlot(pending, pendingCount, time);
  // A full list of earlier contacts gives a slot past the end, and the work of making the record
  // is saved.
  if (i >= kMaxContacts) return;
  OpenSlot(pending, pendingCount, i);
  MakeContact(pending[i], point, time, other, ownNormal, otherNormal, fallback, ownGeometry, otherGeometry);
  if (world) world->AddDebugPoint(point.x, point.y, point.z, 0xFFFFFF, 10);
}

bool RigidBody::TakesPendingAt(float time) const { return ContactSlot(pending, pendingCount, time) < kMaxContacts; }

// c must not refer to a record in this body's pending list, as opening the slot moves those before
// c is copied.
void RigidBody::AddPendingRecord(const ContactRecord& c) {
  const int i = ContactSlot(pending, pendingCount, c.time);
  if (i >= kMaxContacts) return;
  OpenSlot(pending, pendingCount, i);
  pending[i] = c;
  if (world) world->AddDebugPoint(c.point.x, c.point.y, c.point.z, 0xFFFFFF, 10);
}

void RigidBody::MakeContact(ContactRecord& c, const Vector3& point, float time, RigidBody* other,
                            const Vector3* ownNormal, const Vector3* otherNormal, const Vector3& fallback,
                            int ownGeometry, int otherGeometry) const {
  // Starts from a fresh record, because the slot may hold an old contact and not every field below
  // is set in each case.
  c = ContactRecord();
  c.otherBody = other;
  c.time = time;
  c.point = point;
  c.ownNormal = ownNormal ? *ownNormal : fallback;
  c.otherNormal = otherNormal ? *otherNormal : fallback;
  FillContactSide(c, point, time, ownGeometry);
  if (other) {
    // The other body's half comes from the same routine with the roles exchanged, then is copied
    // into the other-side fields. Its sub-step transforms must therefore be set for this span too.
    ContactRecord mirror;
    mirror.ownNormal = c.otherNormal;
    other->FillContactSide(mirror, point, time, otherGeometry);
    c.otherLocalPoint = mirror.ownLocalPoint;
    c.otherMotion = mirror.ownMotion;
    c.otherBodyNormal = mirror.ownBodyNormal;
  }
  c.ownGeometry = ownGeometry;
  c.otherGeometry = otherGeometry;
  if (ownGeometry >= 0 && ownGeometry < GeometryCount()) c.ownSource = geometries[static_cast<size_t>(ownGeometry)].sourceIndex;
  if (other && otherGeometry >= 0 && otherGeometry < other->GeometryCount()) {
    const CollisionGeometry& g = other->geometries[static_cast<size_t>(otherGeometry)];
    c.otherSource = g.sourceIndex;
    // This is the category of the geometry that was hit, not of its body, and it is what
    // HasSolidContact tests.
    c.otherCategory = g.category;
  }
}

void RigidBody::ForgetContactsWith(const RigidBody* body) {
  auto drop = [body](ContactRecord* list, int& count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      // Kept records move forward in place, so the order by time survives: other bodies A, B, A, C
      // with A dropped become B, C and a count of 2.
      if (list[i].otherBody != body) list[kept++] = list[i];
    }
    count = kept;
  };
  // Both lists are cleaned, since a pending record left behind would be promoted later and name
  // the body again.
  drop(pending, pendingCount);
  drop(committed, committedCount);
}
