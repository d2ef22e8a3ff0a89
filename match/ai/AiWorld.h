// What a computer opponent asks of the fight around it: how far a probe gets
// through the arena and its hazards, which robot it fights, and where to
// mark its goal for a developer to see. The default answers come from the
// robots' services (their physics world and their robot's opponent), so an
// opponent works wherever the robots do; tests give their own.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math/Vector3.h"
#include "match/ai/AiSenseRecord.h"

class Bot;

class AiWorld {
 public:
  // The categories probes stop at: the arena and the hazards.
  static constexpr uint32_t kProbeMask = 9;

  virtual ~AiWorld();
  static AiWorld& Default();

  // The fraction of the way from `from` to `to` a probe travels before it
  // meets the arena or a hazard (robots are not in the way); 1 when nothing
  // is met or there is no physics world.
  virtual float Probe(const Vector3& from, const Vector3& to);
  // On while an opponent senses and weighs its commands, when nothing moves
  // between its probes (the physics world checks what they walk once).
  virtual void HoldStill(bool on);
  // Holds the world still while it lives.
  class Still {
   public:
    explicit Still(AiWorld& world) : world_(world) { world_.HoldStill(true); }
    ~Still() { world_.HoldStill(false); }
    Still(const Still&) = delete;
    Still& operator=(const Still&) = delete;

   private:
    AiWorld& world_;
  };
  // The robot the opponent driving `own` fights; null without one.
  virtual Bot* TargetOf(const Bot* own);
  // A debug marker of size 10 at the goal among the physics world's debug
  // shapes (kept only while the world records them).
  virtual void MarkGoal(const Vector3& goal);
};

// What the computer opponents of a program share: the commands learnt from
// every robot they drove, the time of the last decision, the goal with the
// time it was chosen, and what the last decision weighed (its report is
// written out when asked for). All of it
// outlives fights. The game's opponents use Program(); a fight between two
// computer opponents gives each a state of its own, since a shared goal
// would be the other one's.
struct AiSharedState {
  // Command ids; "Nothing" (0) first once any is registered; may repeat.
  std::vector<int32_t> commands;
  uint32_t lastDecisionTime = 0;
  Vector3 goal;
  uint32_t goalTime = 0;
  // The last decision: each command's weight, what the opponent knew, and
  // the command drawn; none before the first.
  std::map<int32_t, int> lastWeights;
  AiSenseRecord lastSense;
  int32_t lastChosen = 0;
  bool decided = false;

  // The last decision's report (empty before the first).
  std::string LastDecisionReport() const;
  // Back to the state at program start.
  void Reset() { *this = AiSharedState(); }
  static AiSharedState& Program();
};
