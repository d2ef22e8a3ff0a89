/*
 * Chooses a computer opponent's next command by weighted lottery and gives it to its robot.
 * Learning fills a shared list from the robot's controls; each decision then settles a goal,
 * weighs the listed commands against what is sensed, draws one and presses it, or releases it if
 * it is already held. The held keys feed back into the next weighing, and the sensed state sets
 * how long to wait before deciding again. The last weights, sense and choice stay in the shared
 * state, in the form the text report takes.
 */
#include "match/ai/AiBrain.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>
#include <utility>

#include "core/math/Random.h"
#include "match/ai/AiFeeler.h"
#include "match/ai/AiWorld.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "robots/Bot.h"
#include "robots/Player.h"

namespace {

// GetCommandName spells these ids out again as plain numbers, so a change here must be made there
// too.
constexpr int32_t kNothing = 0;
constexpr int32_t kForward = 17;
constexpr int32_t kLeft = 30;
constexpr int32_t kBack = 31;
constexpr int32_t kRight = 32;
constexpr int32_t kCamera = 46;
constexpr float kTwoPi = 6.2831853f;

// Into 0..2 pi by whole turns (values that are no numbers stay as they are).
float WrapTurn(float a) {
  // An infinite value would keep the loops below running forever.
  if (!std::isfinite(a)) return a;
  // Far from zero, taking off one turn at a time is slow and can vanish in float rounding. fmod
  // keeps the sign, so a negative rest is still lifted by the second loop.
  if (std::fabs(a) > 1000.0f) a = std::fmod(a, kTwoPi);
  while (a > kTwoPi) a -= kTwoPi;
  while (a < 0.0f) a += kTwoPi;
  return a;
}

int32_t OppositeDriveKey(int32_t id) {
  switch (id) {
    case kForward: return kBack;
    case kBack: return kForward;
    case kLeft: return kRight;
    case kRight: return kLeft;
    default: return -1;
  }
}

}  // namespace

// ---- Weighing.

int AiCommandEvaluator::Weigh(const AiSenseRecord& sense, int32_t id) {
  const bool held = sense.Holds(id);
  const bool many = sense.held.size() >= 3;
  int weight;
  if (id == kCamera) {
    // Drawing a held command releases it, so a held camera key is soon let go and a free one is
    // rarely pressed.
    weight = held ? 200 : 1;
  } else {
    // Fetched once per evaluator. Without a robot the map stays empty and each command but the
    // camera starts at 100.
    if (!gathered_ && robot_) byKey_ = robot_->ComponentsByAction();
    gathered_ = true;
    const auto it = byKey_.find(id);
    BotComponent* component = it != byKey_.end() ? it->second : nullptr;
    weight = component ? component->ActionWeight(sense, id) : 100;
  }
  // With three or more keys held, the draw leans towards letting go: at a base of 100, a held key
  // gets 150 and a free one 50.
  if (many) weight += held ? 50 : -50;
  // At least 1 keeps each command drawable; at most 255 fits the byte DecideCommand stores, where
  // 256 would turn into 0.
  return std::clamp(weight, 1, 255);
}

// The first registration also puts in kNothing, so that doing nothing can be drawn. Repeated ids
// are kept here and merge in DecideCommand's map.
void RegisterCommand(AiSharedState& shared, int32_t id) {
  if (shared.commands.empty()) shared.commands.push_back(kNothing);
  shared.commands.push_back(id);
}

// Each index owns a stretch as long as its weight. With 100, 50, 50 and r = 120, the running total
// passes r at 150, giving index 1. An empty list also gives 0, so the caller must check for that
// itself.
size_t PickWeightedIndex(const std::vector<uint8_t>& weights) {
  int sum = 0;
  for (uint8_t w : weights) sum += w;
  if (sum <= 0) return 0;
  const int r = GameRand() % sum;
  int total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    total += weights[i];
    if (r < total) return i;
  }
  return weights.size();
}

int32_t DecideCommand(AiSharedState& shared, const AiSenseRecord& sense, AiCommandEvaluator& evaluator) {
  std::map<int32_t, int> table;
  for (int32_t id : shared.commands) table.emplace(id, 100);
  std::vector<uint8_t> bytes;
  std::vector<int32_t> ids;
  bytes.reserve(table.size());
  ids.reserve(table.size());
  // Both lists are filled in the same pass, so an index drawn from the bytes names the right id.
  for (auto& [id, weight] : table) {
    weight = evaluator.Weigh(sense, id) & 0xFF;
    ids.push_back(id);
    bytes.push_back(static_cast<uint8_t>(weight));
  }
  if (ids.empty()) return kNothing;
  const size_t index = std::min(PickWeightedIndex(bytes), ids.size() - 1);
  const int32_t chosen = ids[index];
  shared.lastWeights = std::move(table);
  shared.lastSense = sense;
  shared.lastChosen = chosen;
  shared.decided = true;
  return chosen;
}

// ---- Decisions.

AiBrain::AiBrain(Player* owner, AiSharedState& shared) : owner_(owner), shared_(shared) {}

AiBrain::~AiBrain() = default;

void AiBrain::LearnCommands(Bot* robot) {
  if (!robot) return;
  try {
    ControlList controls;
    robot->CollectControlActions(controls);
    for (const auto& control : controls) RegisterCommand(shared_, control->Key());
  } catch (const std::exception& e) {
    // What was registered stays; the robot is driven with what is known.
    platform::Report("Opponent", std::string("not every command of the robot was learnt: ") + e.what());
  }
}

void AiBrain::Decide(AiSenseRecord& sense, AiFeeler& feeler) {
  const uint32_t now = platform::TickCount();
  // Unsigned subtraction stays right when the tick counter wraps round to zero.
  if (now - shared_.lastDecisionTime <= interval_) return;
  // No robot has taught any command yet: there is nothing to draw from.
  if (shared_.commands.empty()) return;
  int32_t id = 0;
  {
    // Choosing moves nothing (its probes may take the world as standing);
    // the command chosen is given after.
    AiWorld::Still still(feeler.World());
    ChooseGoal(sense, feeler, shared_);
    // Weigh learns of the held keys through this copy. NextDecisionInterval reads it too, so it
    // does not yet see the command given below.
    sense.held = held_;
    sense.decisionTime = now;
    AiCommandEvaluator evaluator(owner_ ? owner_->GetCurrentBot() : nullptr);
    id = DecideCommand(shared_, sense, evaluator);
  }
  IssueCommand(id, held_.count(id) != 0);
  shared_.lastDecisionTime = now;
  sense.lastCommand = id;
  interval_ = NextDecisionInterval(sense);
}

// kNothing is tracked like a key: drawn once it counts as held, drawn again it is released.
void AiBrain::IssueCommand(int32_t id, bool released) {
  if (owner_) owner_->ApplyControl(id, released);
  if (!released) {
    held_.insert(id);
    return;
  }
  // The opposite key is forgotten without a release of its own.
  if (const int32_t opposite = OppositeDriveKey(id); opposite >= 0) held_.erase(opposite);
  held_.erase(id);
}

uint32_t NextDecisionInterval(const AiSenseRecord& sense) {
  // Turning settles the interval alone, before distance or obstacles are looked at.
  if (sense.Holds(kLeft) || sense.Holds(kRight)) return AiBrain::kTurningInterval;
  // Limited before it is made an integer: far goals give huge squares.
  const float tenth = DistanceSquared(sense) * 0.1f;
  uint32_t interval = AiBrain::kLongestInterval;
  // A squared distance of 500 gives 50. A distance that is not a number fails the test and keeps
  // the longest interval.
  if (tenth < static_cast<float>(AiBrain::kLongestInterval)) interval = tenth > 0.0f ? static_cast<uint32_t>(tenth) : 0;
  if (IsObstacleClose(sense)) interval = std::min(interval, AiBrain::kObstacleInterval);
  return interval;
}

// Readings of 0.2, 0.3, 0.3 and 0.3 add up to 1.1 and count as close, though none is below 0.1; a
// single 0.05 is enough by itself.
bool IsObstacleClose(const SenseRecord& s) {
  if (s.front + s.rear + s.left + s.right < 1.2f) return true;
  return s.front < 0.1f || s.rear < 0.1f || s.left < 0.1f || s.right < 0.1f;
}

// ---- The report.

void GetCommandName(int32_t id, std::ostream& out) {
  const char* name = nullptr;
  switch (id) {
    case 0: name = "Nothing"; break;
    case 2: name = "Front Axe"; break;
    case 4: name = "Back Axe"; break;
    case 16: name = "Axe"; break;
    case 17: name = "Вперед"; break;
    case 18: name = "Axe"; break;
    case 19: name = "Harpoon"; break;
    case 20: name = "Taunt"; break;
    case 21: name = "Y key"; break;
    case 30: name = "Влево"; break;
    case 31: name = "Назад"; break;
    case 32: name = "Вправо"; break;
    case 44: name = "Вращ.влево"; break;
    case 45: name = "Вращ.вправо"; break;
    case 46: name = "Camera"; break;
    case 57: name = "Тормоз"; break;
    case 199: name = "Scrunch"; break;
    case 200: name = "Под.вверх"; break;
    case 208: name = "Под.вниз"; break;
    default: break;
  }
  if (name) {
    out << name;
  } else {
    out << "Unknown (" << id << ")";
  }
  out << ", ";
}

// Zero means the goal lies straight ahead; heading 0 faces negative z. With that heading, a goal
// towards positive x has angle 0, and 0 - 4.71 wraps to about 1.57, a quarter turn.
float RelativeBearing(const Vector3& own, float heading, const Vector3& goal) {
  float angle = std::atan2(goal.z - own.z, goal.x - own.x);
  if (angle < 0.0f) angle += kTwoPi;
  const float base = WrapTurn(4.712388975f - heading);
  return WrapTurn(angle - base);
}

std::string DumpDecision(const std::map<int32_t, int>& weights, const AiSenseRecord& sense, int32_t chosen) {
  std::ostringstream out;
  out << "I am at: " << sense.ownPosition.x << ", " << sense.ownPosition.z << "\n";
  out << "I want to go to: " << sense.target.x << ", " << sense.target.z << "  ( Relative orientation "
      << RelativeBearing(sense.ownPosition, sense.ownRotation.y, sense.target) << ")\n";
  out << "My orientation " << sense.ownRotation.y;
  if (sense.front < 0.9f) out << "\nWall in front of me - " << sense.front;
  if (sense.left < 0.9f) out << "\nWall to my left - " << sense.left;
  if (sense.right < 0.9f) out << "\nWall to my right - " << sense.right;
  if (sense.rear < 0.9f) out << "\nWall behind me - " << sense.rear;
  // The figure is squared: a goal 10 away prints as 100.
  out << "    Goal Distance " << static_cast<double>(DistanceSquared(sense)) << "\n";
  out << "    Distance to nearest hazard" << sense.HazardDistance() << "\n\n";
  out << "Decision: ";
  GetCommandName(chosen, out);
  const auto it = weights.find(chosen);
  out << "(Weight " << (it != weights.end() ? it->second : 0) << ")\n\n";
  out << "Command weights:\n";
  for (const auto& [id, weight] : weights) {
    GetCommandName(id, out);
    // The star marks commands that were held when the decision was made.
    out << weight << (sense.Holds(id) ? "*" : "") << "\n";
  }
  for (const auto& [id, weight] : weights) {
    GetCommandName(id, out);
    out << weight << "\n";
  }
  return out.str();
}
