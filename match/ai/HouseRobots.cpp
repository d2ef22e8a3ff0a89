/*
 * Runs the house robots frame by frame. Think first lets the wall probe mark the planner's grid,
 * then hands the robot to the kind's Act, a switch on state_ that plans, drives and strikes.
 * Planning fills route_, FollowRoute consumes it from the front, and the steering helpers turn its
 * first point into key presses. State 0 is the start of each kind and its fallback for an unknown
 * state. The phase timers are members that outlast a change of state, so each transition decides
 * whether to reset them.
 */
#include "match/ai/HouseRobots.h"

#include <cmath>

#include "core/math/Random.h"
#include "match/ai/AiWorld.h"
#include "robots/ArenaInfo.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kMarkLevel = GridPlanner::kBlockedLevel;
// The Executioner's weapons, in the order it works them.
constexpr int kExecutionerKeys[4] = {4, 19, 2, 3};

// The flag passed to ApplyControl means letting go: false presses the key, true releases it.
void Press(Bot* robot, int key) { robot->ApplyControl(key, false); }
void Release(Bot* robot, int key) { robot->ApplyControl(key, true); }

// Within -pi..pi. A value that is not finite stays as it is and steers
// nowhere (every comparison with it fails).
float Wrapped(float angle) { return std::isfinite(angle) ? std::remainder(angle, kTwoPi) : angle; }
// Within 0..2pi.
float Positive(float angle) {
  if (!std::isfinite(angle)) return angle;
  // fmod keeps the sign of its input, hence the correction below: -1 stays -1 and becomes about
  // 5.28.
  const float a = std::fmod(angle, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

Vector3 Ground(const Bot* robot) {
  const GameObject* body = robot->Body();
  return Vector3(body->PositionX(), 0, body->PositionZ());
}
// The heading h faces (-sin h, 0, -cos h).
Vector3 Facing(const Bot* robot) {
  const float h = robot->Body()->Heading();
  return Vector3(-std::sin(h), 0, -std::cos(h));
}
// The angle the robot faces in the floor plane (from +x toward +z).
float FacingAngle(const Bot* robot) { return 1.5707964f + kPi - robot->Body()->Heading(); }
float Bearing(const Vector3& v) { return std::atan2(v.z, v.x); }
bool Stalled(const Bot* robot) { return robot->match.crashed; }
float DriveSpeed(const Bot* robot) { return robot->match.sharedSpeed; }

// Forward while the drive is no faster than limit; backward when reversing.
void DriveKey(Bot* robot, bool reverse, float limit) {
  // The limit holds for forward driving only. With a limit of 56.25, a speed of 56.25 still
  // presses the key and 57 lets the robot coast.
  if (reverse) {
    Press(robot, HouseRobotController::kBackward);
  } else if (DriveSpeed(robot) <= limit) {
    Press(robot, HouseRobotController::kForward);
  } else {
    Release(robot, HouseRobotController::kForward);
  }
}

bool InReach(BotComponent* c) { return c->TargetInReach(1); }

// Each point gets the full time, since FollowRoute counts down only the front one. A planned route
// begins with the centre of the robot's own cell, at most 28.3 units away (half the diagonal of a
// 40-unit cell), so inside the grid the 30-unit stop distance drops that point without driving
// back to it.
void AppendRoute(std::vector<Waypoint>& route, const std::vector<Vector3>& points, float time, bool reverse) {
  for (const Vector3& p : points) route.push_back(Waypoint{p, 30.0f, false, time, reverse});
}

}  // namespace

// ---------------------------------------------------------------- steering

float PointDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

void SteerToPoint(Bot* robot, const Vector3& point, float stop, bool reverse) {
  const Vector3 own = Ground(robot);
  const float d = PointDistance(own, point);
  // Positive means the point lies at a larger floor angle than the facing, which takes the left
  // key. At heading 0 the facing angle is 4.71; a point along +x has bearing 0, and the difference
  // of -4.71 wraps to 1.57. In reverse, half a turn is added so that the tail is lined up instead.
  const float x = Wrapped(Bearing(point - own) - FacingAngle(robot) + (reverse ? kPi : 0.0f));
  if (x < -0.2f) {
    DriveKey(robot, reverse, 56.25f);
    Release(robot, HouseRobotController::kLeft);
    Press(robot, HouseRobotController::kRight);
  } else if (x > 0.2f) {
    DriveKey(robot, reverse, 56.25f);
    Release(robot, HouseRobotController::kRight);
    Press(robot, HouseRobotController::kLeft);
  } else {
    if (d <= stop) {
      Release(robot, HouseRobotController::kForward);
    } else {
      DriveKey(robot, reverse, 75.0f);
    }
    Release(robot, HouseRobotController::kRight);
    Release(robot, HouseRobotController::kLeft);
  }
}

bool TurnToward(Bot* robot, float angle, bool reverse) {
  // The difference is wrapped again because two angles within 0..2pi can still lie across the
  // seam: 0.1 minus 6.2 is -6.1, which wraps to about 0.18, a short turn left rather than nearly a
  // full one right.
  const float x = Wrapped(Positive(angle) - Positive(FacingAngle(robot)) + (reverse ? kPi : 0.0f));
  if (x < -0.1f) {
    DriveKey(robot, reverse, 37.5f);
    Release(robot, HouseRobotController::kLeft);
    Press(robot, HouseRobotController::kRight);
    return false;
  }
  if (x > 0.1f) {
    DriveKey(robot, reverse, 37.5f);
    Release(robot, HouseRobotController::kRight);
    Press(robot, HouseRobotController::kLeft);
    return false;
  }
  Release(robot, HouseRobotController::kRight);
  Release(robot, HouseRobotController::kLeft);
  Release(robot, HouseRobotController::kForward);
  return true;
}

void RepressActiveWeapons(Bot* robot) {
  for (int key : kExecutionerKeys) {
    BotComponent* c = robot->FindComponentWithAction(key);
    if (c && c->IsActive()) Press(robot, key);
  }
}

// The offset is measured like a heading, where -z is the front: a part at (0, -1) gives 0, one at
// (-1, 0) gives pi/2. Added to the target's bearing, it makes the robot turn until that part, not
// its nose, points at the target. The first key with a drawn part decides, whether or not that
// weapon is in reach.
float WeaponMountAngle(Bot* robot) {
  for (int key : kExecutionerKeys) {
    BotComponent* c = robot->FindComponentWithAction(key);
    const GameObject* part = c ? robot->FindPartObject(c) : nullptr;
    const ModelInstance* drawn = part ? part->GetRenderObject() : nullptr;
    if (!drawn) continue;
    const float x = drawn->explicitMatrixOn ? drawn->explicitMatrix.m[12] : drawn->position.x;
    const float z = drawn->explicitMatrixOn ? drawn->explicitMatrix.m[14] : drawn->position.z;
    return std::fabs(x + z) > 0.2f ? std::atan2(-x, -z) : 0.0f;
  }
  return 0.0f;
}

// ---------------------------------------------------------------- the base

HouseRobotController::Shared& HouseRobotController::Program() {
  static Shared shared;
  return shared;
}

HouseRobotController::HouseRobotController(const ArenaInfo* arena, AiWorld* world, GridPlanner::Clock clock)
    : planner_(GridPlanner::SizeForExtent(arena ? arena->extent : 0.0f), std::move(clock)),
      world_(world ? world : &AiWorld::Default()) {
  // Without an arena the grid takes the planner's default size and starts with no marks; the probe
  // and the hazards still add theirs.
  if (arena) planner_.MarkMapText(arena->mapText);
}

HouseRobotController::~HouseRobotController() { ForgetBots(); }

// Marks stay for the planner's life and change only free cells, so a second call with the same
// hazards alters nothing, while a hazard that has moved leaves its old cell marked.
bool HouseRobotController::ReadyForMatch() {
  if (hazards_) {
    for (const Vector3& p : hazards_()) planner_.MarkBlocked(Vector3(p.x, 0, p.z), kMarkLevel);
  }
  return true;
}

bool HouseRobotController::Update(float dt) {
  Player::Update(dt);
  Think(dt);
  return true;
}

void HouseRobotController::Think(float dt) {
  Bot* robot = GetCurrentBot();
  if (!robot || !robot->Body()) return;
  probeTimer_ -= dt;
  if (probeTimer_ < 0) {
    // Probes due together would start from the same pose and find the same
    // wall: one is made, and the timer catches up.
    ProbeWalls(robot);
    // Adds as many whole intervals as are overdue: at -1.2 the quotient is 2.4, so three intervals
    // bring the timer to 0.3.
    probeTimer_ += kProbeInterval * (std::floor(-probeTimer_ / kProbeInterval) + 1.0f);
    // Written as a negation so that NaN is caught too: an infinite frame time makes the line above
    // add infinity to minus infinity.
    if (!(probeTimer_ >= 0)) probeTimer_ = kProbeInterval;
  }
  // The target is a plain pointer used every frame, so whoever set it has to clear it before that
  // robot is destroyed.
  if (target_ && target_->Body()) Act(robot, dt);
}

void HouseRobotController::ProbeWalls(Bot* robot) {
  const GameObject* body = robot->Body();
  const Vector3 p(body->PositionX(), body->PositionY(), body->PositionZ());
  const Vector3 reach = Facing(robot) * kProbeReach;
  // The result is the fraction of the ray that is clear, 1 meaning no hit. At 0.5 the wall is 60
  // units ahead, and the cell there is marked.
  const float f = world_->Probe(p, p + reach);
  if (f < 1.0f) planner_.MarkBlocked(p + reach * f, kMarkLevel);
}

void HouseRobotController::PlanRoute(Bot* robot, const Vector3& point, bool reverse) {
  route_.clear();
  const Vector3 own = Ground(robot);
  std::vector<Vector3> points;
  if (planner_.FindPath(points, GridCellFromPosition(own), GridCellFromPosition(point))) {
    AppendRoute(route_, points, 8.0f, reverse);
    aimPoint_ = point;
    routeToTarget_ = true;
    return;
  }
  // A reference, so the flip is stored for the next failure of any house robot. The same value
  // picks the side and the driving direction of the single fallback point.
  bool& side = Program().sideToggle;
  side = !side;
  const Vector3 q = side ? own + Facing(robot) * 120.0f : own - Facing(robot) * 120.0f;
  route_.push_back(Waypoint{q, 30.0f, false, 8.0f, side});
  aimPoint_ = q;
  routeToTarget_ = false;
}

void HouseRobotController::FaceTarget(Bot* robot, float angle, float facingCosine, float distance, float limit) {
  if (Stalled(robot) && DriveSpeed(robot) != 0.0f) {
    Release(robot, kForward);
    return;
  }
  // Beyond the limit the robot drives with whichever end is nearer the target; within it the
  // choice flips and opens the distance. With a limit of 60 and the target dead ahead (cosine 1),
  // it goes forward at 100 units and backs up at 40. TurnToward presses the drive only while the
  // angle is off by more than 0.1.
  const bool reverse = distance > limit ? facingCosine <= 0 : facingCosine >= 0;
  TurnToward(robot, angle, reverse);
}

void HouseRobotController::Rest(Bot* robot, float& phaseTimer, float dt) {
  robot->Body()->ApplyPhysicsPose();
  Release(robot, kForward);
  Release(robot, kLeft);
  phaseTimer += dt;
  // The timer belongs to the kind and is not zeroed here, so the next phase that uses it carries
  // on from this value.
  if (phaseTimer > restTime_) state_ = 0;
}

HouseRobotController::RouteStep HouseRobotController::FollowRoute(Bot* robot, float dt) {
  if (!route_.empty()) {
    Waypoint& w = route_.front();
    world_->MarkGoal(w.point);
    // Arrival is tested before the stall, so a robot that bumps into something at its point still
    // counts as having reached it.
    if (PointDistance(Ground(robot), w.point) <= w.stopDistance) {
      w.reached = true;
    } else if (Stalled(robot)) {
      return RouteStep::kStalled;
    } else {
      SteerToPoint(robot, w.point, w.stopDistance, w.reverse);
      w.timeLeft -= dt;
    }
  }
  // Reached points go first, so that an empty route here means arrival and gives kEmpty. A route
  // emptied by expiry below gives kDriving with state_ already 0, and the caller finishes its
  // frame as usual.
  std::erase_if(route_, [](const Waypoint& w) { return w.reached; });
  if (route_.empty()) return RouteStep::kEmpty;
  std::erase_if(route_, [](const Waypoint& w) { return !(w.timeLeft > 0); });
  if (route_.empty()) state_ = 0;
  return RouteStep::kDriving;
}

namespace {

// What a kind reads of the two robots each frame.
struct Situation {
  Vector3 own, target;
  float angle, cosine, distance;
};

Situation Read(Bot* robot, Bot* target) {
  Situation s;
  s.own = Ground(robot);
  s.target = Ground(target);
  s.angle = Bearing(s.target - s.own);
  // 1 when the robot faces the target, -1 when it is behind. The cosine repeats every full turn,
  // so the difference needs no wrapping.
  s.cosine = std::cos(s.angle - FacingAngle(robot));
  s.distance = PointDistance(s.own, s.target);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Zid Eziri

void RedGiantController::Act(Bot* robot, float dt) {
  // State 0 plans, 1 drives, 2 heads outward, 3 backs off and 4 keeps striking. A failed search
  // leaves the route empty, so the next frame in state 1 gets kEmpty, tries a strike and, with
  // nothing in reach, plans again.
  const Vector3 own = Ground(robot);
  const Vector3 target = Ground(Target());
  switch (state_) {
    case 0: {
      route_.clear();
      std::vector<Vector3> points;
      if (planner_.FindPath(points, GridCellFromPosition(own), GridCellFromPosition(target))) {
        AppendRoute(route_, points, 8.0f, false);
      }
      aimPoint_ = target;
      routeToTarget_ = true;
      state_ = 1;
      break;
    }
    case 1:
      // A new plan needs both robots more than 100 units from the old aim: if the target has moved
      // 120 away but the robot is 80 from the aim, it finishes the route. Escape moves clear
      // routeToTarget_ and are never cut short here.
      if (routeToTarget_ && PointDistance(own, aimPoint_) > 100 && PointDistance(target, aimPoint_) > 100) {
        state_ = 0;
        break;
      }
      switch (FollowRoute(robot, dt)) {
        case RouteStep::kStalled:
          // Has to be set before Attack, which moves to this state when nothing is in reach. A
          // robot stuck while rolling backward heads outward (2); otherwise it backs off (3).
          recoveryState_ = DriveSpeed(robot) < 0 ? 2 : 3;
          Attack(robot, dt);
          break;
        case RouteStep::kEmpty:
          recoveryState_ = 0;
          Attack(robot, dt);
          break;
        case RouteStep::kDriving:
          break;
      }
      break;
    case 2: {
      route_.clear();
      // At the very centre there is no outward: straight ahead instead.
      const Vector3 u = DirectionFromCentre(own, FacingAngle(robot));
      const Vector3 q = own + u * (100.0f + 10.0f * RandomFloat(10));
      // With one second for its only point, this drive ends soon even if the point is not reached;
      // the expiry sets state 0 and a route to the target is planned.
      route_.push_back(Waypoint{q, 40.0f, false, 1.0f, false});
      aimPoint_ = q;
      routeToTarget_ = false;
      state_ = 1;
      break;
    }
    case 3: {
      route_.clear();
      const Vector3 q = own - Facing(robot) * 120.0f;
      std::vector<Vector3> points;
      if (planner_.FindPath(points, GridCellFromPosition(own), planner_.ClampCell(GridCellFromPosition(q)))) {
        AppendRoute(route_, points, 15.0f, true);
      } else {
        route_.push_back(Waypoint{q, 30.0f, false, 15.0f, true});
      }
      aimPoint_ = q;
      routeToTarget_ = false;
      state_ = 1;
      break;
    }
    case 4:
      Attack(robot, dt);
      break;
    default:
      state_ = 0;
      break;
  }
}

bool RedGiantController::Attack(Bot* robot, float) {
  route_.clear();
  state_ = 4;
  Release(robot, kBackward);
  bool fired = false;
  // Both keys are tried, so both weapons can strike in the same frame. While either is in reach
  // the state stays 4 and Act calls this again; the first frame without a strike goes to
  // recoveryState_.
  for (int key : {19, 20}) {
    BotComponent* c = robot->FindComponentWithAction(key);
    if (c && InReach(c)) {
      Press(robot, key);
      fired = true;
    }
  }
  if (!fired) state_ = recoveryState_;
  return fired;
}

// ---------------------------------------------------------------- Executioner

void ExecutionerController::Act(Bot* robot, float dt) {
  const Situation s = Read(robot, Target());
  switch (state_) {
    case 0:
      planTimer_ += dt;
      if (planTimer_ > 2.0f) {
        planTimer_ = 0;
        PlanRoute(robot, s.target, false);
        state_ = 1;
        break;
      }
      mountAngle_ = WeaponMountAngle(robot);
      if (!Stalled(robot)) FaceTarget(robot, s.angle + mountAngle_, s.cosine, s.distance, 60);
      if (!Attack(robot, dt)) RepressActiveWeapons(robot);
      break;
    case 1: {
      // More than 10 units of movement since the remembered position: a shift of (8, 8) gives 128
      // and counts, (7, 7) gives 98 and does not. Small drifts add up, because the position is
      // renewed only when the test passes.
      if (Vector3::LengthSquared(s.target - rememberedTarget_) > 100) {
        rememberedTarget_ = s.target;
        planTimer_ = 0;
        state_ = 0;
        break;
      }
      phaseTimer_ += dt;
      // Far from the target, the route may run until 15 s; the shorter phases below apply once it
      // is within 150 units. A robot that gets there at 6 s has passed them all and goes straight
      // to its rest.
      if (phaseTimer_ < 1.0f || (s.distance > 150 && phaseTimer_ < 15.0f)) {
        const RouteStep step = FollowRoute(robot, dt);
        if (step == RouteStep::kStalled) {
          // The rest after a stall keeps the rest time drawn last, which is 0 before the first
          // draw; zeroing the timer makes it count from here.
          phaseTimer_ = 0;
          state_ = 100;
          break;
        }
        if (step == RouteStep::kEmpty) {
          state_ = 0;
          break;
        }
      } else if (phaseTimer_ <= 1.5f) {
        Press(robot, s.cosine < 0 ? kBackward : kForward);
        Release(robot, kLeft);
      } else if (phaseTimer_ <= 2.0f) {
        FaceTarget(robot, s.angle + mountAngle_, s.cosine, s.distance, 20);
      } else if (phaseTimer_ < 5.0f) {
        FaceTarget(robot, s.angle + mountAngle_, s.cosine, s.distance, 80);
      } else {
        phaseTimer_ = 0;
        restTime_ = RandomFloat(0.25f) + 0.1f;
        state_ = 100;
        break;
      }
      Attack(robot, dt);
      break;
    }
    case 100:
      RepressActiveWeapons(robot);
      Rest(robot, phaseTimer_, dt);
      break;
    default:
      state_ = 0;
      break;
  }
}

bool ExecutionerController::Attack(Bot* robot, float) {
  bool fired = false;
  for (int key : kExecutionerKeys) {
    BotComponent* c = robot->FindComponentWithAction(key);
    if (!c) continue;
    if (InReach(c)) {
      // Pressed only when idle, but a weapon already striking in reach still counts as fired.
      if (!c->IsActive()) Press(robot, key);
      fired = true;
    } else if (c->IsActive()) {
      Release(robot, key);
    }
  }
  return fired;
}

// ---------------------------------------------------------------- Commando

void CommandoController::Act(Bot* robot, float dt) {
  const Situation s = Read(robot, Target());
  switch (state_) {
    case 0:
      // The target has to stay within 10 units of the remembered position for more than 0.75 s
      // before a route is planned; until then the robot only turns and strikes.
      if (Vector3::LengthSquared(s.target - rememberedTarget_) > 100) {
        rememberedTarget_ = s.target;
        planTimer_ = phaseTimer_ = 0;
      } else {
        planTimer_ += dt;
        if (planTimer_ > 0.75f) {
          planTimer_ = 0;
          PlanRoute(robot, s.target, false);
          state_ = 1;
        }
      }
      FaceTarget(robot, s.angle, s.cosine, s.distance, 40);
      Attack(robot, dt);
      break;
    case 1: {
      const RouteStep step = FollowRoute(robot, dt);
      if (step == RouteStep::kStalled) {
        phaseTimer_ = 0;
        backOffPlanned_ = false;
        state_ = 2;
        break;
      }
      if (step == RouteStep::kEmpty) {
        state_ = 0;
        break;
      }
      Attack(robot, dt);
      phaseTimer_ += dt;
      // FollowRoute reports no stall in a frame that reaches a point with more to follow, so the
      // stall is tested again here.
      if (Stalled(robot) || (s.distance < 150 && phaseTimer_ > 4.0f)) {
        phaseTimer_ = 0;
        backOffPlanned_ = false;
        state_ = 2;
      }
      break;
    }
    case 2:
      if (phaseTimer_ < 0.5f) {
        Press(robot, kBackward);
      } else {
        // The retreat is planned once, from where the first half second of plain reversing ended.
        // The flag and the timer are both cleared on entering state 2; a flag left set would skip
        // the planning.
        if (!backOffPlanned_) {
          backOffPoint_ = s.own - Facing(robot) * 120.0f;
          backOffPlanned_ = true;
          PlanRoute(robot, backOffPoint_, true);
        }
        if (FollowRoute(robot, dt) != RouteStep::kDriving) {
          state_ = 0;
          break;
        }
      }
      phaseTimer_ += dt;
      if ((Stalled(robot) && phaseTimer_ > 0.5f) || phaseTimer_ > 2.5f) {
        phaseTimer_ = 0;
        restTime_ = RandomFloat(0.25f) + 0.1f;
        state_ = 100;
      }
      break;
    case 100:
      Rest(robot, phaseTimer_, dt);
      break;
    default:
      state_ = 0;
      break;
  }
}

bool CommandoController::Attack(Bot* robot, float dt) {
  BotComponent* c = robot->FindComponentWithAction(36);
  if (!c) return false;
  float& hold = Program().holdTimer;
  if (c->IsActive()) {
    // Once the part is active only the timer counts, not reach or power: 4 s at 0.02 s a frame is
    // about 200 calls before the key is let go. A later press starts again from 4.
    hold -= dt;
    if (hold <= 0) Release(robot, 36);
  } else if (robot->CurrentPower() > 980.0f && InReach(c)) {
    Press(robot, 36);
    hold = 4.0f;
  }
  return false;
}
