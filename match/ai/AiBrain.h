// The computer opponent's decisions. Every control of its robot is a command
// whose id is the control's key; at each decision the brain picks a goal,
// lets the robot's components weigh every command learnt against what the
// opponent senses, draws one at random in proportion to the weights and
// toggles it on the robot (pressed if not held, released if held), exactly
// as a player's key would arrive. The next decision comes sooner near the
// goal or an obstacle, later while turning.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/math/Vector3.h"
#include "match/ai/AiSenseRecord.h"

class AiFeeler;
class Bot;
class BotComponent;
class Player;
struct AiSharedState;

// Weighs a command for the robot being driven: its component's own weight
// (100 without one, camera 200 held and 1 otherwise), pushed toward what is
// held when three or more commands are, within 1..255.
class AiCommandEvaluator {
 public:
  explicit AiCommandEvaluator(Bot* robot) : robot_(robot) {}
  virtual ~AiCommandEvaluator() = default;
  virtual int Weigh(const AiSenseRecord& sense, int32_t id);

 private:
  Bot* robot_;
  // The component working each key, gathered at the first weighing (one
  // evaluator serves one decision, when the robot's parts stay as they are).
  bool gathered_ = false;
  std::map<int, BotComponent*> byKey_;
};

class AiBrain {
 public:
  static constexpr uint32_t kFirstInterval = 1000;
  static constexpr uint32_t kTurningInterval = 250;
  static constexpr uint32_t kLongestInterval = 250;
  static constexpr uint32_t kObstacleInterval = 100;

  // Neither is owned; both outlive the brain.
  AiBrain(Player* owner, AiSharedState& shared);
  virtual ~AiBrain();
  AiBrain(const AiBrain&) = delete;
  AiBrain& operator=(const AiBrain&) = delete;

  // Registers the key of every control of the robot as a command.
  void LearnCommands(Bot* robot);
  // One decision when its interval has passed since the last one (of any
  // brain sharing the state); nothing while no command is known.
  void Decide(AiSenseRecord& sense, AiFeeler& feeler);
  // The command goes to the robot as a key; releasing a drive key also
  // forgets its opposite.
  void IssueCommand(int32_t id, bool released);

  uint32_t Interval() const { return interval_; }
  const std::set<int32_t>& Held() const { return held_; }

 private:
  uint32_t interval_ = kFirstInterval;
  Player* owner_;
  std::set<int32_t> held_;
  AiSharedState& shared_;
};

// Appends to the state's command list, "Nothing" (0) first of all.
void RegisterCommand(AiSharedState& shared, int32_t id);
// The command of a decision, drawn with the game's generator; the report of
// the decision goes into the state. The list must not be empty.
int32_t DecideCommand(AiSharedState& shared, const AiSenseRecord& sense, AiCommandEvaluator& evaluator);
// r = rand % sum; the first index whose running total exceeds r (n when
// none; 0 for no weight at all).
size_t PickWeightedIndex(const std::vector<uint8_t>& weights);
// Appends the command's name and ", " (code page 1251).
void GetCommandName(int32_t id, std::ostream& out);
// The text of a decision: where the robot is and wants to go, the walls
// near it, the command chosen and every weight.
std::string DumpDecision(const std::map<int32_t, int>& weights, const AiSenseRecord& sense, int32_t chosen);
bool IsObstacleClose(const SenseRecord& sense);
// The goal's bearing from the robot, 0..2 pi.
float RelativeBearing(const Vector3& own, float heading, const Vector3& goal);
// The wait after a decision: 250 ms while turning (held before it), else a
// tenth of the squared goal distance, at most 250, and at most 100 near an
// obstacle.
uint32_t NextDecisionInterval(const AiSenseRecord& sense);
