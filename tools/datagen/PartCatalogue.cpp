/*
 * Keeps two fixed tables, the component kinds and their balance values, and turns the second into
 * text. The tables are joined by a string: a kind's name field is the key of its record. Three
 * records serve two kinds each, as "BadgePlate" does for BadgePlate and ZombieSkull, so 39 kinds
 * share 36 records. KindNamed searches the first table, while CatalogueText walks the second in
 * its written order. Nothing here checks that the keys agree, so a renamed key has to be changed
 * in both tables.
 */
#include "tools/datagen/PartCatalogue.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace datagen {

// The first and fourth fields look alike but are separate keys, and their spelling can differ:
// kind "LargeRubberWheels" has the name "Largerubberwheels", and kind "Hammer" has a Cyrillic
// name. Rows are filled by position, and price and points are both int, so swapping those two
// still compiles.
const std::vector<PartKind>& PartKinds() {
  // Built on the first call and kept until the program ends. The vector is const and never
  // resized, so references to its rows, such as those KindNamed returns, stay valid.
  static const std::vector<PartKind> kinds = {
      {"AirRam", "{01339840-40AF-11D4-A1FD-9EA672164773}", kWeapon, "AirRam", "Возд.таран",
       "wp_batteringram_airpowered_bin.vxf", 160, 1},
      {"AluminumArmor", "{ACD0B421-449D-11D4-A1FD-8B14DE311973}", kArmour, "Aluminum", "Алюмин.броня",
       "ui_armor_alum_bin.vxf", 100, 0},
      {"Axe", "{01339841-40AF-11D4-A1FD-9EA672164773}", kWeapon, "Axe", "Двойной топор", "wp_axe_bin.vxf", 160, 1},
      {"BasicBattery", "{503C9600-2E56-11D4-A1FD-B95BAD2BBD7B}", kBattery, "BasicBattery", "Стандарт.батарея",
       "pwr_battery_bin.vxf", 70, 0},
      {"HeavyDutyBattery", "{DDBE2621-6C8A-11D4-B6D9-D083A724A031}", kBattery, "HeavyDutyBattery", "CL-3 супер батарея",
       "pwr_battery_dlx_bin.vxf", 220, 0},
      {"CompressedAirTank", "{DDBE2622-6C8A-11D4-B6D9-D083A724A031}", kWeapon, "CompressedAirTank",
       "Бак сжатого воздуха", "att_comp_air_bin.vxf", 85, 1},
      {"Flag", "{B1B68700-0674-11D5-9CF6-0001023E5510}", kWeapon, "Флаг", "Флаг", "att_flag_bin.vxf", 0, 1},
      {"BasicTransmitter", "{5D308ABD-FE0D-47AA-B853-59AB3FBF73C9}", kWeapon, "BasicTransmitter", "Диагност.передатчик",
       "att_transmitter_bin.vxf", 30, 1},
      {"RadioJammer", "{404F8D8F-A6BE-4FD9-B7C3-ED117B908754}", kWeapon, "RadioJammer", "Радио глуш.",
       "att_dlx_trans_bin.vxf", 320, 1},
      {"ImpactAbsorber", "{D0CA24B0-B0EE-4780-994A-0C575264B044}", kWeapon, "Ударогаситель", "Ударогаситель",
       "att_shocks_bin.vxf", 70, 1},
      {"CameraAttachment", "{CA4D3583-B0D7-4348-B095-E5E803E52A57}", kWeapon, "Camera", "Видеокамера",
       "att_camera_bin.vxf", 50, 1},
      {"Speaker", "{2F2B5351-46D6-4007-9B94-E4E741724CC0}", kWeapon, "Колонка", "Колонка", "att_speaker_bin.vxf", 50,
       1},
      {"Headlights", "{C1C185EA-9425-4C72-94CC-9489EE25A189}", kWeapon, "Фары", "Фары", "att_headlight_bin.vxf", 20, 1},
      {"BadgePlate", "{7A4331A0-7750-11D4-B6D9-B4BFBBB2AA31}", kWeapon, "BadgePlate", "Значок", "att_logoplate_bin.vxf",
       15, 1},
      {"BadAssSpeakers", "{0ADA38E0-BB48-11D4-BA3F-002078128634}", kWeapon, "Колонка", "Bad Ass Speakers",
       "BAD_speaker.vxf", 50, 1},
      {"BadAssTires", "{930C8B80-BBB3-11D4-BA3F-002078128634}", kWheels, "SmallRubberWheels", "Bad Ass Tires",
       "BAD_tire.vxf", 25, 1},
      {"ZombieSkull", "{D2809780-BB44-11D4-BA3F-002078128634}", kWeapon, "BadgePlate", "Zombie Skull",
       "zombie_skull.vxf", 15, 1},
      {"FixedRam", "{503C9601-2E56-11D4-A1FD-B95BAD2BBD7B}", kWeapon, "Fixedram", "Таран",
       "wp_batteringram_fixed_bin.vxf", 100, 3},
      {"TankTreads", "{B5290820-1EEB-11D4-A1FD-8CE376014478}", kTreads, "TankTreads", "M220 мини-гусеницы",
       "lc_treads_bin.vxf", 110, 1},
      {"Box1Chassis", "{56932840-02E6-47A8-8090-1AF75066D3E5}", kChassis, "Box1", "Корпус T600 Спорт",
       "ch_type01_bin.vxf", 400, 0},
      {"Box2Chassis", "{638D601C-5B77-481B-9CBC-4F37B6BDB2DA}", kChassis, "Box2", "Корпус T800 Три-Макс",
       "ch_type02_bin.vxf", 600, 0},
      {"CircularChassis", "{9E359BB3-489D-4CA2-8CDB-62CB0D96D964}", kChassis, "Circular", "Корпус серии R360",
       "ch_type03_bin.vxf", 1100, 0},
      {"Hammer", "{01339843-40AF-11D4-A1FD-9EA672164773}", kWeapon, "Молот", "Молот", "wp_hammer_bin.vxf", 170, 1},
      {"AirHarpoon", "{01339844-40AF-11D4-A1FD-9EA672164773}", kWeapon, "AirHarpoon", "Возд. гарпун Нанук IV",
       "wp_harpoon_bin.vxf", 190, 1},
      {"HoverbotChassis", "{82DF0270-F7F0-4394-8CF2-AB50451139D7}", kChassis, "Ховербот", "Корпус Ховербот AE1500",
       "ch_type06_bin.vxf", 1800, 0},
      {"HoverbotFan", "{6CA916C0-7829-11D4-B6D9-A4CDDC1DC431}", kWeapon, "HoverbotFan", "Вентилятор(встроенный)", "", 0,
       0},
      {"UltralightChassis", "{F05BD72B-D0AE-4C6C-AC46-14C75FB5A848}", kChassis, "Ultralight", "Ультралегкий корпус",
       "ch_type05_bin.vxf", 900, 0},
      {"PlexiglassArmor", "{ACD0B423-449D-11D4-A1FD-8B14DE311973}", kArmour, "Plexiglass", "Плексиглас.броня",
       "ui_armor_plastic_bin.vxf", 50, 0},
      {"FixedBlades", "{01339848-40AF-11D4-A1FD-9EA672164773}", kWeapon, "Fixedblades", "Пилорама",
       "wp_sawblade_fixed_bin.vxf", 170, 2},
      {"MoveableBlades", "{01339849-40AF-11D4-A1FD-9EA672164773}", kWeapon, "Moveableblades", "Пила",
       "wp_sawblade_moveable_bin.vxf", 210, 1},
      {"ShovelnoseChassis", "{9402B181-0CEA-48DE-ABC0-8D16A1D7BA9B}", kChassis, "Shovelnose", "Корпус ШовелНоус DT-II",
       "ch_type04_bin.vxf", 700, 0},
      {"Spikes", "{6B06F660-7050-11D4-B6D9-A8E15A0EA231}", kWeapon, "Spikes", "Стальные шипы", "wp_spikes_bin.vxf", 110,
       1},
      {"SteelArmor", "{ACD0B420-449D-11D4-A1FD-8B14DE311973}", kArmour, "Steel", "Стал.броня", "ui_armor_steel_bin.vxf",
       300, 0},
      {"TitaniumArmor", "{ACD0B422-449D-11D4-A1FD-8B14DE311973}", kArmour, "Titanium", "Титанов.броня",
       "ui_armor_titanium_bin.vxf", 900, 0},
      {"LargeMetalWheels", "{35213E40-71D9-11D4-B6D9-BA776248CA31}", kWheels, "LargeMetalWheels", "12\" легкос.диск",
       "lc_tire_metal_large_bin.vxf", 60, 1},
      {"LargeRubberWheels", "{8AD34C21-695F-11D4-9089-0020E5076592}", kWheels, "Largerubberwheels", "12\" резин.колесо",
       "lc_tire_rubber_large_bin.vxf", 40, 1},
      {"SmallRubberWheels", "{A7B000E0-7747-11D4-B6D9-B4BFBBB2AA31}", kWheels, "SmallRubberWheels", "8\" резин.колесо",
       "lc_tire_rubber_small_bin.vxf", 25, 1},
      {"SmallMetalWheels", "{0133984C-40AF-11D4-A1FD-9EA672164773}", kWheels, "Smallmetalwheels", "8\" брон.колесо",
       "lc_tire_metal_small_bin.vxf", 35, 1},
      {"SurfaceWheels", "{F71B6AE0-71DC-11D4-B6D9-9122119C8031}", kUnderside, "SurfaceWheels", "4\" корпусное колесо",
       "lc_tire_metal_underside_bin.vxf", 30, 1},
  };
  return kinds;
}

// Looks a row up by its class name, the kind field, and not by the catalogue key. "FixedRam" is
// found, but "Fixedram", the name of the same row, is not. The search is linear and returns the
// first match, so a second row with the same kind would never be reached.
const PartKind& KindNamed(const std::string& kind) {
  for (const PartKind& k : PartKinds()) {
    // One side is a std::string, so this compares the characters, case included, and not the
    // pointers.
    if (kind == k.kind) return k;
  }
  // A reference cannot stand for "not found", so an unknown kind, the empty string included, ends
  // in an exception that carries the name asked for.
  throw std::runtime_error("no component kind " + kind);
}

// Energy signs: capacities are positive (chassis, batteries, the air tank);
// strokes and running weapons draw, so they are negative (air for the ram and
// harpoon, power for the rest, per second for the saws and the jammer);
// everything else is 0. Armour weights are per cent of the chassis weight.
const std::vector<CatalogueRecord>& CatalogueRecords() {
  // Rows are filled by position: the key, nine ints, three floats. Leaving out an int usually
  // fails to compile, because a value like 0.5f would land in an int field. In rows that end in 1,
  // 1, 1 it compiles silently: batter becomes 1 and resistBatter 0.
  static const std::vector<CatalogueRecord> records = {
      // Drives (weights per wheel or tread).
      {"TankTreads", 140, 0, 55, 0, 0, 0, 0, 0, 0, 0.5f, 0.6f, 0.5f},
      {"HoverbotFan", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0.8f, 0.8f, 0.8f},
      {"LargeMetalWheels", 90, 0, 22, 0, 0, 0, 0, 0, 0, 0.6f, 0.7f, 0.6f},
      {"Largerubberwheels", 70, 0, 16, 0, 0, 0, 0, 0, 0, 0.9f, 1.0f, 0.7f},
      {"SmallRubberWheels", 50, 0, 10, 0, 0, 0, 0, 0, 0, 0.9f, 1.0f, 0.7f},
      {"Smallmetalwheels", 65, 0, 14, 0, 0, 0, 0, 0, 0, 0.6f, 0.7f, 0.6f},
      {"SurfaceWheels", 60, 0, 9, 0, 0, 0, 0, 0, 0, 0.4f, 0.4f, 0.5f},
      // Armour: health for the Bot Lab only, weight in per cent.
      {"Steel", 100, 0, 55, 0, 0, 0, 0, 0, 0, 0.55f, 0.5f, 0.6f},
      {"Aluminum", 60, 0, 25, 0, 0, 0, 0, 0, 0, 0.8f, 0.75f, 0.8f},
      {"Titanium", 120, 0, 35, 0, 0, 0, 0, 0, 0, 0.45f, 0.4f, 0.5f},
      {"Plexiglass", 30, 0, 8, 0, 0, 0, 0, 0, 0, 0.9f, 0.95f, 0.85f},
      // Weapons: contact damage pierce, slash, batter.
      {"AirRam", 110, -1, 65, 0, 0, 0, 0, 0, 30, 0.7f, 0.7f, 0.6f},
      {"AirHarpoon", 80, -2, 55, 0, 0, 0, 35, 0, 0, 0.8f, 0.8f, 0.7f},
      {"Axe", 90, -25, 75, 0, 0, 0, 6, 38, 0, 0.7f, 0.7f, 0.7f},
      {"Молот", 120, -35, 105, 0, 0, 0, 0, 0, 52, 0.6f, 0.6f, 0.6f},
      {"Fixedram", 180, 0, 85, 0, 0, 0, 0, 0, 22, 0.4f, 0.5f, 0.35f},
      {"Spikes", 130, 0, 50, 0, 0, 0, 20, 0, 5, 0.5f, 0.6f, 0.5f},
      {"Fixedblades", 100, -20, 95, 0, 0, 0, 0, 16, 0, 0.7f, 0.6f, 0.7f},
      {"Moveableblades", 90, -24, 115, 0, 0, 0, 0, 21, 0, 0.7f, 0.6f, 0.7f},
      // Chassis: the energy is the capacity of the chassis's own store.
      {"Box1", 220, 600, 160, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Box2", 300, 700, 230, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Circular", 260, 650, 210, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Ultralight", 150, 450, 100, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Shovelnose", 270, 650, 200, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Ховербот", 200, 800, 190, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      // Accessories; the jammer draws per second while it runs.
      {"BasicTransmitter", 25, 0, 6, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"RadioJammer", 50, -30, 28, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Фары", 20, 0, 4, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Ударогаситель", 140, 0, 45, 0, 0, 0, 0, 0, 0, 0.3f, 0.3f, 0.25f},
      {"Camera", 20, 0, 5, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"Колонка", 35, 0, 12, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {"BadgePlate", 40, 0, 3, 0, 0, 0, 0, 0, 0, 0.8f, 0.8f, 0.8f},
      {"Флаг", 60, 0, 6, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      // Power sources: capacities.
      {"BasicBattery", 70, 400, 45, 0, 0, 0, 0, 0, 0, 0.8f, 0.8f, 0.8f},
      {"HeavyDutyBattery", 90, 800, 85, 0, 0, 0, 0, 0, 0, 0.8f, 0.8f, 0.8f},
      {"CompressedAirTank", 70, 30, 35, 0, 0, 0, 0, 0, 0, 0.9f, 0.9f, 0.9f},
  };
  return records;
}

// Writes the records in table order, each ended by a newline, the last one too. The first line
// comes out as "TankTreads 140 0 55 0 0 0 0 0 0 0.50 0.60 0.50". Fields are parted by single
// spaces and nothing is quoted, so a name with a space in it would look like an extra field.
std::string CatalogueText() {
  std::string text;
  for (const CatalogueRecord& r : CatalogueRecords()) {
    // The rows need well under 100 characters. A longer one would be cut by snprintf, not
    // overflow, but it would lose its newline and run into the next record.
    char line[256];
    // The format must keep the order and types of the fields: one %s, nine %d, three %.2f.
    // Resistances are rounded to two decimals, so a finer step such as 0.125 would not survive.
    // The decimal point follows the C locale, which is a dot unless the program changes it.
    std::snprintf(line, sizeof line, "%s %d %d %d %d %d %d %d %d %d %.2f %.2f %.2f\n", r.name, r.health, r.energy,
                  r.weight, r.value5, r.value6, r.flag, r.pierce, r.slash, r.batter, r.resistPierce, r.resistSlash,
                  r.resistBatter);
    // Appends up to the terminating zero, which snprintf writes even when it cuts the line.
    text += line;
  }
  return text;
}

}  // namespace datagen
