// The one collision world of the game. It is kinematic: every body is told
// which pose to reach and in how long; each frame the world moves all bodies
// toward those poses, looks ahead for contacts over the time it is about to
// advance, shortens or refuses advances where bodies would run into each
// other, and hands each body's contacts to its game object.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/math/Matrix4.h"
#include "physics/BodyPairTest.h"
#include "physics/DebugRecords.h"

class GameObject;
class RigidBody;
class SceneRenderer;

class PhysicsWorld {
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
  virtual RigidBody* AddBody(GameObject* object, RigidBody* parent);
  // AddBody without a parent; the body becomes the arena body.
  virtual RigidBody* AddTopBody(GameObject* object);
  // Removes and deletes the bodies of the object and of all its children.
  virtual void RemoveBody(GameObject* object);
  virtual void RemoveAllBodies();
  // Deletes the body with its child bodies and parts; the objects forget them.
  virtual void DeleteBodyTree(RigidBody* body);
  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  RigidBody* Body(int i) const { return i >= 0 && i < BodyCount() ? bodies_[static_cast<size_t>(i)] : nullptr; }
  RigidBody* ArenaBody() const { return arenaBody_; }
  // Drops every contact record that names the body (a body being deleted).
  void ForgetBodyReferences(const RigidBody* body);
  // Serial number for a new body.
  uint64_t NextBodyId() { return nextBodyId_++; }

  // ---- The step.
  // Moves every body by the frame time (seconds) and reports the contacts.
  virtual void Step(float seconds);
  // The passes the last step made (0 when the simulation was off or dt 0).
  int LastStepPasses() const { return lastPasses_; }
  // Every top-level body by span from the current state into the other one.
  virtual void AdvanceBodies(float span, int flag);
  // The look-ahead: every pair that may meet over [start, start + span].
  virtual void FindContacts(float start, float span);
  // True when no pair meets at the current poses.
  virtual bool CheckAllPairs();
  // The pair test on two top-level bodies (0 without one).
  virtual int CollideBodies(RigidBody* a, const Matrix4& aStart, const Matrix4& aEnd, RigidBody* b,
                            const Matrix4& bStart, const Matrix4& bEnd, float t0, float t1);
  void SetPairTest(std::unique_ptr<BodyPairTest> test) { pairTest_ = std::move(test); }
  BodyPairTest* PairTest() const { return pairTest_.get(); }

  int CurrentStateIndex() const { return currentState_; }
  int OtherStateIndex() const { return otherState_; }
  int LastAdvancedIndex() const { return lastAdvanced_; }
  float StepTime() const { return stepTime_; }
  float HitTime() const { return hitTime_; }
  void SetHitTime(float t) { hitTime_ = t; }
  void LowerHitTime(float t) {
    if (t < hitTime_) hitTime_ = t;
  }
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
  // Ages the shapes by seconds and drops the expired ones (all when negative).
  virtual void ExpireDebugShapes(float seconds);
  virtual int DebugPointCount() const;
  virtual const DebugPointRecord* DebugPoint(int i) const;
  virtual int DebugShapeCount() const;
  virtual const DebugShapeRecord* DebugShape(int i) const;

 private:
  void RestoreAll(int snapshot, bool freeze, float time, bool& changed, bool reverse);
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
  float hitTime_ = 0.0f;
  int hitFlag_ = 0;
  int currentState_ = 0;
  int otherState_ = 1;
  int lastAdvanced_ = -1;
  int lastPasses_ = 0;
  uint64_t stepCounter_ = 0;
  bool reporting_ = false;
  std::vector<std::unique_ptr<RigidBody>> detachedBodies_;
  std::vector<RigidBody*> reportList_;
  std::unique_ptr<BodyPairTest> pairTest_;
};

// The "Num of bodies" line of the renderer's status text.
class PhysicsStatsOverlay : public StatusTextSource {
 public:
  std::string Text() override;
  PhysicsWorld* world = nullptr;
};
// Remembers the world and adds the overlay to the renderer's status text.
void RegisterPhysicsStatsOverlay(PhysicsWorld* world, SceneRenderer* renderer);
