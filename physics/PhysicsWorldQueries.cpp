// Questions about the world that move nothing: how far along a segment the
// first geometry lies, and where the lowest point of a body is.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "physics/BodyPartNode.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "physics/SweptPrimitives.h"

namespace {

// Whether the segment passes the sphere by well over its radius: by more
// than the hair the shape tests allow, and more than the rounding of the
// segment's ends as a walk works them out.
bool SegmentClearOf(const Vector3& p, const Vector3& q, const Vector3& centre, float radius) {
  const double reach = double(radius) * (1.0 + 1e-4) + 1e-2;
  return SegmentDistanceSquared(p, q, centre) > reach * reach;
}

// Whether the segment comes well within the sphere.
bool SegmentWithin(const Vector3& p, const Vector3& q, const Vector3& centre, float radius) {
  const double inside = double(radius) * (1.0 - 1e-4) - 1e-2;
  return inside > 0.0 && SegmentDistanceSquared(p, q, centre) < inside * inside;
}

// The bounds of a box's corners under the transform, grown by more than
// their rounding and the hair the shape tests allow.
void CornerBounds(const CollisionGeometry& g, const Matrix4& m, double out[6]) {
  for (int i = 0; i < 3; ++i) out[i] = INFINITY, out[3 + i] = -INFINITY;
  double size = 0.0;
  for (int c = 0; c < 8; ++c) {
    const Vector3 local((c & 1) ? g.params[1] / 2 : -g.params[1] / 2, (c & 2) ? g.params[0] : 0.0f,
                        (c & 4) ? g.params[2] / 2 : -g.params[2] / 2);
    Vector3 w;
    TransformPoint4x3(w, local, m);
    const double v[3] = {w.x, w.y, w.z};
    for (int i = 0; i < 3; ++i) {
      out[i] = std::min(out[i], v[i]);
      out[3 + i] = std::max(out[3 + i], v[i]);
      size = std::max(size, std::fabs(v[i]));
    }
  }
  const double margin = 5e-2 + 1e-4 * size;
  for (int i = 0; i < 3; ++i) out[i] -= margin, out[3 + i] += margin;
}

// A segment from p to q as the slab test takes it, with the margin its
// ends' size asks for.
struct Slabs {
  Slabs(const Vector3& p, const Vector3& q) : s{p.x, p.y, p.z} {
    const double e[3] = {q.x, q.y, q.z};
    double size = 0.0;
    for (int i = 0; i < 3; ++i) {
      d[i] = e[i] - s[i];
      inverse[i] = d[i] != 0.0 ? 1.0 / d[i] : 0.0;
      size = std::max({size, std::fabs(s[i]), std::fabs(e[i])});
    }
    margin = 1e-4 * size;
  }
  // Whether the segment passes the grown box clear (by its own margin too).
  bool Clear(const double* box) const {
    double from = 0.0, to = 1.0;
    for (int i = 0; i < 3; ++i) {
      const double lo = box[i] - margin, hi = box[3 + i] + margin;
      if (d[i] == 0.0) {
        if (s[i] < lo || s[i] > hi) return true;
        continue;
      }
      double f0 = (lo - s[i]) * inverse[i], f1 = (hi - s[i]) * inverse[i];
      if (f0 > f1) std::swap(f0, f1);
      from = std::max(from, f0);
      to = std::min(to, f1);
      if (from > to) return true;
    }
    return false;
  }
  double s[3], d[3], inverse[3], margin;
};

// A query's question folded into a number: questions alike fold alike.
uint64_t QueryKey(const Vector3& from, const Vector3& to, const BodyOwner* excluded, uint32_t mask, int level) {
  const float values[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
  uint32_t bits[6];
  std::memcpy(bits, values, sizeof bits);
  uint64_t h = reinterpret_cast<uintptr_t>(excluded) ^ (uint64_t{mask} << 32) ^ static_cast<uint32_t>(level);
  for (uint32_t b : bits) h = (h ^ b) * 0x9E3779B97F4A7C15ull, h ^= h >> 29;
  return h;
}

}  // namespace

float PhysicsWorld::CreatePointBody(const Vector3& from, const Vector3& to, BodyOwner* excluded, uint32_t mask) {
  if (!simulationEnabled_) {
    shapes_.hitTime = 1.0f;
    return shapes_.hitTime;
  }
  const uint64_t id = NextBodyId();
  // The segment is offered for a second whatever the current lifetime.
  const TimedPoint segment[2] = {swept::Timed(from, 0.0f), swept::Timed(to, 1.0f)};
  const float lifetime = debugShapeLifetime_;
  debugShapeLifetime_ = 1.0f;
  AddDebugShape(kDebugSegment, 0.0f, 0.0f, 2, segment, 0, nullptr, nullptr);
  debugShapeLifetime_ = lifetime;

  // (The plain path, which the fast paths are checked against, asks every
  // question afresh and walks every hierarchy.)
  const bool fast = shapes_.fastPaths;
  // (Only the shape tests change the level: it stays so until the probe's.)
  const int levelBefore = shapes_.lastCylinderLevel;
  const uint64_t key = fast ? QueryKey(from, to, excluded, mask, levelBefore) : 0;
  if (StandingAsBefore(excluded, mask) && fast) {
    const QueryKind& kind = queryKinds_[activeKind_];
    for (size_t i = 0; i < kind.keys.size(); ++i) {
      if (kind.keys[i] != key) continue;
      const QueryAnswer& a = kind.answers[i];
      if (a.excluded == excluded && a.mask == mask && a.levelBefore == levelBefore && SameBits(a.from, from) &&
          SameBits(a.to, to)) {
        hitFlag_ = 0;
        shapes_.hitTime = a.hitTime;
        shapes_.lastCylinderLevel = a.cylinderLevel;
        return a.hitTime;
      }
    }
  }

  // One probe body serves every query.
  if (!probe_) probe_ = std::make_unique<RigidBody>();
  RigidBody& probe = *probe_;
  // (Outside the world while its geometry is set: it is no body of the world.)
  probe.world = nullptr;
  probe.id = id;
  CollisionGeometry point;
  point.shape = kShapePoint;
  point.category = collision::kRayProbe;
  point.mask = mask;
  point.sourceIndex = 0;
  PointBounds(point);
  probe.ClearGeometry();
  probe.AddGeometry(point, true);
  probe.world = this;
  probe.category = collision::kRayProbe;
  probe.mask = mask;
  probe.SetTransformQuaternion(Quaternion(), from);
  probe.SetMotionGoal(Quaternion(), to, 1.0f);
  probe.moving = true;
  probe.budget = 1.0f;
  probe.InvalidateBounds(-1.0f);

  hitFlag_ = 0;
  shapes_.hitTime = 1.0f;
  // The bodies are taken where they stand now, not where they are headed,
  // and nothing the probe meets is written into their contact lists (the
  // probe is only there while the question is answered).
  const bool recording = shapes_.recordContacts;
  shapes_.recordContacts = false;
  queryProbe_ = &probe;
  const Matrix4 identity = Matrix4::Identity();
  const bool placing = fast && holdingStill_ && heldReady_;
  Matrix4 probePose[2];
  probePose[0].m[15] = 0.0f;  // (not yet worked out)
  for (size_t i = 0; i < queryBodies_.size(); ++i) {
    RigidBody* body = queryBodies_[i];
    // A hierarchy the segment passes well clear of holds nothing it can
    // meet (its walk would stop at its sphere).
    if (fast && body->boundRadius > 0.0f && SegmentClearOf(from, to, body->boundCentre, body->boundRadius)) continue;
    if (placing && MeetPlaced(probe, i, from, to, probePose)) continue;
    CollideBodyShapes(&probe, identity, identity, body, identity, identity, 0.0f, 1.0f);
  }
  queryProbe_ = nullptr;
  shapes_.recordContacts = recording;
  // (Enough for the opponents' probes of a few moments: a robot standing
  // still probes the same segments again frame after frame.)
  constexpr size_t kAnswersKept = 64;
  if (fast) {
    const QueryAnswer answer{from, to, excluded, mask, shapes_.hitTime, levelBefore, shapes_.lastCylinderLevel};
    QueryKind& kind = queryKinds_[activeKind_];
    if (kind.answers.size() < kAnswersKept) {
      kind.answers.push_back(answer);
      kind.keys.push_back(key);
    } else {
      kind.answers[kind.oldest] = answer;
      kind.keys[kind.oldest] = key;
      kind.oldest = (kind.oldest + 1) % kAnswersKept;
    }
  }
  // The spheres stay those of the standing bodies; every pass of a step
  // takes its own.
  return shapes_.hitTime;
}

bool PhysicsWorld::StandingAsBefore(const BodyOwner* excluded, uint32_t mask) {
  // Held still, the bodies a query of the same kind walked are those it
  // walks, where they stood.
  if (shapes_.fastPaths && holdingStill_ && heldReady_ && heldExcluded_ == excluded && heldMask_ == mask &&
      answeredStep_ == stepCounter_ && answeredSerial_ == structureSerial_) {
    return true;
  }
  // Only hierarchies holding a geometry the probe can meet are walked (a
  // probe for walls passes every robot by); the others are left as they are.
  queryBodies_.clear();
  for (RigidBody* body : bodies_) {
    if (excluded && body->owner == excluded) continue;
    bool meets = false;
    body->ForEachBody([&](RigidBody* b) {
      for (const CollisionGeometry& g : b->geometries) meets = meets || (g.category & mask) != 0;
    });
    if (meets) queryBodies_.push_back(body);
  }
  // Bounds worked out for a hierarchy standing as it stands now serve again
  // (queries come many to a frame); any other are worked out anew.
  for (RigidBody* body : queryBodies_) {
    const bool same = StandsAsSigned(body, true, 0.0f, body->stillSignature, body->stillSerial);
    if (same && body->stillBounds) continue;
    if (!same) body->stillMovedAt = ++moveClock_;
    body->InvalidateBounds(-1.0f);
    body->stillSignature.swap(signatureScratch_);
    body->stillSerial = structureSerial_;
    body->stillBounds = true;
  }
  heldReady_ = holdingStill_;
  heldExcluded_ = excluded;
  heldMask_ = mask;
  heldPlaced_.assign(holdingStill_ ? queryBodies_.size() : 0, Placed{});
  // The answers kept hold while the same bodies stand as they stood.
  maskScratch_.clear();
  for (RigidBody* body : queryBodies_) {
    body->ForEachBody([&](RigidBody* b) {
      for (const CollisionGeometry& g : b->geometries) maskScratch_.insert(maskScratch_.end(), {g.category, g.mask});
    });
  }
  answeredStep_ = stepCounter_;
  answeredSerial_ = structureSerial_;
  QueryKind& kind = KindOfQuery(excluded, mask);
  bool stands = kind.known && kind.serial == structureSerial_ && kind.bodies == queryBodies_ && kind.masks == maskScratch_;
  for (size_t i = 0; i < queryBodies_.size() && stands; ++i) stands = queryBodies_[i]->stillMovedAt <= kind.checkedAt;
  kind.checkedAt = moveClock_;
  if (stands) return true;
  kind.answers.clear();
  kind.keys.clear();
  kind.oldest = 0;
  kind.known = true;
  kind.serial = structureSerial_;
  kind.bodies = queryBodies_;
  kind.masks.swap(maskScratch_);
  return false;
}

PhysicsWorld::QueryKind& PhysicsWorld::KindOfQuery(const BodyOwner* excluded, uint32_t mask) {
  // (Enough for the kinds a fight asks in turns: the opponents' probes, the
  // weapons' reach, the shadows.)
  constexpr size_t kKindsKept = 4;
  size_t pick = queryKinds_.size();
  for (size_t i = 0; i < queryKinds_.size(); ++i) {
    if (queryKinds_[i].excluded == excluded && queryKinds_[i].mask == mask) {
      pick = i;
      break;
    }
  }
  if (pick == queryKinds_.size()) {
    if (queryKinds_.size() < kKindsKept) {
      queryKinds_.emplace_back();
    } else {
      // The least recently asked kind gives its place.
      pick = 0;
      for (size_t i = 1; i < queryKinds_.size(); ++i) {
        if (queryKinds_[i].lastUse < queryKinds_[pick].lastUse) pick = i;
      }
    }
    QueryKind& fresh = queryKinds_[pick];
    fresh.excluded = excluded;
    fresh.mask = mask;
    fresh.known = false;
  }
  activeKind_ = pick;
  queryKinds_[pick].lastUse = ++queryUses_;
  return queryKinds_[pick];
}

bool PhysicsWorld::MeetPlaced(RigidBody& probe, size_t index, const Vector3& from, const Vector3& to,
                              Matrix4 probePose[2]) {
  if (index >= heldPlaced_.size()) return false;
  Placed& placed = heldPlaced_[index];
  RigidBody* body = queryBodies_[index];
  if (placed.state == 0) {
    bool alone = !body->partTree;
    body->ForEachChildBody([&](RigidBody*) { alone = false; });
    if (!alone) {
      placed.state = 2;
      return false;
    }
    // Where a walk places a standing body and its geometries.
    Matrix4 pose;
    pose.MultiplyRotation(body->PoseAt(0.0f), Matrix4::Identity());
    const size_t n = body->geometries.size();
    placed.geometry.resize(n);
    placed.boxes.resize(n);
    placed.boxed.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
      const CollisionGeometry& g = body->geometries[k];
      placed.geometry[k].MultiplyRotation(g.transform, pose);
      if (g.shape == kShapeBox) {
        placed.boxed[k] = 1;
        CornerBounds(g, placed.geometry[k], placed.boxes[k].data());
      }
    }
    placed.state = 1;
  }
  if (placed.state != 1) return false;
  if (body->boundRadius < 0.0f) {
    // Its sphere as a walk works it out: its geometries' spheres, then its own.
    for (size_t k = 0; k < body->geometries.size(); ++k) {
      CollisionGeometry& g = body->geometries[k];
      if (body->enabled[k] && g.sweptRadius < 0.0f) SweptSphere(g, placed.geometry[k], placed.geometry[k]);
    }
    body->ComputeBounds();
  }
  // A walk goes on past the sphere of a body the segment passes well
  // inside; the body's geometries are all there is to meet.
  if (!SegmentWithin(from, to, body->boundCentre, body->boundRadius)) return false;
  if (probePose[0].m[15] == 0.0f) {
    // Where a walk places the probe's point over the span.
    Matrix4 start, end;
    probe.SpanTransforms(0.0f, 1.0f, Matrix4::Identity(), Matrix4::Identity(), start, end);
    const Matrix4& local = probe.geometries[0].transform;
    probePose[0].MultiplyRotation(local, start);
    if (SameBits(start, end)) {
      probePose[1] = probePose[0];
    } else {
      probePose[1].MultiplyRotation(local, end);
    }
  }
  const Slabs path(Vector3(probePose[0].m[12], probePose[0].m[13], probePose[0].m[14]),
                   Vector3(probePose[1].m[12], probePose[1].m[13], probePose[1].m[14]));
  for (size_t k = 0; k < body->geometries.size(); ++k) {
    if (!body->enabled[k]) continue;
    // A box the point's path passes well clear of is met by nothing (the
    // test's own box cull would find it clear).
    if (placed.boxed[k] && path.Clear(placed.boxes[k].data())) continue;
    const float before = shapes_.hitTime;
    if (CollideGeometry(&probe, 0, probePose[0], probePose[1], body, static_cast<int>(k), placed.geometry[k],
                        placed.geometry[k], 0.0f, 1.0f) != 1) {
      continue;
    }
    // Flames are felt but never shorten the way.
    if (probe.geometries[0].category == collision::kFlameParticle ||
        body->geometries[k].category == collision::kFlameParticle) {
      shapes_.hitTime = before;
    }
  }
  return true;
}

void PhysicsWorld::HoldStillForQueries(bool on) {
  holdingStill_ = on;
  heldReady_ = false;
}

bool PhysicsWorld::StandsAsSigned(RigidBody* top, bool still, float dt, const std::vector<float>& signature,
                                  uint64_t serial) {
  StepSignature(top, still, dt, signatureScratch_);
  return serial == structureSerial_ && signatureScratch_.size() == signature.size() &&
         std::memcmp(signatureScratch_.data(), signature.data(), signature.size() * sizeof(float)) == 0;
}

namespace {

// Replaces point by the candidate when it is lower (the first one always).
void Offer(const Vector3& candidate, Vector3& point, bool& found) {
  if (!found || candidate.y < point.y) {
    point = candidate;
    found = true;
  }
}

}  // namespace

void PhysicsWorld::LowestPoint(RigidBody* body, const Matrix4& parent, Vector3& point, bool& found) {
  if (!body) return;
  Matrix4 transform;
  transform.MultiplyRotation(body->PoseAt(0.0f), parent);
  LowestPointOfBody(body, transform, point, found);
}

void PhysicsWorld::LowestPointOfBody(RigidBody* body, const Matrix4& transform, Vector3& point, bool& found) {
  // Its own geometries (those a part tree took over are counted there), its
  // part tree, and the bodies of its child objects.
  for (int i = 0; i < body->GeometryCount(); ++i) {
    if (body->enabled[static_cast<size_t>(i)]) LowestPointOfGeometry(body, i, transform, point, found);
  }
  if (body->partTree) LowestPointOfTree(body->partTree.get(), transform, point, found);
  body->ForEachChildBody([&](RigidBody* child) { LowestPoint(child, transform, point, found); });
}

void PhysicsWorld::LowestPointOfTree(BodyPartNode* node, const Matrix4& parent, Vector3& point, bool& found) {
  if (!node) return;
  Matrix4 transform = parent;
  if (RigidBody* body = node->Body()) {
    const BodyState& s = body->CurrentState();
    Matrix4 local;
    s.orientation.ToMatrix(local);
    local.m[12] += s.position.x + node->Offset().x;
    local.m[13] += s.position.y + node->Offset().y;
    local.m[14] += s.position.z + node->Offset().z;
    transform.MultiplyRotation(local, parent);
    for (int i = 0; i < body->GeometryCount(); ++i) LowestPointOfGeometry(body, i, transform, point, found);
  }
  for (int i = 0; i < node->ChildCount(); ++i) LowestPointOfTree(node->GetChild(i), transform, point, found);
}

void PhysicsWorld::LowestPointOfGeometry(RigidBody* body, int index, const Matrix4& world, Vector3& point,
                                         bool& found) {
  if (!body || index < 0 || index >= body->GeometryCount()) return;
  const CollisionGeometry& g = body->geometries[static_cast<size_t>(index)];
  Matrix4 m;
  m.MultiplyRotation(g.transform, world);
  auto offer = [&](const Vector3& local) {
    Vector3 w;
    TransformPoint4x3(w, local, m);
    Offer(w, point, found);
  };
  switch (g.shape) {
    case kShapePoint:
      offer(Vector3());
      break;
    case kShapePlane:
      for (int i = 0; i < 4; ++i) {
        offer(Vector3((i & 1) ? g.params[0] / 2 : -g.params[0] / 2, 0.0f, (i & 2) ? g.params[1] / 2 : -g.params[1] / 2));
      }
      break;
    case kShapeBox: {
      const float h = g.params[0], hw = g.params[1] / 2.0f, hl = g.params[2] / 2.0f;
      for (int i = 0; i < 8; ++i) offer(Vector3((i & 1) ? hw : -hw, (i & 2) ? 0.0f : h, (i & 4) ? hl : -hl));
      break;
    }
    case kShapeCylinder: {
      int points = 0, triangles = 0;
      const int32_t* table = nullptr;
      CylinderTessellation(3, points, triangles, table);
      for (int i = 0; i < points; ++i) offer(CylinderTessellationPoint(3, g.params[0], g.params[1], i));
      break;
    }
    case kShapeSphere: {
      Vector3 centre;
      TransformPoint4x3(centre, Vector3(), m);
      Offer(centre - Vector3(0.0f, g.params[0], 0.0f), point, found);
      break;
    }
    case kShapeMesh:
      for (int i = 0; i < g.vertexCount; ++i) offer(g.vertices[i]);
      break;
  }
}

bool RigidBody::FindLowestPoint(Vector3& out) {
  out = Vector3(0.0f, 10000.0f, 0.0f);
  bool found = false;
  if (world) world->LowestPoint(this, Matrix4::Identity(), out, found);
  return found;
}
