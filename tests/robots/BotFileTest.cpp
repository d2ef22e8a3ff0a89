// Robot records: the writer, the reader at every version, and the damaged
// files and peers' images the reader must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/Text.h"
#include "robots/Bot.h"
#include "robots/ByteStream.h"
#include "robots/ComponentCatalogue.h"
#include "robots/Player.h"
#include "robots/components/AccessoryKinds.h"
#include "robots/components/ArmorKinds.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/WeaponKinds.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace {

using robottest::FakeServices;

constexpr char kBox1[] = "{56932840-02E6-47A8-8090-1AF75066D3E5}";
constexpr char kSteel[] = "{ACD0B420-449D-11D4-A1FD-8B14DE311973}";
constexpr char kAxe[] = "{01339841-40AF-11D4-A1FD-9EA672164773}";
constexpr char kWheels[] = "{35213E40-71D9-11D4-B6D9-BA776248CA31}";
constexpr char kSpeaker[] = "{2F2B5351-46D6-4007-9B94-E4E741724CC0}";

// A catalogue for the kinds these tests use.
struct Catalogue {
  // The catalogue is one shared object, so it is emptied before and after each test to keep rows
  // from leaking between tests. The rows must be in place before a robot is read, since full
  // health comes from them.
  Catalogue() {
    ComponentCatalogue::Shared().Clear();
    ComponentCatalogue::Shared().ReadText(
        "Box1 220 600 160 0 0 0 0 0 0 1 1 1\nSteel 100 0 55 0 0 0 0 0 0 0.55 0.5 0.6\nAxe 90 -25 75 0 0 0 6 38 0 0.7 0.7 0.7\n"
        "LargeMetalWheels 90 0 22 0 0 0 0 0 0 0.6 0.7 0.6\nКолонка 35 0 12 0 0 0 0 0 0 1 1 1\n");
  }
  ~Catalogue() { ComponentCatalogue::Shared().Clear(); }
};

// A record as a file of a given version holds it.
struct PartRecord {
  std::string id;
  // -1 means the part stands on no attachment point, as the chassis and armour records below have
  // it.
  int32_t point = -1;
  float angle = 0.0f;
  int32_t used = 0;
  std::vector<std::pair<int32_t, int32_t>> keys;
  std::vector<int32_t> extras;
  std::vector<SkinTexture> skins;
  int32_t health = 0;
  float factor = 0.0f;
  std::vector<std::string> sounds;
};

struct Record {
  int32_t version = 107;
  std::string name = "Тест";
  int32_t value = 555, winnings = 77, wins = 3, losses = 2, ties = 1, flag = 1;
  std::vector<PartRecord> parts;
  int32_t skin = static_cast<int32_t>(0xFF102030u);
  int32_t garage = 9;
};

// Builds the bytes by hand, apart from the robot's own writer, so that comparing the two means
// something. Fields are only ever added with a version, never moved, so each test on the version
// must stay at its place in the order. Counts come from the list sizes and cannot be made to lie
// here.
std::string Encode(const Record& r) {
  ByteWriter w;
  w.Int(r.version);
  w.CString(r.name);
  w.Int(r.value);
  w.Int(r.winnings);
  w.Int(r.wins);
  w.Int(r.losses);
  w.Int(r.ties);
  // The flag is the newest field yet stands in the head, before the component count. Everything
  // after it is therefore four bytes further on in version 107 than in 106.
  if (r.version >= 107) w.Int(r.flag);
  w.Int(static_cast<int32_t>(r.parts.size()));
  for (const PartRecord& p : r.parts) {
    w.Id(ClassIdFromText(p.id));
    w.Int(p.point);
    w.Float(p.angle);
    if (r.version >= 101) w.Int(p.used);
    if (r.version >= 102) {
      w.Int(static_cast<int32_t>(p.keys.size()));
      for (auto [type, key] : p.keys) {
        w.Int(type);
        w.Int(key);
      }
    }
    if (r.version >= 103) {
      w.Int(static_cast<int32_t>(p.extras.size()));
      for (int32_t e : p.extras) w.Int(e);
    }
    if (r.version >= 104) {
      w.Int(static_cast<int32_t>(p.skins.size()));
      for (const SkinTexture& s : p.skins) {
        w.Int(s.material);
        w.Int(s.subMaterial);
        w.Int(s.slot);
        w.CString(s.file);
      }
    }
    if (r.version >= 105) {
      w.Int(p.health);
      w.Float(p.factor);
    }
    if (r.version >= 106) {
      w.Int(static_cast<int32_t>(p.sounds.size()));
      for (const std::string& s : p.sounds) w.CString(s);
    }
  }
  w.Int(r.skin);
  // The garage id arrived with version 103, together with the further points, and closes the
  // record. Older records end with the skin colour.
  if (r.version >= 103) w.Int(r.garage);
  return w.Bytes();
}

// Chassis with steel armour and lost health, axe with both keys bound and
// further points, a wheel on point 3, a speaker with taunts of its own.
Record FullRecord(int version) {
  Record r;
  // All fields are filled whatever the version. Encode leaves out those the version does not know,
  // so one record serves every version.
  r.version = version;
  r.parts = {{kBox1, -1, 0.0f, 1, {}, {}, {{0, -1, 0, "Models\\Bots\\Maps\\ch_type01_color_steel1.bmp"}}, 300, 1.5f, {}},
             {kSteel, -1, 0.0f, 1, {}, {}, {}, 100, 0.0f, {}},
             {kAxe, 4, 1.5707964f, 1, {{3, 200}, {4, 203}}, {5, 6}, {}, 40, 0.0f, {}},
             {kWheels, 3, 0.0f, 0, {{0, 72}}, {}, {}, 90, 0.0f, {}},
             {kSpeaker, 7, 3.1415927f, 0, {{0, 49}}, {}, {}, 35, 0.0f, {"boo.wav", "hiss.WAV"}}};
  return r;
}

BotReadResult Read(Bot& bot, const std::string& bytes) {
  ByteReader in(bytes);
  return bot.LoadFromStream(in, true);
}

TEST(BotFile, WritesWhatItReads) {
  Catalogue catalogue;
  FakeServices services;
  Bot bot;
  ASSERT_TRUE(Read(bot, Encode(FullRecord(107))).Ok());
  ByteWriter out;
  bot.SaveToStream(out);
  // This holds only because each value in the record is one the reader keeps as it is: points
  // below 32, health within its limit, known keys. A value the reader corrects would be written
  // back changed.
  EXPECT_EQ(out.Bytes(), Encode(FullRecord(107))) << "read and written again byte for byte";
  EXPECT_TRUE(services.reports.empty());

  EXPECT_EQ(bot.Name(), "Тест");
  EXPECT_EQ(bot.Value(), 555);
  EXPECT_EQ(bot.Winnings(), 77);
  // The adders return the new total, so adding 0 reads the count without changing it.
  EXPECT_EQ(bot.AddWins(0), 3);
  EXPECT_EQ(bot.AddLosses(0), 2);
  EXPECT_EQ(bot.AddTies(0), 1);
  EXPECT_TRUE(bot.Flag());
  EXPECT_EQ(bot.Skin(), 0xFF102030u);
  EXPECT_EQ(bot.Id(), 9);
  ASSERT_EQ(bot.ComponentCount(), 5);
  EXPECT_EQ(bot.Body()->tag, bot.FindChassis());
  EXPECT_EQ(bot.Body()->name, "Корпус T600 Спорт");
  const BotComponent* axe = bot.Component(2);
  EXPECT_EQ(axe->attachmentPoint, 4);
  EXPECT_EQ(axe->angle, 1.5707964f);
  EXPECT_TRUE(axe->used);
  EXPECT_EQ(axe->keyMap, (KeyMap{{3, 200}, {4, 203}}));
  EXPECT_EQ(axe->extraPointCount, 2);
  EXPECT_EQ(axe->extraPoints[1], 6);
  EXPECT_EQ(bot.Component(0)->healthFactor, 1.5f);
  EXPECT_EQ(bot.Component(0)->health, 300);
  EXPECT_EQ(bot.Component(0)->skins.size(), 1u);
  ASSERT_EQ(bot.Component(4)->sounds.size(), 2u);
  EXPECT_EQ(bot.Component(4)->sounds[1].file, "hiss.WAV");
  // The record holds the bare file name. The index must be the one for the same name under the
  // sounds folder, with its capitals kept.
  EXPECT_EQ(bot.Component(4)->sounds[1].index, services.SoundIndex("sounds\\hiss.WAV")) << "the speaker loads its taunts";

  // An empty robot: 41 bytes; an empty name is one zero byte.
  Bot empty;
  ByteWriter small;
  empty.SaveToStream(small);
  // 4 bytes of version, 1 for the empty name, 24 for six numbers, 4 for the component count, then
  // 4 each for skin colour and garage id: 41. The name follows the version, so its zero byte is at
  // offset 4.
  EXPECT_EQ(small.Bytes().size(), 41u);
  EXPECT_EQ(small.Bytes()[4], '\0');
}

TEST(BotFile, EveryVersionReadsItsOwnFields) {
  Catalogue catalogue;
  FakeServices services;
  // Each field is checked on both sides of the version that brought it in. A reader that took a
  // field too early or too late would also lose its place, and the skin colour near the end of the
  // record would show it.
  for (int version = 100; version <= 107; ++version) {
    SCOPED_TRACE(version);
    Bot bot;
    ASSERT_TRUE(Read(bot, Encode(FullRecord(version))).Ok());
    ASSERT_EQ(bot.ComponentCount(), 5);
    const BotComponent* axe = bot.Component(2);
    EXPECT_EQ(bot.Flag(), version >= 107);
    EXPECT_EQ(bot.Id(), version >= 103 ? 9 : 0);
    EXPECT_EQ(axe->used, version >= 101);
    EXPECT_EQ(axe->keyMap.empty(), version < 102) << "older records keep the kinds' default keys";
    EXPECT_EQ(axe->extraPointCount, version >= 103 ? 2 : 0);
    EXPECT_EQ(bot.Component(0)->skins.empty(), version < 104);
    // Without the health pair the parts stand at the catalogue's full health.
    EXPECT_EQ(axe->health, version >= 105 ? 40 : 90);
    EXPECT_EQ(bot.Component(4)->sounds.size(), version >= 106 ? 2u : 0u);
    EXPECT_EQ(bot.Name(), "Тест");
    EXPECT_EQ(bot.Skin(), 0xFF102030u);
  }
  // Below 100: nothing more is read, and nothing is wrong.
  Bot old;
  Record r = FullRecord(107);
  // The rest of the record is still there after the version number, so an empty robot shows that
  // the reader stopped by choice and did not run out of bytes.
  r.version = 99;
  EXPECT_TRUE(Read(old, Encode(r)).Ok());
  EXPECT_EQ(old.ComponentCount(), 0);
  EXPECT_TRUE(old.Name().empty());
  EXPECT_TRUE(services.reports.empty());
}

TEST(BotFile, AFileThatEndsEarlyKeepsWhatWasRead) {
  Catalogue catalogue;
  const std::string whole = Encode(FullRecord(107));
  // The offsets at which each component record is complete.
  std::vector<size_t> ends;
  {
    Record r = FullRecord(107);
    for (size_t n = 1; n <= r.parts.size(); ++n) {
      Record prefix = r;
      prefix.parts.resize(n);
      // For a robot cut to n parts the record ends with two four-byte numbers, so the nth
      // component ends 8 bytes before the end. The offset holds for the whole file too, as the
      // count takes four bytes whatever its value.
      ends.push_back(Encode(prefix).size() - 8);  // less the skin colour and garage id
    }
  }
  FakeServices services;
  // Runs through every proper prefix, from no bytes at all to one byte short. Even a cut inside
  // the last garage id counts as ended early, with all five components kept.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    services.reports.clear();
    Bot bot;
    const BotReadResult r = Read(bot, whole.substr(0, cut));
    ASSERT_EQ(r.status, BotReadResult::kEnded) << cut;
    size_t complete = 0;
    // A component counts once its last byte is there, so a cut exactly at its end already includes
    // it. One cut in the middle must not appear half filled.
    for (size_t e : ends) complete += cut >= e ? 1 : 0;
    EXPECT_EQ(bot.ComponentCount(), static_cast<int>(complete)) << cut;
    ASSERT_EQ(services.reports.size(), 1u) << cut;
    // Running out of bytes gives this text alone. A refused record adds a colon and the reason.
    EXPECT_EQ(services.reports[0], "Bot::LoadFromStream: File load error");
  }
}

TEST(BotFile, RecordsThatCannotBeTrueAreRefused) {
  Catalogue catalogue;
  // Changes the record before encoding, so counts and contents still agree and only the chosen
  // value is out of line.
  const auto lie = [](std::function<void(Record&)> change) {
    Record r = FullRecord(107);
    change(r);
    return Encode(r);
  };
  // Overwrites four bytes of a finished record. This is the way to a count that does not match the
  // parts behind it, which Encode cannot write.
  const auto patched = [](size_t offsetFromVersion, int32_t value) {
    std::string bytes = Encode(FullRecord(107));
    std::memcpy(bytes.data() + offsetFromVersion, &value, 4);
    return bytes;
  };
  // Skips the version, the name with its zero byte, and the six numbers of 4 bytes each between
  // the name and the component count. A new field in the head would shift this offset.
  const size_t countAt = 4 + std::strlen("Тест") + 1 + 24;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"newer version", lie([](Record& r) { r.version = 108; })},
      {"65 components", patched(countAt, 65)},
      {"a negative component count", patched(countAt, -1)},
      {"a huge component count", patched(countAt, 0x7FFFFFFF)},
      {"17 key bindings", lie([](Record& r) { r.parts[2].keys.resize(17, {0, 1}); })},
      {"4 further points", lie([](Record& r) { r.parts[2].extras = {1, 2, 3, 4}; })},
      {"65 skins", lie([](Record& r) { r.parts[0].skins.resize(65, {0, -1, 0, "a.bmp"}); })},
      {"33 sounds", lie([](Record& r) { r.parts[4].sounds.resize(33, "a.wav"); })},
      {"a name of 256 bytes", lie([](Record& r) { r.name = std::string(256, 'x'); })},
      {"an absolute skin", lie([](Record& r) { r.parts[0].skins[0].file = "\\etc\\passwd"; })},
      {"a skin up and out", lie([](Record& r) { r.parts[0].skins[0].file = "Models\\..\\..\\x.bmp"; })},
      {"an angle that is no number", lie([](Record& r) { r.parts[2].angle = std::nanf(""); })},
      {"an endless health factor", lie([](Record& r) { r.parts[0].factor = INFINITY; })},
  };
  // The status must be refused, not ended: a count of 0x7FFFFFFF over five real components has to
  // fail on the number itself. A reader that started on the parts would run out of bytes and give
  // the other status.
  for (const Case& c : cases) {
    FakeServices services;
    Bot bot;
    const BotReadResult r = Read(bot, c.bytes);
    EXPECT_EQ(r.status, BotReadResult::kRefused) << c.what;
    // A refusal leaves the robot empty, unlike an early end. Some of the faults sit in the last
    // component, after the name and four good parts were read, and those must be thrown away too.
    EXPECT_EQ(bot.ComponentCount(), 0) << c.what;
    EXPECT_TRUE(bot.Name().empty()) << c.what;
    ASSERT_EQ(services.reports.size(), 1u) << c.what;
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the reason free.
    EXPECT_EQ(services.reports[0].rfind("Bot::LoadFromStream: File load error: ", 0), 0u) << services.reports[0];
  }
}

TEST(BotFile, OddValuesAreLoadedSafely) {
  Catalogue catalogue;
  FakeServices services;
  Record r = FullRecord(107);
  r.parts[2].point = 31;
  r.parts[3].point = 32;
  r.parts[4].point = 200;
  // 200 and -3 are dropped and 5 moves to the front, so the count is 1 and the one point sits in
  // slot 0.
  r.parts[2].extras = {200, 5, -3};
  // Numbers out of range are brought to the nearest limit, not refused: health -5 becomes 0,
  // factor 50 becomes 10, and 99999 on the wheel becomes its maximum.
  r.parts[2].health = -5;
  r.parts[2].factor = 50.0f;
  r.parts[3].health = 99999;
  r.parts[4].keys = {{0, 999}};
  // A kind nobody knows, put between the axe and the wheel with each of its lists filled. The
  // reader must step over every field of it, or the wheel and speaker would be read from the wrong
  // offset. It is inserted last because it moves the later parts, which the lines above reach by
  // index.
  r.parts.insert(r.parts.begin() + 3, PartRecord{"{12345678-0000-0000-0000-000000000000}", 2, 0, 1, {{0, 5}}, {1},
                                                 {{0, -1, 0, "x.bmp"}}, 10, 0.0f, {"x.wav"}});
  Bot bot;
  ASSERT_TRUE(Read(bot, Encode(r)).Ok());
  // Dropping the unknown part closes the gap, so the wheel is component 3 and the speaker 4 again,
  // as before the insertion.
  ASSERT_EQ(bot.ComponentCount(), 5) << "the unknown kind is dropped, the rest read on";
  const BotComponent* axe = bot.Component(2);
  EXPECT_EQ(axe->attachmentPoint, 31);
  EXPECT_EQ(bot.Component(3)->attachmentPoint, -1) << "no chassis has point 32";
  EXPECT_EQ(bot.Component(4)->attachmentPoint, -1);
  EXPECT_EQ(axe->extraPointCount, 1);
  EXPECT_EQ(axe->extraPoints[0], 5);
  EXPECT_EQ(axe->health, 0);
  EXPECT_EQ(axe->healthFactor, 10.0f);
  EXPECT_EQ(bot.Component(3)->health, bot.Component(3)->MaxHealth());
  EXPECT_TRUE(bot.Component(4)->keyMap.empty()) << "no such key";
  EXPECT_TRUE(services.reports.empty());
}

TEST(BotFile, APeersImageIsWholeOrRefused) {
  Catalogue catalogue;
  FakeServices services;
  const std::string whole = Encode(FullRecord(107));
  Bot bot;
  EXPECT_TRUE(bot.ReadImage(whole).Ok());
  EXPECT_EQ(bot.ComponentCount(), 5);
  // One byte too many, one too few, and an end inside the first component. An image must be used
  // up exactly, so where a file would count as ended early, with its parts kept, an image is
  // refused.
  for (const std::string& bad : {whole + "x", whole.substr(0, whole.size() - 1), whole.substr(0, 60)}) {
    // The same robot is used again and again, so the first refusal also proves that the robot
    // loaded before is cleared and not left standing.
    const BotReadResult r = bot.ReadImage(bad);
    EXPECT_EQ(r.status, BotReadResult::kRefused);
    EXPECT_EQ(bot.ComponentCount(), 0);
    EXPECT_TRUE(bot.Name().empty());
  }
  EXPECT_TRUE(services.reports.empty()) << "a peer's robot never shows a box";
}

// The speaker of FullRecord with every name of the sound-name table a file
// can hold (a zero byte ends a file's name).
Record WithSoundNames(std::vector<std::string>& kept, std::vector<std::string>& dropped) {
  Record r = FullRecord(107);
  // The speaker's two own sounds go first, so that the kept and dropped lists name everything in
  // the record. Both lists follow the table's order, and the tests compare them in that order.
  r.parts[4].sounds.clear();
  for (const bwtest::SoundNameCase& c : bwtest::SoundNameCases()) {
    if (c.name.find('\0') != std::string::npos) continue;
    r.parts[4].sounds.push_back(c.name);
    (c.plain ? kept : dropped).push_back(c.name);
  }
  return r;
}

std::vector<std::string> SoundFiles(const BotComponent& c) {
  std::vector<std::string> names;
  for (const ComponentSound& s : c.sounds) names.push_back(s.file);
  return names;
}

// A robot file or a player file of this machine keeps its robot when a sound
// name breaks the rule: that sound alone is left out, said once on standard
// error, and nothing is refused or moved aside. A peer's robot is refused.
TEST(BotFile, ASoundNameThatBreaksTheRuleDropsOnlyThatSound) {
  Catalogue catalogue;
  FakeServices services;
  bwtest::TempDir dir;
  // The sounds folder is looked up from the current directory, so the test moves into its own
  // folder before it writes or loads anything.
  bwtest::ScopedChdir here(dir.Path());
  std::vector<std::string> kept, dropped;
  const Record record = WithSoundNames(kept, dropped);
  // Guards against a table that has shrunk: with empty lists the comparisons below would pass
  // without testing anything.
  ASSERT_GE(kept.size(), 3u);
  ASSERT_GE(dropped.size(), 10u);
  // The record holds names in code page 1251, while the disk needs UTF-8. A few bytes are enough,
  // since the files only have to exist.
  for (const std::string& name : kept) dir.Write("sounds/" + platform::Cp1251ToUtf8(name), "RIFF");
  const auto saysEachDroppedName = [&](const std::string& said, const std::string& file) {
    for (const std::string& name : dropped) {
      const std::string line = file + ": the sound " + platform::Cp1251ToUtf8(platform::QuotedText(name));
      EXPECT_NE(said.find(line), std::string::npos) << line;
    }
    // The number of line ends must equal the number of dropped names, so nothing else may be
    // printed and no name may be said twice.
    EXPECT_EQ(static_cast<size_t>(std::count(said.begin(), said.end(), '\n')), dropped.size()) << said;
  };

  const std::string robotFile = dir.Write("robot.bot", Encode(record));
  // The second load uses a new robot, so what was already said is remembered outside the robot.
  // The result still lists the dropped names both times; only the message is held back.
  for (int load = 0; load < 2; ++load) {
    testing::internal::CaptureStderr();
    Bot bot;
    const BotReadResult r = bot.LoadFile(robotFile);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.Ok()) << r.reason;
    EXPECT_EQ(r.droppedSounds, dropped);
    ASSERT_EQ(bot.ComponentCount(), 5);
    EXPECT_EQ(SoundFiles(*bot.Component(4)), kept);
    for (const ComponentSound& s : bot.Component(4)->sounds) {
      EXPECT_EQ(s.index, services.SoundIndex("sounds\\" + s.file)) << "the speaker loads it";
      EXPECT_TRUE(SoundFileExists(s.file)) << "found in the sounds folder";
    }
    if (load == 0) {
      saysEachDroppedName(said, robotFile);
    } else {
      EXPECT_EQ(said, "") << "said once";
    }
  }

  ByteWriter player;
  // A player file's head written by hand as seven numbers. The robot record follows it directly,
  // then eight zero bytes.
  for (int32_t word : {103, 0, 1000, 2, 1, 1, 1}) player.Int(word);
  const std::string playerFile = dir.Write("player.bwp", player.Bytes() + Encode(record) + std::string(8, '\0'));
  testing::internal::CaptureStderr();
  Player p;
  const PlayerReadResult pr = p.LoadFile(playerFile);
  // The same names were already said for the robot file. They are expected again here because the
  // message goes by file as well as by sound.
  saysEachDroppedName(testing::internal::GetCapturedStderr(), playerFile);
  EXPECT_EQ(pr.status, PlayerReadResult::kOk) << pr.reason;
  ASSERT_EQ(p.BotCount(), 1);
  EXPECT_EQ(SoundFiles(*p.BotAt(0)->Component(4)), kept);
  // Loading must leave the file on disk as it was, with the bad names still in it and no copy set
  // aside.
  EXPECT_EQ(bwtest::ReadFileBytes(playerFile), player.Bytes() + Encode(record) + std::string(8, '\0'));
  EXPECT_FALSE(std::filesystem::exists(playerFile + ".bad"));
  EXPECT_TRUE(services.reports.empty());

  Bot peer;
  // The very bytes that loaded from disk are refused as an image, because leaving a sound out is
  // allowed only for this machine's own files.
  EXPECT_EQ(peer.ReadImage(Encode(record)).status, BotReadResult::kRefused);
  EXPECT_EQ(peer.ComponentCount(), 0);
}

TEST(BotFile, GeneratedRobotsLoadWhole) {
  FakeServices services;
  // This test reads the program's real component list instead of the small one above, so it clears
  // the shared catalogue itself at both ends.
  ComponentCatalogue::Shared().Clear();
  ASSERT_TRUE(ComponentCatalogue::Shared().LoadFile(bwtest::ProgramDir() + "/Components.txt"));
  for (const char* file : {"Practice1.bot", "Practice2.bot", "Practice3.bot", "Practice4.bot", "Practice5.bot",
                           "Practice6.bot", "Aquarius.bot", "Patriot.bot", "Zombie.bot", "UrbanMenace.bot",
                           "Commando.bot", "RedGiant.bot", "Executioner.bot"}) {
    SCOPED_TRACE(file);
    Bot bot;
    ASSERT_TRUE(bot.LoadFile(bwtest::ProgramDir() + "/" + file).Ok());
    ASSERT_NE(bot.FindChassis(), nullptr);
    EXPECT_NE(bot.Body()->GetModel(), nullptr);
    EXPECT_LE(bot.TotalWeight(), 750);
    for (int i = 0; i < bot.ComponentCount(); ++i) {
      BotComponent* c = bot.Component(i);
      // Parts that take no point may well be stored without one, so only those that need a place
      // are held to the model's range.
      if (!c->OccupiesAttachmentPoint()) continue;
      ASSERT_GE(c->attachmentPoint, 0) << c->Name();
      // A stored point can pass the reader's limit of 32 and still lie beyond what this chassis
      // model has, and the part would then stay unmounted.
      EXPECT_LT(c->attachmentPoint, bot.AttachmentPointCount());
      EXPECT_NE(c->PartObject()->GetModel(), nullptr) << c->ModelFile();
    }
  }
  EXPECT_TRUE(services.reports.empty());
  ComponentCatalogue::Shared().Clear();
}

}  // namespace
