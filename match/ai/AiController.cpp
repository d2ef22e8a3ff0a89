/*
 * Runs the opponent's sense and decide cycle. Update runs the base player's update first, then
 * Think fills a fresh sense record from the two robots' poses and twelve probes and hands it to
 * the brain. The record and its feeler live for one pass. The poses must be read first, since the
 * hazard distance and the probes are all measured from the own position.
 */
#include "match/ai/AiController.h"

#include <cmath>

#include "match/ai/AiFeeler.h"
#include "match/ai/AiWorld.h"
#include "platform/Time.h"
#include "robots/Bot.h"
#include "world/GameObject.h"

namespace {

constexpr float kQuarterTurn = 0.785398f;
// Not quite pi / 2: the probe directions are sums of it.
constexpr float kTurnStep = 1.57075f;

// Heading 0 points toward negative z and a quarter turn toward negative x, hence the minus signs.
Vector3 Along(const Vector3& start, float angle, float distance) {
  return Vector3(start.x - distance * std::sin(angle), start.y, start.z - distance * std::cos(angle));
}

void ReadPose(const Bot* bot, Vector3& position, Vector3& rotation) {
  const GameObject* body = bot ? bot->Body() : nullptr;
  if (!body) return;
  position = Vector3(body->PositionX(), body->PositionY(), body->PositionZ());
  rotation = Vector3(body->Pitch(), body->Heading(), body->Roll());
}

// Both probes of a direction; the shorter is probed once more (the second
// on a tie) and that answer counts.
float ProbeSide(AiFeeler& feeler, float direction, const Vector3& first, const Vector3& second) {
  const float a = FeelerAlong(feeler, direction, first);
  const float b = FeelerAlong(feeler, direction, second);
  return FeelerAlong(feeler, direction, a < b ? first : second);
}

}  // namespace

float FeelerAlong(AiFeeler& feeler, float angle, const Vector3& start) {
  return feeler.PhysicsFeelerEx(start, Along(start, angle, AiController::kProbeReach));
}

// The brain receives this while knowledge_ and world_ are still unbuilt, so its constructor must
// not reach back for them. The knowledge is copied, so points added later stay with this
// controller.
AiController::AiController(const AiArenaKnowledge& knowledge, AiWorld* world, AiSharedState* shared)
    : brain_(std::make_unique<AiBrain>(this, shared ? *shared : AiSharedState::Program())),
      knowledge_(knowledge),
      world_(world ? world : &AiWorld::Default()) {}

AiController::~AiController() {
  brain_.reset();
  ForgetBots();
}

int AiController::SelectBot(Bot* bot) {
  const int index = Player::SelectBot(bot);
  brain_->LearnCommands(bot);
  return index;
}

bool AiController::Update(float dt) {
  Player::Update(dt);
  Think();
  return true;
}

void AiController::Think() {
  const uint32_t now = platform::TickCount();
  // The unsigned difference stays right when the tick count wraps; exactly 100 ms still waits.
  if (now - lastSensing_ <= kSenseIntervalMs) return;
  Bot* own = GetCurrentBot();
  // Nothing to sense without both robots (the fight has not begun or is over).
  if (!own || !own->Body() || !world_->TargetOf(own)) return;
  AiSenseRecord sense;
  AiFeeler feeler(*world_, knowledge_, sense);
  {
    AiWorld::Still still(*world_);
    BuildSenseRecord(sense, feeler);
  }
  brain_->Decide(sense, feeler);
  // Stamped only after a full pass, so a frame without a target does not use up the interval.
  lastSensing_ = now;
}

void AiController::BuildSenseRecord(AiSenseRecord& sense, AiFeeler& feeler) {
  const Bot* own = GetCurrentBot();
  ReadPose(own, sense.ownPosition, sense.ownRotation);
  ReadPose(world_->TargetOf(own), sense.opponentPosition, sense.targetRotation);
  sense.goalDistance = Length(sense.ownPosition - feeler.ClosestHazard());
  ProbeSurroundings(sense, feeler);
}

void AiController::ProbeSurroundings(AiSenseRecord& sense, AiFeeler& feeler) {
  const Vector3 p = sense.ownPosition;
  const float h = sense.ownRotation.y;
  // The corners lie 45 degrees off the heading and about 90 apart: with h = 0 they sit near -45,
  // 45, 135 and 225 degrees. Each side is probed from its two corners, so an obstacle in front of
  // one corner alone still counts.
  const float frontLeftAngle = h - kQuarterTurn;
  const float frontRightAngle = frontLeftAngle + kTurnStep;
  const float backRightAngle = frontRightAngle + kTurnStep;
  const float backLeftAngle = frontRightAngle + 2.0f * kTurnStep;
  const Vector3 frontLeft = Along(p, frontLeftAngle, kCornerDistance);
  const Vector3 frontRight = Along(p, frontRightAngle, kCornerDistance);
  const Vector3 backRight = Along(p, backRightAngle, kCornerDistance);
  const Vector3 backLeft = Along(p, backLeftAngle, kCornerDistance);
  const float rightAngle = h + kTurnStep;
  const float behindAngle = rightAngle + kTurnStep;
  const float leftAngle = behindAngle + kTurnStep;
  sense.front = ProbeSide(feeler, h, frontLeft, frontRight);
  sense.right = ProbeSide(feeler, rightAngle, frontRight, backRight);
  sense.rear = ProbeSide(feeler, behindAngle, backLeft, backRight);
  sense.left = ProbeSide(feeler, leftAngle, backLeft, frontLeft);
}
