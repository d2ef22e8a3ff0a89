/*
 * Defines the constants of the eight weapon kinds and the helpers they share. Each kind's
 * constructor passes its constants, controls, sounds and measures up to its base class, so the
 * kinds differ mainly in data. The helpers load and release sounds through an index that is -1
 * while empty, find the part's frame and body, and cast the rays behind the reach tests. A reach
 * test calls PartFrame first and, if that succeeds, passes points built from the frame to RayHits.
 */
#include "robots/components/WeaponKinds.h"

#include "robots/Bot.h"
#include "robots/RobotServices.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

// The categories the reach rays look for: robots (2) and 4.
constexpr uint32_t kReachMask = 6;

const KindConstants kAirRam{ClassIdFromText("{01339840-40AF-11D4-A1FD-9EA672164773}"),
                            1,
                            "AirRam",
                            "Возд.таран",
                            "wp_batteringram_airpowered_bin.vxf",
                            "UI_BL_Att_AirRam.bmp",
                            "UI_BL_Info_AirRam.bmp",
                            160};
const KindConstants kAxe{ClassIdFromText("{01339841-40AF-11D4-A1FD-9EA672164773}"),
                         1,
                         "Axe",
                         "Двойной топор",
                         "wp_axe_bin.vxf",
                         "UI_BL_Att_Axe.bmp",
                         "UI_BL_Info_Axe.bmp",
                         160};
const KindConstants kFixedRam{ClassIdFromText("{503C9601-2E56-11D4-A1FD-B95BAD2BBD7B}"),
                              1,
                              "Fixedram",
                              "Таран",
                              "wp_batteringram_fixed_bin.vxf",
                              "UI_BL_Att_Ram.bmp",
                              "UI_BL_Info_Ram.bmp",
                              100};
const KindConstants kHammer{ClassIdFromText("{01339843-40AF-11D4-A1FD-9EA672164773}"),
                            1,
                            "Молот",
                            "Молот",
                            "wp_hammer_bin.vxf",
                            "UI_BL_Att_Hammer.bmp",
                            "UI_BL_Info_Hammer.bmp",
                            170};
const KindConstants kAirHarpoon{ClassIdFromText("{01339844-40AF-11D4-A1FD-9EA672164773}"),
                                1,
                                "AirHarpoon",
                                "Возд. гарпун Нанук IV",
                                "wp_harpoon_bin.vxf",
                                "UI_BL_Att_Harpoon.bmp",
                                "UI_BL_Info_Harpoon.bmp",
                                190};
const KindConstants kSpikes{ClassIdFromText("{6B06F660-7050-11D4-B6D9-A8E15A0EA231}"),
                            1,
                            "Spikes",
                            "Стальные шипы",
                            "wp_spikes_bin.vxf",
                            "UI_BL_Att_Spikes.bmp",
                            "UI_BL_Info_Spikes.bmp",
                            110};
const KindConstants kFixedBlades{ClassIdFromText("{01339848-40AF-11D4-A1FD-9EA672164773}"),
                                 1,
                                 "Fixedblades",
                                 "Пилорама",
                                 "wp_sawblade_fixed_bin.vxf",
                                 "UI_BL_Att_Blades.bmp",
                                 "UI_BL_Info_BladeRack.bmp",
                                 170};
const KindConstants kMoveableBlades{ClassIdFromText("{01339849-40AF-11D4-A1FD-9EA672164773}"),
                                    1,
                                    "Moveableblades",
                                    "Пила",
                                    "wp_sawblade_moveable_bin.vxf",
                                    "UI_BL_Att_MoveBlade.bmp",
                                    "UI_BL_Info_MovableBlade.bmp",
                                    210};

}  // namespace

// ---- WeaponKind.

WeaponKind::WeaponKind(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls)
    : WithConstants<ActiveWeapon>(k), controls_(controls) {
  // With several controls the first one counts: the axe's default key is 2, from its type 3
  // control, while 16 stays in controls_ alone. Without controls defaultKey keeps its 0 unless a
  // derived constructor sets it.
  if (!controls_.empty()) defaultKey = controls_.front().key;
}

// Makes new controls on each call and appends them without clearing the list. Returns how many
// were added, which is 0 for the contact weapons.
int WeaponKind::AppendControlActions(ControlList& list) {
  for (const WeaponControlSpec& c : controls_) {
    // keyMap is looked up by control type, so two controls of one weapon need different types to
    // be bound separately.
    list.push_back(CreateControlOfType(c.type, c.label, c.key, keyMap, ClassId()));
  }
  return static_cast<int>(controls_.size());
}

// The -1 test makes a repeated attach harmless, since a second load would overwrite the index and
// lose the first sound. A null bot or file leaves the index as it is.
void WeaponKind::LoadSoundOnce(Bot* bot, int32_t& index, const char* file, int flags) {
  if (index == -1 && bot && file) index = bot->LoadSound(file, flags);
}

// The index is cleared even without a bot, so a later attach loads the sound again.
void WeaponKind::ReleaseSoundOnce(Bot* bot, int32_t& index) {
  if (index != -1 && bot) bot->ReleaseSound(index);
  index = -1;
}

// Reads the drawn model's matrix, not the physics body. On false neither output has been written,
// so callers must not use them.
bool WeaponKind::PartFrame(Vector3& position, Matrix4& rotation) const {
  GameObject* part = PartObject();
  ModelInstance* instance = part ? part->GetRenderObject() : nullptr;
  const Matrix4* world = instance ? instance->NodeWorld(0) : nullptr;
  if (!world) return false;
  position = Vector3(world->m[12], world->m[13], world->m[14]);
  rotation = *world;
  // With the translation cleared, the matrix turns offsets without moving them; callers add the
  // position themselves.
  rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
  return true;
}

// The fraction tells how far along the segment the first hit lies, so 1 counts as a miss. The own
// body is left out because the rays start at the weapon itself and could otherwise hit its robot.
// Without an owner nothing is left out.
bool WeaponKind::RayHits(const Vector3& from, const Vector3& to) const {
  Bot* bot = Owner();
  return RobotServices::Current().RayFraction(from, to, bot ? bot->Body() : nullptr, kReachMask) < 1.0f;
}

// Looked up anew on each call, so no pointer is kept to a body that may since have gone. Callers
// must check for null.
RigidBody* WeaponKind::PartBody() const {
  GameObject* part = PartObject();
  return part ? part->Body() : nullptr;
}

// ---- Contact weapons.

ContactWeapon::ContactWeapon(const KindConstants& k, const char* hitSoundFile, const char* damageCollision)
    : WeaponKind(k, {}), hitSoundFile_(hitSoundFile), damageCollision_(damageCollision) {
  // The key is never used: these kinds offer no control.
  defaultKey = 37;
  // Set for both contact kinds, whose damage depends on the speed of the impact and not on a
  // stroke.
  speedScaled = true;
}

// Unlike the stroke weapons' hit sounds, which load with flags 0, this one is loaded with
// frequency, pan and volume control.
void ContactWeapon::OnAttach(Bot* bot) { LoadSoundOnce(bot, hitSound, hitSoundFile_, kSoundControlFlags); }
void ContactWeapon::OnDetach(Bot* bot) { ReleaseSoundOnce(bot, hitSound); }

// The filter is found by the name of the damage shape, so that name must match the one in the
// kind's model.
void ContactWeapon::SetupPhysics(ModelInstance* instance, RigidBody* body) {
  BotComponent::SetupPhysics(instance, body);
  contactFilter = ContactFilterOf(body, damageCollision_);
}

// The base keeps the two pointers without copying the text, so they must outlive the weapon, as
// string literals do.
FixedRam::FixedRam() : ContactWeapon(kFixedRam, "sounds\\fixedram_hits.wav", "collision_damage") {}
Spikes::Spikes() : ContactWeapon(kSpikes, "sounds\\spikes_hit.wav", "wp_spikes_collision_damage") {}

// ---- The stroke weapons' constants.

AirRam::AirRam()
    : HeadStroke(kAirRam, {{0, "Пли", 19}}, {"sounds\\air_ram.wav", nullptr, "sounds\\air_empty.wav"},
                 {"wp_batteringram_airpowered_collision2", "wp_batteringram_airpowered_head", 12.5f, 0.1f, 0.0f, 30.0f}) {}

// The head covers 18 in 0.15 s, about 120 a second, close to the ram's 12.5 in 0.1 s. The ray of
// 35 is longer than the stroke and starts at the part's origin, not at the head's tip.
AirHarpoon::AirHarpoon()
    : HeadStroke(kAirHarpoon, {{0, "Пуск", 20}},
                 {"sounds\\air_harpoon.wav", "sounds\\harpoon_hits.wav", "sounds\\air_empty.wav"},
                 {"wp_harpoon_collision1", "Wp_harpoonCylinder03", 18.0f, 0.15f, 0.7f, 35.0f}) {}

// Types 3 and 4 are tied to Axe::StrikeAngle, which picks the swing's side by testing for 4; a
// change here must be made there too.
Axe::Axe()
    : SwingWeapon(kAxe, {{3, "Рубить вперед", 2}, {4, "Рубить назад", 16}},
                  {"sounds\\axe.wav", "sounds\\axe_hits.wav", "sounds\\power_empty.wav"}, 0.5f) {}

// The return of 0.6 s outlasts the recovery time of 0.25 s, so an undisturbed return sets the
// pause between blows.
Hammer::Hammer()
    : SwingWeapon(kHammer, {{0, "Удар", 35}}, {"sounds\\hammer.wav", "sounds\\hammer_hits.wav", "sounds\\power_empty.wav"},
                  0.6f) {}

// Both saws use the constructor inherited from WeaponKind and pass no sounds here.
FixedBlades::FixedBlades() : SawWeapon(kFixedBlades, {{2, "Вкл/выкл", 24}}) {}
MoveableBlades::MoveableBlades() : SawWeapon(kMoveableBlades, {{0, "Пил", 25}}) {}
