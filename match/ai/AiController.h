// The player that drives a computer-controlled robot. Every frame it updates
// its robot; at most every 100 ms it senses the arena (its own and its
// target's pose, four probes around the robot, the nearest known hazard)
// and lets its brain decide, which presses and releases the robot's keys as
// a player would. It does not own its robot.
#pragma once
#include <cstdint>
#include <memory>

#include "match/ai/AiArenaKnowledge.h"
#include "match/ai/AiBrain.h"
#include "match/ai/AiSenseRecord.h"
#include "robots/Player.h"

class AiFeeler;
class AiWorld;
struct AiSharedState;

class AiController : public Player {
 public:
  static constexpr uint32_t kSenseIntervalMs = 100;
  // Probes reach this far; the corners they start from are this far out.
  static constexpr float kProbeReach = 500.0f;
  static constexpr float kCornerDistance = 24.0f;

  // world: the default world when null; shared: the program's shared
  // decision state when null. Neither is owned.
  explicit AiController(const AiArenaKnowledge& knowledge, AiWorld* world = nullptr, AiSharedState* shared = nullptr);
  // Deletes the brain; the robots are let go, never deleted.
  ~AiController() override;

  // Player::SelectBot, then the robot's controls become commands.
  int SelectBot(Bot* bot) override;
  // The robot's update, then Think.
  bool Update(float dt) override;
  // Senses and lets the brain decide, when more than 100 ms have passed
  // since the last sensing.
  void Think();
  int PlayerKind() const override { return kComputer; }

  // Poses, the hazard distance and the probes.
  void BuildSenseRecord(AiSenseRecord& sense, AiFeeler& feeler);
  void ProbeSurroundings(AiSenseRecord& sense, AiFeeler& feeler);

  AiArenaKnowledge& Knowledge() { return knowledge_; }
  // A placed hazard becomes known.
  void AddHazardPoint(const Vector3& point) { knowledge_.hazardPoints.push_back(point); }
  AiBrain& Brain() { return *brain_; }
  AiWorld& World() { return *world_; }
  uint32_t LastSensingTime() const { return lastSensing_; }

 private:
  uint32_t lastSensing_ = 0;
  std::unique_ptr<AiBrain> brain_;
  AiArenaKnowledge knowledge_;
  AiWorld* world_;
};

// The probe from start 500 units along the heading angle (start's height kept).
float FeelerAlong(AiFeeler& feeler, float angle, const Vector3& start);
