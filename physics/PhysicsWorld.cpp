// Stand-in until the physics world is built: an empty world.
#include "physics/PhysicsWorld.h"

namespace {
PhysicsWorld* g_instance = nullptr;
}

PhysicsWorld* PhysicsWorld::Instance() {
  if (!g_instance) g_instance = new PhysicsWorld();
  return g_instance;
}

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
  if (g_instance == this) g_instance = nullptr;
}

void PhysicsWorld::Step(float) {}
void PhysicsWorld::SetSimulationEnabled(int) {}
void PhysicsWorld::RemoveAllBodies() {}
void PhysicsWorld::ExpireDebugShapes(float) {}
int PhysicsWorld::DebugPointCount() const { return 0; }
const DebugPointRecord* PhysicsWorld::DebugPoint(int) const { return nullptr; }
int PhysicsWorld::DebugShapeCount() const { return 0; }
const DebugShapeRecord* PhysicsWorld::DebugShape(int) const { return nullptr; }
