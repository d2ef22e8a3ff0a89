/*
 * Forwards each question to the robots' current services, looked up anew at every call, so the
 * default world holds no state and copes with there being no physics world. The decision state
 * shared by a program's opponents also lives here.
 */
#include "match/ai/AiWorld.h"

#include "match/ai/AiBrain.h"

#include "physics/PhysicsWorld.h"
#include "robots/RobotServices.h"

AiWorld::~AiWorld() = default;

AiWorld& AiWorld::Default() {
  static AiWorld world;
  return world;
}

float AiWorld::Probe(const Vector3& from, const Vector3& to) {
  PhysicsWorld* physics = RobotServices::Current().Physics();
  // Without physics the way counts as free, so only known hazards still shorten the feeler's
  // probes.
  return physics ? physics->CreatePointBody(from, to, nullptr, kProbeMask) : 1.0f;
}

void AiWorld::HoldStill(bool on) {
  if (PhysicsWorld* physics = RobotServices::Current().Physics()) physics->HoldStillForQueries(on);
}

Bot* AiWorld::TargetOf(const Bot* own) { return RobotServices::Current().OtherBot(own); }

void AiWorld::MarkGoal(const Vector3& goal) {
  if (PhysicsWorld* physics = RobotServices::Current().Physics()) physics->DebugDrawPoint(10.0f, goal.x, goal.y, goal.z);
}

std::string AiSharedState::LastDecisionReport() const {
  return decided ? DumpDecision(lastWeights, lastSense, lastChosen) : std::string();
}

AiSharedState& AiSharedState::Program() {
  static AiSharedState state;
  return state;
}
