// The saw blades: switched on, a blade spins at four turns a second and
// draws power every frame, its loop sound fading in; every bite starts a
// looping grinding sound. The blade rack's blade stands on a fixed rack; the
// swinging saw first swings its arm out and kicks it back when it bites.
#include <cmath>
#include <numbers>

#include "core/math/Random.h"
#include "physics/BodyPartNode.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/components/WeaponKinds.h"
#include "robots/components/WeaponMath.h"
#include "world/ModelInstance.h"

namespace {

using weaponmath::RotationX;
using weaponmath::Turned;
using weaponmath::RotationZ;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr char kEmptySound[] = "sounds\\power_empty.wav";
constexpr char kGrindSound[] = "sounds\\sawblade_hitsloop.wav";
// Seconds without a bite after which the grinding stops.
constexpr float kGrindPause = 0.25f;

// Turns the body toward the rotation over the given seconds. A null body is skipped, so callers
// can pass BladeBody() and its like unchecked.
void Pose(RigidBody* body, const Matrix4& rotation, float seconds) {
  if (body) body->SetTargetPose(rotation, Vector3(), seconds, false);
}

// Unlike Pose this takes effect at once, which suits the reset between matches.
void Place(RigidBody* body) {
  if (body) body->SetTransform(Matrix4::Identity(), Vector3());
}

// Null passes through here and in BodyOf, so a chain of lookups on a part without a tree ends in
// null.
BodyPartNode* Child(BodyPartNode* node) { return node ? node->GetChild(0) : nullptr; }
RigidBody* BodyOf(BodyPartNode* node) { return node ? node->Body() : nullptr; }

// A node of a part tree naming its model's collision objects and the mesh
// node it moves.
std::unique_ptr<BodyPartNode> MakeNode(BodyOwner* object, std::initializer_list<const char*> collisions,
                                       const char* attach) {
  auto node = std::make_unique<BodyPartNode>();
  for (const char* c : collisions) node->AddCollisionName(c);
  node->SetAttachName(attach);
  node->gameObject = object;
  return node;
}

}  // namespace

// ---- SawWeapon.

float SawWeapon::SpinAngle(float phase) { return -(phase * 8.0f * kPi); }

// Tracks whether the blade is biting and silences hitSound once the bite-free frames here add up
// to more than kGrindPause. It clears hitFlag at the end, so an Update must read the flag before
// calling it. The robot must not be null; both Updates return earlier in that case.
void SawWeapon::Grind(Bot* bot, float dt) {
  if (grinding && !hitFlag) {
    grindTimer += dt;
    if (grindTimer > kGrindPause) {
      bot->StopSound(hitSound);
      bot->SetSoundVolume(hitSound, 0);
      grinding = false;
    }
  } else if (!grinding && hitFlag) {
    grinding = true;
    grindTimer = 0.0f;
  }
  hitFlag = 0;
}

// ---- FixedBlades: the blade rack.

void FixedBlades::OnAttach(Bot* bot) {
  // The sounds whose volume changes later, loopSound and hitSound, are loaded with
  // kSoundControlFlags; the spin-up plays once at its own level.
  LoadSoundOnce(bot, spinUpSound, "sounds\\saw_spinup.wav", 0);
  LoadSoundOnce(bot, loopSound, "sounds\\saw_loop.wav", kSoundControlFlags);
  LoadSoundOnce(bot, hitSound, kGrindSound, kSoundControlFlags);
  LoadSoundOnce(bot, emptySound, kEmptySound, kSharedSoundFlag);
}

void FixedBlades::OnDetach(Bot* bot) {
  ReleaseSoundOnce(bot, spinUpSound);
  ReleaseSoundOnce(bot, loopSound);
  ReleaseSoundOnce(bot, emptySound);
  ReleaseSoundOnce(bot, hitSound);
}

// Leaves emptySound to play out and does not touch the state, so this alone does not switch the
// blade off.
void FixedBlades::StopEffects(Bot* bot) {
  if (!bot) return;
  bot->StopSound(spinUpSound);
  bot->StopSound(loopSound);
  bot->StopSound(hitSound);
}

void FixedBlades::SetupPhysics(ModelInstance* instance, RigidBody* body) {
  BotComponent::SetupPhysics(instance, body);
  if (!body) return;
  auto rack = MakeNode(body->owner, {"wp_sawblade_fixed_collision1", "wp_sawblade_fixed_collision2"},
                       "wp_sawblade_fixed");
  // The rack owns the blade node; the plain pointer is kept to reach its body after Build.
  BodyPartNode* blade =
      rack->AddChild(MakeNode(body->owner, {"wp_sawblade_fixed_collision3"}, "sawblade01"));
  // The part's body owns the tree once it is built.
  BodyPartNode* root = rack.release();
  root->Build(instance, body, Vector3(), nullptr, nullptr);
  // The mass is read before the part's own body is set to 0; read afterwards, the blade's share
  // would be 0 too. A part of mass 10 gives the blade 4.
  const float c = body->mass;
  SetBodyMass(body, 0.0f);
  SetBodyMass(blade->Body(), 0.4f * c);
  SetBodyMass(root->Body(), 0.6f);
  // The filter is made from the blade's collision object, not from the two of the rack.
  contactFilter = ContactFilterOf(body, "wp_sawblade_fixed_collision3");
}

// Relies on the blade being the first child added to the rack in SetupPhysics.
RigidBody* FixedBlades::BladeBody() const { return BodyOf(Child(PhysicsPartNode())); }

// Begins a spin-down of two seconds that Update carries out; both a key press and a lack of power
// lead here.
void FixedBlades::Stop() {
  state = kReturning;
  spinDownDuration = 2.0f;
  spinDownTimer = 0.0f;
}

// The control is a toggle: presses count and releases are ignored. A press during the spin-down
// calls Stop() again and starts its two seconds afresh.
void FixedBlades::OnControl(Bot* bot, const ComponentControl& control, bool released) {
  if (released || control.Type() != 2 || !bot) return;
  if (state == kReady) {
    state = kStriking;
    loopStarted = false;
    bot->PlaySound(spinUpSound, 0);
  } else {
    Stop();
  }
}

bool FixedBlades::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  if (!bot) return true;
  if (state == kStriking) {
    // An answer other than 0 means the draw was not fully met, and the blade spins down instead of
    // turning on at reduced speed.
    if (bot->DrawPower(PowerAvailable(dt)) != 0.0f) {
      Stop();
      bot->PlaySound(emptySound, 0);
    } else {
      // The phase repeats every quarter second (one turn).
      spinPhase = std::fmod(spinPhase + dt, 0.25f);
      // Half the period, a phase of 0.125, is minus pi or half a turn, so wrapping at 0.25 shows
      // no jump.
      Pose(BladeBody(), RotationX(SpinAngle(spinPhase)), dt);
      // The loop waits for the spin-up sound to finish, and loopStarted keeps it from being
      // started again each frame.
      if (!loopStarted && !bot->IsSoundPlaying(spinUpSound)) {
        loopStarted = true;
        bot->PlaySound(loopSound, 1);
        bot->SetSoundVolume(loopSound, 0);
      }
    }
  } else if (state == kReturning) {
    spinDownTimer += dt;
    if (spinDownTimer > spinDownDuration) {
      // The spin-up sound is stopped as well, since the blade may have been switched off while it
      // was still playing.
      bot->StopSound(loopSound);
      bot->StopSound(spinUpSound);
      state = kReady;
    } else {
      const float f = spinDownTimer / spinDownDuration;
      // Volume runs from 0 at full down to -10000. Halfway through the spin-down it is -5000 and
      // the phase advances at half speed.
      bot->SetSoundVolume(loopSound, TruncateToInt(f * -10000.0f));
      spinPhase = std::fmod(dt * (1.0f - f) + spinPhase, 0.25f);
      Pose(BladeBody(), RotationX(SpinAngle(spinPhase)), dt);
    }
  }
  Grind(bot, dt);
  return true;
}

void FixedBlades::ResetForMatch() {
  Place(BladeBody());
  state = kReady;
}

bool FixedBlades::TargetInReach(int) {
  Vector3 p;
  Matrix4 r;
  if (!PartFrame(p, r)) return false;
  // Casts three parallel rays of length 20 along the part's own y axis, set 0, 6 and 12 along its
  // x axis; one hit is enough.
  for (float o : {0.0f, 6.0f, 12.0f}) {
    const Vector3 start = p + Turned(Vector3(o, 0.0f, 0.0f), r);
    if (RayHits(start, start + Turned(Vector3(0.0f, 20.0f, 0.0f), r))) return true;
  }
  return false;
}

// ---- MoveableBlades: the swinging saw.

void MoveableBlades::OnAttach(Bot* bot) {
  LoadSoundOnce(bot, loopSound, "sounds\\sawblade_loop.wav", kSoundControlFlags);
  LoadSoundOnce(bot, hitSound, kGrindSound, kSoundControlFlags);
  LoadSoundOnce(bot, emptySound, kEmptySound, kSharedSoundFlag);
}

void MoveableBlades::OnDetach(Bot* bot) {
  ReleaseSoundOnce(bot, loopSound);
  ReleaseSoundOnce(bot, hitSound);
  ReleaseSoundOnce(bot, emptySound);
}

void MoveableBlades::StopEffects(Bot* bot) {
  if (!bot) return;
  bot->StopSound(loopSound);
  bot->StopSound(hitSound);
}

void MoveableBlades::SetupPhysics(ModelInstance* instance, RigidBody* body) {
  BotComponent::SetupPhysics(instance, body);
  if (!body) return;
  BodyOwner* object = body->owner;
  // base <- pivot base <- shaft <- blade pivot <- blade, each the child of the one before.
  auto base = MakeNode(object, {}, "wp_saw_moveable_base");
  BodyPartNode* pivotBase = base->AddChild(MakeNode(object, {}, "wp_saw_moveable_pivot_base"));
  BodyPartNode* shaft = pivotBase->AddChild(MakeNode(object, {"wp_sawblade_moveable_collision1"}, "wp_saw_moveable_shaft"));
  BodyPartNode* bladePivot = shaft->AddChild(MakeNode(object, {}, "wp_saw_moveable__blade_pivot1"));
  BodyPartNode* blade =
      bladePivot->AddChild(MakeNode(object, {"wp_sawblade_moveable_collision3"}, "wp_saw_moveable_blade"));
  BodyPartNode* root = base.release();
  root->Build(instance, body, Vector3(), nullptr, nullptr);
  // As with the rack, the mass is read before it is zeroed. The five shares add up to 1, so the
  // tree weighs what the part did.
  const float c = body->mass;
  SetBodyMass(body, 0.0f);
  SetBodyMass(blade->Body(), 0.2f * c);
  SetBodyMass(bladePivot->Body(), 0.1f * c);
  SetBodyMass(shaft->Body(), 0.4f * c);
  SetBodyMass(pivotBase->Body(), 0.1f * c);
  SetBodyMass(root->Body(), 0.2f * c);
  contactFilter = ContactFilterOf(body, "wp_sawblade_moveable_collision3");
}

RigidBody* MoveableBlades::PivotBaseBody() const { return BodyOf(Child(PhysicsPartNode())); }
// Follows the first children from base through pivot base and shaft to the blade pivot; a node
// inserted in SetupPhysics would shift this path.
RigidBody* MoveableBlades::BladePivotBody() const { return BodyOf(Child(Child(Child(PhysicsPartNode())))); }

// The arm takes 1.5 seconds to fold back but the fade only 1, so the saw is ready again, and can
// be switched on, before the arm is home.
void MoveableBlades::Stop(Bot* bot) {
  state = kReturning;
  fadeDuration = 1.0f;
  fadeTimer = 0.0f;
  Pose(PivotBaseBody(), Matrix4::Identity(), 1.5f);
}

// Acts on a press of whichever control it is handed. Presses while the saw is returning do
// nothing, unlike those of the blade rack.
void MoveableBlades::OnControl(Bot* bot, const ComponentControl&, bool released) {
  if (released || !bot) return;
  if (state == kReady) {
    // Swings the arm out a quarter turn over 2.5 seconds; the blade spins and draws power from the
    // next update, without waiting for it.
    Pose(PivotBaseBody(), RotationZ(kPi * 0.5f), 2.5f);
    state = kStriking;
    // Silence is set before the loop starts, so the fade-in of a quarter second does not open with
    // a burst at full volume.
    bot->SetSoundVolume(loopSound, -10000);
    bot->PlaySound(loopSound, 1);
    fadeDuration = 0.25f;
    fadeTimer = 0.0f;
    // Drops a recoil left over from the last time the saw ran.
    recoilTimer = 0.0f;
  } else if (state == kStriking) {
    Stop(bot);
  }
}

bool MoveableBlades::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  if (!bot) return true;
  if (state == kStriking) {
    if (bot->DrawPower(PowerAvailable(dt)) != 0.0f) {
      Stop(bot);
      bot->PlaySound(emptySound, 0);
    } else {
      spinPhase = std::fmod(spinPhase + dt, 0.25f);
      Pose(BladePivotBody(), RotationZ(SpinAngle(spinPhase)), dt);
      // A bite knocks the arm back for a moment, then it swings out again.
      if (hitFlag && !grinding) {
        // The tiny delay runs out almost at once. The first expiry sends the arm home and sets a
        // wait of 0.1 second plus a random part; the second swings it out again and leaves the
        // timer at or below 0, which ends the recoil.
        recoilTimer = 0.01f;
        recoilPhase = false;
      }
      if (recoilTimer > 0.0f) {
        recoilTimer -= dt;
        if (recoilTimer <= 0.0f) {
          const bool was = recoilPhase;
          recoilPhase = !recoilPhase;
          if (was) {
            Pose(PivotBaseBody(), RotationZ(1.5707964f), 0.25f);
          } else {
            recoilTimer = RandomFloat(0.25f) + 0.1f;
            // The pose is timed for 2 seconds but the wait is usually far shorter, so the arm
            // gives way only partly before it swings out again.
            Pose(PivotBaseBody(), Matrix4::Identity(), 2.0f);
          }
        }
      }
      fadeTimer += dt;
      // Fades in from -10000 to 0: an eighth of a second in, the volume is -5000.
      bot->SetSoundVolume(loopSound, fadeTimer >= fadeDuration
                                         ? 0
                                         : TruncateToInt(fadeTimer / fadeDuration * 10000.0f - 10000.0f));
    }
  } else if (state == kReturning) {
    fadeTimer += dt;
    if (fadeTimer > fadeDuration) {
      bot->StopSound(loopSound);
      state = kReady;
    } else {
      // The fade-out runs the other way over the second set by Stop, from 0 toward -10000.
      bot->SetSoundVolume(loopSound, TruncateToInt(fadeTimer / fadeDuration * -10000.0f));
    }
  }
  // Runs in every state, so a grinding sound still ends after the saw is switched off.
  Grind(bot, dt);
  return true;
}

void MoveableBlades::ResetForMatch() {
  // Both driven bodies return to rest at once, the arm folded, so a match does not begin with a
  // half-swung saw.
  Place(PivotBaseBody());
  Place(BladePivotBody());
  grinding = false;
  state = kReady;
}

bool MoveableBlades::TargetInReach(int direction) {
  Vector3 p;
  Matrix4 r;
  if (!PartFrame(p, r)) return false;
  for (int i = 1; i <= 2; ++i) {
    Matrix4 swung;
    // Tests the arm at 50 and 100 degrees from rest, with the sign of direction choosing the side.
    // The swing is combined with the part's rotation, so the rays of length 40 follow the robot's
    // pose.
    swung.MultiplyRotation(RotationZ(static_cast<float>(i) * 0.5f * static_cast<float>(direction) * kPi * 0.5555556f), r);
    if (RayHits(p, p + Turned(Vector3(0.0f, 40.0f, 0.0f), swung))) return true;
  }
  return false;
}
