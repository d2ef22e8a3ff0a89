/*
 * Implements the drives: wheels, surface wheels, treads and the hover fan. A control press or
 * release reaches StandardDrive::OnControl, which only stores a force, a steering target and a
 * power draw rate. Each Update then runs the base update and UpdateMotor, and the wheels and
 * treads go on to animate themselves from the robot's expected travel and Steering(). The fan
 * differs: it first moves the body up or down for the motor's sake, then puts it back. Wheel
 * angles and tread offsets build up from frame to frame, so ResetForMatch clears them together
 * with what is shown.
 */
#include "robots/components/DriveKinds.h"

#include <bit>
#include <cmath>

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Random.h"
#include "physics/BodyPartNode.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

// The second value is the kind's type code, a single bit for each family of drive: 1 for the fan,
// 2 for side wheels, 4 for treads, 8 for surface wheels. Armour's 16 and the chassis's 64 come
// from the same series.
const KindConstants kTankTreads{ClassIdFromText("{B5290820-1EEB-11D4-A1FD-8CE376014478}"),
                                4,
                                "TankTreads",
                                "M220 мини-гусеницы",
                                "lc_treads_bin.vxf",
                                "UI_BL_Att_tanktreads.bmp",
                                "UI_BL_Info_TankTreads.bmp",
                                110};
const KindConstants kHoverbotFan{ClassIdFromText("{6CA916C0-7829-11D4-B6D9-A4CDDC1DC431}"),
                                 1,
                                 "HoverbotFan",
                                 "Вентилятор(встроенный)",
                                 "",
                                 nullptr,
                                 nullptr,
                                 0};
const KindConstants kLargeMetalWheels{ClassIdFromText("{35213E40-71D9-11D4-B6D9-BA776248CA31}"),
                                      2,
                                      "LargeMetalWheels",
                                      "12\" легкос.диск",
                                      "lc_tire_metal_large_bin.vxf",
                                      "UI_BL_Att_LMWheel.bmp",
                                      "UI_BL_Info_LMWheel.bmp",
                                      60};
const KindConstants kLargeRubberWheels{ClassIdFromText("{8AD34C21-695F-11D4-9089-0020E5076592}"),
                                       2,
                                       "Largerubberwheels",
                                       "12\" резин.колесо",
                                       "lc_tire_rubber_large_bin.vxf",
                                       "UI_BL_Att_LRWheel.bmp",
                                       "UI_BL_Info_LRWheel.bmp",
                                       40};
const KindConstants kSmallRubberWheels{ClassIdFromText("{A7B000E0-7747-11D4-B6D9-B4BFBBB2AA31}"),
                                       2,
                                       "SmallRubberWheels",
                                       "8\" резин.колесо",
                                       "lc_tire_rubber_small_bin.vxf",
                                       "UI_BL_Att_SRWheel.bmp",
                                       "UI_BL_Info_SRWheel.bmp",
                                       25};
const KindConstants kSmallMetalWheels{ClassIdFromText("{0133984C-40AF-11D4-A1FD-9EA672164773}"),
                                      2,
                                      "Smallmetalwheels",
                                      "8\" брон.колесо",
                                      "lc_tire_metal_small_bin.vxf",
                                      "UI_BL_Att_SmallWheel.bmp",
                                      "UI_BL_Info_SMWheel.bmp",
                                      35};
const KindConstants kSurfaceWheels{ClassIdFromText("{F71B6AE0-71DC-11D4-B6D9-9122119C8031}"),
                                   8,
                                   "SurfaceWheels",
                                   "4\" корпусное колесо",
                                   "lc_tire_metal_underside_bin.vxf",
                                   "UI_BL_Att_SurfaceWheel.bmp",
                                   "UI_BL_Info_SurfaceWheel.bmp",
                                   30};
// Shares its name text and both bitmaps with kSmallRubberWheels; the class id, the label and the
// model set it apart, so the name alone does not identify a kind.
const KindConstants kBadAssTires{ClassIdFromText("{930C8B80-BBB3-11D4-BA3F-002078128634}"),
                                 2,
                                 "SmallRubberWheels",
                                 "Bad Ass Tires",
                                 "BAD_tire.vxf",
                                 "UI_BL_Att_SRWheel.bmp",
                                 "UI_BL_Info_SRWheel.bmp",
                                 25};

// The slot of the tread's scrolling texture: material 0, sub-material 1, slot 0.
void SetTreadOffset(GameObject* part, float offset) {
  if (ModelInstance* instance = part ? part->GetRenderObject() : nullptr) {
    // The offset goes in as its raw float bits held in an int32_t. Converting by value would turn
    // 0.7 into 0 and the tread would never scroll.
    instance->SetMaterialTextureParams(0, 1, 0, 0.0f, std::bit_cast<int32_t>(offset));
  }
}

// A texture offset repeats every whole unit: keeping it in 0..1 changes
// nothing on screen and keeps its float precise over a long fight.
float WrapOffset(float v) {
  v = std::fmod(v, 1.0f);
  // std::fmod keeps the sign of its argument, so a tread running backwards gives a negative rest:
  // -1.3 becomes -0.3 and then 0.7, the same place in the texture.
  return v < 0.0f ? v + 1.0f : v;
}

}  // namespace

// ---- StandardDrive.

int StandardDrive::AppendControlActions(ControlList& list) {
  // The two arrays pair up by index, and OnControl switches on the same type numbers; 2 is not
  // used by either. A control added here needs a case there and a new count in the loop and the
  // return value.
  static const char* const labels[] = {"Вперед", "Назад", "Влево", "Вправо"};
  static const int types[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) list.push_back(CreateDriveControl(types[i], labels[i], keyMap, ClassId()));
  return 4;
}

// Holds no record of which keys are down: a press sets a value and a release zeroes it. Forward
// and back share targetForce, left and right share steeringTarget, so the latest event decides.
void StandardDrive::OnControl(Bot*, const ComponentControl& control, bool released) {
  switch (control.Type()) {
    case 0:
      powerDrawRate = released ? 0 : -64;
      targetForce = released ? 0.0f : static_cast<float>(DriveForce());
      break;
    case 1:
      powerDrawRate = released ? 0 : -48;
      targetForce = released ? 0.0f : BackwardForce();
      break;
    case 3:
      steeringTarget = released ? 0.0f : -0.025f;
      break;
    case 4:
      steeringTarget = released ? 0.0f : 0.025f;
      break;
    default:
      break;
  }
}

// ---- Wheels.

bool WheelDrive::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  UpdateMotor(bot, dt);
  BodyPartNode* pivot = PhysicsPartNode();
  BodyPartNode* tyre = pivot ? pivot->GetChild(0) : nullptr;
  // The motor has already run by now, so a wheel without a robot or a built tyre still drives and
  // only its visible spin is skipped.
  if (!bot || !tyre || !tyre->Body()) return true;
  const float d = bot->match.expectedTravel;
  const float r = WheelRadius();
  const float s = Steering();
  Quaternion rotation;
  if (bot->DriveFlag()) {
    // Turning in place: half the travel, and the two sides counter-rotate.
    spinAngle += d / r * 0.5f;
    // The sides are mirrored: driving straight, the left wheel shows -spinAngle and the right one
    // +spinAngle. Here, with no travel and s = 0.02, the left angle falls by 0.04 and is negated
    // while the right one rises by 0.04, so both turn by +0.04, which on mirrored sides means
    // opposite rolling directions.
    float turn;
    if (IsLeftSide()) {
      spinAngle -= 2.0f * s;
      turn = -spinAngle;
    } else {
      spinAngle += 2.0f * s;
      turn = spinAngle;
    }
    rotation.FromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), turn);
  } else {
    // Arc length over radius gives the angle rolled: a travel of 12 on a radius of 6 adds 2
    // radians.
    spinAngle += d / r;
    rotation.FromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), IsLeftSide() ? -spinAngle : spinAngle);
    if (IsSteeringPosition()) {
      Quaternion steer;
      // Steering is a small number, so it is scaled up to a visible angle about the vertical axis:
      // 0.025 gives -0.375. Only wheels in a steering position get this second rotation.
      steer.FromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), s * -15.0f);
      // Quaternion products depend on the order of the factors, so swapping spin and steer would
      // tilt the axle differently.
      rotation.Multiply(rotation, steer);
    }
  }
  tyre->Body()->SetTargetPoseQuaternion(rotation, Vector3(), dt, true);
  return true;
}

void WheelDrive::ResetForMatch() {
  BodyPartNode* pivot = PhysicsPartNode();
  BodyPartNode* tyre = pivot ? pivot->GetChild(0) : nullptr;
  // The body and the angle go back together: Update builds the pose from the whole accumulated
  // angle, so resetting only one would make the tyre jump at the next frame.
  if (tyre && tyre->Body()) tyre->Body()->SetTransform(Matrix4::Identity(), Vector3());
  spinAngle = 0.0f;
}

void WheelDrive::SetupPhysics(ModelInstance* instance, RigidBody* body) {
  BotComponent::SetupPhysics(instance, body);
  // The tree lives with the part's body, which takes it over when built.
  if (!body) return;
  // The tree has two levels: the pivot at the top and the tyre as its first child. Update and
  // ResetForMatch reach the tyre through GetChild(0), so nothing may be added ahead of it.
  auto tyre = std::make_unique<BodyPartNode>();
  tyre->AddCollisionName(TyreCollisionName());
  tyre->SetAttachName(TyreAttachName());
  tyre->gameObject = body->owner;
  auto pivot = std::make_unique<BodyPartNode>();
  pivot->SetAttachName(PivotAttachName());
  pivot->gameObject = body->owner;
  // The pivot owns the tyre from here on; the returned plain pointer is kept to set the tyre's
  // mass after the build.
  BodyPartNode* tyreNode = pivot->AddChild(std::move(tyre));
  BodyPartNode* pivotNode = pivot.release();
  pivotNode->Build(instance, body, Vector3(), nullptr, nullptr);
  // Both shares are taken from this one reading of the part's mass, and only after Build, because
  // the nodes' bodies are used here.
  const float m = body->mass;
  SetBodyMass(tyreNode->Body(), m * TyreMassShare());
  SetBodyMass(pivotNode->Body(), m * PivotMassShare());
}

LargeMetalWheels::LargeMetalWheels() : WithConstants<WheelDrive>(kLargeMetalWheels) {}
LargeRubberWheels::LargeRubberWheels() : WithConstants<WheelDrive>(kLargeRubberWheels) {}
SmallRubberWheels::SmallRubberWheels() : WithConstants<WheelDrive>(kSmallRubberWheels) {}
SmallMetalWheels::SmallMetalWheels() : WithConstants<WheelDrive>(kSmallMetalWheels) {}
BadAssTires::BadAssTires() : SmallRubberWheels(kBadAssTires) {}

// ---- Surface wheels.

SurfaceWheels::SurfaceWheels() : WithConstants<StandardDrive>(kSurfaceWheels) {}

bool SurfaceWheels::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  UpdateMotor(bot, dt);
  return true;
}

// ---- Treads.

TankTreads::TankTreads() : WithConstants<StandardDrive>(kTankTreads) {}

bool TankTreads::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  UpdateMotor(bot, dt);
  if (!bot || !PartObject()) return true;
  const float s = Steering();
  // The factor is 1/18, so the texture moves one full repeat for every 18 units of travel; 9 units
  // move it by half.
  const float x = bot->match.expectedTravel * 0.055555556f;
  float value;
  if (IsLeftSide()) {
    // Travel has opposite signs on the two sides but steering has the same, which makes one tread
    // run faster than the other. From 0, with a travel of 1.8 (x = 0.1) and s = 0.02, the left
    // offset goes to 0.06 and the right one to -0.14, wrapped to 0.86.
    mirroredOffset = WrapOffset(mirroredOffset + x - 2.0f * s);
    value = mirroredOffset;
  } else {
    otherOffset = WrapOffset(otherOffset - x - 2.0f * s);
    value = otherOffset;
  }
  SetTreadOffset(PartObject(), value);
  return true;
}

void TankTreads::ResetForMatch() {
  // Needs the part object only for the texture; the stored offsets are cleared in either case.
  if (PartObject()) SetTreadOffset(PartObject(), 0.0f);
  mirroredOffset = otherOffset = 0.0f;
}

// ---- The hover fan.

HoverbotFan::HoverbotFan() : WithConstants<StandardDrive>(kHoverbotFan) {}

bool HoverbotFan::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  GameObject* body = bot ? bot->Body() : nullptr;
  // Without a body the motor is skipped too, unlike in the other drives, which run it before their
  // own checks.
  if (!body) return true;
  if (phaseTimer <= 0.0f) {
    if (!initialised) {
      // Taken once, from the height at the first update that has a body, so later bobbing and
      // driving do not shift the base.
      baseHeight = body->PositionY() - 3.0f;
      initialised = true;
    }
    phaseFlag = !phaseFlag;
    // Lift and duration are drawn only for the upper phase, and the lower one reuses them, so the
    // two swing evenly about baseHeight + 5. From a start height of 10 the base is 7; a lift of 2
    // then gives targets of 14 and 10.
    if (phaseFlag) {
      randomLift = RandomFloat(5.0f);
      phaseDuration = 0.3f + RandomFloat(0.2f);
      target = Vector3(0.0f, baseHeight + randomLift + 5.0f, 0.0f);
    } else {
      target = Vector3(0.0f, baseHeight + 5.0f - randomLift, 0.0f);
    }
    phaseTimer = phaseDuration;
  }
  Vector3 out;
  ApplySpring(out, springPoint, target, previousTarget, dt, 2.5f, 0.5f, 0.1f);
  // Updated only after the spring has seen both the new and the former target; moving this up
  // would make them equal at every phase change.
  previousTarget = target;
  phaseTimer -= dt;
  // The motor places the body's target from its position: bob it for that.
  const float y = body->PositionY();
  // Closes a part of the gap to the spring's height that grows with dt: at 0.02 seconds it is 0.3
  // of it.
  body->SetPositionY(y + (springPoint.y - y) * dt * 15.0f);
  UpdateMotor(bot, dt);
  // The body's real height is restored, so the bob acts only through what UpdateMotor derived from
  // it and does not add up from frame to frame.
  body->SetPositionY(y);
  return true;
}
