// The opponents' robot files (".bot", in the program folder): six practice
// robots and the seven robots of the tournament ladder, three of them the
// house robots whose controllers are chosen by their names.
//
// The records are written by the game's own writer (Bot::SaveToStream) from
// robots assembled of the game's own component kinds. Every robot here is a
// legal build: at most 750 in weight, at most two batteries, drive parts on
// every point of their type, weapons on free points of type N.
#include <map>
#include <set>
#include <stdexcept>

#include "robots/Bot.h"
#include "robots/ByteStream.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ComponentFactory.h"
#include "robots/components/ArmorKinds.h"
#include "tools/datagen/Chassis.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PartCatalogue.h"

namespace {

using datagen::KindNamed;
using datagen::PartKind;

constexpr int kWeightLimit = 750;

// One entry of a design's part list. Build works through the list in order, and each part claims
// its mounting points before the next is tried, so two entries can't share a point.
struct Mounted {
  const char* kind;
  int point;                     // att-point number from 1
  // In {"Axe", 5, {{3, 2}, {4, 3}}} the axe stands on point 5, its control type 3 gets key 2 and
  // its control type 4 gets key 3.
  std::map<int, int> keys = {};  // control type -> key, where not the default
  float angle = 0;
};

// A robot described by kind names, which Build resolves through KindNamed. Entries that leave out
// the last field keep the default skin.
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

// A new component of the kind, with its catalogue values.
std::unique_ptr<BotComponent> Make(const char* kind) {
  // The kind's name leads to its PartKind entry, whose classId text is converted to the id the
  // factory takes. A null result becomes an exception here, so Build can use the component without
  // a check.
  const ComponentFactory factory;
  std::unique_ptr<BotComponent> c = factory.CreateById(ClassIdFromText(KindNamed(kind).classId));
  if (!c) throw std::runtime_error(std::string("the game has no kind ") + kind);
  return c;
}

// Assembles the robot in a fixed order: chassis, armour, drive, parts, batteries, fan. It then
// checks the weight, sets the value, skin and id, and returns the saved bytes. A broken rule
// throws, so no bytes come back for such a design.
std::string Build(const RobotDesign& d) {
  const PartKind& chassisKind = KindNamed(d.chassis);
  // The first nine characters of the model file, such as "ch_type01", are the stem LayoutOf
  // expects.
  const std::string stem = std::string(chassisKind.model).substr(0, 9);
  const datagen::ChassisLayout layout = datagen::LayoutOf(stem);
  Bot bot;
  bot.SetName(d.name);
  BotComponent* chassis = bot.AttachComponent(Make(d.chassis), -1, 0, nullptr);
  if (d.armour) {
    // The cast is unchecked, so a design's armour must name a kind that the factory builds as an
    // Armor.
    auto* armour = static_cast<Armor*>(bot.AttachComponent(Make(d.armour), -1, 0, nullptr));
    // The skin name is composed from the chassis model and the armour's texture name, so both
    // components must exist by now.
    chassis->AddSkinTexture({0, -1, 0, ArmourSkinTexture(chassis->ModelFile(), armour->TextureName())});
  }

  // Zero-based indices of the points in use, shared by the drive, the parts and their linked
  // points.
  std::set<int> taken;
  const auto take = [&](int index, const char* what) {
    // The range test comes first, so a bad index never enters the set. A second insert of the same
    // index returns false and is reported as taken.
    if (index < 0 || index >= static_cast<int>(layout.types.size()) || !taken.insert(index).second) {
      throw std::runtime_error(std::string(d.file) + ": point for " + what + " is missing or taken");
    }
  };
  if (d.drive) {
    const PartKind& drive = KindNamed(d.drive);
    // Wheels go on 'W' points and treads on 'T' points; every other drive type looks for 'S'.
    const char want = drive.type == datagen::kWheels ? 'W' : drive.type == datagen::kTreads ? 'T' : 'S';
    for (size_t i = 0; i < layout.types.size(); ++i) {
      if (layout.types[i] != want) continue;
      take(static_cast<int>(i), d.drive);
      // Each matching point gets a component of its own.
      bot.AttachComponent(Make(d.drive), static_cast<int>(i), 0, nullptr);
    }
  }
  for (const Mounted& m : d.parts) {
    const PartKind& kind = KindNamed(m.kind);
    const int point = m.point - 1;
    // A point number outside the layout makes at() throw std::out_of_range, and so does 0, because
    // -1 converts to a huge index.
    if (layout.types.at(point) != 'N') throw std::runtime_error(std::string(d.file) + ": not an N point");
    take(point, m.kind);
    std::vector<int> extras;
    if (kind.points > 1) {
      for (const auto& set : layout.sets) {
        // A part of several points needs a set that starts at its own point and has exactly as
        // many members as the kind has points. For a three-point kind on point 1, a set {1, 2, 3}
        // would fit and give the extras 1 and 2, counted from zero.
        if (set.front() != m.point || static_cast<int>(set.size()) != kind.points) continue;
        for (size_t k = 1; k < set.size(); ++k) {
          take(set[k] - 1, m.kind);
          extras.push_back(set[k] - 1);
        }
        break;
      }
      // A fitting set has at least one linked point, so empty extras mean that none was found.
      if (extras.empty()) throw std::runtime_error(std::string(d.file) + ": no room for " + m.kind);
    }
    BotComponent* c = bot.AttachComponent(Make(m.kind), point, static_cast<int>(extras.size()), extras.data());
    c->angle = m.angle;
    // Only the listed control types are changed; the others keep the keys the component came with.
    for (const auto& [type, key] : m.keys) c->keyMap[type] = key;
  }
  if (d.batteries.size() > 2) throw std::runtime_error(std::string(d.file) + ": more than two batteries");
  for (const char* b : d.batteries) bot.AttachComponent(Make(b), -1, 0, nullptr);
  if (std::string(d.chassis) == "HoverbotChassis") bot.AttachComponent(Make("HoverbotFan"), -1, 0, nullptr);
  bot.Rebuild();
  // The comparison is strict, so a robot of exactly 750 passes.
  if (bot.TotalWeight() > kWeightLimit) {
    throw std::runtime_error(std::string(d.file) + " weighs " + std::to_string(bot.TotalWeight()));
  }
  // The robot's value is the sum of the prices of its components, so it has to wait until the last
  // one is attached.
  int value = 0;
  for (int i = 0; i < bot.ComponentCount(); ++i) value += bot.Component(i)->Price();
  bot.SetValue(value);
  bot.SetSkin(d.skin);
  bot.SetId(1);
  ByteWriter out;
  bot.SaveToStream(out);
  return out.Bytes();
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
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
  // The components take their values from the catalogue the data set holds.
  ComponentCatalogue::Shared().Clear();
  // The catalogue must be filled before the first Build, since Make creates components with
  // catalogue values.
  ComponentCatalogue::Shared().ReadText(datagen::CatalogueText());
  // If Build throws, the files of the earlier designs are already written and the later ones are
  // not.
  for (const RobotDesign& d : Designs()) ctx.WriteFile(d.file, Build(d));
  ComponentCatalogue::Shared().Clear();
}
