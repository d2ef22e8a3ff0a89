// The house robots: three named opponents of the challenges and the
// tournament that fight with hand-written behaviour instead of the computer
// opponent's weighed decisions. Each drives its robot with the keyboard's
// keys, follows routes planned on the arena grid, learns walls by bumping a
// probe ray into them and runs a small state machine of its own:
//   Zid Eziri (RedGiantController): drives at the target along a route and
//     strikes with the keys 19 and 20; when stuck it drives outward or backs
//     off before trying again.
//   Executioner: closes in, then works its weapons (keys 4, 19, 2, 3) facing
//     the target in timed phases, resting briefly after each.
//   Commando: chases, rams, backs off and rests; key 36 fires only on a
//     full battery and is held 4 s at most.
// Every timer runs on the frame times given to Update, so a test drives a
// house robot frame by frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/math/Vector3.h"
#include "match/ai/GridPlanner.h"
#include "robots/Player.h"

class AiWorld;
class Bot;
class ArenaInfo;

// A point of a route: driven to until within the stop distance, dropped when
// its time runs out.
struct Waypoint {
  Vector3 point;
  float stopDistance = 30.0f;
  bool reached = false;
  float timeLeft = 8.0f;
  bool reverse = false;
};

class HouseRobotController : public Player {
 public:
  static constexpr int kForward = 17;
  static constexpr int kBackward = 31;
  static constexpr int kLeft = 30;
  static constexpr int kRight = 32;
  static constexpr float kProbeInterval = 0.5f;
  static constexpr float kProbeReach = 120.0f;

  // arena: the fight's arena (its extent sizes the grid, its map marks
  // walls), or null. world: the probes and debug marks, the default world
  // when null; not owned. clock: the planner's clock, the tick count when empty.
  explicit HouseRobotController(const ArenaInfo* arena, AiWorld* world = nullptr, GridPlanner::Clock clock = {});
  // The robots are let go, never deleted.
  ~HouseRobotController() override;

  // The robot's update, then Think.
  bool Update(float dt) override;
  // The wall probe, then (with a target) the kind's behaviour.
  void Think(float dt);
  int PlayerKind() const override { return kHouseRobot; }
  // The hazards placed for the fight mark their cells.
  bool ReadyForMatch() override;
  // Fires what is in reach; true when something fired.
  virtual bool Attack(Bot* robot, float dt) = 0;

  void SetTarget(Bot* target) { target_ = target; }
  Bot* Target() const { return target_; }
  // Where the fight's hazards stand, asked once they are placed.
  void SetHazardSource(std::function<std::vector<Vector3>()> source) { hazards_ = std::move(source); }

  // A route from the robot to point; when none is found, a single point
  // 120 units ahead (driven in reverse) or behind, alternately.
  void PlanRoute(Bot* robot, const Vector3& point, bool reverse);
  // Turns toward the heading angle (radians in the floor plane), forward or
  // in reverse by how far the target is; a stalled, moving robot only lets
  // go of the forward key.
  void FaceTarget(Bot* robot, float angle, float facingCosine, float distance, float limit);

  int State() const { return state_; }
  void SetState(int state) { state_ = state; }
  const std::vector<Waypoint>& Route() const { return route_; }
  GridPlanner& Planner() { return planner_; }
  const Vector3& AimPoint() const { return aimPoint_; }
  bool RouteToTarget() const { return routeToTarget_; }
  float RestTime() const { return restTime_; }

  // What all house robots of the program share: the side the next failed
  // route tries, and how long the Commando's key 36 is still held.
  struct Shared {
    bool sideToggle = false;
    float holdTimer = 0.0f;
  };
  static Shared& Program();

 protected:
  enum class RouteStep { kDriving, kStalled, kEmpty };
  // Drives toward the route's first point and drops reached and expired
  // points. kStalled and kEmpty ask for the kind's reactions (the frame's
  // behaviour ends with them); when the last point expires, state becomes 0.
  RouteStep FollowRoute(Bot* robot, float dt);
  virtual void Act(Bot* robot, float dt) = 0;
  // A rest: the body holds its pose and the drive lets go until the phase
  // timer passes the rest time; then state 0.
  void Rest(Bot* robot, float& phaseTimer, float dt);

  int state_ = 0;
  int recoveryState_ = 0;
  std::vector<Waypoint> route_;
  Vector3 aimPoint_;
  bool routeToTarget_ = false;
  float restTime_ = 0.0f;
  GridPlanner planner_;

 private:
  void ProbeWalls(Bot* robot);

  Bot* target_ = nullptr;
  float probeTimer_ = kProbeInterval;
  AiWorld* world_;
  std::function<std::vector<Vector3>()> hazards_;
};

// Zid Eziri.
class RedGiantController : public HouseRobotController {
 public:
  using HouseRobotController::HouseRobotController;
  bool Attack(Bot* robot, float dt) override;
  int RecoveryState() const { return recoveryState_; }

 protected:
  void Act(Bot* robot, float dt) override;
};

class ExecutionerController : public HouseRobotController {
 public:
  using HouseRobotController::HouseRobotController;
  bool Attack(Bot* robot, float dt) override;
  float PhaseTimer() const { return phaseTimer_; }

 protected:
  void Act(Bot* robot, float dt) override;

 private:
  Vector3 rememberedTarget_;
  float planTimer_ = 0.0f;
  float mountAngle_ = 0.0f;
  float phaseTimer_ = 0.0f;
};

class CommandoController : public HouseRobotController {
 public:
  using HouseRobotController::HouseRobotController;
  bool Attack(Bot* robot, float dt) override;
  float PhaseTimer() const { return phaseTimer_; }

 protected:
  void Act(Bot* robot, float dt) override;

 private:
  Vector3 rememberedTarget_;
  Vector3 backOffPoint_;
  bool backOffPlanned_ = false;
  float planTimer_ = 0.0f;
  float phaseTimer_ = 0.0f;
};

// Steering helpers, each pressing and releasing the robot's keys.
// Toward point (stopping within stop), forward or in reverse.
void SteerToPoint(Bot* robot, const Vector3& point, float stop, bool reverse);
// Turns to the heading angle; true once within 0.1 rad (all keys let go).
bool TurnToward(Bot* robot, float angle, bool reverse);
// Distance in the floor plane.
float PointDistance(const Vector3& a, const Vector3& b);
// Presses again the keys 4, 19, 2 and 3 of the parts still striking.
void RepressActiveWeapons(Bot* robot);
// The bearing offset of the first of the weapons of keys 4, 19, 2, 3 that is
// drawn: where it sits on the robot; 0 when it sits near the middle.
float WeaponMountAngle(Bot* robot);
