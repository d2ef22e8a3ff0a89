// The computer opponent's view of the arena for one sensing step: probes
// through the arena and its hazards, the nearest known hazard, the arena's
// key points it and its target can reach, and the choice of the goal it
// steers for. A probe whose direction passes close to the nearest hazard is
// cut short at the hazard, so the opponent treats hazards as walls.
#pragma once
#include <cstdint>
#include <set>

#include "core/math/Vector3.h"
#include "match/ai/AiArenaKnowledge.h"
#include "match/ai/AiSenseRecord.h"

class AiWorld;
struct AiSharedState;

class AiFeeler {
 public:
  // A probe shorter than this fraction means the way is blocked.
  static constexpr float kClearFraction = 0.97f;
  // A hazard within this angle (radians) of a probe's direction cuts it.
  static constexpr float kHazardCone = 0.4f;

  // None is owned; all outlive the feeler.
  AiFeeler(AiWorld& world, const AiArenaKnowledge& knowledge, AiSenseRecord& sense);

  // The fraction 0..1 of the way from start to end that is free.
  float PhysicsFeelerEx(const Vector3& start, const Vector3& end);
  // The known hazard point nearest the own position (the first of equally
  // near ones), worked out once per feeler; the zero vector stands for none.
  Vector3 ClosestHazard();
  bool Blocked(const Vector3& a, const Vector3& b) { return PhysicsFeelerEx(a, b) < kClearFraction; }
  bool TargetBlocked() { return Blocked(sense_.ownPosition, sense_.opponentPosition); }
  float FeelerFromOwn(const Vector3& point) { return PhysicsFeelerEx(sense_.ownPosition, point); }
  // Indices of the key points that a probe from the own (the target's)
  // position reaches.
  std::set<int> KeyPointsICanReach();
  std::set<int> KeyPointsOpponentCanReach();
  // Key point i is strictly nearer the target than key point j (x and z).
  bool IsKeypointCloserToOpponent(int i, int j);
  Vector3 KeyPoint(int i) const;
  int KeyPointCount() const { return static_cast<int>(knowledge_.keyPoints.size()); }
  // The target when in sight, else a key point toward it: writes the goal;
  // false when neither is to be had.
  bool ChooseKeyPointGoal();

  AiSenseRecord& Sense() { return sense_; }
  AiWorld& World() { return world_; }

 private:
  std::set<int> KeyPointsReachableFrom(const Vector3& from);

  AiWorld& world_;
  const AiArenaKnowledge& knowledge_;
  AiSenseRecord& sense_;
  Vector3 nearestHazard_;
  bool hazardFound_ = false;
};

// Of the two directions 45 degrees either side of the target's bearing, the
// point 500 units out whose probe gets farther becomes the goal.
void ChooseOpenDirection(AiSenseRecord& sense, AiFeeler& feeler);
// The goal of a decision: kept for 5000 ms after it was chosen (across
// opponents sharing the state, and across fights), then chosen anew; marked
// for a developer to see.
void ChooseGoal(AiSenseRecord& sense, AiFeeler& feeler, AiSharedState& shared);
