// The one collision world of the game. It is kinematic: every body is told
// which pose to reach and in how long; each frame the world moves all bodies
// toward those poses, looks ahead for contacts over the time it is about to
// advance, shortens or refuses advances where bodies would run into each
// other, and hands each body's contacts to its game object.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "physics/BodyPairTest.h"
#include "physics/DebugRecords.h"
#include "physics/PairResultCache.h"
#include "physics/ShapeTests.h"
#include "physics/SweptPrimitives.h"

class BodyOwner;
class BodyPartNode;
class RigidBody;
struct CollisionGeometry;

class PhysicsWorld : private ShapeDebugSink {
 public:
  static constexpr int kMaxDebugPoints = 1024;
  static constexpr int kMaxDebugShapes = 256;
  // Owners farther apart than this are not looked at in the look-ahead
  // (pairs with the arena body always are).
  static constexpr float kLookAheadDistance = 200.0f;

  // The create-once physics world.
  static PhysicsWorld* Instance();
  PhysicsWorld();
  // Removes any body still held (their objects forget them) and the debug shapes.
  virtual ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  virtual void SetSimulationEnabled(int flag) { simulationEnabled_ = flag != 0; }
  virtual bool SimulationEnabled() const { return simulationEnabled_; }
  virtual void SetPairTestsEnabled(bool on) { pairTestsEnabled_ = on; }
  virtual bool PairTestsEnabled() const { return pairTestsEnabled_; }

  // ---- Bodies.
  // A body for the object (built from its model's collision objects, placed
  // at its pose, writing its pose from then on) and, below it, for each of
  // its children. Without a parent the body joins the top-level list. An
  // object that already had bodies gets new ones.
  virtual RigidBody* AddBody(BodyOwner* object, RigidBody* parent);
  // AddBody without a parent; the body becomes the arena body.
  virtual RigidBody* AddTopBody(BodyOwner* object);
  // Removes and deletes the bodies of the object and of all its children.
  virtual void RemoveBody(BodyOwner* object);
  virtual void RemoveAllBodies();
  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  RigidBody* Body(int i) const { return i >= 0 && i < BodyCount() ? bodies_[static_cast<size_t>(i)] : nullptr; }
  RigidBody* ArenaBody() const { return arenaBody_; }
  // Drops every contact record that names the body (a body being deleted).
  void ForgetBodyReferences(const RigidBody* body);
  // Bodies, geometries or parts came or went: what was worked out of the
  // bodies standing is worked out anew.
  void StructureChanged() { ++structureSerial_; }
  // Serial number for a new body.
  uint64_t NextBodyId() { return nextBodyId_++; }

  // ---- The step.
  // Moves every body by the frame time (seconds) and reports the contacts.
  //
  // Bodies that cannot come near each other within the frame step apart:
  // each group of bodies that may meet runs the look-ahead, back-off,
  // freeze and final check as if it were alone in the world, so that a
  // contact in one group neither shortens the advances nor stops the bodies
  // of another. Bodies that do not move in the frame (an arena) take part in
  // every group that comes near them; two of them are not tested against
  // each other, since they cannot meet anew. A group made of every body is
  // the whole world stepping together.
  virtual void Step(float seconds);
  // The passes the last step made (0 when the simulation was off or dt 0);
  // stepping in groups, the most any group made.
  int LastStepPasses() const { return lastPasses_; }
  // The passes of all groups of the last step together.
  int LastStepGroupPasses() const { return lastGroupPasses_; }
  // The groups the last step ran (1: the whole world together).
  int LastStepGroups() const { return lastGroups_; }
  // Whether the step may run in groups (on by default); off, the whole world
  // always steps together.
  void SetGroupedStep(bool on) { groupedStep_ = on; }
  bool GroupedStep() const { return groupedStep_; }
  // Every top-level body by span from the current state into the other one.
  virtual void AdvanceBodies(float span, int flag);
  // The look-ahead: every pair that may meet over [start, start + span].
  virtual void FindContacts(float start, float span);
  // True when no pair meets at the current poses.
  virtual bool CheckAllPairs();
  // The pair test on two top-level bodies (0 without one).
  virtual int CollideBodies(RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                            const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1);
  // Another pair test than the world's own: the whole world steps together
  // (only the world's own test tells which bodies can meet).
  void SetPairTest(std::unique_ptr<BodyPairTest> test) {
    pairTest_ = std::move(test);
    ownPairTest_ = false;
  }
  BodyPairTest* PairTest() const { return pairTest_.get(); }

  // ---- Bodies against bodies, geometries against geometries.
  // The world's own pair test: every piece of a's hierarchy (its own
  // geometries, its part tree's nodes, its child objects' bodies, down to
  // the bottom) against every piece of b's, each pair of pieces once, culled
  // by bounding spheres. 1 when a solid contact was found.
  int CollideBodyShapes(RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                        const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1);
  // Two geometries, culled by their swept spheres and the masks, then
  // handed to the test for their two shapes. 1 on contact.
  virtual int CollideGeometry(RigidBody* a, int ia, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b, int ib,
                              const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1);
  // Geometry pairs found touching when a step began and left out of it.
  int StuckPairCount() const { return static_cast<int>(stuckPairs_.size()); }
  // Whether a geometry pair test met with the same inputs as one before
  // gives that test's result and contacts again (on by default).
  void SetReuseTestResults(bool on) {
    reuseTestResults_ = on;
    pairResults_.Forget();
    bodyPairResults_.Forget();
  }
  size_t KeptTestResults() const { return pairResults_.Size() + bodyPairResults_.Size(); }
  // Whether the shape tests take their fast paths (on by default; see
  // ShapeTestContext::fastPaths).
  void SetFastShapeTests(bool on) {
    shapes_.fastPaths = on;
    shapes_.ForgetLaidOut();
    pairResults_.Forget();
    bodyPairResults_.Forget();
  }

  // ---- Shape pair tests (1 on contact; each lowers the hit time to its
  // earliest contact), as the pair table of the narrow phase
  // (physics/ShapeTests.h) gives them. Spheres and planes take part in none.
  int CollidePointBox(const GeometryRef& point, const GeometryRef& box, float t0, float t1) {
    return collide::PointBox(shapes_, point, box, t0, t1);
  }
  int CollidePointCylinder(const GeometryRef& point, const GeometryRef& cylinder, float t0, float t1) {
    return collide::PointCylinder(shapes_, point, cylinder, t0, t1);
  }
  int CollidePointMesh(const GeometryRef& point, const GeometryRef& mesh, float t0, float t1) {
    return collide::PointMesh(shapes_, point, mesh, t0, t1);
  }
  int CollideBoxBox(const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
    return collide::BoxBox(shapes_, a, b, t0, t1);
  }
  int CollideBoxMesh(const GeometryRef& box, const GeometryRef& mesh, float t0, float t1) {
    return collide::BoxMesh(shapes_, box, mesh, t0, t1);
  }
  int CollideMeshMesh(const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
    return collide::MeshMesh(shapes_, a, b, t0, t1);
  }
  int CollideCylinderCylinder(const GeometryRef& a, const GeometryRef& b, float t0, float t1) {
    return collide::CylinderCylinder(shapes_, a, b, t0, t1);
  }
  int CollideCylinderBox(const GeometryRef& cylinder, const GeometryRef& box, float t0, float t1) {
    return collide::CylinderBox(shapes_, cylinder, box, t0, t1);
  }
  int CollideCylinderMesh(const GeometryRef& cylinder, const GeometryRef& mesh, float t0, float t1) {
    return collide::CylinderMesh(shapes_, cylinder, mesh, t0, t1);
  }
  int CollideNothing(const GeometryRef&, const GeometryRef&, float, float) { return 0; }
  // The cylinder level of detail (0..3: 6, 8, 10, 12 rim points) the last
  // test used.
  int LastCylinderLevel() const { return shapes_.lastCylinderLevel; }

  // ---- Swept tests on timed points (physics/ShapeTests.h), recording into
  // this world's bodies.
  bool VertexFace(const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3, const swept::Plane& plane,
                  const TimedPoint& start, const TimedPoint& end, const Vector3* otherNormal, float& distance,
                  float& time, const ContactSides& sides) {
    return collide::VertexFace(shapes_, u1, u2, u3, plane, start, end, otherNormal, distance, time, sides);
  }
  bool EdgeFace(const TimedPoint& u1, const TimedPoint& u2, const TimedPoint& u3, const swept::Plane& plane,
                const TimedPoint& start, const TimedPoint& end, const Vector3* otherNormal, float& distance,
                float& time, const ContactSides& sides) {
    return collide::EdgeFace(shapes_, u1, u2, u3, plane, start, end, otherNormal, distance, time, sides);
  }
  bool TriangleTriangle(const TimedPoint* a[3], const TimedPoint* b[3], const ContactSides& sides, float& time) {
    return collide::TriangleTriangle(shapes_, a, b, sides, time);
  }
  bool SweptPointTest(const TimedShape& shape, const TimedPoint& start, const TimedPoint& end, float& time,
                      const ContactSides& sides) {
    return collide::SweptPointTest(shapes_, shape, start, end, time, sides);
  }
  bool SweptEdgeTest(const TimedShape& shape, const TimedPoint& start, const TimedPoint& end, float margin,
                     float& time, const ContactSides& sides) {
    return collide::SweptEdgeTest(shapes_, shape, start, end, margin, time, sides);
  }
  bool CollideTriangleSets(const TimedShape& a, const TimedShape& b, const ContactSides& sides, float& time) {
    return collide::TriangleSets(shapes_, a, b, sides, time);
  }

  // ---- Queries.
  // The fraction of the way from `from` to `to` at which the first geometry
  // whose category has a bit in mask lies (the bodies as they stand now,
  // the excluded object's bodies left out); 1.0 when there is none or the
  // simulation is off. Records no contacts.
  virtual float CreatePointBody(const Vector3& from, const Vector3& to, BodyOwner* excluded, uint32_t mask);
  // While on, the caller moves nothing between queries (a computer opponent
  // sensing): what a query walks and where it stands is checked by the
  // first of each kind only.
  void HoldStillForQueries(bool on);
  // The lowest point of a body's geometry and of everything below it in
  // the pose it has now, under the parent matrix; point is replaced by
  // lower candidates, found set by any.
  virtual void LowestPoint(RigidBody* body, const Matrix4& parent, Vector3& point, bool& found);
  virtual void LowestPointOfBody(RigidBody* body, const Matrix4& transform, Vector3& point, bool& found);
  virtual void LowestPointOfTree(BodyPartNode* node, const Matrix4& parent, Vector3& point, bool& found);
  virtual void LowestPointOfGeometry(RigidBody* body, int index, const Matrix4& world, Vector3& point, bool& found);

  int CurrentStateIndex() const { return currentState_; }
  int OtherStateIndex() const { return otherState_; }
  int LastAdvancedIndex() const { return lastAdvanced_; }
  float StepTime() const { return stepTime_; }
  float HitTime() const { return shapes_.hitTime; }
  void SetHitTime(float t) { shapes_.hitTime = t; }
  void LowerHitTime(float t) { shapes_.LowerHitTime(t); }
  int HitFlag() const { return hitFlag_; }
  // Counts every call of Step, including the ones that do nothing.
  uint64_t StepCounter() const { return stepCounter_; }
  // True while the bodies' contacts are being handed to the objects.
  bool Reporting() const { return reporting_; }

  // ---- Debug points and shapes.
  void SetDebugRecording(bool on) { debugRecording_ = on; }
  bool DebugRecording() const { return debugRecording_; }
  float DebugShapeLifetime() const { return debugShapeLifetime_; }
  void SetDebugShapeLifetime(float seconds) { debugShapeLifetime_ = seconds; }
  virtual void AddDebugPoint(float x, float y, float z, uint32_t colour, int32_t lifetime);
  // points: count timed points; triangles: count index triples; matrix may be null.
  virtual void AddDebugShape(int32_t kind, float value1, float value2, int pointCount, const TimedPoint* points,
                             int triangleCount, const int32_t* triangles, const Matrix4* matrix);
  void DebugDrawPoint(float value, float x, float y, float z);
  // Offers a tested shape (in world space) as a debug shape.
  void AddDebugGeometry(const GeometryRef& g, const TimedShape& shape);
  // Ages the shapes by seconds and drops the expired ones (all when negative).
  virtual void ExpireDebugShapes(float seconds);
  virtual int DebugPointCount() const;
  virtual const DebugPointRecord* DebugPoint(int i) const;
  virtual int DebugShapeCount() const;
  virtual const DebugShapeRecord* DebugShape(int i) const;

 private:
  struct Piece;
  struct StuckPair {
    const RigidBody* a;
    int ga;
    const RigidBody* b;
    int gb;
  };

  void RestoreAll(int snapshot, bool freeze, float time, bool& changed, bool reverse);
  // The step of the bodies in the list (in world order); returns its passes.
  int StepGroup(const std::vector<RigidBody*>& group, float dt, bool scanFirst);
  // The look-ahead, advance and back-off passes of a step; returns the count.
  int RunPasses(float dt);
  // Whether the last RunPasses ended on poses its own check found clear
  // (nothing moved since).
  bool passesEndedClear_ = false;
  // CheckAllPairs, but for poses RunPasses has just found clear, where its
  // answer is known: the same pairs over the same poses give the world's own
  // pair test's same answer, and the contacts the check leaves pending are
  // never taken.
  bool CheckPassesEnd();
  // Each active body's bounds made ready for a new span (the look-ahead's
  // and the check of all pairs').
  void RenewBounds();
  // Every body begins the step and saves both snapshots.
  void BeginStepAll(float dt);
  // Adds the geometry pairs that touch where the bodies stand now.
  void ScanStuckPairs();
  bool IsStuck(const RigidBody* a, int ga, const RigidBody* b, int gb) const;
  // Whether the pair of top-level bodies is tested in this step at all.
  bool PairStepped(const RigidBody* a, const RigidBody* b) const;
  // Splits the bodies into the groups of this step; false when the whole
  // world is to step together.
  bool FormGroups(float dt);
  // The box every geometry of the body's hierarchy stays in over [0, dt],
  // and whether none of it moves; false when it cannot be told.
  bool StepBounds(RigidBody* top, float dt, float box[6], bool& still);
  // The still flag StepBounds gives (where it can tell a box), without the box.
  static bool StepStill(RigidBody* top);
  // StepBounds kept for the hierarchy while it stands as it stood: still
  // (as StepStill finds it), the box is where it stands, whatever dt; moving,
  // while it also heads where it headed, over as long, and dt is the same.
  bool KeptStepBounds(RigidBody* top, float dt, float box[6], bool still);
  // What that box follows from: every body's current pose and explicit
  // matrix, and which of its geometries are on (all a standing hierarchy's
  // bounds depend on); and moving, dt and every body's heading and its
  // duration.
  void StepSignature(RigidBody* top, bool still, float dt, std::vector<float>& out) const;
  // While not empty, StepBounds gives up (false) once its box meets one of
  // these boxes.
  std::vector<const float*> stepBoundsStops_;
  // One piece of a hierarchy on the way from its top to a geometry: where its
  // origin stands at the start, and how far its own pose shifts and turns (in
  // radians) over the step.
  struct Link {
    Vector3 origin;
    double shift = 0.0;
    double turn = 0.0;
  };
  // StepBounds's chain, kept so that its room is made once.
  std::vector<Link> stepBoundsChain_;
  // parentEnd: the parent piece's pose at the end of the step (null for the
  // top body).
  void WalkStepBounds(const Piece& piece, const Matrix4* parentEnd, bool prepared, std::vector<Link>& chain, float dt,
                      float box[6], bool& still, bool& ok, int depth);
  // Whether a geometry of a still body (standing where it stands now) comes
  // into the box.
  bool StillReaches(RigidBody* top, const float box[6]);
  std::vector<int32_t> nearScratch_;

  // The pair walk (PhysicsWorldPairs.cpp).
  void EnsureBounds(const Piece& piece, float t0, float t1, int depth);
  template <class F>
  void ForEachChildPiece(const Piece& piece, float t0, float t1, F&& f);
  // The same, passing over (without making its piece) each child for which
  // skip(its sphere's radius, its centre) holds.
  template <class F, class Skip>
  void ForEachChildPiece(const Piece& piece, float t0, float t1, F&& f, Skip&& skip);
  // parentSerial: the span pose the parent transforms come from (0: none).
  Piece BodyPiece(RigidBody* body, const Matrix4& parentStart, const Matrix4& parentEnd, float t0, float t1,
                  uint64_t parentSerial = 0) const;
  Piece NodePiece(BodyPartNode* node, const Matrix4& parentStart, const Matrix4& parentEnd, float t0, float t1,
                  uint64_t parentSerial = 0) const;
  // Numbers the span poses the walk keeps (RigidBody::SpanPose::serial).
  mutable uint64_t poseSerial_ = 0;
  // The piece's geometries' world transforms over the span, in its body's span pose.
  void GeometryTransforms(const Piece& piece) const;
  // Whether the two pieces' spheres (or a query's segment and a piece's
  // sphere) show that nothing of them can meet.
  bool PiecesApart(const Piece& a, const Piece& b) const;
  // PiecesApart against a piece with this sphere.
  bool PieceApartFrom(const Piece& a, float radius, const Vector3& centre) const;
  int CollidePieces(const Piece& a, const Piece& b, float t0, float t1, int depth);
  // A set of a body's geometries, one bit each by index (bodies with more
  // than 64 have every one taken).
  static constexpr uint64_t kEveryGeometry = ~uint64_t{0};
  int CollideOwnWithPieces(const Piece& a, const Piece& b, float t0, float t1, int depth, uint64_t among);
  // a's own geometries (of those among) against b's own.
  int CollideOwnGeometries(const Piece& a, const Piece& b, float t0, float t1, uint64_t among);
  // Those among a's enabled geometries whose swept spheres may reach b's sphere.
  uint64_t OwnGeometriesNear(const Piece& a, const Piece& b, uint64_t among) const;
  void SweptSphere(CollisionGeometry& g, const Matrix4& start, const Matrix4& end) const;
  // The narrow phase offers each shape it lays out as a debug shape.
  void OfferShape(const GeometryRef& geometry, const TimedShape& shape) override { AddDebugGeometry(geometry, shape); }
  bool KeepsShapes() const override { return debugRecording_ && debugShapeLifetime_ > 0.0f; }

  // Whether the look-ahead looks at the pair at all (masks, distance).
  bool LookAheadPair(RigidBody* a, RigidBody* b) const;
  // Deletes a body taken out of the world (kept until the report ends while
  // contacts are being reported) after every reference to it is dropped.
  void DisposeBody(RigidBody* body);
  void AgeDebugPoints();

  std::vector<DebugPointRecord> debugPoints_;
  std::vector<DebugShapeRecord> debugShapes_;
  uint64_t nextBodyId_ = 0;
  float debugShapeLifetime_ = 0.0f;
  bool debugRecording_ = false;
  bool simulationEnabled_ = false;
  bool pairTestsEnabled_ = true;
  std::vector<RigidBody*> bodies_;
  RigidBody* arenaBody_ = nullptr;
  float stepTime_ = 0.0f;
  int hitFlag_ = 0;
  int currentState_ = 0;
  int otherState_ = 1;
  int lastAdvanced_ = -1;
  int lastPasses_ = 0;
  int lastGroupPasses_ = 0;
  int lastGroups_ = 0;
  bool groupedStep_ = true;
  bool ownPairTest_ = true;
  // The bodies the step operations work on: every body, or one group's.
  const std::vector<RigidBody*>* active_ = &bodies_;
  std::vector<std::vector<RigidBody*>> groups_;
  // Lists groups_ held before, kept with their room for the next step's.
  std::vector<std::vector<RigidBody*>> spareGroups_;
  void ReleaseGroups();
  std::vector<RigidBody*>& AddGroup();
  // The grouping's working lists, kept from step to step so that their
  // room is made once.
  struct Grouping {
    std::vector<float> boxes;
    std::vector<uint8_t> still;
    std::vector<int> parent, groupOf;
    std::vector<std::vector<size_t>> members;  // the first memberCount in use
    size_t memberCount = 0;
  };
  Grouping grouping_;
  // A still body's contact lists gathered over the groups it stepped in
  // (kept from step to step as the grouping's lists are).
  struct GatheredContacts {
    RigidBody* body;
    ContactRecord committed[kMaxContacts];
    int committedCount = 0;
    ContactRecord pending[kMaxContacts];
    int pendingCount = 0;
  };
  std::vector<GatheredContacts> gathered_;
  // Set while stepping in groups: pairs of bodies that do not move are left out.
  bool skipStillPairs_ = false;
  uint64_t stepCounter_ = 0;
  bool reporting_ = false;
  std::vector<std::unique_ptr<RigidBody>> detachedBodies_;
  std::vector<RigidBody*> reportList_;
  std::unique_ptr<BodyPairTest> pairTest_;

  // The narrow phase's flags, hit time and scratch space.
  ShapeTestContext shapes_;
  // Geometry pair tests made before, to be given again for the same inputs.
  PairResultCache pairResults_;
  bool reuseTestResults_ = true;
  // Where one geometry pair test gathers its contacts.
  PairContacts pairContacts_;
  // Whole pair walks made before, to be given again for the same inputs.
  BodyPairResultCache bodyPairResults_;
  // While set, every contact handed to a body is also written here.
  std::vector<PairContacts::Handed>* handedLog_ = nullptr;
  // Whether the last CollideBodies walked the pair (rather than giving a
  // walk made before again).
  bool walked_ = false;
  uint64_t stuckSerial_ = 0;
  // What a pair walk over the body's hierarchy depends on besides the span:
  // every body's pose and explicit matrix, which geometries are on and their
  // categories and masks, and with moving, its goal, remaining time and
  // motion flag. Kept for the pass.
  const std::vector<float>& PassSignature(RigidBody* top, bool moving);
  bool ReusingResults() const;
  // While set, every body but this probe is taken standing where it is.
  const RigidBody* queryProbe_ = nullptr;
  std::unique_ptr<RigidBody> probe_;
  uint64_t structureSerial_ = 0;
  std::vector<float> signatureScratch_;
  std::vector<RigidBody*> queryBodies_;
  // Whether the hierarchy stands (and, moving, heads over dt) as the
  // signature and structure serial kept with something worked out for it
  // say; its signature now (StepSignature) is left in signatureScratch_ (to
  // be kept in their place when it does not).
  bool StandsAsSigned(RigidBody* top, bool still, float dt, const std::vector<float>& signature, uint64_t serial);
  // The last queries' answers, given again for the same question while the
  // bodies they walked stand as they stood, over steps too: nothing added or
  // removed, the same bodies, poses, categories and masks.
  struct QueryAnswer {
    Vector3 from, to;
    const BodyOwner* excluded = nullptr;
    uint32_t mask = 0;
    float hitTime = 1.0f;
    // The cylinder level a query leaves is the one it found when it met no
    // cylinder, so an answer holds only for the level it began with.
    int levelBefore = 3;
    int cylinderLevel = 3;
  };
  // The answers to one kind of query (the body it leaves out and its mask),
  // kept apart from other kinds': the opponents' probes and the weapons'
  // reach come in turns, and walk different bodies.
  struct QueryKind {
    const BodyOwner* excluded = nullptr;
    uint32_t mask = 0;
    bool known = false;
    uint64_t lastUse = 0;
    // What the answers hold for: the structure, the bodies walked and their
    // geometries' categories and masks, all standing as they stood when
    // moveClock_ read checkedAt.
    uint64_t serial = 0;
    uint64_t checkedAt = 0;
    std::vector<RigidBody*> bodies;
    std::vector<uint32_t> masks;
    // (At most kAnswersKept, each question once; a new one takes the place
    // of the oldest, next.)
    std::vector<QueryAnswer> answers;
    // Each answer's question folded into a number, side by side for the search.
    std::vector<uint64_t> keys;
    size_t oldest = 0;
  };
  std::vector<QueryKind> queryKinds_;
  size_t activeKind_ = 0;
  uint64_t queryUses_ = 0;
  // Counts the hierarchies found moved by the queries' checks: each one
  // found so is stamped with the count (RigidBody::stillMovedAt).
  uint64_t moveClock_ = 0;
  QueryKind& KindOfQuery(const BodyOwner* excluded, uint32_t mask);
  std::vector<uint32_t> maskScratch_;
  uint64_t answeredStep_ = 0;
  uint64_t answeredSerial_ = 0;
  bool holdingStill_ = false;
  bool heldReady_ = false;
  const BodyOwner* heldExcluded_ = nullptr;
  uint32_t heldMask_ = 0;
  // Picks the hierarchies a query walks and checks where they stand; true
  // when the answers kept still hold.
  bool StandingAsBefore(const BodyOwner* excluded, uint32_t mask);
  // While held: each query body standing alone (no parts or child bodies)
  // with its geometries' world transforms, met without a walk.
  struct Placed {
    int state = 0;  // 0 not yet known, 1 placed, 2 walked
    std::vector<Matrix4> geometry;
    // Each box's corners' bounds (lowest x, y, z, highest), grown by a
    // margin; none for other shapes.
    std::vector<std::array<double, 6>> boxes;
    std::vector<uint8_t> boxed;
  };
  std::vector<Placed> heldPlaced_;
  bool MeetPlaced(RigidBody& probe, size_t index, const Vector3& from, const Vector3& to, Matrix4 probePose[2]);
  // While set, the pair tests only collect the geometry pairs that touch.
  bool scanning_ = false;
  std::vector<StuckPair> stuckPairs_;
  bool hadStuckPairs_ = false;
};
