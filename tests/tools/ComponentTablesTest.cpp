// The component tables ("Components.txt", "attachment_descriptions.txt") and
// the opponents' robot files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <locale>
#include <map>
#include <set>
#include <sstream>

#include "tests/tools/DatasetSupport.h"

namespace {

// One row ties together the facts the tests look up separately: ReadBot matches on id, catalogue
// records are found by name, descriptions by display and default keys by model. Names can repeat:
// "Колонка" serves two kinds that differ in id, display and model.
struct Kind {
  const char* id;
  const char* name;     // catalogue key
  const char* display;  // shown name, the description key
  // Empty for HoverbotFan alone, which the robot test takes to mean that the part sits on no
  // attachment point.
  const char* model;
  // One bit per class of part: 2, 4 and 8 are drives, 16 is armour, 32 a battery, 64 a chassis and
  // 1 everything else. The robot test masks with 14, so the drive bits must stay distinct from the
  // others.
  int type;
};

// The 39 component kinds (texts in code page 1251).
const Kind kKinds[] = {
    {"{B5290820-1EEB-11D4-A1FD-8CE376014478}", "TankTreads", "M220 мини-гусеницы", "lc_treads_bin.vxf", 4},
    {"{6CA916C0-7829-11D4-B6D9-A4CDDC1DC431}", "HoverbotFan", "Вентилятор(встроенный)", "", 1},
    {"{35213E40-71D9-11D4-B6D9-BA776248CA31}", "LargeMetalWheels", "12\" легкос.диск", "lc_tire_metal_large_bin.vxf",
     2},
    {"{8AD34C21-695F-11D4-9089-0020E5076592}", "Largerubberwheels", "12\" резин.колесо", "lc_tire_rubber_large_bin.vxf",
     2},
    {"{A7B000E0-7747-11D4-B6D9-B4BFBBB2AA31}", "SmallRubberWheels", "8\" резин.колесо", "lc_tire_rubber_small_bin.vxf",
     2},
    {"{0133984C-40AF-11D4-A1FD-9EA672164773}", "Smallmetalwheels", "8\" брон.колесо", "lc_tire_metal_small_bin.vxf", 2},
    {"{F71B6AE0-71DC-11D4-B6D9-9122119C8031}", "SurfaceWheels", "4\" корпусное колесо",
     "lc_tire_metal_underside_bin.vxf", 8},
    {"{930C8B80-BBB3-11D4-BA3F-002078128634}", "SmallRubberWheels", "Bad Ass Tires", "BAD_tire.vxf", 2},
    {"{ACD0B420-449D-11D4-A1FD-8B14DE311973}", "Steel", "Стал.броня", "ui_armor_steel_bin.vxf", 16},
    {"{ACD0B421-449D-11D4-A1FD-8B14DE311973}", "Aluminum", "Алюмин.броня", "ui_armor_alum_bin.vxf", 16},
    {"{ACD0B422-449D-11D4-A1FD-8B14DE311973}", "Titanium", "Титанов.броня", "ui_armor_titanium_bin.vxf", 16},
    {"{ACD0B423-449D-11D4-A1FD-8B14DE311973}", "Plexiglass", "Плексиглас.броня", "ui_armor_plastic_bin.vxf", 16},
    {"{01339840-40AF-11D4-A1FD-9EA672164773}", "AirRam", "Возд.таран", "wp_batteringram_airpowered_bin.vxf", 1},
    {"{01339841-40AF-11D4-A1FD-9EA672164773}", "Axe", "Двойной топор", "wp_axe_bin.vxf", 1},
    {"{503C9601-2E56-11D4-A1FD-B95BAD2BBD7B}", "Fixedram", "Таран", "wp_batteringram_fixed_bin.vxf", 1},
    {"{01339843-40AF-11D4-A1FD-9EA672164773}", "Молот", "Молот", "wp_hammer_bin.vxf", 1},
    {"{01339844-40AF-11D4-A1FD-9EA672164773}", "AirHarpoon", "Возд. гарпун Нанук IV", "wp_harpoon_bin.vxf", 1},
    {"{6B06F660-7050-11D4-B6D9-A8E15A0EA231}", "Spikes", "Стальные шипы", "wp_spikes_bin.vxf", 1},
    {"{01339848-40AF-11D4-A1FD-9EA672164773}", "Fixedblades", "Пилорама", "wp_sawblade_fixed_bin.vxf", 1},
    {"{01339849-40AF-11D4-A1FD-9EA672164773}", "Moveableblades", "Пила", "wp_sawblade_moveable_bin.vxf", 1},
    {"{56932840-02E6-47A8-8090-1AF75066D3E5}", "Box1", "Корпус T600 Спорт", "ch_type01_bin.vxf", 64},
    {"{638D601C-5B77-481B-9CBC-4F37B6BDB2DA}", "Box2", "Корпус T800 Три-Макс", "ch_type02_bin.vxf", 64},
    {"{9E359BB3-489D-4CA2-8CDB-62CB0D96D964}", "Circular", "Корпус серии R360", "ch_type03_bin.vxf", 64},
    {"{F05BD72B-D0AE-4C6C-AC46-14C75FB5A848}", "Ultralight", "Ультралегкий корпус", "ch_type05_bin.vxf", 64},
    {"{9402B181-0CEA-48DE-ABC0-8D16A1D7BA9B}", "Shovelnose", "Корпус ШовелНоус DT-II", "ch_type04_bin.vxf", 64},
    {"{82DF0270-F7F0-4394-8CF2-AB50451139D7}", "Ховербот", "Корпус Ховербот AE1500", "ch_type06_bin.vxf", 64},
    {"{5D308ABD-FE0D-47AA-B853-59AB3FBF73C9}", "BasicTransmitter", "Диагност.передатчик", "att_transmitter_bin.vxf", 1},
    {"{404F8D8F-A6BE-4FD9-B7C3-ED117B908754}", "RadioJammer", "Радио глуш.", "att_dlx_trans_bin.vxf", 1},
    {"{C1C185EA-9425-4C72-94CC-9489EE25A189}", "Фары", "Фары", "att_headlight_bin.vxf", 1},
    {"{D0CA24B0-B0EE-4780-994A-0C575264B044}", "Ударогаситель", "Ударогаситель", "att_shocks_bin.vxf", 1},
    {"{CA4D3583-B0D7-4348-B095-E5E803E52A57}", "Camera", "Видеокамера", "att_camera_bin.vxf", 1},
    {"{2F2B5351-46D6-4007-9B94-E4E741724CC0}", "Колонка", "Колонка", "att_speaker_bin.vxf", 1},
    {"{7A4331A0-7750-11D4-B6D9-B4BFBBB2AA31}", "BadgePlate", "Значок", "att_logoplate_bin.vxf", 1},
    {"{B1B68700-0674-11D5-9CF6-0001023E5510}", "Флаг", "Флаг", "att_flag_bin.vxf", 1},
    {"{D2809780-BB44-11D4-BA3F-002078128634}", "BadgePlate", "Zombie Skull", "zombie_skull.vxf", 1},
    {"{0ADA38E0-BB48-11D4-BA3F-002078128634}", "Колонка", "Bad Ass Speakers", "BAD_speaker.vxf", 1},
    {"{503C9600-2E56-11D4-A1FD-B95BAD2BBD7B}", "BasicBattery", "Стандарт.батарея", "pwr_battery_bin.vxf", 32},
    {"{DDBE2621-6C8A-11D4-B6D9-D083A724A031}", "HeavyDutyBattery", "CL-3 супер батарея", "pwr_battery_dlx_bin.vxf", 32},
    {"{DDBE2622-6C8A-11D4-B6D9-D083A724A031}", "CompressedAirTank", "Бак сжатого воздуха", "att_comp_air_bin.vxf", 1},
};

// One catalogue row, less three numbers that no test uses. For the armour kinds, weight holds a
// per cent of the chassis weight and must not be added up like the others.
struct Record {
  int health = 0, energy = 0, weight = 0;
  int damage[3] = {};
  float resist[3] = {};
};

// Splits the file on white space, so a record is a name without blanks followed by twelve numbers,
// whatever the line breaks. v5, v6 and flag are read only to keep the later columns in step.
std::map<std::string, Record> ReadCatalogue() {
  std::map<std::string, Record> out;
  std::istringstream in(dataset::Read("Components.txt"));
  // Fixes the decimal sign as a point, so 0.5 reads the same under any global locale.
  in.imbue(std::locale::classic());
  std::string name;
  int v5, v6, flag;
  Record r;
  while (in >> name >> r.health >> r.energy >> r.weight >> v5 >> v6 >> flag >> r.damage[0] >> r.damage[1] >>
         r.damage[2] >> r.resist[0] >> r.resist[1] >> r.resist[2]) {
    // emplace leaves the first record in place when a name comes twice, and the failed insertion
    // is what reports the duplicate.
    EXPECT_TRUE(out.emplace(name, r).second) << "two records of " << name;
  }
  // A word where a number belongs stops the loop with text still unread, so eof stays unset. An
  // empty text passes here, which is why callers that go on to use at() check the map for
  // emptiness first.
  EXPECT_TRUE(in.eof()) << "a record does not parse";
  return out;
}

TEST(DatasetComponents, EveryCatalogueNameHasASensibleRecord) {
  const std::map<std::string, Record> records = ReadCatalogue();
  std::set<std::string> names;
  for (const Kind& k : kKinds) names.insert(k.name);
  // 39 kinds give 36 names because SmallRubberWheels, BadgePlate and Колонка each stand for two
  // kinds.
  ASSERT_EQ(names.size(), 36u);
  for (const std::string& n : names) {
    EXPECT_TRUE(records.count(n)) << n;
  }
  // The loop above shows that each known name has a record; equal sizes then rule out records
  // under unknown names.
  EXPECT_EQ(records.size(), names.size());

  // The sign of energy tells the roles apart: positive in a store, negative in a part that draws.
  // A new kind with non-zero energy has to join one of these two sets, or the zero check below
  // fails.
  const std::set<std::string> stores = {
      "Box1",     "Box2",         "Circular",         "Ultralight",       "Shovelnose",
      "Ховербот", "BasicBattery", "HeavyDutyBattery", "CompressedAirTank"};
  const std::set<std::string> drawers = {"AirRam",      "AirHarpoon",     "Axe",        "Молот",
                                         "Fixedblades", "Moveableblades", "RadioJammer"};
  for (const auto& [name, r] : records) {
    SCOPED_TRACE(name);
    EXPECT_GT(r.health, 0);
    if (stores.count(name)) {
      EXPECT_GT(r.energy, 0) << "a store's capacity";
    } else if (drawers.count(name)) {
      EXPECT_LT(r.energy, 0) << "a draw";
    } else {
      EXPECT_EQ(r.energy, 0) << "would count as a power source";
    }
    for (float f : r.resist) {
      EXPECT_GE(f, 0);
      EXPECT_LE(f, 1);
    }
  }
  for (const char* armour : {"Steel", "Aluminum", "Titanium", "Plexiglass"}) {
    // Armour must stay strictly below 1, a value that the general range check above still admits.
    for (float f : records.at(armour).resist) {
      EXPECT_LT(f, 1) << armour;
    }
  }
  // Weapons that hurt by contact deal damage.
  for (const char* weapon :
       {"AirRam", "AirHarpoon", "Axe", "Молот", "Fixedram", "Spikes", "Fixedblades", "Moveableblades"}) {
    // Only the sum counts, so a weapon may have zeros in some of its three damage columns.
    const Record& r = records.at(weapon);
    EXPECT_GT(r.damage[0] + r.damage[1] + r.damage[2], 0) << weapon;
  }
}

// Weight of a chassis with armour: its base plus the armour's per cent.
int ArmouredWeight(const std::map<std::string, Record>& c, const char* chassis, const char* armour) {
  const int base = c.at(chassis).weight;
  // The cast drops the fraction: a base of 150 with 15 per cent armour gives 150 + 22.5 and
  // returns 172.
  return static_cast<int>(base + base * (c.at(armour).weight * 0.01f));
}

TEST(DatasetComponents, TheWeightLimitForcesChoices) {
  const std::map<std::string, Record> c = ReadCatalogue();
  ASSERT_FALSE(c.empty());
  // A light robot fits easily...
  const int light = ArmouredWeight(c, "Box1", "Aluminum") + 4 * c.at("SmallRubberWheels").weight + c.at("Axe").weight +
                    c.at("Spikes").weight + c.at("BasicBattery").weight;
  // 600 leaves the light robot at least 150 below the limit of 750.
  EXPECT_LT(light, 600);
  // ...but the heaviest chassis with thick armour cannot carry everything.
  const int heavy = ArmouredWeight(c, "Box2", "Steel") + 6 * c.at("LargeMetalWheels").weight + c.at("Молот").weight +
                    c.at("Axe").weight + 2 * c.at("HeavyDutyBattery").weight;
  EXPECT_GT(heavy, 750);
  // Every chassis carries the thickest armour on the heaviest drive with
  // weapons to spare.
  const int drive = std::max(6 * c.at("LargeMetalWheels").weight, 2 * c.at("TankTreads").weight);
  for (const char* chassis : {"Box1", "Box2", "Circular", "Ultralight", "Shovelnose", "Ховербот"}) {
    // The 150 is the reserve for weapons, so chassis, Steel and drive together may come to 600 at
    // most.
    EXPECT_LE(ArmouredWeight(c, chassis, "Steel") + drive + 150, 750) << chassis;
  }
}

// Raises only the Latin letters a to z: "Bad Ass Tires" becomes "BAD ASS TIRES", while Cyrillic
// bytes of code page 1251 lie outside that range and keep their case. The headings in the
// description file have to be written the same way.
std::string DescriptionKey(std::string display) {
  for (char& ch : display) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return display;
}

TEST(DatasetComponents, EveryPartHasItsDescription) {
  const std::string text = dataset::Read("attachment_descriptions.txt");
  ASSERT_FALSE(text.empty());
  // The key comparisons below expect a bare line feed straight after the key, so a carriage return
  // there would break them.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  for (const Kind& k : kKinds) {
    const std::string key = DescriptionKey(k.display);
    SCOPED_TRACE(k.display);
    // The reader takes the first place the key occurs anywhere: it must be
    // the key's own line, followed by a description line.
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    // Catches a key that turns up earlier inside other text. If a description above the "Флаг"
    // entry contained that word, find would stop there, and the byte before it would not be a line
    // feed.
    EXPECT_TRUE(at == 0 || text[at - 1] == '\n');
    EXPECT_EQ(text[at + key.size()], '\n');
    // The search starts one past the key's line feed, on the first byte of the description, so
    // next marks the end of that line.
    const size_t next = text.find('\n', at + key.size() + 1);
    ASSERT_NE(next, std::string::npos) << "the file ends on a key";
    // The description needs at least 21 bytes, which also rejects an empty line after the key.
    EXPECT_GT(next - (at + key.size() + 1), 20u);
  }
}

// A reader of robot records (version 107).
class BotReader {
 public:
  // Holds the whole file and walks it with at_. A read that runs past the end sets fail_, returns
  // zero or an empty string and leaves at_ where it was; fail_ is never cleared, so callers can
  // read on and check once at the end.
  explicit BotReader(std::string bytes) : b_(std::move(bytes)) {}
  // Builds the value from the lowest byte up, independent of the host's byte order: 6B 00 00 00
  // gives 107.
  int32_t Int() {
    if (at_ + 4 > b_.size()) return fail_ = true, 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += 4;
    return static_cast<int32_t>(v);
  }
  // Copies the bits of the integer unchanged into the float; converting the value instead would
  // give a different number.
  float Float() {
    const int32_t v = Int();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  // Text runs up to a zero byte, which is skipped but not returned. Without a terminator in the
  // rest of the file the read fails.
  std::string Str() {
    const size_t end = b_.find('\0', at_);
    if (end == std::string::npos) return fail_ = true, "";
    std::string s = b_.substr(at_, end - at_);
    at_ = end + 1;
    return s;
  }
  // Formats 16 bytes as the braced upper-case text used in kKinds. The first three groups are
  // stored low byte first, the rest in order: 20 08 29 B5 EB 1E D4 11 A1 FD 8C E3 76 01 44 78
  // becomes {B5290820-1EEB-11D4-A1FD-8CE376014478}.
  std::string Id() {
    if (at_ + 16 > b_.size()) return fail_ = true, "";
    // The step through unsigned char stops sign extension; where char is signed, B5 would
    // otherwise print as FFFFFFB5.
    const auto u = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(b_[at_ + i])); };
    // The text takes 38 characters, 32 digits, four dashes and two braces, plus the closing zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", u(3),
                  u(2), u(1), u(0), u(5), u(4), u(7), u(6), u(8), u(9), u(10), u(11), u(12), u(13), u(14), u(15));
    at_ += 16;
    return text;
  }
  bool Done() const { return !fail_ && at_ == b_.size(); }
  bool Failed() const { return fail_; }

 private:
  std::string b_;
  size_t at_ = 0;
  bool fail_ = false;
};

// A part as stored in a robot file. kind points into the static kKinds table, point stays -1 for
// parts that sit on no attachment point, and keys maps a control type to its key.
struct BotPart {
  const Kind* kind = nullptr;
  int point = -1;
  std::vector<int> extras;
  std::map<int, int> keys;
  std::vector<std::string> skins;
};

struct Bot {
  std::string name;
  std::vector<BotPart> parts;
};

// Reads the fields strictly in file order. Values that no test needs are still read, because
// leaving one out would shift everything after it.
Bot ReadBot(const std::string& file) {
  BotReader r(dataset::Read(file));
  Bot bot;
  EXPECT_EQ(r.Int(), 107);
  bot.name = r.Str();
  for (int i = 0; i < 6; ++i) r.Int();  // value, winnings, wins, losses, ties, flag
  const int count = r.Int();
  EXPECT_GT(count, 0);
  EXPECT_LT(count, 64);
  // A count larger than the file can supply does not keep the loop running, since it ends at the
  // first failed read.
  for (int c = 0; c < count && !r.Failed(); ++c) {
    BotPart part;
    const std::string id = r.Id();
    for (const Kind& k : kKinds) {
      if (id == k.id) part.kind = &k;
    }
    EXPECT_NE(part.kind, nullptr) << id;
    part.point = r.Int();
    r.Float();
    r.Int();
    // Each list starts with its length, read once as the loop begins. At the end of the file Int
    // returns 0, so the remaining lists are skipped.
    for (int n = r.Int(); n > 0; --n) {
      // The type is read in its own statement because it comes before the key in the file; a type
      // given twice keeps the later key.
      const int type = r.Int();
      part.keys[type] = r.Int();
    }
    for (int n = r.Int(); n > 0; --n) part.extras.push_back(r.Int());
    for (int n = r.Int(); n > 0; --n) {
      r.Int(), r.Int(), r.Int();
      part.skins.push_back(r.Str());
    }
    // This check also consumes the health field, so removing it would misalign the rest of the
    // record.
    EXPECT_GT(r.Int(), 0) << "health";
    r.Float();
    for (int n = r.Int(); n > 0; --n) r.Str();
    // Parts with an unknown id are reported above and then left out, so users of bot.parts can
    // follow kind without a null check.
    if (part.kind) bot.parts.push_back(part);
  }
  r.Int();  // skin colour
  r.Int();  // garage id
  EXPECT_TRUE(r.Done()) << file << " has bytes left or ends early";
  return bot;
}

// The default keys of the weapon and accessory controls, by kind's model.
const std::map<std::string, std::map<int, int>>& DefaultKeys() {
  // Maps each model to its control types and their keys. A single static map matters to keysOf,
  // which compares iterators from two separate calls.
  static const std::map<std::string, std::map<int, int>> keys = {
      {"wp_batteringram_airpowered_bin.vxf", {{0, 19}}},
      {"wp_axe_bin.vxf", {{3, 2}, {4, 16}}},
      {"wp_hammer_bin.vxf", {{0, 35}}},
      {"wp_harpoon_bin.vxf", {{0, 20}}},
      {"wp_sawblade_fixed_bin.vxf", {{2, 24}}},
      {"wp_sawblade_moveable_bin.vxf", {{0, 25}}},
      {"att_dlx_trans_bin.vxf", {{0, 36}}},
      {"att_speaker_bin.vxf", {{0, 22}}},
      {"BAD_speaker.vxf", {{0, 22}}},
  };
  return keys;
}

// Checks each robot against the catalogue and against the attachment points of its own chassis
// model. A failed ASSERT leaves the whole test, so later robots and the key checks at the end are
// then not reached.
TEST(DatasetRobots, OpponentFilesAreLegalRobots) {
  const std::map<std::string, Record> catalogue = ReadCatalogue();
  ASSERT_FALSE(catalogue.empty());
  const char* const files[] = {"Practice1.bot", "Practice2.bot", "Practice3.bot",  "Practice4.bot", "Practice5.bot",
                               "Practice6.bot", "Aquarius.bot",  "Patriot.bot",    "Zombie.bot",    "UrbanMenace.bot",
                               "Commando.bot",  "RedGiant.bot",  "Executioner.bot"};
  std::map<std::string, Bot> bots;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const Bot bot = ReadBot(file);
    bots[file] = bot;
    const BotPart* chassis = nullptr;
    for (const BotPart& p : bot.parts) {
      if (p.kind->type == 64) chassis = &p;
    }
    ASSERT_NE(chassis, nullptr);
    dataset::Loader loader;
    Model* model = loader.Load(std::string("Models/Bots/") + chassis->kind->model);
    ASSERT_NE(model, nullptr);

    int weight = 0, batteries = 0, power = 0;
    // Points used so far, by main and extra points of all parts together, so that any overlap
    // shows up.
    std::set<int> taken;
    std::map<int, int> drivesOfType;
    for (const BotPart& p : bot.parts) {
      SCOPED_TRACE(p.kind->display);
      const Record& r = catalogue.at(p.kind->name);
      // Armour is skipped here because its weight is a per cent; its share is added after this
      // loop.
      weight += p.kind->type == 16 ? 0 : r.weight;
      if (p.kind->type == 32) ++batteries;
      // Only batteries and the chassis supply power here. What weapons draw is not subtracted, and
      // CompressedAirTank, of type 1, is not counted.
      if (p.kind->type == 32 || p.kind->type == 64) power += r.energy;
      for (const std::string& skin : p.skins) {
        std::string path = skin;
        for (char& c : path) c = c == '\\' ? '/' : c;
        EXPECT_TRUE(dataset::Exists(path)) << path;
      }
      // Armour, batteries, the chassis itself and parts without a model take no point and must
      // carry -1.
      const bool occupies = p.kind->type != 16 && p.kind->type != 32 && p.kind->type != 64 && p.kind->model[0];
      if (!occupies) {
        EXPECT_EQ(p.point, -1);
        continue;
      }
      ASSERT_GE(p.point, 0);
      ASSERT_LT(p.point, model->AttachmentPointCount());
      // Type 1 parts ask for ATTACH_N; for drives the type value itself serves as the mask.
      const uint32_t accepts = p.kind->type == 1 ? ATTACH_N : static_cast<uint32_t>(p.kind->type);
      EXPECT_TRUE(model->AttachmentPointHasType(p.point, accepts)) << "point " << p.point;
      EXPECT_TRUE(taken.insert(p.point).second) << "point " << p.point << " twice";
      // 14 is 2 + 4 + 8, so just the drives are counted, separately for each type.
      if (p.kind->type & 14) ++drivesOfType[p.kind->type];
      // Extra points come from one link slot of the main point.
      if (!p.extras.empty()) {
        int32_t first[5], second[5];
        const int slots = model->AttachmentPointLinks(p.point, first, second);
        bool linked = false;
        for (int k = 0; k < slots; ++k) {
          // Both extras must match within the same slot and in order: 4 and 7 fit a slot whose
          // first is 4 and second 7, not two slots holding one each.
          linked = linked || (first[k] == p.extras[0] && (p.extras.size() == 1 || second[k] == p.extras[1]));
        }
        EXPECT_TRUE(linked);
        for (int e : p.extras) {
          EXPECT_TRUE(taken.insert(e).second) << "point " << e << " twice";
        }
      }
    }
    // Armour adds its per cent to the chassis.
    for (const BotPart& p : bot.parts) {
      if (p.kind->type == 16) {
        const int base = catalogue.at(chassis->kind->name).weight;
        // The base weight is already in the sum, so only the share is added, truncated as in
        // ArmouredWeight: 15 per cent of 150 adds 22.
        weight += static_cast<int>(base * (catalogue.at(p.kind->name).weight * 0.01f));
      }
    }
    EXPECT_LE(weight, 750);
    EXPECT_LE(batteries, 2);
    // Drive parts sit on every point that takes them.
    for (const auto& [type, count] : drivesOfType) {
      int points = 0;
      for (int i = 0; i < model->AttachmentPointCount(); ++i) points += model->AttachmentPointHasType(i, type) ? 1 : 0;
      EXPECT_EQ(count, points) << "drive type " << type;
    }
    if (std::string(chassis->kind->name) != "Ховербот") {
      EXPECT_FALSE(drivesOfType.empty()) << "it cannot move";
    }
    if (std::string(file) == "Commando.bot") {
      EXPECT_GT(power, 980) << "the jammer fires only above 980";
    }
  }

  // The house robots answer to their names and carry the weapons their
  // controllers press.
  const auto keysOf = [](const Bot& bot) {
    std::set<int> keys;
    for (const BotPart& p : bot.parts) {
      auto it = DefaultKeys().find(p.kind->model);
      if (it == DefaultKeys().end()) continue;
      std::map<int, int> k = it->second;
      for (const auto& [type, key] : p.keys) k[type] = key;
      for (const auto& [type, key] : k) keys.insert(key);
    }
    return keys;
  };
  EXPECT_EQ(bots["RedGiant.bot"].name, "Zid Eziri");
  EXPECT_EQ(bots["Executioner.bot"].name, "Executioner");
  EXPECT_EQ(bots["Commando.bot"].name, "Commando");
  for (int key : {19, 20}) {
    EXPECT_TRUE(keysOf(bots["RedGiant.bot"]).count(key)) << key;
  }
  for (int key : {4, 19, 2, 3}) {
    EXPECT_TRUE(keysOf(bots["Executioner.bot"]).count(key)) << key;
  }
  // 36 is the default key of the RadioJammer's model, the part behind the power check above.
  EXPECT_TRUE(keysOf(bots["Commando.bot"]).count(36));
}

}  // namespace
