// The middle layer of collision detection: where each body and each of its
// pieces stands over the span, the sphere culls, the walk over every pair of
// pieces of two body hierarchies, and the dispatch of geometry pairs to the
// shape tests.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "physics/BodyPartNode.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "physics/SweptPrimitives.h"

namespace {

// Categories that never make a contact solid: the ray probe and flame particles.
constexpr uint32_t kNotSolid = collision::kRayProbe | collision::kFlameParticle;
// Hierarchies deeper than this are cut off rather than walked without end.
constexpr int kMaxDepth = 64;

// The same time to the bit (a pose at 0 and at -0 may differ in a zero's sign).
bool SameTime(float a, float b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Length(b - a), worked out the same way, in line.
inline float Distance(const Vector3& a, const Vector3& b) {
  const float x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
  return std::sqrt(x * x + y * y + z * z);
}

Matrix4 Compose(const Matrix4& local, const Matrix4& parent) {
  Matrix4 m{Matrix4::Unset{}};
  m.MultiplyRotation(local, parent);
  return m;
}

// A node body's own pose at t (no instance matrix), with the node's offset
// added to its position.
Matrix4 NodePoseAt(const RigidBody& body, const Vector3& offset, float t) {
  return PoseToward(body.CurrentState(), body.goalPosition, body.goalOrientation, body.goalRotation, body.duration, t,
                    &offset);
}

bool HasEnabledGeometry(const RigidBody* body) {
  if (!body) return false;
  for (uint8_t on : body->enabled) {
    if (on) return true;
  }
  return false;
}

}  // namespace

// One piece of a body hierarchy: a body's own geometries (a top-level or
// child body, or the body of a part-tree node) with its world transforms over
// the span. Its sphere encloses it and everything below it.
struct PhysicsWorld::Piece {
  RigidBody* body = nullptr;
  BodyPartNode* node = nullptr;
  // (Set by BodyPiece and NodePiece on every path.)
  Matrix4 start{Matrix4::Unset{}};
  Matrix4 end{Matrix4::Unset{}};
  // The span pose its transforms were kept in (RigidBody::SpanPose::serial;
  // 0: none).
  uint64_t serial = 0;

  float Radius() const { return node ? node->boundRadius : body ? body->boundRadius : 0.0f; }
  const Vector3& Centre() const { return node ? node->boundCentre : body->boundCentre; }
  // Whether no piece lies below this one.
  bool Leaf() const {
    if (node) return node->ChildCount() == 0;
    return !body->partTree && (body->node || !body->owner || body->owner->BodyChildCount() == 0);
  }
};

namespace {

// The piece's transforms as the walk worked them out before in this pass,
// when it is asked for the same span under the same parent transforms (the
// same when they come from the span pose they came from before).
bool KnownPose(RigidBody* body, const Matrix4& parentStart, const Matrix4& parentEnd, uint64_t parentSerial, float t0,
               float t1, bool still, Matrix4& start, Matrix4& end, uint64_t& serial) {
  RigidBody::SpanPose& p = body->spanPose;
  if (!p.valid || p.still != still || p.t0 != t0 || (p.t1 != t1 && !p.anySpan)) return false;
  if (parentSerial == 0 || p.parentSerial != parentSerial) {
    if (!SameBits(p.parentStart, parentStart) || !SameBits(p.parentEnd, parentEnd)) return false;
    p.parentSerial = parentSerial;
  }
  start = p.start;
  end = p.end;
  serial = p.serial;
  return true;
}

void KeepPose(RigidBody* body, const Matrix4& parentStart, const Matrix4& parentEnd, uint64_t parentSerial, float t0,
              float t1, bool still, const Matrix4& start, const Matrix4& end, uint64_t serial) {
  RigidBody::SpanPose& p = body->spanPose;
  p.valid = true;
  p.anySpan = false;
  p.serial = serial;
  p.parentSerial = parentSerial;
  p.still = still;
  p.geometriesKnown = false;
  p.t0 = t0;
  p.t1 = t1;
  p.parentStart = parentStart;
  p.parentEnd = parentEnd;
  p.start = start;
  p.end = end;
}

}  // namespace

PhysicsWorld::Piece PhysicsWorld::BodyPiece(RigidBody* body, const Matrix4& parentStart, const Matrix4& parentEnd,
                                            float t0, float t1, uint64_t parentSerial) const {
  Piece piece;
  piece.body = body;
  const bool still = queryProbe_ && body != queryProbe_;
  if (KnownPose(body, parentStart, parentEnd, parentSerial, t0, t1, still, piece.start, piece.end, piece.serial)) return piece;
  if (body->partTree || still) {
    // A body carrying a part tree is taken where it stands at the start of
    // the span (its parts move over it); so is every body during a query.
    const Matrix4 pose = body->PoseAt(t0);
    piece.start = Compose(pose, parentStart);
    piece.end = SameBits(parentStart, parentEnd) ? piece.start : Compose(pose, parentEnd);
  } else {
    body->SpanTransforms(t0, t1, parentStart, parentEnd, piece.start, piece.end);
  }
  piece.serial = ++poseSerial_;
  KeepPose(body, parentStart, parentEnd, parentSerial, t0, t1, still, piece.start, piece.end, piece.serial);
  return piece;
}

PhysicsWorld::Piece PhysicsWorld::NodePiece(BodyPartNode* node, const Matrix4& parentStart, const Matrix4& parentEnd,
                                            float t0, float t1, uint64_t parentSerial) const {
  Piece piece;
  piece.node = node;
  piece.body = node->Body();
  if (!piece.body) {
    piece.start = parentStart;
    piece.end = parentEnd;
    piece.serial = parentSerial;
    return piece;
  }
  const bool still = queryProbe_ != nullptr;
  if (KnownPose(piece.body, parentStart, parentEnd, parentSerial, t0, t1, still, piece.start, piece.end, piece.serial)) return piece;
  const Matrix4 s = NodePoseAt(*piece.body, node->Offset(), t0);
  // (Over an empty span the pose at its end is the one at its start.)
  const bool moves = piece.body->moving && !queryProbe_ && !SameTime(t0, t1);
  piece.start = Compose(s, parentStart);
  piece.end = !moves && SameBits(parentStart, parentEnd)
                  ? piece.start
                  : Compose(moves ? NodePoseAt(*piece.body, node->Offset(), t1) : s, parentEnd);
  piece.serial = ++poseSerial_;
  KeepPose(piece.body, parentStart, parentEnd, parentSerial, t0, t1, still, piece.start, piece.end, piece.serial);
  return piece;
}

void PhysicsWorld::GeometryTransforms(const Piece& piece) const {
  RigidBody* body = piece.body;
  RigidBody::SpanPose& p = body->spanPose;
  const bool same = p.valid && ((piece.serial != 0 && piece.serial == p.serial) ||
                                (SameBits(p.start, piece.start) && SameBits(p.end, piece.end)));
  if (same && p.geometriesKnown) return;
  if (!same) {
    // The body was last placed for another request: this piece's transforms
    // are kept for its geometries alone (no span matches them).
    KeepPose(body, piece.start, piece.end, 0, 0.0f, 0.0f, queryProbe_ != nullptr, piece.start, piece.end, ++poseSerial_);
    p.t0 = p.t1 = std::numeric_limits<float>::quiet_NaN();
  }
  const size_t n = body->geometries.size();
  p.geometryStart.resize(n);
  p.geometryEnd.resize(n);
  const bool still = SameBits(piece.start, piece.end);
  for (size_t i = 0; i < n; ++i) {
    p.geometryStart[i] = Compose(body->geometries[i].transform, piece.start);
    p.geometryEnd[i] = still ? p.geometryStart[i] : Compose(body->geometries[i].transform, piece.end);
  }
  p.geometriesKnown = true;
}

template <class F>
void PhysicsWorld::ForEachChildPiece(const Piece& piece, float t0, float t1, F&& f) {
  ForEachChildPiece(piece, t0, t1, f, [](float, const Vector3&) { return false; });
}

template <class F, class Skip>
void PhysicsWorld::ForEachChildPiece(const Piece& piece, float t0, float t1, F&& f, Skip&& skip) {
  // (A piece's sphere is its node's, or its body's.)
  auto node = [&](BodyPartNode* child) {
    if (!skip(child->boundRadius, child->boundCentre)) f(NodePiece(child, piece.start, piece.end, t0, t1, piece.serial));
  };
  if (piece.node) {
    for (int i = 0; i < piece.node->ChildCount(); ++i) node(piece.node->GetChild(i));
    return;
  }
  RigidBody* body = piece.body;
  if (body->partTree) node(body->partTree.get());
  body->ForEachChildBody([&](RigidBody* child) {
    if (!child->detached && !skip(child->boundRadius, child->boundCentre)) {
      f(BodyPiece(child, piece.start, piece.end, t0, t1, piece.serial));
    }
  });
}

void PhysicsWorld::SweptSphere(CollisionGeometry& g, const Matrix4& start, const Matrix4& end) const {
  g.spanBoxKnown = false;
  Vector3 c1, c2;
  TransformPoint4x3(c1, g.boundCentre, start);
  TransformPoint4x3(c2, g.boundCentre, end);
  if (g.boundRadius == 0.0f) {
    g.sweptCentre = c2;
    g.sweptRadius = 0.0f;
    return;
  }
  g.sweptCentre = (c1 + c2) * 0.5f;
  g.sweptRadius = Distance(c1, c2) + g.boundRadius;
}

void PhysicsWorld::EnsureBounds(const Piece& piece, float t0, float t1, int depth) {
  if (piece.Radius() >= 0.0f || depth > kMaxDepth) return;
  if (RigidBody* body = piece.body) {
    bool known = false;
    for (size_t i = 0; i < body->geometries.size(); ++i) {
      CollisionGeometry& g = body->geometries[i];
      if (!body->enabled[i] || g.sweptRadius >= 0.0f) continue;
      if (!known) GeometryTransforms(piece);
      known = true;
      SweptSphere(g, body->spanPose.geometryStart[i], body->spanPose.geometryEnd[i]);
    }
  }
  ForEachChildPiece(piece, t0, t1, [&](const Piece& child) {
    if (child.Radius() < 0.0f) EnsureBounds(child, t0, t1, depth + 1);
  });
  if (piece.node) {
    piece.node->ComputeBounds();
  } else {
    piece.body->ComputeBounds();
  }
}

int PhysicsWorld::CollideBodyShapes(RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                                    const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1) {
  if (!a || !b) return 0;
  return CollidePieces(BodyPiece(a, aStart, aEnd, t0, t1), BodyPiece(b, bStart, bEnd, t0, t1), t0, t1, 0);
}

namespace {

bool SpheresApart(float ra, const Vector3& ca, float rb, const Vector3& cb) {
  return ra > 0.0f && rb > 0.0f && Distance(ca, cb) > ra + rb;
}

// Whether the segment from p to q passes the sphere by more than its radius
// (and a hair: the shape tests allow a little).
bool SegmentMisses(const Vector3& p, const Vector3& q, const Vector3& centre, float radius) {
  if (!(radius > 0.0f)) return false;
  const double reach = double(radius) * (1.0 + 1e-5) + 1e-3;
  return SegmentDistanceSquared(p, q, centre) > reach * reach;
}

Vector3 Translation(const Matrix4& m) { return Vector3(m.m[12], m.m[13], m.m[14]); }

}  // namespace

// (In line: the walk asks it of every child.)
[[gnu::always_inline]] inline bool PhysicsWorld::PieceApartFrom(const Piece& a, float radius,
                                                                const Vector3& centre) const {
  if (SpheresApart(a.Radius(), a.Centre(), radius, centre)) return true;
  // A query's probe is a point running along its segment: the segment
  // itself is the tighter cull.
  return queryProbe_ && a.body == queryProbe_ && SegmentMisses(Translation(a.start), Translation(a.end), centre, radius);
}

inline bool PhysicsWorld::PiecesApart(const Piece& a, const Piece& b) const {
  return PieceApartFrom(a, b.Radius(), b.Centre());
}

uint64_t PhysicsWorld::OwnGeometriesNear(const Piece& a, const Piece& b, uint64_t among) const {
  RigidBody* body = a.body;
  const size_t n = body->geometries.size();
  const float rb = b.Radius();
  // (A cull of the fast paths: the plain path, which they are checked
  // against, leaves it to the geometries' own spheres.)
  if (n > 64 || !(rb > 0.0f) || queryProbe_ || !shapes_.fastPaths) return among;
  const Vector3& cb = b.Centre();
  uint64_t near = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!(among >> i & 1) || !body->enabled[i]) continue;
    const CollisionGeometry& g = body->geometries[i];
    if (!(g.sweptRadius > 0.0f) || !(Distance(g.sweptCentre, cb) > g.sweptRadius + rb)) near |= uint64_t{1} << i;
  }
  return near;
}

// Every piece of a's hierarchy against every piece of b's: a's own
// geometries against b's own, then each piece below a against the whole of
// b, then a's own geometries against each piece below b. Each pair of pieces
// is met exactly once.
int PhysicsWorld::CollidePieces(const Piece& a, const Piece& b, float t0, float t1, int depth) {
  if (depth > kMaxDepth) return 0;
  // (Most pieces met have their bounds already.)
  if (a.Radius() < 0.0f) EnsureBounds(a, t0, t1, 0);
  if (b.Radius() < 0.0f) EnsureBounds(b, t0, t1, 0);
  if (PiecesApart(a, b)) return 0;
  const uint64_t near = OwnGeometriesNear(a, b, kEveryGeometry);
  int result = near != 0 ? CollideOwnGeometries(a, b, t0, t1, near) : 0;
  // (A child whose sphere is known to lie clear is passed over before its
  // piece is made: the call would end at the same cull.)
  ForEachChildPiece(
      a, t0, t1, [&](const Piece& child) { result |= CollidePieces(child, b, t0, t1, depth + 1); },
      [&](float radius, const Vector3& centre) { return SpheresApart(radius, centre, b.Radius(), b.Centre()); });
  if (near != 0 && HasEnabledGeometry(a.body)) {
    ForEachChildPiece(
        b, t0, t1, [&](const Piece& child) { result |= CollideOwnWithPieces(a, child, t0, t1, depth + 1, near); },
        [&](float radius, const Vector3& centre) { return PieceApartFrom(a, radius, centre); });
  }
  return result;
}

// a's own geometries against the whole of b.
int PhysicsWorld::CollideOwnWithPieces(const Piece& a, const Piece& b, float t0, float t1, int depth, uint64_t among) {
  if (depth > kMaxDepth) return 0;
  if (b.Radius() < 0.0f) EnsureBounds(b, t0, t1, 0);
  // a's sphere encloses more than its own geometries, which is still a cull.
  if (PiecesApart(a, b)) return 0;
  // b's sphere encloses every piece below it: a geometry of a's clear of it
  // is clear of them all.
  // (A piece with nothing below it is left to the geometries' own spheres.)
  if (!b.Leaf()) {
    among = OwnGeometriesNear(a, b, among);
    if (among == 0) return 0;
  }
  int result = CollideOwnGeometries(a, b, t0, t1, among);
  ForEachChildPiece(
      b, t0, t1, [&](const Piece& child) { result |= CollideOwnWithPieces(a, child, t0, t1, depth + 1, among); },
      [&](float radius, const Vector3& centre) { return PieceApartFrom(a, radius, centre); });
  return result;
}

int PhysicsWorld::CollideOwnGeometries(const Piece& a, const Piece& b, float t0, float t1, uint64_t among) {
  if (!HasEnabledGeometry(a.body) || !HasEnabledGeometry(b.body)) return 0;
  bool solid = false;
  RigidBody* ba = a.body;
  RigidBody* bb = b.body;
  GeometryTransforms(a);
  GeometryTransforms(b);
  // CollideGeometry's first culls, in line: most pairs end there (with pairs
  // left out of the step it looks at those first).
  const bool cullHere = stuckPairs_.empty();
  // (The tests below change none of these lists.)
  const size_t na = ba->geometries.size(), nb = bb->geometries.size();
  CollisionGeometry* geometriesA = ba->geometries.data();
  CollisionGeometry* geometriesB = bb->geometries.data();
  const uint8_t* onA = ba->enabled.data();
  const uint8_t* onB = bb->enabled.data();
  const Matrix4* startsA = ba->spanPose.geometryStart.data();
  const Matrix4* endsA = ba->spanPose.geometryEnd.data();
  const Matrix4* startsB = bb->spanPose.geometryStart.data();
  const Matrix4* endsB = bb->spanPose.geometryEnd.data();
  for (size_t i = 0; i < na; ++i) {
    if (!onA[i] || (i < 64 && !(among >> i & 1))) continue;
    const Matrix4& as = startsA[i];
    const Matrix4& ae = endsA[i];
    CollisionGeometry& ga = geometriesA[i];
    for (size_t k = 0; k < nb; ++k) {
      if (!onB[k]) continue;
      const Matrix4& bs = startsB[k];
      const Matrix4& be = endsB[k];
      CollisionGeometry& gb = geometriesB[k];
      if (cullHere) {
        if (ga.sweptRadius < 0.0f) SweptSphere(ga, as, ae);
        if (gb.sweptRadius < 0.0f) SweptSphere(gb, bs, be);
        if (ga.sweptRadius + gb.sweptRadius < Distance(ga.sweptCentre, gb.sweptCentre)) continue;
        if ((gb.category & ga.mask) == 0) continue;
        // Boxes kept from a test before in this span (a still arena's walls
        // against each part of a robot, say) answer without the call.
        if (collide::KeptBoxesClear(shapes_, ga, gb)) continue;
      }
      const float before = shapes_.hitTime;
      if (CollideGeometry(ba, static_cast<int>(i), as, ae, bb, static_cast<int>(k), bs, be, t0, t1) != 1) continue;
      const uint32_t ca = ga.category, cb = gb.category;
      if ((ca & ~kNotSolid) != 0 && (cb & ~kNotSolid) != 0) solid = true;
      // Flames are felt but never shorten a step, whatever else was met.
      if (ca == collision::kFlameParticle || cb == collision::kFlameParticle) shapes_.hitTime = before;
    }
  }
  return solid ? 1 : 0;
}

bool PhysicsWorld::IsStuck(const RigidBody* a, int ga, const RigidBody* b, int gb) const {
  for (const StuckPair& p : stuckPairs_) {
    if ((p.a == a && p.ga == ga && p.b == b && p.gb == gb) || (p.a == b && p.ga == gb && p.b == a && p.gb == ga)) {
      return true;
    }
  }
  return false;
}

int PhysicsWorld::CollideGeometry(RigidBody* a, int ia, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                                  int ib, const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1) {
  if (!a || !b || ia < 0 || ib < 0 || ia >= a->GeometryCount() || ib >= b->GeometryCount()) return 0;
  if (!stuckPairs_.empty() && !scanning_ && IsStuck(a, ia, b, ib)) return 0;
  CollisionGeometry& ga = a->geometries[static_cast<size_t>(ia)];
  CollisionGeometry& gb = b->geometries[static_cast<size_t>(ib)];
  if (ga.sweptRadius < 0.0f) SweptSphere(ga, aStart, aEnd);
  if (gb.sweptRadius < 0.0f) SweptSphere(gb, bStart, bEnd);
  if (ga.sweptRadius + gb.sweptRadius < Distance(ga.sweptCentre, gb.sweptCentre)) return 0;
  if (queryProbe_ && a == queryProbe_ && SegmentMisses(Translation(aStart), Translation(aEnd), gb.sweptCentre, gb.sweptRadius)) {
    return 0;
  }
  if ((gb.category & ga.mask) == 0) return 0;

  const bool scan = scanning_;
  if (scan && ((ga.category & ~kNotSolid) == 0 || (gb.category & ~kNotSolid) == 0)) return 0;
  const GeometryRef ra{a, ia, &aStart, &aEnd};
  const GeometryRef rb{b, ib, &bStart, &bEnd};
  // (Before the kept results are looked up: finding nothing this way costs
  // less than the lookup.)
  if (collide::ClearByBoxes(shapes_, ra, rb)) return 0;
  if (scan || !shapes_.recordContacts) {
    const bool recording = shapes_.recordContacts;
    const float hitBefore = shapes_.hitTime;
    shapes_.recordContacts = false;
    const int result = collide::Shapes(shapes_, ra, rb, t0, t1);
    shapes_.recordContacts = recording;
    if (scan) {
      shapes_.hitTime = hitBefore;
      if (result == 1) {
        stuckPairs_.push_back(StuckPair{a, ia, b, ib});
        ++stuckSerial_;
      }
    }
    return result;
  }

  // The same inputs as a test made before give its result again. While
  // debug shapes are recorded every test runs, to offer its shapes.
  const PairResultCache::Inputs inputs{a, ia, b, ib, &aStart, &aEnd, &bStart, &bEnd, t0, t1};
  const bool reuse = reuseTestResults_ && !debugRecording_;
  if (reuse) {
    if (const KeptResult* kept = pairResults_.Find(inputs, stepCounter_)) {
      HandOver(kept->contacts);
      if (handedLog_) handedLog_->insert(handedLog_->end(), kept->contacts.begin(), kept->contacts.end());
      shapes_.lastCylinderLevel = kept->cylinderLevel;
      if (kept->result == 1) shapes_.LowerHitTime(kept->time);
      return kept->result;
    }
  }
  KeptResult fresh;
  KeptResult& out = reuse ? pairResults_.Store(inputs, stepCounter_) : fresh;
  // The contacts' local points and motions are taken through these.
  a->SetSubStepTransforms(aStart, aEnd, t0, t1);
  b->SetSubStepTransforms(bStart, bEnd, t0, t1);
  // The test's contacts first go into the pair's own lists, its earliest
  // time into a hit time of its own.
  pairContacts_.Begin(a, b);
  const float hitBefore = shapes_.hitTime;
  shapes_.hitTime = std::numeric_limits<float>::infinity();
  shapes_.pair = &pairContacts_;
  out.result = collide::Shapes(shapes_, ra, rb, t0, t1);
  shapes_.pair = nullptr;
  out.time = shapes_.hitTime;
  out.cylinderLevel = shapes_.lastCylinderLevel;
  shapes_.hitTime = hitBefore;
  // A result that is not kept (nor logged) only goes to the bodies now.
  pairContacts_.InOrder(out.contacts, !reuse && !handedLog_);
  HandOver(out.contacts);
  if (handedLog_) handedLog_->insert(handedLog_->end(), out.contacts.begin(), out.contacts.end());
  if (out.result == 1) shapes_.LowerHitTime(out.time);
  return out.result;
}

void PhysicsWorld::ScanStuckPairs() {
  if (!pairTestsEnabled_) return;
  scanning_ = true;
  const Matrix4 identity = Matrix4::Identity();
  const std::vector<RigidBody*>& list = *active_;
  for (RigidBody* body : list) body->InvalidateBounds(-1.0f);
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t k = i + 1; k < list.size(); ++k) {
      RigidBody* a = list[i];
      RigidBody* b = list[k];
      if (!PairStepped(a, b)) continue;
      CollideBodies(a, identity, identity, b, identity, identity, 0.0f, 0.0f);
    }
  }
  scanning_ = false;
}

// ---- How far a body's hierarchy can reach within a step.

namespace {

double Norm(const Quaternion& q) {
  return std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
}

// The angle between two orientations; negative when they are not rotations.
double TurnBetween(const Quaternion& a, const Quaternion& b) {
  const double na = Norm(a), nb = Norm(b);
  if (!(std::fabs(na - 1.0) < 1e-3 && std::fabs(nb - 1.0) < 1e-3)) return -1.0;
  const double d = std::fabs(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w) / (na * nb);
  return 2.0 * std::acos(std::min(1.0, d));
}

// TurnBetween, given again for the same two orientations as last time.
double KeptTurn(RigidBody::StepTurn& kept, const Quaternion& a, const Quaternion& b) {
  const float from[4] = {a.x, a.y, a.z, a.w}, to[4] = {b.x, b.y, b.z, b.w};
  if (!kept.known || std::memcmp(kept.from, from, sizeof from) != 0 || std::memcmp(kept.to, to, sizeof to) != 0) {
    std::memcpy(kept.from, from, sizeof from);
    std::memcpy(kept.to, to, sizeof to);
    kept.turn = TurnBetween(a, b);
    kept.known = true;
  }
  return kept.turn;
}

// Whether the matrix's 3 x 3 part keeps lengths (a rotation, perhaps mirrored).
bool Rigid(const Matrix4& m) {
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const double dot = double(m.m[4 * i]) * m.m[4 * k] + double(m.m[4 * i + 1]) * m.m[4 * k + 1] +
                         double(m.m[4 * i + 2]) * m.m[4 * k + 2];
      if (!(std::fabs(dot - (i == k ? 1.0 : 0.0)) < 1e-4)) return false;
    }
  }
  return true;
}

// The largest factor by which the 3 x 3 part can stretch a length (1 for a
// rotation; otherwise the square root of the sum of its squares, which is
// never less).
double Stretch(const Matrix4& m) {
  if (Rigid(m)) return 1.0;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) sum += double(m.m[4 * i + k]) * m.m[4 * i + k];
  }
  return std::sqrt(sum);
}

}  // namespace

namespace {

// Where a body heads in the step about to begin: its target, which the step
// makes its goal, or (for the child bodies of a body with a part tree, which
// the step does not reach) the goal it has.
void Heading(const RigidBody& body, bool prepared, Vector3& position, Quaternion& orientation) {
  position = prepared ? body.targetPosition : body.goalPosition;
  orientation = prepared ? body.targetOrientation : body.goalOrientation;
}
const Matrix4& HeadingRotation(const RigidBody& body, bool prepared) {
  return prepared ? body.targetRotation : body.goalRotation;
}

// A piece's own pose at t of the step, moving from its current state toward
// where it heads over what is left of its duration.
Matrix4 OwnPoseAt(const RigidBody& body, const BodyPartNode* node, bool prepared, float t) {
  Vector3 position;
  Quaternion orientation;
  Heading(body, prepared, position, orientation);
  Matrix4 m = PoseToward(body.CurrentState(), position, orientation, HeadingRotation(body, prepared), body.duration, t,
                         node ? &node->Offset() : nullptr);
  if (!node && body.owner) {
    if (const Matrix4* explicitMatrix = body.owner->ExplicitMatrix()) m.MultiplyRotation(m, *explicitMatrix);
  }
  return m;
}

}  // namespace

bool PhysicsWorld::StepBounds(RigidBody* top, float dt, float box[6], bool& still) {
  for (int i = 0; i < 3; ++i) box[i] = INFINITY, box[3 + i] = -INFINITY;
  still = true;
  bool ok = true;
  std::vector<Link>& chain = stepBoundsChain_;
  chain.clear();
  const Matrix4 identity = Matrix4::Identity();
  const Piece piece = BodyPiece(top, identity, identity, 0.0f, 0.0f);
  WalkStepBounds(piece, nullptr, true, chain, dt, box, still, ok, 0);
  return ok;
}

bool PhysicsWorld::KeptStepBounds(RigidBody* top, float dt, float box[6], bool still) {
  // Every body of it is taken where it stands, or where it heads over the
  // step: the box follows from the poses, the headings and their durations,
  // dt, the instance matrices and which geometries are on (and the
  // geometries, which change only with the world's structure). (A body's
  // rotations follow from its orientations.)
  RigidBody::StepBox& kept = top->stepBox;
  // A moving top body that moved or heads elsewhere since the box was taken
  // is told from its own pose and heading alone, before the hierarchy is
  // signed: such a body mostly does.
  const BodyState& s = top->CurrentState();
  const bool sameFront =
      kept.stood == still && SameBits(kept.position, s.position) && SameBits(kept.orientation, s.orientation) &&
      SameBits(kept.targetPosition, top->targetPosition) && SameBits(kept.targetOrientation, top->targetOrientation);
  kept.stood = still;
  kept.position = s.position;
  kept.orientation = s.orientation;
  kept.targetPosition = top->targetPosition;
  kept.targetOrientation = top->targetOrientation;
  // (No box taken yet, or a signature no longer the box's: empty, which a
  // taken signature never is.)
  if (!sameFront) kept.signature.clear();
  if (sameFront || still) {
    if (StandsAsSigned(top, still, dt, kept.signature, kept.serial)) {
      std::memcpy(box, kept.box, sizeof kept.box);
      return kept.ok;
    }
    kept.signature.swap(signatureScratch_);
  }
  bool stands = false;
  kept.ok = StepBounds(top, dt, box, stands);
  std::memcpy(kept.box, box, sizeof kept.box);
  kept.serial = structureSerial_;
  return kept.ok;
}

void PhysicsWorld::StepSignature(RigidBody* top, bool still, float dt, std::vector<float>& out) const {
  out.clear();
  out.push_back(still ? 0.0f : dt);
  top->ForEachBody([&](RigidBody* b) {
    const BodyState& s = b->CurrentState();
    float block[41];
    float* o = block;
    *o++ = s.position.x, *o++ = s.position.y, *o++ = s.position.z;
    *o++ = s.orientation.x, *o++ = s.orientation.y, *o++ = s.orientation.z, *o++ = s.orientation.w;
    *o++ = b->detached ? 1.0f : 0.0f;
    if (!still) {
      *o++ = b->duration;
      *o++ = b->targetPosition.x, *o++ = b->targetPosition.y, *o++ = b->targetPosition.z;
      *o++ = b->targetOrientation.x, *o++ = b->targetOrientation.y, *o++ = b->targetOrientation.z;
      *o++ = b->targetOrientation.w;
      *o++ = b->goalPosition.x, *o++ = b->goalPosition.y, *o++ = b->goalPosition.z;
      *o++ = b->goalOrientation.x, *o++ = b->goalOrientation.y, *o++ = b->goalOrientation.z;
      *o++ = b->goalOrientation.w;
    }
    const Matrix4* explicitMatrix = b->owner ? b->owner->ExplicitMatrix() : nullptr;
    *o++ = explicitMatrix ? 1.0f : 0.0f;
    if (explicitMatrix) {
      std::memcpy(o, explicitMatrix->m, sizeof(explicitMatrix->m));
      o += 16;
    }
    *o++ = static_cast<float>(b->enabled.size());
    out.insert(out.end(), block, o);
    for (uint8_t on : b->enabled) out.push_back(on ? 1.0f : 0.0f);
  });
}

namespace {

// Whether a body met on WalkStepBounds's way through the hierarchy has time
// left to move.
bool HasMotionLeft(RigidBody* body, BodyPartNode* node, int depth) {
  if (depth > kMaxDepth) return false;
  if (body && body->duration != 0.0f) return true;
  if (node) {
    for (int i = 0; i < node->ChildCount(); ++i) {
      BodyPartNode* child = node->GetChild(i);
      if (HasMotionLeft(child->Body(), child, depth + 1)) return true;
    }
    return false;
  }
  if (body->partTree && HasMotionLeft(body->partTree->Body(), body->partTree.get(), depth + 1)) return true;
  bool moves = false;
  body->ForEachChildBody([&](RigidBody* child) {
    if (!moves && !child->detached) moves = HasMotionLeft(child, nullptr, depth + 1);
  });
  return moves;
}

}  // namespace

bool PhysicsWorld::StepStill(RigidBody* top) { return !HasMotionLeft(top, nullptr, 0); }

void PhysicsWorld::WalkStepBounds(const Piece& piece, const Matrix4* parentEnd, bool prepared, std::vector<Link>& chain,
                                  float dt, float box[6], bool& still, bool& ok, int depth) {
  if (depth > kMaxDepth || !ok) return;
  RigidBody* body = piece.body;
  Link own;
  own.origin = Vector3(piece.start.m[12], piece.start.m[13], piece.start.m[14]);
  if (body) {
    if (body->duration != 0.0f) still = false;
    const BodyState& s = body->CurrentState();
    Vector3 p;
    Quaternion q;
    Vector3 toPosition;
    Quaternion toOrientation;
    Heading(*body, prepared, toPosition, toOrientation);
    InterpolatePosition(p, s.position, 0.0f, toPosition, body->duration, dt);
    InterpolateOrientation(q, s.orientation, 0.0f, toOrientation, body->duration, dt);
    own.shift = Length(p - s.position);
    own.turn = KeptTurn(body->stepTurn, s.orientation, q);
    // Only a pose that keeps lengths moves its points no farther than this.
    if (own.turn < 0.0 || !std::isfinite(own.shift)) ok = false;
    if (!body->node && body->owner) {
      if (const Matrix4* explicitMatrix = body->owner->ExplicitMatrix()) ok = ok && Rigid(*explicitMatrix);
    }
  }
  if (!ok) return;
  chain.push_back(own);
  bool turns = false;
  for (const Link& link : chain) turns = turns || link.turn != 0.0;
  // The piece's pose at the end of the step (where it heads, below its
  // parent's), which only a piece with nothing turning along its chain, and
  // so only the pieces below such a one, make use of.
  Matrix4 end;
  if (!turns) {
    if (!body) {
      end = *parentEnd;
    } else {
      const Matrix4 own = OwnPoseAt(*body, piece.node, prepared, dt);
      end = parentEnd ? Compose(own, *parentEnd) : own;
    }
  }
  if (body) {
    for (size_t i = 0; i < body->geometries.size(); ++i) {
      if (!body->enabled[i]) continue;
      const CollisionGeometry& g = body->geometries[i];
      Vector3 lo, hi;
      if (!collide::LocalBox(g, lo, hi)) continue;
      const Matrix4 start = Compose(g.transform, piece.start);
      Vector3 centre;
      TransformPoint4x3(centre, g.boundCentre, start);
      const double margin = 0.1 + 1e-4 * Length(centre);
      float reach[6] = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
      if (!turns) {
        // Nothing above it turns: every point moves along a straight line,
        // and the geometry stays between where it starts and where it ends.
        collide::AddTransformedBox(reach, lo, hi, start);
        collide::AddTransformedBox(reach, lo, hi, Compose(g.transform, end));
        for (int k = 0; k < 3; ++k) reach[k] -= static_cast<float>(margin), reach[3 + k] += static_cast<float>(margin);
      } else {
        // A point of the geometry moves at most by every piece's shift, plus
        // its turn times the point's distance from that piece's origin.
        const double radius = double(g.boundRadius) * Stretch(g.transform);
        double away = radius + margin;
        for (const Link& link : chain) {
          const double arm = Length(centre - link.origin) + radius;
          away += link.shift * 1.01 + link.turn * arm * 1.01 + (link.turn > 0.0 ? 0.002 * arm : 0.0);
        }
        const float c[3] = {centre.x, centre.y, centre.z};
        for (int k = 0; k < 3; ++k) {
          reach[k] = static_cast<float>(c[k] - away);
          reach[3 + k] = static_cast<float>(c[k] + away);
        }
      }
      for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(reach[k]) || !std::isfinite(reach[3 + k])) ok = false;
        box[k] = std::min(box[k], reach[k]);
        box[3 + k] = std::max(box[3 + k], reach[3 + k]);
      }
      for (const float* stop : stepBoundsStops_) {
        if (collide::BoxesMeet(box, stop)) ok = false;
      }
      if (!ok) return;
    }
  }
  ForEachChildPiece(piece, 0.0f, 0.0f, [&](const Piece& child) {
    // The step takes its goal from its target down the part tree, or (a body
    // without one) down the child bodies.
    const bool childPrepared = prepared && (child.node || !body || !body->partTree);
    WalkStepBounds(child, &end, childPrepared, chain, dt, box, still, ok, depth + 1);
  });
  chain.pop_back();
}

bool PhysicsWorld::StillReaches(RigidBody* top, const float box[6]) {
  bool near = false;
  const Matrix4 identity = Matrix4::Identity();
  std::vector<TimedPoint> points;
  auto walk = [&](auto& self, const Piece& piece, int depth) -> void {
    if (near || depth > kMaxDepth) return;
    if (RigidBody* body = piece.body) {
      for (size_t i = 0; i < body->geometries.size() && !near; ++i) {
        if (!body->enabled[i]) continue;
        const CollisionGeometry& g = body->geometries[i];
        Vector3 lo, hi;
        if (!collide::LocalBox(g, lo, hi)) continue;
        const Matrix4 at = Compose(g.transform, piece.start);
        float reach[6] = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
        collide::AddTransformedBox(reach, lo, hi, at);
        if (!collide::BoxesMeet(reach, box)) continue;
        if (g.shape != kShapeMesh) {
          near = true;
          break;
        }
        // A mesh comes near only where one of its triangles does.
        const GeometryRef ref{body, static_cast<int>(i), &at, &at};
        ShapeDebugSink* debug = shapes_.debug;
        shapes_.debug = nullptr;  // (not a shape under test)
        const TimedShape shape = collide::LayOut(shapes_, ref, 0.0f, 0.0f, 3, points, false);
        shapes_.debug = debug;
        if (!shape.tree || !shape.triangleBoxes) {
          near = true;
          break;
        }
        nearScratch_.clear();
        shape.tree->Overlapping(box, box + 3, nearScratch_);
        for (int32_t t : nearScratch_) {
          if (collide::BoxesMeet(shape.triangleBoxes + 6 * t, box)) {
            near = true;
            break;
          }
        }
      }
    }
    ForEachChildPiece(piece, 0.0f, 0.0f, [&](const Piece& child) { self(self, child, depth + 1); });
  };
  walk(walk, BodyPiece(top, identity, identity, 0.0f, 0.0f), 0);
  return near;
}
