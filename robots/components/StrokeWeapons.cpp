// The stroke weapons: the air ram and the air harpoon push a head out along
// the part's +Y; the axe and the hammer swing the whole part about its X
// axis. Each stroke runs the weapon states: 2 striking, 4 returning, 5
// recovering, 0 ready.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/BodyPartNode.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/SenseRecord.h"
#include "robots/components/WeaponKinds.h"
#include "robots/components/WeaponMath.h"
#include "world/ModelInstance.h"
#include "world/GameObject.h"

namespace {

using weaponmath::RotationX;
using weaponmath::Turned;

constexpr float kPi = std::numbers::pi_v<float>;
// Only the heads return in this time; the axe and the hammer bring their own returnTime_.
constexpr float kReturnTime = 0.5f;

}  // namespace

// ---- StrokeWeapon.

StrokeWeapon::StrokeWeapon(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls,
                           const Sounds& sounds)
    : WeaponKind(k, controls), sounds_(sounds) {}

// A null file name loads nothing, so the air ram, which has no hit sound, keeps hitSound at -1.
void StrokeWeapon::OnAttach(Bot* bot) {
  LoadSoundOnce(bot, strokeSound, sounds_.stroke, 0);
  LoadSoundOnce(bot, hitSound, sounds_.hit, 0);
  LoadSoundOnce(bot, emptySound, sounds_.empty, kSharedSoundFlag);
}

void StrokeWeapon::OnDetach(Bot* bot) {
  ReleaseSoundOnce(bot, strokeSound);
  ReleaseSoundOnce(bot, hitSound);
  ReleaseSoundOnce(bot, emptySound);
}

// A press counts only in the ready state, so holding or repeating the key can't restart a stroke.
// CanStrike comes before DrawStroke so that an axe or hammer without a body costs no power.
void StrokeWeapon::OnControl(Bot* bot, const ComponentControl& control, bool released) {
  if (released || state != kReady || !bot || !CanStrike()) return;
  // DrawStroke returns what is still missing: anything but 0 means too little air or power, and
  // the weapon stays ready with just the empty sound.
  if (DrawStroke(bot) != 0.0f) {
    bot->PlaySound(emptySound, 0);
    return;
  }
  if (!Strike(control)) return;
  state = kStriking;
  bot->PlaySound(strokeSound, 0);
  timer = 0.0f;
}

// Moves the stroke on by at most one state per call. The timer starts with the return, not with
// the recovery, so RecoveryTime covers both: a hammer that takes 0.6 s to come back is already
// past its 0.25 s and is ready one update after arriving.
bool StrokeWeapon::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  RigidBody* mover = MovingBody();
  // The striking and returning cases use mover unchecked and rely on this test; recovering needs
  // just the timer, so it may go on without a body.
  if (!mover && (state == kStriking || state == kReturning)) {
    // Nothing left to move (no part tree, or its bodies have gone): ready.
    state = kReady;
    timer = 0.0f;
    return true;
  }
  switch (state) {
    case kStriking:
      // Solid contact ends the stroke early; otherwise a head blocked by a wall would never arrive
      // and the weapon would stay striking.
      if (mover->ReachedTarget() || mover->HasSolidContact()) {
        StartReturn();
        state = kReturning;
      }
      break;
    case kReturning:
      if (mover->ReachedTarget()) state = kRecovering;
      timer += dt;
      break;
    case kRecovering:
      timer += dt;
      if (RecoveryTime() < timer) state = kReady;
      break;
    default:
      break;
  }
  return true;
}

// ---- HeadStroke: the air ram and the air harpoon.

HeadStroke::HeadStroke(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls,
                       const Sounds& sounds, const Head& head)
    : StrokeWeapon(k, controls, sounds), head_(head) {}

// Builds the head as a separate body under the part, so that it can move while the part stays put.
// Without a body there is no tree, and MovingBody then returns null.
void HeadStroke::SetupPhysics(ModelInstance* instance, RigidBody* body) {
  BotComponent::SetupPhysics(instance, body);
  if (!body) return;
  auto node = std::make_unique<BodyPartNode>();
  node->AddCollisionName(head_.collision);
  node->SetAttachName(head_.attach);
  node->gameObject = body->owner;
  // The part's body owns the tree once it is built.
  BodyPartNode* head = node.release();
  head->Build(instance, body, Vector3(), nullptr, nullptr);
  // With the harpoon's share of 0.7, a part of mass 10 gets a head of mass 7.
  SetBodyMass(head->Body(), head_.massShare * body->mass);
  contactFilter = ContactFilterOf(body, head_.collision);
}

RigidBody* HeadStroke::MovingBody() const {
  BodyPartNode* node = PhysicsPartNode();
  return node ? node->Body() : nullptr;
}

// A stroke is paid for at once, not by time, so the dt passed here has no effect.
float HeadStroke::DrawStroke(Bot* bot) { return bot->DrawAir(AirAvailable(0.0f)); }

// The target is an offset from the head's rest pose, which is zero: the ram goes to (0, 12.5, 0)
// and StartReturn sends it back to (0, 0, 0).
bool HeadStroke::Strike(const ComponentControl&) {
  BodyPartNode* node = PhysicsPartNode();
  if (!node) return false;
  if (RigidBody* head = node->Body()) {
    head->SetTargetPose(Matrix4::Identity(), Vector3(0.0f, head_.reach, 0.0f), head_.strikeTime, false);
  }
  return true;
}

void HeadStroke::StartReturn() {
  if (RigidBody* head = MovingBody()) head->SetTargetPose(Matrix4::Identity(), Vector3(), kReturnTime, false);
}

// Places the head at rest at once instead of sending it there, so no stroke carries over into the
// new match.
void HeadStroke::ResetForMatch() {
  if (RigidBody* head = MovingBody()) head->SetTransform(Matrix4::Identity(), Vector3());
  state = kReady;
  timer = 0.0f;
}

bool AirRam::TargetInReach(int) {
  Vector3 p;
  Matrix4 r;
  if (!PartFrame(p, r)) return false;
  // The side offsets are turned with the part, so the rays stay parallel to its +Y. For an
  // unturned part at the origin the first runs from (-5, 0, 0) to (-5, 30, 0).
  for (float o : {-5.0f, 0.0f, 5.0f}) {
    const Vector3 start = p + Turned(Vector3(o, 0.0f, 0.0f), r);
    if (RayHits(start, start + Turned(Vector3(0.0f, HeadSpec().rayLength, 0.0f), r))) return true;
  }
  return false;
}

bool AirHarpoon::TargetInReach(int) {
  Vector3 p;
  Matrix4 r;
  if (!PartFrame(p, r)) return false;
  return RayHits(p, p + Turned(Vector3(0.0f, HeadSpec().rayLength, 0.0f), r));
}

// ---- SwingWeapon: the axe and the hammer.

SwingWeapon::SwingWeapon(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls,
                         const Sounds& sounds, float returnTime)
    : StrokeWeapon(k, controls, sounds), returnTime_(returnTime) {}

// The swing poses take a position as well as an angle; passing the current one leaves the angle as
// the only change.
Vector3 SwingWeapon::PartPosition() const {
  GameObject* part = PartObject();
  return part ? Vector3(part->PositionX(), part->PositionY(), part->PositionZ()) : Vector3();
}

float SwingWeapon::DrawStroke(Bot* bot) { return bot->DrawPower(static_cast<float>(stats.energy)); }

bool SwingWeapon::Strike(const ComponentControl& control) {
  RigidBody* body = PartBody();
  if (!body) return false;
  body->SetTargetPose(RotationX(StrikeAngle(control)), PartPosition(), 0.1f, false);
  return true;
}

void SwingWeapon::StartReturn() {
  if (RigidBody* body = PartBody()) body->SetTargetPose(RotationX(0.0f), PartPosition(), returnTime_, false);
}

bool SwingWeapon::TargetInReach(int direction) {
  Vector3 p;
  Matrix4 r;
  if (!PartFrame(p, r)) return false;
  for (int i = 1; i <= 2; ++i) {
    // The full factor is -100 degrees. Direction 1 tests -50 and -100, direction -1 tests +50 and
    // +100, matching the signs StrikeAngle gives the axe's two swings.
    const float a = static_cast<float>(i) * 0.5f * static_cast<float>(direction) * kPi * -0.5555556f;
    Matrix4 swung;
    swung.MultiplyRotation(RotationX(a), r);
    if (RayHits(p, p + Turned(Vector3(0.0f, 40.0f, 0.0f), swung))) return true;
  }
  return false;
}

// Type 4 swings to +90 degrees; the axe's other control, type 3, to -90.
float Axe::StrikeAngle(const ComponentControl& control) const { return control.Type() == 4 ? kPi / 2 : -kPi / 2; }

// Sends the part back to angle 0 but leaves state and timer alone.
void Axe::Retract() { SwingWeapon::StartReturn(); }

void Axe::ResetForMatch() {
  if (RigidBody* body = PartBody()) body->SetTransform(RotationX(0.0f), PartPosition());
  state = kReady;
  timer = 0.0f;
}

uint8_t Axe::ComputeActionWeight(const SenseRecord& sense, int action) {
  const float d2 = DistanceSquared(sense);
  if (d2 > 8000.0f) return 10;
  // Falls from 100 at no distance towards 0 at 8000: d2 = 4000 gives 50, and 175 if the chosen
  // swing would reach.
  int w = static_cast<int>((8000.0f - d2) * 0.0125f);
  // The actions are the computer opponent's codes for the axe's two swings.
  if (action == 2 && TargetInReach(1)) w += 125;
  // Direction -1 looks along the positive angles, the side the type 4 swing goes to.
  if ((action == 4 || action == 16) && TargetInReach(-1)) w += 125;
  return static_cast<uint8_t>(std::clamp(w, 0, 255));
}

float Hammer::StrikeAngle(const ComponentControl&) const { return -kPi / 2; }

void Hammer::ResetForMatch() {
  if (RigidBody* body = PartBody()) body->SetTransform(RotationX(0.0f), Vector3());
  state = kReady;
  timer = 0.0f;
}
