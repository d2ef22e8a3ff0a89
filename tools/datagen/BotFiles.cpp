// The opponents' robot files (".bot", in the program folder): six practice
// robots and the seven robots of the tournament ladder, three of them the
// house robots whose controllers are chosen by their names.
//
// A robot file is one robot record of the newest version (107): little-endian
// int32 and float fields, strings as their bytes and a zero byte, components
// identified by their 16-byte class ids. Every robot here is a legal build:
// at most 750 in weight, at most two batteries, drive parts on every point of
// their type, weapons on free points of type N.
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/datagen/Chassis.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PartCatalogue.h"

namespace {

using datagen::KindNamed;
using datagen::PartKind;

constexpr int32_t kVersion = 107;
constexpr int kWeightLimit = 750;

struct Mounted {
  const char* kind;
  int point;                     // att-point number from 1
  std::map<int, int> keys = {};  // control type -> key, where not the default
  float angle = 0;
};

struct RobotDesign {
  const char* file;
  const char* name;
  const char* chassis;  // kind
  const char* armour;   // kind or null
  const char* drive;    // kind or null (the hover chassis has its fan)
  std::vector<Mounted> parts;
  std::vector<const char*> batteries;
  uint32_t skin = 0xFFFFFFFF;
};

class Writer {
 public:
  void Int(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  }
  void Float(float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    Int(v);
  }
  void Str(const std::string& s) {
    bytes += s;
    bytes.push_back('\0');
  }
  void Id(const char* guid) {
    for (uint8_t b : datagen::ClassIdBytes(guid)) bytes.push_back(static_cast<char>(b));
  }
  std::string bytes;
};

struct Component {
  explicit Component(const PartKind* k) : kind(k) {}
  const PartKind* kind;
  int point = -1;  // index from 0
  std::vector<int> extras;
  std::map<int, int> keys;
  float angle = 0;
  float healthFactor = 0;
  std::string skin;
};

void WriteComponent(Writer& w, const Component& c) {
  w.Id(c.kind->classId);
  w.Int(c.point);
  w.Float(c.angle);
  w.Int(0);  // not a used part
  w.Int(static_cast<int32_t>(c.keys.size()));
  for (const auto& [type, key] : c.keys) {
    w.Int(type);
    w.Int(key);
  }
  w.Int(static_cast<int32_t>(c.extras.size()));
  for (int e : c.extras) w.Int(e);
  w.Int(c.skin.empty() ? 0 : 1);
  if (!c.skin.empty()) {
    w.Int(0);   // material
    w.Int(-1);  // the material itself
    w.Int(0);   // texture slot
    w.Str(c.skin);
  }
  const datagen::CatalogueRecord& r = datagen::RecordNamed(c.kind->name);
  w.Int(static_cast<int32_t>(r.health + r.health * c.healthFactor));
  w.Float(c.healthFactor);
  w.Int(0);  // no sounds of its own
}

std::string Build(const RobotDesign& d) {
  const PartKind& chassis = KindNamed(d.chassis);
  const std::string stem = std::string(chassis.model).substr(0, 9);
  const datagen::ChassisLayout layout = datagen::LayoutOf(stem);
  std::vector<Component> parts;
  int weight = 0, value = 0;
  const auto weightOf = [](const PartKind& k) { return datagen::RecordNamed(k.name).weight; };

  Component body{&chassis};
  int chassisWeight = weightOf(chassis);
  if (d.armour) {
    const PartKind& armour = KindNamed(d.armour);
    for (const datagen::ArmourKind& a : datagen::ArmourKinds()) {
      if (std::string(a.kind) != d.armour) continue;
      body.healthFactor = a.healthFactor;
      // The ultralight chassis takes ".tga" skins, the others ".bmp".
      body.skin = "Models\\Bots\\Maps\\" + stem + "_color_" + a.skinWord + (stem[8] == '5' ? ".tga" : ".bmp");
    }
    const float factor = weightOf(armour) * 0.01f;
    chassisWeight = static_cast<int>(chassisWeight + chassisWeight * factor);
    value += armour.price;
  }
  weight += chassisWeight;
  value += chassis.price;
  parts.push_back(body);
  if (d.armour) parts.push_back(Component{&KindNamed(d.armour)});

  std::set<int> taken;
  const auto take = [&](int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(layout.types.size()) || !taken.insert(index).second) {
      throw std::runtime_error(std::string(d.file) + ": point for " + what + " is missing or taken");
    }
  };
  if (d.drive) {
    const PartKind& drive = KindNamed(d.drive);
    const char want = drive.type == datagen::kWheels ? 'W' : drive.type == datagen::kTreads ? 'T' : 'S';
    for (size_t i = 0; i < layout.types.size(); ++i) {
      if (layout.types[i] != want) continue;
      take(static_cast<int>(i), d.drive);
      Component c{&drive};
      c.point = static_cast<int>(i);
      parts.push_back(c);
      weight += weightOf(drive);
      value += drive.price;
    }
  }
  for (const Mounted& m : d.parts) {
    const PartKind& kind = KindNamed(m.kind);
    Component c{&kind};
    c.point = m.point - 1;
    c.keys = m.keys;
    c.angle = m.angle;
    if (layout.types.at(c.point) != 'N') throw std::runtime_error(std::string(d.file) + ": not an N point");
    take(c.point, m.kind);
    if (kind.points > 1) {
      bool found = false;
      for (const auto& set : layout.sets) {
        if (set.front() != m.point || static_cast<int>(set.size()) != kind.points) continue;
        for (size_t k = 1; k < set.size(); ++k) {
          take(set[k] - 1, m.kind);
          c.extras.push_back(set[k] - 1);
        }
        found = true;
        break;
      }
      if (!found) throw std::runtime_error(std::string(d.file) + ": no room for " + m.kind);
    }
    parts.push_back(c);
    weight += weightOf(kind);
    value += kind.price;
  }
  if (d.batteries.size() > 2) throw std::runtime_error(std::string(d.file) + ": more than two batteries");
  for (const char* b : d.batteries) {
    parts.push_back(Component{&KindNamed(b)});
    weight += weightOf(KindNamed(b));
    value += KindNamed(b).price;
  }
  if (std::string(d.chassis) == "HoverbotChassis") parts.push_back(Component{&KindNamed("HoverbotFan")});
  if (weight > kWeightLimit) {
    throw std::runtime_error(std::string(d.file) + " weighs " + std::to_string(weight));
  }

  Writer w;
  w.Int(kVersion);
  w.Str(d.name);
  w.Int(value);
  w.Int(0);  // winnings
  w.Int(0);  // wins
  w.Int(0);  // losses
  w.Int(0);  // ties
  w.Int(0);  // flag
  w.Int(static_cast<int32_t>(parts.size()));
  for (const Component& c : parts) WriteComponent(w, c);
  w.Int(static_cast<int32_t>(d.skin));
  w.Int(1);  // garage id
  return w.bytes;
}

const std::vector<RobotDesign>& Designs() {
  static const std::vector<RobotDesign> designs = {
      {"Practice1.bot", "Кирпич", "Box1Chassis", nullptr, "SmallRubberWheels", {{"FixedRam", 1}}, {}},
      {"Practice2.bot", "Еж", "UltralightChassis", "PlexiglassArmor", "SmallMetalWheels", {{"Spikes", 1}}, {}},
      {"Practice3.bot",
       "Волчок",
       "CircularChassis",
       "AluminumArmor",
       "LargeRubberWheels",
       {{"Axe", 5}, {"Headlights", 2}},
       {"BasicBattery"}},
      {"Practice4.bot",
       "Бульдозер",
       "ShovelnoseChassis",
       "SteelArmor",
       "TankTreads",
       {{"Hammer", 4}, {"Spikes", 6}},
       {"BasicBattery"}},
      {"Practice5.bot",
       "Лесоруб",
       "Box2Chassis",
       "TitaniumArmor",
       "LargeMetalWheels",
       {{"FixedBlades", 1}, {"MoveableBlades", 5}},
       {"HeavyDutyBattery"}},
      {"Practice6.bot",
       "Сквозняк",
       "HoverbotChassis",
       "AluminumArmor",
       nullptr,
       {{"AirRam", 1}, {"AirHarpoon", 4}, {"CompressedAirTank", 5}, {"CameraAttachment", 8}},
       {}},
      {"Aquarius.bot",
       "Аквариус",
       "Box1Chassis",
       "AluminumArmor",
       "SmallRubberWheels",
       {{"Spikes", 1}, {"Axe", 5}, {"Headlights", 6}},
       {"BasicBattery"},
       0xFF90C0FF},
      {"Patriot.bot",
       "Патриот",
       "ShovelnoseChassis",
       "SteelArmor",
       "LargeMetalWheels",
       {{"FixedRam", 1}, {"BadgePlate", 5}},
       {"BasicBattery"}},
      {"Zombie.bot",
       "Зомби",
       "CircularChassis",
       "TitaniumArmor",
       "BadAssTires",
       {{"ZombieSkull", 5}, {"MoveableBlades", 2}, {"Spikes", 1}, {"Spikes", 6}},
       {"BasicBattery"},
       0xFFB0FFB0},
      {"UrbanMenace.bot",
       "Городская угроза",
       "Box1Chassis",
       "SteelArmor",
       "LargeRubberWheels",
       {{"AirRam", 1}, {"Hammer", 5}, {"BadAssSpeakers", 6}, {"CompressedAirTank", 4}},
       {"BasicBattery"}},
      {"Commando.bot",
       "Commando",
       "HoverbotChassis",
       "TitaniumArmor",
       nullptr,
       {{"FixedRam", 1}, {"RadioJammer", 5}, {"Spikes", 6}},
       {"HeavyDutyBattery"},
       0xFFC8D8A0},
      {"RedGiant.bot",
       "Zid Eziri",
       "Box2Chassis",
       "TitaniumArmor",
       "TankTreads",
       {{"AirRam", 1}, {"AirHarpoon", 5}, {"CompressedAirTank", 6}, {"CompressedAirTank", 7}},
       {"HeavyDutyBattery"},
       0xFFFF9080},
      // The executioner works its weapons with the keys 4, 19, 2 and 3.
      {"Executioner.bot",
       "Executioner",
       "Box2Chassis",
       "AluminumArmor",
       "SmallMetalWheels",
       {{"AirRam", 1}, {"Hammer", 4, {{0, 4}}}, {"Axe", 5, {{3, 2}, {4, 3}}}, {"CompressedAirTank", 6}},
       {"BasicBattery"},
       0xFF808080},
  };
  return designs;
}

}  // namespace

DATAGEN_GENERATOR(RobotFiles) {
  for (const RobotDesign& d : Designs()) ctx.WriteFile(d.file, Build(d));
}
