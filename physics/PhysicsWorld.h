// The physics world: every rigid body of the match, moved once per frame.
#pragma once

struct DebugPointRecord;
struct DebugShapeRecord;

class PhysicsWorld {
 public:
  // The create-once physics world.
  static PhysicsWorld* Instance();
  virtual ~PhysicsWorld();

  // Advances every body by the frame time in seconds.
  virtual void Step(float seconds);
  virtual void SetSimulationEnabled(int flag);
  virtual void RemoveAllBodies();
  virtual void ExpireDebugShapes(float seconds);
  virtual int DebugPointCount() const;
  virtual const DebugPointRecord* DebugPoint(int i) const;
  virtual int DebugShapeCount() const;
  virtual const DebugShapeRecord* DebugShape(int i) const;

 protected:
  PhysicsWorld();
};
