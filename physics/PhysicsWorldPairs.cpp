// The middle layer of collision detection: where each body and each of its
// pieces stands over the span, the sphere culls, the walk over every pair of
// pieces of two body hierarchies, and the dispatch of geometry pairs to the
// shape tests.
#include <cmath>
#include <limits>

#include "physics/BodyPartNode.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace {

// Categories that never make a contact solid: the ray probe and flame particles.
constexpr uint32_t kNotSolid = collision::kRayProbe | collision::kFlameParticle;
// Hierarchies deeper than this are cut off rather than walked without end.
constexpr int kMaxDepth = 64;

Matrix4 Compose(const Matrix4& local, const Matrix4& parent) {
  Matrix4 m;
  m.MultiplyRotation(local, parent);
  return m;
}

// A node body's own pose at t (no instance matrix), with the node's offset
// added to its position.
Matrix4 NodePoseAt(const RigidBody& body, const Vector3& offset, float t) {
  const BodyState& s = body.CurrentState();
  Vector3 p;
  Quaternion q;
  InterpolatePosition(p, s.position, 0.0f, body.goalPosition, body.duration, t);
  InterpolateOrientation(q, s.orientation, 0.0f, body.goalOrientation, body.duration, t);
  Matrix4 m;
  q.ToMatrix(m);
  m.m[12] += p.x + offset.x;
  m.m[13] += p.y + offset.y;
  m.m[14] += p.z + offset.z;
  return m;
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
  Matrix4 start = Matrix4::Identity();
  Matrix4 end = Matrix4::Identity();

  float Radius() const { return node ? node->boundRadius : body ? body->boundRadius : 0.0f; }
  const Vector3& Centre() const { return node ? node->boundCentre : body->boundCentre; }
};

PhysicsWorld::Piece PhysicsWorld::BodyPiece(RigidBody* body, const Matrix4& parentStart, const Matrix4& parentEnd,
                                            float t0, float t1) const {
  Piece piece;
  piece.body = body;
  const bool still = queryProbe_ && body != queryProbe_;
  if (body->partTree || still) {
    // A body carrying a part tree is taken where it stands at the start of
    // the span (its parts move over it); so is every body during a query.
    const Matrix4 pose = body->PoseAt(t0);
    piece.start = Compose(pose, parentStart);
    piece.end = Compose(pose, parentEnd);
  } else {
    body->SpanTransforms(t0, t1, parentStart, parentEnd, piece.start, piece.end);
  }
  return piece;
}

PhysicsWorld::Piece PhysicsWorld::NodePiece(BodyPartNode* node, const Matrix4& parentStart, const Matrix4& parentEnd,
                                            float t0, float t1) const {
  Piece piece;
  piece.node = node;
  piece.body = node->Body();
  if (!piece.body) {
    piece.start = parentStart;
    piece.end = parentEnd;
    return piece;
  }
  const Matrix4 s = NodePoseAt(*piece.body, node->Offset(), t0);
  const bool moves = piece.body->moving && !queryProbe_;
  piece.start = Compose(s, parentStart);
  piece.end = Compose(moves ? NodePoseAt(*piece.body, node->Offset(), t1) : s, parentEnd);
  return piece;
}

template <class F>
void PhysicsWorld::ForEachChildPiece(const Piece& piece, float t0, float t1, F&& f) {
  if (piece.node) {
    for (int i = 0; i < piece.node->ChildCount(); ++i) f(NodePiece(piece.node->GetChild(i), piece.start, piece.end, t0, t1));
    return;
  }
  RigidBody* body = piece.body;
  if (body->partTree) f(NodePiece(body->partTree.get(), piece.start, piece.end, t0, t1));
  body->ForEachChildBody([&](RigidBody* child) {
    if (!child->detached) f(BodyPiece(child, piece.start, piece.end, t0, t1));
  });
}

void PhysicsWorld::SweptSphere(CollisionGeometry& g, const Matrix4& start, const Matrix4& end) const {
  Vector3 c1, c2;
  TransformPoint4x3(c1, g.boundCentre, start);
  TransformPoint4x3(c2, g.boundCentre, end);
  if (g.boundRadius == 0.0f) {
    g.sweptCentre = c2;
    g.sweptRadius = 0.0f;
    return;
  }
  g.sweptCentre = (c1 + c2) * 0.5f;
  g.sweptRadius = Length(c2 - c1) + g.boundRadius;
}

void PhysicsWorld::EnsureBounds(const Piece& piece, float t0, float t1, int depth) {
  if (piece.Radius() >= 0.0f || depth > kMaxDepth) return;
  if (RigidBody* body = piece.body) {
    for (size_t i = 0; i < body->geometries.size(); ++i) {
      CollisionGeometry& g = body->geometries[i];
      if (!body->enabled[i] || g.sweptRadius >= 0.0f) continue;
      SweptSphere(g, Compose(g.transform, piece.start), Compose(g.transform, piece.end));
    }
  }
  ForEachChildPiece(piece, t0, t1, [&](const Piece& child) { EnsureBounds(child, t0, t1, depth + 1); });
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
  return ra > 0.0f && rb > 0.0f && Length(cb - ca) > ra + rb;
}

}  // namespace

// Every piece of a's hierarchy against every piece of b's: a's own
// geometries against b's own, then each piece below a against the whole of
// b, then a's own geometries against each piece below b. Each pair of pieces
// is met exactly once.
int PhysicsWorld::CollidePieces(const Piece& a, const Piece& b, float t0, float t1, int depth) {
  if (depth > kMaxDepth) return 0;
  EnsureBounds(a, t0, t1, 0);
  EnsureBounds(b, t0, t1, 0);
  if (SpheresApart(a.Radius(), a.Centre(), b.Radius(), b.Centre())) return 0;
  int result = CollideOwnGeometries(a, b, t0, t1);
  ForEachChildPiece(a, t0, t1, [&](const Piece& child) { result |= CollidePieces(child, b, t0, t1, depth + 1); });
  if (HasEnabledGeometry(a.body)) {
    ForEachChildPiece(b, t0, t1,
                      [&](const Piece& child) { result |= CollideOwnWithPieces(a, child, t0, t1, depth + 1); });
  }
  return result;
}

// a's own geometries against the whole of b.
int PhysicsWorld::CollideOwnWithPieces(const Piece& a, const Piece& b, float t0, float t1, int depth) {
  if (depth > kMaxDepth) return 0;
  EnsureBounds(b, t0, t1, 0);
  // a's sphere encloses more than its own geometries, which is still a cull.
  if (SpheresApart(a.Radius(), a.Centre(), b.Radius(), b.Centre())) return 0;
  int result = CollideOwnGeometries(a, b, t0, t1);
  ForEachChildPiece(b, t0, t1, [&](const Piece& child) { result |= CollideOwnWithPieces(a, child, t0, t1, depth + 1); });
  return result;
}

int PhysicsWorld::CollideOwnGeometries(const Piece& a, const Piece& b, float t0, float t1) {
  if (!HasEnabledGeometry(a.body) || !HasEnabledGeometry(b.body)) return 0;
  bool solid = false;
  RigidBody* ba = a.body;
  RigidBody* bb = b.body;
  for (size_t i = 0; i < ba->geometries.size(); ++i) {
    if (!ba->enabled[i]) continue;
    const Matrix4 as = Compose(ba->geometries[i].transform, a.start);
    const Matrix4 ae = Compose(ba->geometries[i].transform, a.end);
    for (size_t k = 0; k < bb->geometries.size(); ++k) {
      if (!bb->enabled[k]) continue;
      const Matrix4 bs = Compose(bb->geometries[k].transform, b.start);
      const Matrix4 be = Compose(bb->geometries[k].transform, b.end);
      const float before = shapes_.hitTime;
      if (CollideGeometry(ba, static_cast<int>(i), as, ae, bb, static_cast<int>(k), bs, be, t0, t1) != 1) continue;
      const uint32_t ca = ba->geometries[i].category, cb = bb->geometries[k].category;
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
  a->SetSubStepTransforms(aStart, aEnd, t0, t1);
  b->SetSubStepTransforms(bStart, bEnd, t0, t1);
  CollisionGeometry& ga = a->geometries[static_cast<size_t>(ia)];
  CollisionGeometry& gb = b->geometries[static_cast<size_t>(ib)];
  if (ga.sweptRadius < 0.0f) SweptSphere(ga, aStart, aEnd);
  if (gb.sweptRadius < 0.0f) SweptSphere(gb, bStart, bEnd);
  if (ga.sweptRadius + gb.sweptRadius < Length(gb.sweptCentre - ga.sweptCentre)) return 0;
  if ((gb.category & ga.mask) == 0) return 0;

  const bool scan = scanning_;
  if (scan && ((ga.category & ~kNotSolid) == 0 || (gb.category & ~kNotSolid) == 0)) return 0;
  const GeometryRef ra{a, ia, &aStart, &aEnd};
  const GeometryRef rb{b, ib, &bStart, &bEnd};
  if (scan || !shapes_.recordContacts) {
    const bool recording = shapes_.recordContacts;
    const float hitBefore = shapes_.hitTime;
    shapes_.recordContacts = false;
    const int result = collide::Shapes(shapes_, ra, rb, t0, t1);
    shapes_.recordContacts = recording;
    if (scan) {
      shapes_.hitTime = hitBefore;
      if (result == 1) stuckPairs_.push_back(StuckPair{a, ia, b, ib});
    }
    return result;
  }

  // The same inputs as a test made before give its result again. While
  // debug shapes are recorded every test runs, to offer its shapes.
  const PairResultCache::Inputs inputs{a, ia, b, ib, &aStart, &aEnd, &bStart, &bEnd, t0, t1};
  const bool reuse = reuseTestResults_ && !debugRecording_;
  if (reuse) {
    if (const PairResultCache::Result* kept = pairResults_.Find(inputs, stepCounter_)) {
      kept->contacts.HandOver();
      shapes_.lastCylinderLevel = kept->cylinderLevel;
      if (kept->result == 1) shapes_.LowerHitTime(kept->time);
      return kept->result;
    }
  }
  PairResultCache::Result fresh;
  PairResultCache::Result& out = reuse ? pairResults_.Store(inputs, stepCounter_) : fresh;
  // The test's contacts first go into the pair's own lists, its earliest
  // time into a hit time of its own.
  out.contacts.Begin(a, b);
  const float hitBefore = shapes_.hitTime;
  shapes_.hitTime = std::numeric_limits<float>::infinity();
  shapes_.pair = &out.contacts;
  out.result = collide::Shapes(shapes_, ra, rb, t0, t1);
  shapes_.pair = nullptr;
  out.time = shapes_.hitTime;
  out.cylinderLevel = shapes_.lastCylinderLevel;
  shapes_.hitTime = hitBefore;
  out.contacts.HandOver();
  if (out.result == 1) shapes_.LowerHitTime(out.time);
  return out.result;
}

void PhysicsWorld::ScanStuckPairs() {
  stuckPairs_.clear();
  if (!pairTestsEnabled_) return;
  scanning_ = true;
  const Matrix4 identity = Matrix4::Identity();
  for (RigidBody* body : bodies_) body->InvalidateBounds(-1.0f);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    for (size_t k = i + 1; k < bodies_.size(); ++k) {
      RigidBody* a = bodies_[i];
      RigidBody* b = bodies_[k];
      if ((a->mask & b->category) == 0) continue;
      CollideBodies(a, identity, identity, b, identity, identity, 0.0f, 0.0f);
    }
  }
  scanning_ = false;
}
