/*
 * Turns raw probes into answers about the arena and picks a goal from them. Questions of reach go
 * through PhysicsFeelerEx, which takes the shorter of the world's probe and the way to the nearest
 * hazard. ChooseGoal reuses the shared goal while it is fresh; otherwise it tries the opponent
 * itself, then a key point, then an open direction. The sense record must hold both positions
 * before the first question.
 */
#include "match/ai/AiFeeler.h"

#include <cmath>

#include "match/ai/AiTrace.h"
#include "match/ai/AiWorld.h"
#include "platform/Time.h"

namespace {

constexpr float kQuarterTurn = 0.785398f;
constexpr float kHalfTurnStep = 1.57075f;
constexpr float kOpenDirectionReach = 500.0f;
constexpr uint32_t kGoalLifetimeMs = 5000;

float DistanceSquaredXZ(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

AiFeeler::AiFeeler(AiWorld& world, const AiArenaKnowledge& knowledge, AiSenseRecord& sense)
    : world_(world), knowledge_(knowledge), sense_(sense) {}

float AiFeeler::PhysicsFeelerEx(const Vector3& start, const Vector3& end) {
  AiTrace("PhysicsFeelerEx start a\n");
  const float f = world_.Probe(start, end);
  const Vector3 hazard = ClosestHazard();
  const Vector3 r = end - start;
  const float reach = Length(r);
  // No hazard known, or a probe of no length (which has no direction for a
  // hazard to lie across).
  if (hazard == Vector3() || !(reach > 0.0f)) {
    AiTrace("PhysicsFeelerEx end a\n");
    return f;
  }
  const Vector3 h = hazard - start;
  const float ar = std::atan2(r.z, r.x);
  const float ah = std::atan2(h.z, h.x);
  // g is where the hazard cuts the probe, as a fraction of its length: a hazard 200 units off
  // along a 500 unit probe gives 0.4, so a free way of 0.9 comes back as 0.4. A hazard beyond the
  // end gives more than 1 and changes nothing.
  const float g = std::fabs(ah - ar) < kHazardCone ? Length(h) / reach : 1.0f;
  AiTrace("PhysicsFeelerEx end b\n");
  return f < g ? f : g;
}

Vector3 AiFeeler::ClosestHazard() {
  AiTrace("ClosestHazard start\n");
  // The choice is kept for the feeler's life, so a later change of ownPosition does not alter it;
  // while no point is known, the list is looked at again on each call.
  if (!hazardFound_ && !knowledge_.hazardPoints.empty()) {
    hazardFound_ = true;
    float best = 0.0f;
    for (size_t i = 0; i < knowledge_.hazardPoints.size(); ++i) {
      const Vector3 d = knowledge_.hazardPoints[i] - sense_.ownPosition;
      const float d2 = Dot(d, d);
      if (i == 0 || d2 < best) {
        best = d2;
        nearestHazard_ = knowledge_.hazardPoints[i];
      }
    }
  }
  AiTrace("ClosestHazard end\n");
  return nearestHazard_;
}

std::set<int> AiFeeler::KeyPointsReachableFrom(const Vector3& from) {
  std::set<int> reachable;
  for (int i = 0; i < KeyPointCount(); ++i) {
    // Blocked takes in the nearest hazard, so a key point behind it is out of reach even with no
    // wall between.
    if (!Blocked(from, KeyPoint(i))) reachable.insert(i);
  }
  return reachable;
}

std::set<int> AiFeeler::KeyPointsICanReach() {
  AiTrace("KeyPointsICanReach start\n");
  std::set<int> reachable = KeyPointsReachableFrom(sense_.ownPosition);
  AiTrace("KeyPointsICanReach end\n");
  return reachable;
}

std::set<int> AiFeeler::KeyPointsOpponentCanReach() {
  AiTrace("KeyPointsOpponentCanReach start\n");
  std::set<int> reachable = KeyPointsReachableFrom(sense_.opponentPosition);
  AiTrace("KeyPointsOpponentCanReach end\n");
  return reachable;
}

bool AiFeeler::IsKeypointCloserToOpponent(int i, int j) {
  AiTrace("IsKeypointCloserToOpponent start\n");
  const bool closer =
      DistanceSquaredXZ(KeyPoint(i), sense_.opponentPosition) < DistanceSquaredXZ(KeyPoint(j), sense_.opponentPosition);
  AiTrace("IsKeypointCloserToOpponent end\n");
  return closer;
}

Vector3 AiFeeler::KeyPoint(int i) const {
  return i >= 0 && i < KeyPointCount() ? knowledge_.keyPoints[static_cast<size_t>(i)] : Vector3();
}

bool AiFeeler::ChooseKeyPointGoal() {
  // Written before the test, so a false return leaves the opponent's position here; ChooseGoal
  // then has ChooseOpenDirection overwrite it.
  sense_.target = sense_.opponentPosition;
  if (!TargetBlocked()) return true;
  if (KeyPointCount() == 0) return false;
  const std::set<int> mine = KeyPointsICanReach();
  if (mine.empty()) return false;
  if (mine.size() == 1) {
    sense_.target = KeyPoint(*mine.begin());
    return true;
  }
  const std::set<int> theirs = KeyPointsOpponentCanReach();
  std::set<int> common;
  for (int i : mine) {
    if (theirs.count(i)) common.insert(i);
  }
  // Points both robots can reach are preferred: mine {1, 4} and theirs {4, 6} leave only 4. With
  // none in common, the own ones serve.
  const std::set<int>& candidates = common.empty() ? mine : common;
  if (candidates.size() == 1) {
    sense_.target = KeyPoint(*candidates.begin());
    return true;
  }
  auto it = candidates.begin();
  const int a = *it++;
  const int b = *it;
  // The set is ordered, so a is the lowest index and b the next; b wins only when strictly nearer
  // the opponent.
  sense_.target = KeyPoint(IsKeypointCloserToOpponent(b, a) ? b : a);
  return true;
}

void ChooseOpenDirection(AiSenseRecord& sense, AiFeeler& feeler) {
  const Vector3 t = sense.opponentPosition - sense.ownPosition;
  // The bearing from atan2 serves directly as a heading.
  const float alpha = std::atan2(t.z, t.x);
  const float a1 = alpha - kQuarterTurn;
  const float a2 = a1 + kHalfTurnStep;
  const auto pointAt = [&](float a) {
    return Vector3(sense.ownPosition.x - kOpenDirectionReach * std::sin(a), sense.ownPosition.y,
                   sense.ownPosition.z - kOpenDirectionReach * std::cos(a));
  };
  const Vector3 p1 = pointAt(a1), p2 = pointAt(a2);
  const float f1 = feeler.FeelerFromOwn(p1);
  const float f2 = feeler.FeelerFromOwn(p2);
  // On a tie p1 stands.
  sense.target = f2 > f1 ? p2 : p1;
}

void ChooseGoal(AiSenseRecord& sense, AiFeeler& feeler, AiSharedState& shared) {
  const uint32_t now = platform::TickCount();
  // A goal still fresh costs no probes and does not follow the opponent when it moves.
  if (now - shared.goalTime < kGoalLifetimeMs) {
    sense.target = shared.goal;
  } else {
    if (!feeler.ChooseKeyPointGoal()) ChooseOpenDirection(sense, feeler);
    shared.goal = sense.target;
    shared.goalTime = now;
  }
  feeler.World().MarkGoal(sense.target);
}
