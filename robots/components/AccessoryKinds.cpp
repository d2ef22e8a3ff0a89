/*
 * Implements the accessories a robot can carry: each class hands its constants and traits to
 * AccessoryKind, which answers the common questions on sounds, power and controls from them. The
 * jammer, the speakers and the impact absorber add behaviour of their own. Their sounds are loaded
 * when attached and released when detached, with -1 marking an index that holds none. OnControl
 * starts or stops the jammer, and its Update then pays for power and probes for a target. The
 * absorber is armed by ReportImpact and moved by its Update.
 */
#include "robots/components/AccessoryKinds.h"

#include <numbers>

#include "core/math/Random.h"
#include "physics/RigidBody.h"
#include "robots/Bot.h"
#include "robots/ComponentEffect.h"
#include "robots/NameRules.h"
#include "robots/RobotServices.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

// One set of constants for each accessory class, passed on by its constructor below. Texts and
// bitmaps repeat between some kinds, so the class id is what sets them apart.
const KindConstants kTransmitter{ClassIdFromText("{5D308ABD-FE0D-47AA-B853-59AB3FBF73C9}"),
                                 1,
                                 "BasicTransmitter",
                                 "Диагност.передатчик",
                                 "att_transmitter_bin.vxf",
                                 "UI_BL_Att_transmitter.bmp",
                                 "UI_BL_Info_Transmitter.bmp",
                                 30};
const KindConstants kJammer{ClassIdFromText("{404F8D8F-A6BE-4FD9-B7C3-ED117B908754}"),
                            1,
                            "RadioJammer",
                            "Радио глуш.",
                            "att_dlx_trans_bin.vxf",
                            "UI_BL_Att_DTransmitter.bmp",
                            "UI_BL_Info_RadioJammer.bmp",
                            320};
const KindConstants kHeadlights{ClassIdFromText("{C1C185EA-9425-4C72-94CC-9489EE25A189}"),
                                1,
                                "Фары",
                                "Фары",
                                "att_headlight_bin.vxf",
                                "UI_BL_Att_Headlights.bmp",
                                "UI_BL_Info_Headlights.bmp",
                                20};
const KindConstants kAbsorber{ClassIdFromText("{D0CA24B0-B0EE-4780-994A-0C575264B044}"),
                              1,
                              "Ударогаситель",
                              "Ударогаситель",
                              "att_shocks_bin.vxf",
                              "UI_BL_Att_Shock.bmp",
                              "UI_BL_Info_ImpactAbsorber.bmp",
                              70};
const KindConstants kCamera{ClassIdFromText("{CA4D3583-B0D7-4348-B095-E5E803E52A57}"),
                            1,
                            "Camera",
                            "Видеокамера",
                            "att_camera_bin.vxf",
                            "UI_BL_Att_Camera.bmp",
                            "UI_BL_Info_Camera.bmp",
                            50};
const KindConstants kSpeaker{ClassIdFromText("{2F2B5351-46D6-4007-9B94-E4E741724CC0}"),
                             1,
                             "Колонка",
                             "Колонка",
                             "att_speaker_bin.vxf",
                             "UI_BL_Att_Speaker.bmp",
                             "UI_BL_Info_Speaker.bmp",
                             50};
// Shares its first text and both bitmaps with kSpeaker; the class id, the second text and the
// model differ.
const KindConstants kBadAssSpeakers{ClassIdFromText("{0ADA38E0-BB48-11D4-BA3F-002078128634}"),
                                    1,
                                    "Колонка",
                                    "Bad Ass Speakers",
                                    "BAD_speaker.vxf",
                                    "UI_BL_Att_Speaker.bmp",
                                    "UI_BL_Info_Speaker.bmp",
                                    50};
const KindConstants kBadgePlate{ClassIdFromText("{7A4331A0-7750-11D4-B6D9-B4BFBBB2AA31}"),
                                1,
                                "BadgePlate",
                                "Значок",
                                "att_logoplate_bin.vxf",
                                "UI_BL_Att_BadgePlate.bmp",
                                "UI_BL_Info_Badgeplate.bmp",
                                15};
const KindConstants kZombieSkull{ClassIdFromText("{D2809780-BB44-11D4-BA3F-002078128634}"),
                                 1,
                                 "BadgePlate",
                                 "Zombie Skull",
                                 "zombie_skull.vxf",
                                 "UI_BL_Att_BadgePlate.bmp",
                                 "UI_BL_Info_Badgeplate.bmp",
                                 15};
const KindConstants kFlag{ClassIdFromText("{B1B68700-0674-11D5-9CF6-0001023E5510}"),
                          1,
                          "Флаг",
                          "Флаг",
                          "att_flag_bin.vxf",
                          "UI_BL_Att_Flag.bmp",
                          "UI_BL_Info_Flag.bmp",
                          0};

constexpr char kTinkle[] = "sounds\\smash_tinkle.wav";
constexpr char kPowerEmpty[] = "sounds\\power_empty.wav";
// The categories the jammer's beam looks for: robots (2) and 4.
constexpr uint32_t kBeamMask = 6;
constexpr int kSharedSoundFlag = 0x100000;

// Loads only while the index is -1, so attaching twice without a detach in between does not load
// the sound a second time.
void LoadOnce(Bot* bot, int32_t& index, const std::string& file, int flags) {
  if (index == -1 && bot) index = bot->LoadSound(file, flags);
}

// Setting the index back to -1 makes a second release do nothing and lets the next LoadOnce load
// again.
void ReleaseOnce(Bot* bot, int32_t& index) {
  if (index != -1 && bot) bot->ReleaseSound(index);
  index = -1;
}

Vector3 Turned(const Vector3& v, const Matrix4& r) {
  Vector3 out;
  TransformPoint4x3(out, v, r.m);
  return out;
}

AccessoryKind::Traits SpeakerTraits(bool forSale) {
  AccessoryKind::Traits t;
  t.forSale = forSale;
  t.consumer = true;
  t.control = "Taunt";
  t.key = 22;
  return t;
}

}  // namespace

// A null trait means the kind has no sound of its own and takes the one of BotComponent;
// DestructionSound follows the same rule.
std::string AccessoryKind::AttachSound() const {
  return traits_.attachSound ? std::string(traits_.attachSound) : BotComponent::AttachSound();
}

std::string AccessoryKind::DestructionSound() const {
  return traits_.destructionSound ? std::string(traits_.destructionSound) : BotComponent::DestructionSound();
}

// A consumer asks for power only while stateWord is 1, in proportion to the time passed: with
// stats.energy 50 and dt 0.1 that is 5. Other kinds leave the answer to BotComponent.
float AccessoryKind::PowerAvailable(float dt) {
  if (!traits_.consumer) return BotComponent::PowerAvailable(dt);
  return stateWord == 1 ? static_cast<float>(stats.energy) * dt : 0.0f;
}

// Returns how many actions were added to the list: 1 for a kind with a control text, otherwise 0.
int AccessoryKind::AppendControlActions(ControlList& list) {
  if (!traits_.control) return 0;
  list.push_back(std::make_unique<ControlAction>(traits_.control, traits_.key, keyMap, ClassId()));
  return 1;
}

BasicTransmitter::BasicTransmitter()
    : AccessoryKind(kTransmitter, {"transmitter.wav", kTinkle, false, true, true, nullptr, 0}) {}
RadioJammer::RadioJammer() : AccessoryKind(kJammer, {nullptr, kTinkle, true, true, true, "Jam", 36}) {}
Headlights::Headlights() : AccessoryKind(kHeadlights, {nullptr, kTinkle, true, true, false, nullptr, 0}) {}
ImpactAbsorber::ImpactAbsorber() : AccessoryKind(kAbsorber, {nullptr, nullptr, false, true, false, nullptr, 0}) {}
CameraAttachment::CameraAttachment() : AccessoryKind(kCamera, {nullptr, kTinkle, true, true, false, nullptr, 0}) {}
Speaker::Speaker() : AccessoryKind(kSpeaker, SpeakerTraits(true)) {}
// Goes through the Speaker constructor that takes constants and traits, so it behaves as a speaker
// and differs in its data alone.
BadAssSpeakers::BadAssSpeakers() : Speaker(kBadAssSpeakers, SpeakerTraits(false)) {}
BadgePlate::BadgePlate() : AccessoryKind(kBadgePlate, {}) {}
ZombieSkull::ZombieSkull() : BadgePlate(kZombieSkull, {nullptr, nullptr, true, false, false, nullptr, 0}) {}
Flag::Flag() : AccessoryKind(kFlag, {}) {}

// ---- The radio jammer.

void RadioJammer::OnAttach(Bot* bot) {
  LoadOnce(bot, jamSound, "sounds\\radio_jammer.wav", 0);
  LoadOnce(bot, powerEmptySound, kPowerEmpty, kSharedSoundFlag);
}

void RadioJammer::OnDetach(Bot* bot) {
  ReleaseOnce(bot, jamSound);
  ReleaseOnce(bot, powerEmptySound);
}

// Silences the jammer without switching it off: stateWord, jamTimer and the waves stay as they
// are, unlike in Stop.
void RadioJammer::StopEffects(Bot* bot) {
  if (bot) bot->StopSound(jamSound);
}

// The waves start at the same offset and run along the same -Z axis as the middle ray of
// TargetInReach. Change one and the other must follow, or the visible waves no longer show where
// the jammer reaches.
EmitterSettings RadioJammer::WaveSettings() {
  EmitterSettings s;
  s.position = Vector3(0.0f, 8.7f, -11.5f);
  s.direction = Vector3(0.0f, 0.0f, -1.0f);
  s.spread = Vector3();
  s.localSpace = 1;
  s.count = 15;
  s.rate = 10.0f;
  s.gravity = 0.0f;
  s.radius = 0.0f;
  s.lifetime = 1.0f;
  s.speed = 80.0f;
  s.speedVariation = 0.0f;
  s.burstInterval = 0.0f;
  s.fade = 0.5f;
  s.texture = "Graphics\\Main Game\\radiowave.tga";
  s.startSize = 1.0f;
  s.endSize = 25.0f;
  s.attachNode = -1;
  s.duration = -1.0f;
  s.streakPoints = 5;
  s.startColour = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
  s.endColour = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
  s.colourVariation = ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f);
  return s;
}

void RadioJammer::ShowDamageEffect(GameObject* object) {
  // The object keeps the effect; the jammer finds it again by its mark, so
  // nothing dangles when the object deletes its effects after a fight.
  if (!object || FindKeptEffect(object, this)) return;
  // An effect without a switch could be neither marked nor turned on later, so it is dropped here
  // when the unique_ptr goes out of scope.
  std::unique_ptr<AttachedEffect> effect = RobotServices::Current().MakeEffect(WaveSettings(), object);
  EffectSwitch* control = effect ? effect->Switch() : nullptr;
  if (!control) return;
  control->keeper = this;
  // The waves are hung on the object silent; OnControl turns them on. As they may be idle for
  // long, deleteWhenFinished is cleared so that Waves() still finds them at the next start.
  control->SetEmitting(false);
  effect->deleteWhenFinished = false;
  object->AddEffect(std::move(effect));
}

// Looked up at each use rather than stored. Null when there is no part object or it no longer has
// the effect, so callers test the result.
EffectSwitch* RadioJammer::Waves() const { return FindKeptEffect(PartObject(), this); }

// Also works without a bot: the sound is then left alone, but the state and the waves still go
// off. jamTimer keeps its value until the next start clears it.
void RadioJammer::Stop(Bot* bot) {
  if (bot) bot->StopSound(jamSound);
  stateWord = 0;
  if (EffectSwitch* waves = Waves()) waves->SetEmitting(false);
}

// A press toggles the jammer and the release is ignored. The starting power is worked out here
// because PowerAvailable gives 0 while stateWord is not 1. A nonzero result of DrawPower means the
// power was not to be had, and the jammer then stays off.
void RadioJammer::OnControl(Bot* bot, const ComponentControl&, bool released) {
  if (released || !bot) return;
  if (stateWord == 1) {
    Stop(bot);
    return;
  }
  // A tenth of a second's power to start.
  if (bot->DrawPower(static_cast<float>(stats.energy) * 0.1f) != 0.0f) {
    bot->PlaySound(powerEmptySound, 0);
    return;
  }
  // Clearing the timer makes the beam grow from nothing again, since BeamRange multiplies it by
  // kBeamSpeed.
  jamTimer = 0.0f;
  stateWord = 1;
  if (EffectSwitch* waves = Waves()) waves->SetEmitting(true);
  bot->PlaySound(jamSound, 1);
}

// Power is paid before the beam is tested, so an update that cannot be paid for jams nobody and
// ends the jamming.
bool RadioJammer::Update(Bot* bot, float dt) {
  if (stateWord != 1 || !bot) return true;
  if (bot->DrawPower(PowerAvailable(dt)) != 0.0f) {
    bot->PlaySound(powerEmptySound, 0);
    Stop(bot);
    return true;
  }
  // The timer moves on after this test, so the first update after a start probes with a beam of
  // length 0. Each later hit calls JamOpponent again.
  if (TargetInReach(1)) RobotServices::Current().JamOpponent(bot);
  jamTimer += dt;
  if (jamTimer > kMaxJamSeconds) Stop(bot);
  return true;
}

// While the jammer runs, the beam lengthens with jamTimer up to kRange. While it is off the full
// kRange is given, so a reach test made before a start answers for the fully grown beam.
float RadioJammer::BeamRange() const {
  const float grown = jamTimer * kBeamSpeed;
  return stateWord == 1 && grown < kRange ? grown : kRange;
}

// Sends up to three rays from the emitter's place on the part and is content with the first that
// meets a body of the kBeamMask categories. The argument is not used. Under the neutral services
// each ray is free, so nothing is in reach.
bool RadioJammer::TargetInReach(int) {
  GameObject* part = PartObject();
  ModelInstance* instance = part ? part->GetRenderObject() : nullptr;
  const Matrix4* world = instance ? instance->NodeWorld(0) : nullptr;
  if (!world) return false;
  const Vector3 p(world->m[12], world->m[13], world->m[14]);
  Matrix4 r = *world;
  // The node's position is already in p; left in r as well, it would be added a second time when
  // the offset is turned.
  r.m[12] = r.m[13] = r.m[14] = 0.0f;
  const Vector3 s = p + Turned(Vector3(0.0f, 8.7f, -11.5f), r);
  const float range = BeamRange();
  // A sixteenth of pi, or 11.25 degrees, to either side of the middle ray. At a range of 100 the
  // outer rays end about 19.5 to the side.
  const float step = std::numbers::pi_v<float> / 4 * 0.25f;
  Bot* bot = Owner();
  for (float a : {-step, 0.0f, step}) {
    Matrix4 turn, m;
    turn.SetRotationY(a);
    m.MultiplyRotation(turn, r);
    const Vector3 end = s + Turned(Vector3(0.0f, 0.0f, -range), m);
    // The jammer's own robot is left out, as its body could otherwise block the ray at the start.
    if (RobotServices::Current().RayFraction(s, end, bot ? bot->Body() : nullptr, kBeamMask) < 1.0f) return true;
  }
  return false;
}

// ---- The speakers.

void Speaker::OnAttach(Bot* bot) {
  LoadOnce(bot, tauntSound, "sounds\\" + TauntSound(), 0);
  for (ComponentSound& s : sounds) {
    // A robot's own sounds are data names under "sounds", never paths.
    if (IsPlainSoundName(s.file)) LoadOnce(bot, s.index, "sounds\\" + s.file, 0);
  }
}

// Entries that were never loaded hold -1 and are passed over by ReleaseOnce.
void Speaker::OnDetach(Bot* bot) {
  ReleaseOnce(bot, tauntSound);
  for (ComponentSound& s : sounds) ReleaseOnce(bot, s.index);
}

void Speaker::OnControl(Bot* bot, const ComponentControl&, bool released) {
  if (released || !bot) return;
  if (bot->DrawPower(-kTauntPower) != 0.0f) return;
  if (!sounds.empty()) {
    // The remainder keeps the pick inside the list: a random 7 with three sounds takes entry 1.
    // Without sounds of its own the speaker plays the common taunt.
    bot->PlaySound(sounds[static_cast<size_t>(GameRand()) % sounds.size()].index, 0);
  } else {
    bot->PlaySound(tauntSound, 0);
  }
}

// ---- The impact absorber.

void ImpactAbsorber::OnAttach(Bot* bot) { LoadOnce(bot, absorberSound, "sounds\\impact_absorber.wav", 0); }
void ImpactAbsorber::OnDetach(Bot* bot) { ReleaseOnce(bot, absorberSound); }

// Only arms the absorber; the movement and the sound wait for the next Update. Impacts that come
// while it is armed or extended do not restart it.
void ImpactAbsorber::ReportImpact(const Vector3* impulse) {
  BotComponent::ReportImpact(impulse);
  if (absorberTimer <= 0.0f && absorberState == kIdle) absorberState = kArmed;
}

// Runs the cycle armed, extended, idle. The step that extends the part does not count its own dt,
// so the countdown starts with the following update: at dt 0.4 the timer goes 0.6, 0.2, -0.2 and
// the third update sends the part back.
bool ImpactAbsorber::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  GameObject* part = PartObject();
  RigidBody* body = part ? part->Body() : nullptr;
  if (absorberState == kArmed) {
    if (body) body->SetTargetPose(Matrix4::Identity(), Vector3(0.0f, -4.0f, 0.0f), 0.1f, false);
    if (bot) bot->PlaySound(absorberSound, 0);
    absorberTimer = 1.0f;
    absorberState = kExtended;
  } else if (absorberState == kExtended) {
    absorberTimer -= dt;
    if (absorberTimer > 0.0f) return true;
    absorberTimer = 0.0f;
    if (body) body->SetTargetPose(Matrix4::Identity(), Vector3(), 0.1f, false);
    absorberState = kIdle;
  }
  return true;
}

// Places the part at rest with SetTransform instead of giving it a target pose, and drops a cycle
// under way, so that an impact from the last match does not extend it in the next.
void ImpactAbsorber::ResetForMatch() {
  GameObject* part = PartObject();
  if (RigidBody* body = part ? part->Body() : nullptr) body->SetTransform(Matrix4::Identity(), Vector3());
  absorberState = kIdle;
  absorberTimer = 0.0f;
}
