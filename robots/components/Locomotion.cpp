/*
 * Turns a drive part's wishes into motion and scores the drive actions for the computer opponent.
 * UpdateMotor is the frame's path: it eases the steering, then either draws power and runs
 * SolveMotor or copies the result another part left in bot->match, and last aims the body at a new
 * pose. The motorSolved flag decides which, so power is drawn and the spring stepped by one part
 * while the flag stays set. ComputeActionWeight stands apart from this and reads a SenseRecord.
 */
#include "robots/components/Locomotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/Matrix4.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/RobotServices.h"
#include "robots/SenseRecord.h"
#include "world/GameObject.h"

std::unique_ptr<ComponentControl> Locomotion::CreateDriveControl(int type, const std::string& label,
                                                                 const KeyMap& keys, const ClassGuid& owner) {
  auto control = std::make_unique<DriveControl>(type, label, owner);
  // A type without an entry in the map keeps the key the control was built with.
  if (auto it = keys.find(type); it != keys.end()) control->SetKey(it->second);
  return control;
}

float Locomotion::WeightFactor(const Bot* bot) const {
  const float w = bot ? bot->match.totalWeight : 0.0f;
  // A weight of 250 gives 0.7; without a robot the weight counts as 0 and the factor is 1.
  return w <= 150.0f ? 1.0f : 1.0f - (w - 150.0f) * 0.003f;
}

void Locomotion::ApplyLoad(const Bot* bot, float& force, float& acceleration) const {
  if (!bot) return;
  const float w = bot->match.totalWeight;
  const float t = LoadTolerance();
  // The factor falls from 1 at no weight to the tolerance at about 538. Treads (0.8, force 80,
  // acceleration 20) at weight 269 get 0.9, so force 57.6 and acceleration 2.16.
  const float k = std::max(kMinLoadFactor, 1.0f - (1.0f - t) * (w * 0.0018589745f));
  acceleration = k * acceleration * 0.12f;
  force = k * force * 0.8f;
  if (force > 0.0f && force < 10.0f) force = 10.0f;
  if (force < 0.0f && force > -10.0f) force = -10.0f;
}

void Locomotion::SolveMotor(Bot* bot, float dt, float powerFraction) {
  float f = targetForce;
  float a = static_cast<float>(Acceleration());
  ApplyLoad(bot, f, a);
  Vector3 point(speed, 0.0f, 0.0f);
  Vector3 out;
  ApplySpring(out, point, Vector3(f, 0.0f, 0.0f), Vector3(previousSpeed, 0.0f, 0.0f), dt, a, 0.5f, 0.1f);
  speed = out.x;
  // With no force wanted, a remaining crawl below 0.101 is cut to a full stop.
  if (targetForce == 0.0f && std::fabs(speed) < 0.101f) speed = 0.0f;
  previousSpeed = speed;
  if (targetForce != 0.0f) {
    // UpdateMotor has already shrunk targetForce by powerFraction; dividing it out again measures
    // the speed against the force of full power.
    speedRatio = powerFraction > 0.0f && f != 0.0f ? speed / (f / powerFraction) : 0.0f;
  } else {
    float g = static_cast<float>(DriveForce());
    float none = 0.0f;
    ApplyLoad(bot, g, none);
    // Coasting has no target to divide by, so the loaded DriveForce() stands in, and speeds below
    // 1 count as 0.
    speedRatio = g != 0.0f ? static_cast<float>(std::abs(TruncateToInt(speed))) / g : 0.0f;
  }
  if (bot) {
    bot->match.sharedSpeed = speed;
    bot->match.engineLoad = speedRatio;
  }
}

void Locomotion::StepSteering(float dt) {
  // A rate of pi/32 a second; the min and max below stop the step from overshooting the target.
  const float step = dt * 0.09817477f;
  if (steering < steeringTarget) {
    steering = std::min(steering + step, steeringTarget);
  } else if (steering > steeringTarget) {
    steering = std::max(steering - step, steeringTarget);
  }
}

void Locomotion::UpdateMotor(Bot* bot, float dt) {
  StepSteering(dt);
  if (!bot) return;
  float p = 1.0f;
  if (!bot->match.motorSolved) {
    const float request = static_cast<float>(powerDrawRate) * dt;
    const float remaining = bot->DrawPower(request);
    if (remaining != 0.0f) {
      // Take what there is; the force shrinks by the share that was missing.
      bot->DrawPower(request - remaining);
      // A request of 3.2 that lacks 1.2 gives 0.625, and the target force shrinks alike before
      // SolveMotor reads it.
      p = 1.0f - remaining / request;
      targetForce = p * targetForce;
    }
    bot->match.motorSolved = true;
    SolveMotor(bot, dt, p);
  } else {
    speed = bot->match.sharedSpeed;
    speedRatio = bot->match.engineLoad;
  }
  const float s = bot->DriveStatus(false);
  // Travel over a tenth of a second, matching the 0.1 given to SetTargetPose below; expectedTravel
  // uses the real dt instead.
  const float v = s * 0.1f * speed;
  bot->match.displayedSpeed = v * 10.0f;
  // With the drive flag a fixed 60 replaces the speed, so the robot turns even at a standstill;
  // otherwise turning needs motion and reverses with it.
  const float turn = bot->DriveFlag() ? steering * s * 0.1f * 60.0f : steering * s * 0.1f * speed;
  GameObject* body = bot->Body();
  if (!bot->match.networkDriven && body) {
    RobotServices& services = RobotServices::Current();
    // Only a robot under host arbitration that is not itself hosting adds the corrections to its
    // pose.
    const bool corrected = services.HostArbitration() && !services.IsHosting();
    float heading = body->Heading() + turn;
    if (corrected) heading += bot->match.headingCorrection;
    Matrix4 r;
    r.SetRotationY(heading);
    Vector3 step;
    // Forward is negative z, turned by the new heading, so the step already follows this frame's
    // turn.
    TransformPoint4x3(step, Vector3(0.0f, 0.0f, -v), r);
    Vector3 target = Vector3(body->PositionX(), body->PositionY(), body->PositionZ()) + step;
    if (corrected) target += bot->match.hostCorrection;
    if (RigidBody* rb = body->Body()) rb->SetTargetPose(r, target, 0.1f, true);
  }
  bot->match.expectedTravel = s * speed * dt;
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

// Clamping comes before the cast, as a negative weight would otherwise wrap to a high one.
uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

uint8_t Locomotion::ComputeActionWeight(const SenseRecord& r, int action) {
  if (action != 17 && action != 31 && action != 30 && action != 32 && action != 57) return 100;
  const float d2 = DistanceSquared(r);
  const bool held = r.Holds(action);
  if (action == 57) return d2 < 600.0f ? 200 : (held ? 200 : 1);
  if (action == 31) {
    int g = 0;
    // Contact in front (0) adds 50 and contact behind takes 50; within 0.2 the effect grows as the
    // gap closes.
    if (r.front < 0.2f) g = static_cast<int>((0.2f - r.front) * 250.0f);
    if (r.rear < 0.2f) g = static_cast<int>(static_cast<float>(g) - (0.2f - r.rear) * 250.0f);
    if (r.goalDistance < 60.0f) g += 150;
    if (d2 < 3000.0f) g += 30;
    if (r.Holds(17)) g -= 125;
    return Clamp255(held ? -g : g);
  }

  // The target's bearing: 0 straight ahead, growing to 2 pi.
  float b = std::atan2(r.target.z - r.ownPosition.z, r.target.x - r.ownPosition.x) - (1.5f * kPi - r.ownRotation.y);
  while (b < 0.0f) b += kTwoPi;
  while (b > kTwoPi) b -= kTwoPi;
  const bool ahead = b < 0.3f || b > 5.983f;

  if (action == 17) {
    float fraction = 1.0f;
    PhysicsWorld* world = RobotServices::Current().Physics();
    Bot* bot = Owner();
    // Without a physics world the fraction stays 1 and the path counts as clear.
    if (world) fraction = world->CreatePointBody(r.ownPosition, r.target, bot ? bot->Body() : nullptr, 9);
    const bool clear = fraction > 0.97f;
    int g = 0;
    if (!(clear && ahead) && r.front < 0.4f) g = static_cast<int>((0.4f - r.front) * -250.0f);
    if (r.rear < 0.4f) g = static_cast<int>((0.4f - r.rear) * 250.0f + static_cast<float>(g));
    if (clear) {
      const float q = 3.141592f;
      if (b > 0.8f * q && b <= 1.2f * q) {
        g -= r.front > 0.15f ? 15 : 50;
        if (d2 > 3000.0f) g += 30;
      } else if (b > 0.4f * q && b <= 0.8f * q) {
        if (r.front > 0.2f && r.Holds(30)) g += 50;
      } else if (b > 1.2f * q && b <= 1.6f * q) {
        if (r.front > 0.2f && r.Holds(32)) g += 50;
      } else {
        if (d2 > 30000.0f) g += 50;
        if (d2 > 3000.0f) g += 50;
      }
    }
    if (r.Holds(31)) g -= 125;
    // From the base of 35, a clear target straight ahead beyond 30000 squared, with no walls near,
    // gives 135; if 17 is already held, 35 - 100 clamps to 0.
    return Clamp255(held ? 35 - g : 35 + g);
  }

  // Left (30) and right (32): not mirror images of each other.
  const bool left = action == 30;
  int c = r.Holds(left ? 32 : 30) ? -50 : 0;
  const float own = left ? r.left : r.right;
  const float other = left ? r.right : r.left;
  if (own < 0.1f) c -= 60;
  if (other < 0.1f) c += 75;
  if (r.left < 0.3f && r.right < 0.3f) {
    // In a narrow passage, equal clearances take the full 30, and the penalty eases as they
    // differ.
    c = static_cast<int>(static_cast<float>(c) - (0.3f - std::fabs(r.left - r.right)) * 100.0f);
  }
  if (ahead) c -= 50;
  const float fc = static_cast<float>(c);
  if (left) {
    // At a bearing of 1 with nothing else counting, left gains 45 while right loses 45 and clamps
    // to 0.
    if (b >= 0.0f && b <= 2.1991148f) c = static_cast<int>(fc + b * 100.0f * 0.4547284f);
    if (b >= 4.08407f && b <= kTwoPi) {
      c = static_cast<int>(static_cast<float>(c) - (kTwoPi - b) * 100.0f * 0.63661975f);
    } else if (b >= kPi && b < 4.08407f) {
      c = static_cast<int>(static_cast<float>(c) - (b - kPi) * 100.0f * 0.63661975f);
    }
    if (b > 2.1991148f && b <= kPi) c = static_cast<int>(static_cast<float>(c) + (kPi - b) * 100.0f * 0.4547284f);
  } else {
    if (b >= 0.0f && b <= 2.1991148f) c = static_cast<int>(fc - b * 100.0f * 0.4547284f);
    if (b >= 4.08407f && b <= kTwoPi) {
      c = static_cast<int>(static_cast<float>(c) + (kTwoPi - b) * 100.0f * 0.4547284f);
    } else if (b >= kPi && b < 4.08407f) {
      c = static_cast<int>(static_cast<float>(c) + (b - kPi) * 100.0f * 0.4547284f);
    }
    // This band overlaps the first one: at a bearing of 2, -90 becomes -38.
    if (b > 1.5707964f && b <= kPi) c = static_cast<int>(static_cast<float>(c) + (kPi - b) * 100.0f * 0.4547284f);
  }
  // Holding 31 swaps the preference and holding the action itself swaps it again, so both together
  // leave it unchanged.
  if (r.Holds(31)) c = -c;
  if (held) c = -c;
  return Clamp255(c);
}
