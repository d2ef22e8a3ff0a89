#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "physics/BodyOwner.h"
#include "physics/BodyPartNode.h"
#include "physics/RigidBody.h"

namespace {

PhysicsWorld* g_instance = nullptr;

// The back-off divisor's first value and the one at which the step gives up.
constexpr float kFirstDivisor = 1.5f;
constexpr float kGiveUpDivisor = 12.0f;
// Shorter look-aheads than this restore the last accepted state instead.
constexpr float kShortestTry = 0.01f;
// A step that has not finished after this many passes gives up as if the
// back-off had run out.
constexpr int kMaxPasses = 10000;

}  // namespace

PhysicsWorld* PhysicsWorld::Instance() {
  if (!g_instance) g_instance = new PhysicsWorld();
  return g_instance;
}

PhysicsWorld::PhysicsWorld() : pairTest_(MakeDefaultPairTest()) { shapes_.debug = this; }

PhysicsWorld::~PhysicsWorld() {
  if (g_instance == this) g_instance = nullptr;
  probe_.reset();
  RemoveAllBodies();
  detachedBodies_.clear();
  ExpireDebugShapes(-1.0f);
}

// ---- Bodies.

RigidBody* PhysicsWorld::AddBody(BodyOwner* object, RigidBody* parent) {
  if (!object) return nullptr;
  shapes_.ForgetLaidOut();
  pairResults_.Forget();
  bodyPairResults_.Forget();
  StructureChanged();
  // An object holds one body; one it had before would be left behind.
  if (object->Body()) RemoveBody(object);
  auto* body = new RigidBody();
  body->world = this;
  body->id = NextBodyId();
  body->owner = object;
  body->parent = parent;
  object->SetBody(body);
  if (!parent) {
    bodies_.push_back(body);
    body->advancedState = lastAdvanced_;
  }
  body->BuildGeometry(object);
  body->SetTransformQuaternion(object->BodyOrientation(), object->BodyPosition());
  const PoseOutputs outputs = object->BodyPoseOutputs();
  body->BindOutputs(outputs.orientation, outputs.matrix, outputs.position, outputs.angles);
  for (int i = 0; i < object->BodyChildCount(); ++i) AddBody(object->BodyChild(i), body);
  return body;
}

RigidBody* PhysicsWorld::AddTopBody(BodyOwner* object) {
  RigidBody* body = AddBody(object, nullptr);
  if (body) arenaBody_ = body;
  return body;
}

void PhysicsWorld::RemoveBody(BodyOwner* object) {
  if (!object || !object->Body()) return;
  shapes_.ForgetLaidOut();
  pairResults_.Forget();
  bodyPairResults_.Forget();
  StructureChanged();
  RigidBody* body = object->Body();
  body->ClearGeometry();
  for (int i = 0; i < object->BodyChildCount(); ++i) RemoveBody(object->BodyChild(i));
  if (!body->parent) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
  }
  if (arenaBody_ == body) arenaBody_ = nullptr;
  object->SetBody(nullptr);
  DisposeBody(body);
}

void PhysicsWorld::RemoveAllBodies() {
  while (!bodies_.empty()) {
    RigidBody* body = bodies_.front();
    if (body->owner && body->owner->Body() == body) {
      RemoveBody(body->owner);
    } else {
      bodies_.erase(bodies_.begin());
      DisposeBody(body);
    }
  }
  bodies_.shrink_to_fit();
  arenaBody_ = nullptr;
}

void PhysicsWorld::DisposeBody(RigidBody* body) {
  if (!reporting_) {
    delete body;
    return;
  }
  // Contacts are being handed out and pointers to this body (and its parts)
  // may still be on the stack: it stays in memory, inert, until the report
  // has ended.
  body->ForEachBody([](RigidBody* b) {
    b->detached = true;
    b->owner = nullptr;
  });
  detachedBodies_.emplace_back(body);
}

void PhysicsWorld::ForgetBodyReferences(const RigidBody* body) {
  if (reporting_) return;
  for (RigidBody* top : bodies_) {
    top->ForEachBody([body](RigidBody* b) { b->ForgetContactsWith(body); });
  }
}

// ---- The step.

void PhysicsWorld::RestoreAll(int snapshot, bool freeze, float time, bool& changed, bool reverse) {
  const std::vector<RigidBody*>& list = *active_;
  if (reverse) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->RestoreState(snapshot, freeze, time, changed);
  } else {
    for (RigidBody* body : list) body->RestoreState(snapshot, freeze, time, changed);
  }
}

void PhysicsWorld::BeginStepAll(float dt) {
  for (RigidBody* body : *active_) {
    body->BeginStep(2.0f * dt);
    body->PrepareMotion(dt);
  }
  for (RigidBody* body : *active_) body->SaveState(RigidBody::kBothSnapshots);
}

bool PhysicsWorld::PairStepped(const RigidBody* a, const RigidBody* b) const {
  return (a->mask & b->category) != 0 && !(skipStillPairs_ && a->stepStill && b->stepStill);
}

namespace {

// Keeps of a run of contacts handed to bodies only those that could still be
// in a body's list after it: on each body the five that a list empty before
// would keep (the earliest; of equal times the later handed), in the order
// handed. Handed to a list in that order they leave it as the whole run does.
void KeepEarliestFive(std::vector<PairContacts::Handed>& contacts) {
  const size_t n = contacts.size();
  if (n <= static_cast<size_t>(kMaxContacts)) return;
  // Each one's body and time side by side (the records are large), counted
  // without branches: which ones a contact yields to follows no pattern.
  struct Entry {
    const RigidBody* body;
    float time;
  };
  std::vector<Entry> entries(n);
  for (size_t i = 0; i < n; ++i) entries[i] = Entry{contacts[i].body, contacts[i].record.time};
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    // Handed later than i, or as early and later: the ones i would yield to
    // (i itself is neither); eight at a time between looks at the count,
    // which a long run soon fills.
    const Entry e = entries[i];
    int before = 0;
    for (size_t from = 0; from < n && before < kMaxContacts; from += 8) {
      const size_t to = std::min(n, from + 8);
      for (size_t k = from; k < to; ++k) {
        const float tk = entries[k].time;
        before += static_cast<int>((entries[k].body == e.body) & ((tk < e.time) | ((tk == e.time) & (k > i))));
      }
    }
    if (before < kMaxContacts) contacts[out++] = contacts[i];
  }
  contacts.resize(out);
}

// Adds a list sorted by time to another as the records would go in one by
// one (a record before those of its time): backwards, so that a list added
// to an empty one comes out as it was.
void Gather(ContactRecord* into, int& count, const ContactRecord* list, int n) {
  for (int k = n - 1; k >= 0; --k) {
    int i = 0;
    while (i < count && into[i].time < list[k].time) ++i;
    if (i >= kMaxContacts) continue;
    for (int m = std::min(count, kMaxContacts - 1); m > i; --m) into[m] = into[m - 1];
    count = std::min(count + 1, kMaxContacts);
    into[i] = list[k];
  }
}

}  // namespace

void PhysicsWorld::Step(float dt) {
  lastPasses_ = 0;
  lastGroupPasses_ = 0;
  lastGroups_ = 0;
  // A frame time that is not a number or negative moves nothing.
  if (!(dt >= 0.0f)) dt = 0.0f;
  if (!simulationEnabled_) {
    ++stepCounter_;
    return;
  }
  stepTime_ = 0.0f;
  // Geometry pairs that already touch where the bodies stand would refuse
  // every advance and, at the end, undo the step for every body in the
  // world, frame after frame. They are found (at once when the last step had
  // such pairs, otherwise only when a step cannot end clear) and left out of
  // the step, so that the pair can move apart and the rest of the world on.
  const bool scanFirst = hadStuckPairs_;
  if (!stuckPairs_.empty()) ++stuckSerial_;
  stuckPairs_.clear();
  skipStillPairs_ = FormGroups(dt);
  if (!skipStillPairs_) {
    ReleaseGroups();
    AddGroup() = bodies_;
  }
  lastGroups_ = static_cast<int>(groups_.size());

  // Bodies standing still take part in several groups: each group steps
  // with them as they stood at the start, and the contacts they make in all
  // groups are gathered.
  std::vector<GatheredContacts>& gathered = gathered_;
  gathered.clear();
  if (skipStillPairs_) {
    for (RigidBody* top : bodies_) {
      if (!top->stepStill) continue;
      top->ForEachBody([&](RigidBody* b) {
        b->BeginStep(2.0f * dt);
        gathered.emplace_back().body = b;
      });
    }
  }
  int passes = 0, groupPasses = 0;
  for (const std::vector<RigidBody*>& group : groups_) {
    const int made = StepGroup(group, dt, scanFirst);
    passes = std::max(passes, made);
    groupPasses += made;
    for (GatheredContacts& g : gathered) {
      if (g.body->committedCount == 0 && g.body->pendingCount == 0) continue;
      Gather(g.committed, g.committedCount, g.body->committed, g.body->committedCount);
      Gather(g.pending, g.pendingCount, g.body->pending, g.body->pendingCount);
      g.body->committedCount = g.body->pendingCount = 0;
    }
  }
  for (const GatheredContacts& g : gathered) {
    std::copy(g.committed, g.committed + g.committedCount, g.body->committed);
    g.body->committedCount = g.committedCount;
    std::copy(g.pending, g.pending + g.pendingCount, g.body->pending);
    g.body->pendingCount = g.pendingCount;
  }
  active_ = &bodies_;
  hadStuckPairs_ = !stuckPairs_.empty();
  stepTime_ = dt;

  reporting_ = true;
  // Handlers may add or remove bodies: walk a copy of the list; removed
  // bodies are kept, inert, until the walk is over, and their deletion then
  // drops every record that names them.
  reportList_ = bodies_;
  for (RigidBody* body : reportList_) body->ReportContacts();
  reporting_ = false;
  detachedBodies_.clear();
  ++stepCounter_;
  pairResults_.Age(stepCounter_);
  bodyPairResults_.Age(stepCounter_);
  lastPasses_ = passes;
  lastGroupPasses_ = groupPasses;
}

int PhysicsWorld::StepGroup(const std::vector<RigidBody*>& group, float dt, bool scanFirst) {
  active_ = &group;
  for (RigidBody* body : group) body->passStill = StepStill(body);
  if (scanFirst) ScanStuckPairs();
  BeginStepAll(dt);
  // Snapshot 0 holds both state records as they are now; a rollback to it
  // must also put back which of them is current.
  const int startCurrent = currentState_;
  auto rollBack = [&] {
    bool changed = false;
    RestoreAll(0, false, 0.0f, changed, false);
    currentState_ = startCurrent;
    otherState_ = 1 - startCurrent;
    // The poses kept by the last walks are of the step undone.
    for (RigidBody* body : group) body->InvalidateBounds(-1.0f);
  };
  int passes = RunPasses(dt);
  bool clear = CheckPassesEnd();
  if (!clear && !scanFirst) {
    rollBack();
    const size_t known = stuckPairs_.size();
    ScanStuckPairs();
    if (stuckPairs_.size() > known) {
      BeginStepAll(dt);
      passes += RunPasses(dt);
      clear = CheckPassesEnd();
    }
  }
  if (!clear) rollBack();
  if (skipStillPairs_ && currentState_ != startCurrent) {
    // The next group starts from the same state index: this group's bodies
    // take their current pose into the record that index names.
    for (RigidBody* top : group) {
      if (top->stepStill) continue;
      top->ForEachBody([](RigidBody* b) { std::swap(b->states[0], b->states[1]); });
      if (top->advancedState >= 0) top->advancedState ^= 1;
    }
    currentState_ = startCurrent;
    otherState_ = 1 - startCurrent;
  }
  for (RigidBody* body : group) body->passStill = false;
  return passes;
}

bool PhysicsWorld::CheckPassesEnd() {
  // (The plain path, which the fast paths are checked against, checks
  // again; so does a world drawing what its tests meet, or one given a pair
  // test of its own, which may answer otherwise.)
  if (passesEndedClear_ && ownPairTest_ && shapes_.fastPaths && pairTestsEnabled_ && !debugRecording_) return true;
  return CheckAllPairs();
}

int PhysicsWorld::RunPasses(float dt) {
  passesEndedClear_ = false;
  float done = 0.0f;
  float lastGood = 0.0f, end = dt, tryTime = dt;
  // Nothing of a hierarchy without time left to move on any body changes
  // pose in the step: its bounds, once worked out, serve every pass of every
  // group it steps in.
  for (RigidBody* body : *active_) {
    if (body->passStill && body->passStillStep == stepCounter_) {
      body->KeepBoundsAcrossSpans();
    } else {
      body->InvalidateBounds(-1.0f);
    }
    body->passStillStep = body->passStill ? stepCounter_ : ~uint64_t{0};
  }
  float divisor = kFirstDivisor;
  debugShapeLifetime_ = 1.0f;
  int passes = 0;

  auto swapStates = [this] { std::swap(currentState_, otherState_); };
  auto giveUpIfStuck = [&] {
    if (hitFlag_ == 1 && divisor >= kGiveUpDivisor) {
      passesEndedClear_ = false;
      bool changed = false;
      RestoreAll(1, true, done, changed, false);
      done = dt;
      tryTime = dt;
    }
  };

  while (done != dt) {
    passesEndedClear_ = false;
    if (passes >= kMaxPasses) {
      bool changed = false;
      RestoreAll(1, true, done, changed, false);
      done = dt;
      break;
    }
    debugShapeLifetime_ = 0.0f;
    FindContacts(0.0f, tryTime - done);
    ++passes;
    for (RigidBody* body : *active_) body->PromotePendingContacts();
    if (hitFlag_ == 1) {
      const float x = shapes_.hitTime / divisor;
      if (x >= kShortestTry) {
        tryTime = done + x;
      } else {
        done = lastGood;
        tryTime = end;
        bool changed = false;
        // Alternate the order so that no body is always the first to stop.
        RestoreAll(1, true, done, changed, stepCounter_ % 2 == 0);
        if (!changed) {
          divisor *= 2.0f;
          if (divisor >= kGiveUpDivisor) {
            done = end;
            tryTime = end;
          }
        }
      }
      if (divisor >= kGiveUpDivisor || done == dt) giveUpIfStuck();
    } else {
      AdvanceBodies(tryTime - done, 1);
      // The advanced poses are the ones to check: they become current first
      // and are put back when refused.
      swapStates();
      if (!CheckAllPairs()) {
        swapStates();
        divisor *= 2.0f;
        hitFlag_ = 1;
        done = lastGood;
        tryTime = end;
        bool changed = false;
        RestoreAll(1, true, done, changed, false);
      } else {
        done = tryTime;
        lastGood = tryTime;
        end = dt;
        tryTime = dt;
        // (Snapshot 1 is what a later pass of this step falls back to: once
        // the step is done nothing reads it before the next step saves anew.)
        if (done != dt) {
          for (RigidBody* body : *active_) body->SaveState(1);
        }
        divisor = kFirstDivisor;
        passesEndedClear_ = true;
      }
      giveUpIfStuck();
    }
    stepTime_ = done;
  }
  debugShapeLifetime_ = 1.0f;
  stepTime_ = done;
  return passes;
}

void PhysicsWorld::AdvanceBodies(float span, int) {
  for (RigidBody* body : *active_) {
    body->Advance(span, currentState_, true);
    body->advancedState = currentState_;
  }
  lastAdvanced_ = currentState_;
}

bool PhysicsWorld::LookAheadPair(RigidBody* a, RigidBody* b) const {
  if ((a->mask & b->category) == 0) return false;
  if (a == arenaBody_ || b == arenaBody_) return true;
  if (!a->owner || !b->owner) return true;
  return Length(a->owner->BodyPosition() - b->owner->BodyPosition()) < kLookAheadDistance;
}

// The bounding spheres are of the span under test: each pass has its own
// (but for hierarchies without motion, whose bounds serve every span).
void PhysicsWorld::RenewBounds() {
  for (RigidBody* body : *active_) {
    if (body->passStill) {
      body->KeepBoundsAcrossSpans();
    } else {
      body->InvalidateBounds(-1.0f);
    }
  }
}

void PhysicsWorld::FindContacts(float start, float span) {
  shapes_.hitTime = span;
  hitFlag_ = 0;
  AgeDebugPoints();
  if (!pairTestsEnabled_) return;
  RenewBounds();
  const Matrix4 identity = Matrix4::Identity();
  const std::vector<RigidBody*>& list = *active_;
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t k = i + 1; k < list.size(); ++k) {
      RigidBody* a = list[i];
      RigidBody* b = list[k];
      if (!PairStepped(a, b) || !LookAheadPair(a, b)) continue;
      const int result = CollideBodies(a, identity, identity, b, identity, identity, start, span);
      // (A walk given again from before worked out no spheres; the next
      // walk over these bodies does.)
      if (walked_ && a->boundRadius < 0.0f) a->ComputeBounds();
      if (walked_ && b->boundRadius < 0.0f) b->ComputeBounds();
      if (result == 1) hitFlag_ = 1;
    }
  }
}

bool PhysicsWorld::CheckAllPairs() {
  shapes_.hitTime = 1.0f;
  if (!pairTestsEnabled_) return false;
  RenewBounds();
  const Matrix4 identity = Matrix4::Identity();
  bool clear = true;
  const std::vector<RigidBody*>& list = *active_;
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t k = i + 1; k < list.size(); ++k) {
      RigidBody* a = list[i];
      RigidBody* b = list[k];
      if (!PairStepped(a, b)) continue;
      if (CollideBodies(a, identity, identity, b, identity, identity, 0.0f, 0.0f) == 1) clear = false;
    }
  }
  return clear;
}

int PhysicsWorld::CollideBodies(RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                                const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1) {
  walked_ = true;
  if (!a || !b || !pairTest_) return 0;
  const Matrix4 identity = Matrix4::Identity();
  auto isIdentity = [&](const Matrix4& m) { return SameBits(m, identity); };
  if (!ownPairTest_ || !ReusingResults() || handedLog_ || !isIdentity(aStart) || !isIdentity(aEnd) ||
      !isIdentity(bStart) || !isIdentity(bEnd)) {
    return pairTest_->CollideBodies(*this, a, aStart, aEnd, b, bStart, bEnd, t0, t1);
  }
  // The same two hierarchies over the same span as a walk before give that
  // walk's answer, hit time and contacts again.
  const bool moving = t0 != t1;
  BodyPairResultCache::Inputs inputs;
  inputs.a = a;
  inputs.b = b;
  inputs.t0 = t0;
  inputs.t1 = t1;
  inputs.aSignature = &PassSignature(a, moving);
  inputs.bSignature = &PassSignature(b, moving);
  inputs.serial = structureSerial_ ^ (stuckSerial_ << 32);
  if (const KeptResult* kept = bodyPairResults_.Find(inputs, stepCounter_)) {
    walked_ = false;
    HandOver(kept->contacts);
    shapes_.lastCylinderLevel = kept->cylinderLevel;
    if (kept->time < shapes_.hitTime) shapes_.hitTime = kept->time;
    return kept->result;
  }
  KeptResult& out = bodyPairResults_.Store(inputs, stepCounter_);
  const float hitBefore = shapes_.hitTime;
  shapes_.hitTime = std::numeric_limits<float>::infinity();
  handedLog_ = &out.contacts;
  out.result = pairTest_->CollideBodies(*this, a, aStart, aEnd, b, bStart, bEnd, t0, t1);
  handedLog_ = nullptr;
  KeepEarliestFive(out.contacts);
  out.time = shapes_.hitTime;
  out.cylinderLevel = shapes_.lastCylinderLevel;
  shapes_.hitTime = out.time < hitBefore ? out.time : hitBefore;
  return out.result;
}

bool PhysicsWorld::ReusingResults() const {
  return reuseTestResults_ && !debugRecording_ && !scanning_ && shapes_.recordContacts && !queryProbe_;
}

const std::vector<float>& PhysicsWorld::PassSignature(RigidBody* top, bool moving) {
  const int kind = moving ? 1 : 0;
  std::vector<float>& out = top->passSignature[kind];
  if (top->passSignatureKnown[kind]) return out;
  // Written over the last signature, which mostly has the same length (the
  // vector only grows when this one is longer).
  size_t length = 0;
  top->ForEachBody([&](RigidBody* b) {
    const size_t geometries = b->geometries.size();
    // (A part tree's body takes its pose from its node alone: its owner's
    // instance matrix, which the owner's own body carries, plays no part in
    // its step.)
    const Matrix4* explicitMatrix = b->owner && !b->node ? b->owner->ExplicitMatrix() : nullptr;
    const size_t at = length;
    length = at + 10 + (moving ? 9 : 0) + (explicitMatrix ? 16 : 0) + 3 * geometries;
    if (out.size() < length) out.resize(std::max(length, 2 * out.size()));
    float* o = out.data() + at;
    const BodyState& s = b->CurrentState();
    *o++ = s.position.x, *o++ = s.position.y, *o++ = s.position.z;
    *o++ = s.orientation.x, *o++ = s.orientation.y, *o++ = s.orientation.z, *o++ = s.orientation.w;
    *o++ = b->detached ? 1.0f : 0.0f;
    if (moving) {
      *o++ = b->goalPosition.x, *o++ = b->goalPosition.y, *o++ = b->goalPosition.z;
      *o++ = b->goalOrientation.x, *o++ = b->goalOrientation.y, *o++ = b->goalOrientation.z;
      *o++ = b->goalOrientation.w, *o++ = b->duration, *o++ = b->moving ? 1.0f : 0.0f;
    }
    *o++ = explicitMatrix ? 1.0f : 0.0f;
    if (explicitMatrix) {
      std::memcpy(o, explicitMatrix->m, sizeof(explicitMatrix->m));
      o += 16;
    }
    *o++ = static_cast<float>(geometries);
    for (size_t i = 0; i < geometries; ++i) {
      *o++ = i < b->enabled.size() && b->enabled[i] ? 1.0f : 0.0f;
      std::memcpy(o++, &b->geometries[i].category, sizeof(float));
      std::memcpy(o++, &b->geometries[i].mask, sizeof(float));
    }
  });
  out.resize(length);
  top->passSignatureKnown[kind] = true;
  return out;
}

// ---- Debug points and shapes.

uint32_t ShapeDebugColour(int32_t kind) {
  switch (kind) {
    case kDebugBox:
    case kDebugPoint:
      return 0xFF0000FFu;
    case kDebugCylinder:
      return 0xFF00FF00u;
    case kDebugMesh:
      return 0xFFFF0000u;
    default:
      return 0xFFFFFFFFu;
  }
}

void PhysicsWorld::AddDebugPoint(float x, float y, float z, uint32_t colour, int32_t lifetime) {
  if (!debugRecording_) return;
  for (DebugPointRecord& p : debugPoints_) {
    if (p.x == x && p.y == y && p.z == z && p.colour == colour) {
      p.lifetime = std::max(p.lifetime, lifetime);
      return;
    }
  }
  if (static_cast<int>(debugPoints_.size()) >= kMaxDebugPoints) return;
  debugPoints_.push_back(DebugPointRecord{x, y, z, colour, lifetime});
}

void PhysicsWorld::AgeDebugPoints() {
  for (DebugPointRecord& p : debugPoints_) --p.lifetime;
  std::erase_if(debugPoints_, [](const DebugPointRecord& p) { return p.lifetime <= 0; });
}

void PhysicsWorld::AddDebugShape(int32_t kind, float value1, float value2, int pointCount, const TimedPoint* points,
                                 int triangleCount, const int32_t* triangles, const Matrix4* matrix) {
  if (!debugRecording_ || static_cast<int>(debugShapes_.size()) >= kMaxDebugShapes) return;
  if (!(debugShapeLifetime_ > 0.0f)) return;
  DebugShapeRecord shape;
  shape.kind = kind;
  shape.colour = ShapeDebugColour(kind);
  shape.value1 = value1;
  shape.value2 = value2;
  for (int i = 0; points && i < pointCount; ++i) shape.points.emplace_back(points[i].x, points[i].y, points[i].z);
  for (int i = 0; triangles && i < triangleCount; ++i) {
    shape.triangles.push_back({triangles[3 * i], triangles[3 * i + 1], triangles[3 * i + 2]});
  }
  if (matrix) shape.matrix = *matrix;
  shape.lifetime = debugShapeLifetime_;
  if (kind == kDebugCylinder) {
    CylinderTessellation(shapes_.lastCylinderLevel, shape.tessellationPoints, shape.tessellationTriangles,
                         shape.tessellationTable);
  }
  for (const DebugShapeRecord& held : debugShapes_) {
    if (held.kind != shape.kind || held.colour != shape.colour || held.value1 != shape.value1 ||
        held.value2 != shape.value2 || held.points.size() != shape.points.size() ||
        held.triangles.size() != shape.triangles.size()) {
      continue;
    }
    if (!std::equal(held.points.begin(), held.points.end(), shape.points.begin())) continue;
    if (!std::equal(held.triangles.begin(), held.triangles.end(), shape.triangles.begin())) continue;
    if (kind == kDebugCylinder && !std::equal(held.matrix.m, held.matrix.m + 16, shape.matrix.m)) continue;
    return;
  }
  debugShapes_.push_back(std::move(shape));
}

void PhysicsWorld::AddDebugGeometry(const GeometryRef& g, const TimedShape& shape) {
  if (!debugRecording_ || !(debugShapeLifetime_ > 0.0f)) return;
  const CollisionGeometry& geometry = g.Geometry();
  int32_t kind = kDebugMesh;
  switch (geometry.shape) {
    case kShapePoint: kind = kDebugPoint; break;
    case kShapeBox: kind = kDebugBox; break;
    case kShapeCylinder: kind = kDebugCylinder; break;
    case kShapeMesh: kind = kDebugMesh; break;
    default: return;
  }
  AddDebugShape(kind, geometry.params[0], geometry.params[1], shape.pointCount, shape.points, shape.triangleCount,
                shape.triangles, g.start);
}

void PhysicsWorld::DebugDrawPoint(float value, float x, float y, float z) {
  const float kept = debugShapeLifetime_;
  debugShapeLifetime_ = 1.0f;
  const TimedPoint point{x, y, z, 0.0f};
  AddDebugShape(kDebugPoint, value, 0.0f, 1, &point, 0, nullptr, nullptr);
  debugShapeLifetime_ = kept;
}

void PhysicsWorld::ExpireDebugShapes(float seconds) {
  if (seconds < 0.0f) {
    debugShapes_.clear();
    return;
  }
  for (DebugShapeRecord& s : debugShapes_) s.lifetime -= seconds;
  std::erase_if(debugShapes_, [](const DebugShapeRecord& s) { return !(s.lifetime > 0.0f); });
}

int PhysicsWorld::DebugPointCount() const { return static_cast<int>(debugPoints_.size()); }

const DebugPointRecord* PhysicsWorld::DebugPoint(int i) const {
  return i >= 0 && i < DebugPointCount() ? &debugPoints_[static_cast<size_t>(i)] : nullptr;
}

int PhysicsWorld::DebugShapeCount() const { return static_cast<int>(debugShapes_.size()); }

const DebugShapeRecord* PhysicsWorld::DebugShape(int i) const {
  return i >= 0 && i < DebugShapeCount() ? &debugShapes_[static_cast<size_t>(i)] : nullptr;
}
