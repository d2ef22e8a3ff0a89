#include "robots/components/WeaponKinds.h"

namespace {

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

WeaponKind::WeaponKind(const KindConstants& k, std::initializer_list<WeaponControlSpec> controls)
    : WithConstants<ActiveWeapon>(k), controls_(controls) {
  if (!controls_.empty()) defaultKey = controls_.front().key;
}

int WeaponKind::AppendControlActions(ControlList& list) {
  for (const WeaponControlSpec& c : controls_) {
    list.push_back(CreateControlOfType(c.type, c.label, c.key, keyMap, ClassId()));
  }
  return static_cast<int>(controls_.size());
}

AirRam::AirRam() : WeaponKind(kAirRam, {{0, "Пли", 19}}) {}
AirHarpoon::AirHarpoon() : WeaponKind(kAirHarpoon, {{0, "Пуск", 20}}) {}
Axe::Axe() : WeaponKind(kAxe, {{3, "Рубить вперед", 2}, {4, "Рубить назад", 16}}) {}
Hammer::Hammer() : WeaponKind(kHammer, {{0, "Удар", 35}}) {}

FixedRam::FixedRam() : WeaponKind(kFixedRam, {}) {
  defaultKey = 37;
  speedScaled = true;
}

Spikes::Spikes() : WeaponKind(kSpikes, {}) {
  defaultKey = 37;
  speedScaled = true;
}

FixedBlades::FixedBlades() : WeaponKind(kFixedBlades, {{2, "Вкл/выкл", 24}}) {}
MoveableBlades::MoveableBlades() : WeaponKind(kMoveableBlades, {{0, "Пил", 25}}) {}
