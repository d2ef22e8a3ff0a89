// The component base: the catalogue, the descriptions, damage and controls.
#include <gtest/gtest.h>

#include <locale>
#include <sstream>

#include "robots/BotComponent.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ComponentControl.h"
#include "robots/NameRules.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace {

using robottest::FakeServices;
using robottest::TestGadget;
using robottest::TestWheels;

// A stream whose own locale writes decimals with a comma.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(ComponentCatalogue, ReadsWordsWhateverTheLinesAndTheLocale) {
  ComponentCatalogue c;
  // A record is a name and twelve numbers, parted by any white space. Box1 therefore runs over
  // three lines and Axe begins in the middle of the third. Cut has only eleven numbers.
  const int added = c.ReadText(
      "Box1 220 600\n160 0 0 0 0 0 0\n1 1 1 Axe 90 -25 75 0 0 1 6 38 0 0.7 0.65 0.5\n"
      "\tМолот  120 -35 105 0 0 0 0 0 52 0.6 0.6 0.6\n"
      "Cut 1 2 3 4 5 6 7 8 9 0.5 0.5");
  EXPECT_EQ(added, 3) << "the record cut short at the end is not appended";
  ASSERT_EQ(c.Count(), 3);
  const ComponentCatalogueEntry* axe = c.Find("Axe");
  ASSERT_NE(axe, nullptr);
  EXPECT_EQ(axe->energy, -25);
  EXPECT_TRUE(axe->flag);
  EXPECT_EQ(axe->slash, 38);
  EXPECT_FLOAT_EQ(axe->resistSlash, 0.65f);
  EXPECT_NE(c.Find("Молот"), nullptr) << "code page 1251 names are whole words";
  EXPECT_EQ(c.Find("axe"), nullptr) << "names are matched exactly";
  EXPECT_EQ(c.Find("Box1")->baseWeight, 160);

  std::istringstream in("Plexiglass 30 0 8 0 0 0 0 0 0 0.9 0.95 0.85");
  // The locale takes ownership of the new facet. With a comma as the decimal sign, a plain read of
  // 0.95 would stop at the point, so Read must not depend on the stream's own locale.
  in.imbue(std::locale(std::locale::classic(), new CommaDecimals));
  ComponentCatalogueEntry e;
  ASSERT_TRUE(e.Read(in));
  EXPECT_FLOAT_EQ(e.resistSlash, 0.95f);
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(in.getloc()).decimal_point(), ',') << "the stream's locale stays";

  ComponentCatalogueEntry untouched;
  std::istringstream bad("Name 1 x 3 4 5 6 7 8 9 1 1 1");
  // Reading fails at the word x, after the name has gone by. The name staying empty shows that an
  // entry is changed only when the whole record could be read.
  EXPECT_FALSE(untouched.Read(bad));
  EXPECT_EQ(untouched.baseHealth, 1);
  EXPECT_TRUE(untouched.name.empty());
}

TEST(ComponentCatalogue, ApplyingARecordRestoresHealth) {
  robottest::TestCatalogue catalogue;
  TestGadget g;
  EXPECT_EQ(g.MaxHealth(), 1) << "without a record: base health 1";
  EXPECT_TRUE(ApplyCatalogueStats(g));
  EXPECT_EQ(g.health, 20);
  EXPECT_EQ(g.Weight(), 5);
  EXPECT_EQ(g.DealtDamage().batter, 8);
  // The factor is added to 1, so 20 * (1 + 0.5) gives 30.
  g.healthFactor = 0.5f;
  EXPECT_EQ(g.MaxHealth(), 30);
  // A base health of 0 makes the maximum 0 as well. The fraction must then be 0 and not the result
  // of a division by zero.
  g.stats.baseHealth = 0;
  EXPECT_EQ(g.DamageFraction(), 0.0f);
  TestWheels unknown;
  // Records are looked up in this one shared catalogue. Once it is empty no kind has a record, and
  // the call reports that with false.
  ComponentCatalogue::Shared().Clear();
  EXPECT_FALSE(ApplyCatalogueStats(unknown));
}

TEST(ComponentDescriptions, FindTheWholeKeyLine) {
  // A key fills a line of its own and the next line is its description, returned with its line
  // end, be it \n or \r\n. The word TAXE is there as a trap: a plain search for AXE would stop
  // inside the text about the lights.
  BotComponent::SetDescriptions(
      "BAD ASS TIRES\nTyres that look meaner than small rubber wheels.\n"
      "Фары\nLights. Brighter than a TAXE blade.\r\n"
      "AXE\r\nTwo blades.\r\n"
      "12\" легкос.диск\nLight alloy.\n"
      "LAST KEY\n");
  // Upper and lower case do not matter in a name, but it has to match the whole key line. A key
  // with no line after it counts as not found.
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Bad Ass Tires", "Tyres that look meaner than small rubber wheels.\n"},
      {"Фары", "Lights. Brighter than a TAXE blade.\r\n"},
      {"Axe", "Two blades.\r\n"},  // not found inside the description above
      {"12\" легкос.диск", "Light alloy.\n"},
      {"Last Key", "No details on file."},  // the key on the last line
      {"Hammer", "No details on file."},
      {"", "No details on file."},
  };
  for (const Case& c : cases) EXPECT_EQ(BotComponent::GetDescription(c.name), c.expected) << c.name;

  bwtest::TempDir dir;
  // The file is looked for in the current directory. The new one is empty, so the first load
  // fails, and the failure also drops the descriptions set above.
  bwtest::ScopedChdir here(dir.Path());
  FakeServices services;
  EXPECT_EQ(BotComponent::LoadDescriptions(), 0);
  ASSERT_EQ(services.reports.size(), 1u);
  EXPECT_EQ(services.reports[0], "BotComponent::LoadDescriptions: File open error");
  EXPECT_EQ(BotComponent::GetDescription("Bad Ass Tires"), "No details on file.");
  // The length is given because a string made from the literal alone would end at the first NUL.
  // The 20 characters are the 19 written ones and the literal's closing NUL.
  dir.Write("Attachment_Descriptions.txt", std::string("AXE\nSharp.\n\0JUNK\nx\n", 20));
  EXPECT_EQ(BotComponent::LoadDescriptions(), 1);
  EXPECT_EQ(BotComponent::GetDescription("axe"), "Sharp.\n");
  EXPECT_EQ(BotComponent::GetDescription("junk"), "No details on file.") << "the text ends at a NUL";
  BotComponent::SetDescriptions("");
}

// A bare component that lets the test choose whether it explodes. Its display name is the one that
// the damage events have to carry.
struct Exploding : BotComponent {
  explicit Exploding(bool explodes) : explodes_(explodes) {}
  bool ExplodesWhenDestroyed() const override { return explodes_; }
  std::string DisplayName() const override { return "Цель"; }
  bool explodes_;
};

TEST(ComponentDamage, ResistancesScaleEveryChannel) {
  FakeServices services;
  // A resistance is the share of the hit that gets through: 1 lets all of it in, 0 none. The first
  // case gives 5 + 2.5 + 10 = 17.5, cut to 17, and leaves 83. The announced amount is not limited
  // by the health left, so 500 is announced against 100, and a sum too big for an int stays at
  // INT32_MAX.
  struct Case {
    Damage hit;
    float resist[3];
    int health;
    int left;
    int announced;
  } cases[] = {
      {{10, 10, 10}, {0.5f, 0.25f, 1.0f}, 100, 83, 17},
      {{10, 10, 10}, {0, 0, 0}, 100, 100, 0},         // immune, still announced
      {{-50, 0, 10}, {1, 1, 1}, 100, 90, 10},          // a negative channel never heals
      {{500, 0, 0}, {1, 1, 1}, 100, 0, 500},           // health stops at 0
      {{INT32_MAX, INT32_MAX, 5}, {1, 1, 1}, 70, 0, INT32_MAX},
      {{7, 0, 0}, {0.5f, 0, 0}, 100, 97, 3},           // truncated toward zero
  };
  for (const Case& c : cases) {
    Exploding part(true);
    part.stats.baseHealth = 100;
    part.health = c.health;
    part.stats.resistPierce = c.resist[0];
    part.stats.resistSlash = c.resist[1];
    part.stats.resistBatter = c.resist[2];
    services.events.clear();
    part.TakeDamage(c.hit);
    EXPECT_EQ(part.health, c.left) << c.hit.pierce << " " << c.hit.slash << " " << c.hit.batter;
    // A hit marks the part as damaged and sends one event even if the resistances let nothing
    // through.
    EXPECT_TRUE(part.Damaged());
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].kind, GameMessage::kDamage);
    EXPECT_EQ(services.events[0].amount, c.announced);
    EXPECT_EQ(services.events[0].second, "Цель");
  }
}

TEST(ComponentDamage, DestructionHappensOnce) {
  FakeServices services;
  Exploding bomb(true), dud(false);
  for (Exploding* part : {&bomb, &dud}) {
    part->stats.baseHealth = 10;
    part->stats.resistBatter = 1;
    part->RestoreHealth();
    part->TakeDamage(Damage(0, 0, 25));
    // The first hit of 25 already takes the 10 health. The second finds the part destroyed and
    // must not set off another explosion, so four hits on two parts make just one.
    part->TakeDamage(Damage(0, 0, 25));
    EXPECT_TRUE(part->Destroyed());
    EXPECT_EQ(part->health, 0);
  }
  ASSERT_EQ(services.explosions.size(), 1u);
  EXPECT_EQ(services.explosions[0].second, &bomb);
}

// The game's own services hand every event to the match world's listener,
// which keeps its own copy (the event is dropped after the call).
TEST(MatchEvents, DamageReachesTheListenerEvenWhenAllIsResisted) {
  struct Crowd : MatchEventListener {
    void OnMatchEvent(const GameMessage& e) override { heard.push_back(e); }
    std::vector<GameMessage> heard;
  } crowd;
  // No FakeServices is made in this test, so the events go through the game's own services.
  Exploding part(false);
  part.stats.baseHealth = 10;
  part.RestoreHealth();
  {
    ScopedMatchEventListener listening(&crowd);
    part.TakeDamage(Damage(4, 5, 6));  // every resistance 0
    RobotServices::Current().NotifyAmbience(GameMessage::EndOfFight());
  }
  // The listener was registered only for the block above, so this hit must not reach it.
  part.TakeDamage(Damage(1, 1, 1));
  ASSERT_EQ(crowd.heard.size(), 2u) << "nothing is heard once the listener has gone";
  EXPECT_EQ(crowd.heard[0].kind, GameMessage::kDamage);
  EXPECT_EQ(crowd.heard[0].amount, 0);
  EXPECT_EQ(crowd.heard[0].first, "");
  EXPECT_EQ(crowd.heard[0].second, "Цель");
  EXPECT_EQ(crowd.heard[1].kind, GameMessage::kEndOfFight);
}

TEST(ComponentControls, DefaultKeysAndBindings) {
  TestWheels drive;
  ControlList controls;
  ASSERT_EQ(drive.AppendControlActions(controls), 4);
  std::vector<int> keys;
  for (const auto& c : controls) keys.push_back(c->Key());
  EXPECT_EQ(keys, (std::vector<int>{17, 31, 30, 32}));
  EXPECT_EQ(controls[0]->Name(), "Вперед");
  // The part keeps the binding, under the control's type. The list is therefore built again to see
  // the new key; the other three keep their defaults.
  drive.SetControlKey(200, *controls[0]);
  controls.clear();
  drive.AppendControlActions(controls);
  keys.clear();
  for (const auto& c : controls) keys.push_back(c->Key());
  EXPECT_EQ(keys, (std::vector<int>{200, 31, 30, 32}));
  EXPECT_EQ(DefaultDriveKey(2), 57);
  EXPECT_EQ(DefaultDriveKey(6), 45);
  // Type 7 has no default key, which is reported as 0.
  EXPECT_EQ(DefaultDriveKey(7), 0);

  // The base binds type 0, which a weapon control of type 0 then carries.
  TestGadget gadget;
  controls.clear();
  gadget.AppendControlActions(controls);
  EXPECT_EQ(controls[0]->Key(), 19);
  gadget.SetControlKey(25, *controls[0]);
  controls.clear();
  gadget.AppendControlActions(controls);
  EXPECT_EQ(controls[0]->Key(), 25);

  // An action looks only at the binding of type 0. One for type 1 is passed over and the default
  // 36 stands, while {0, 5} replaces it with 5.
  ControlAction action("Jam", 36, KeyMap{{1, 5}}, kNoClassId);
  EXPECT_EQ(action.Key(), 36);
  EXPECT_EQ(ControlAction("Jam", 36, KeyMap{{0, 5}}, kNoClassId).Key(), 5);
  EXPECT_EQ(ComponentControl(0, "x", kNoClassId).Key(), 0) << "the base knows no key";
}

TEST(ComponentControls, DestroyedPartsIgnoreKeysButDrivesObey) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  Bot bot;
  auto* gadget = static_cast<TestGadget*>(bot.AddComponent(std::make_unique<TestGadget>(), true));
  auto* drive = static_cast<TestWheels*>(bot.AddComponent(std::make_unique<TestWheels>(), true));
  bot.Rebuild();
  bot.ApplyControl(19, false);
  bot.ApplyControl(19, true);
  // No component has key 99, so the counts stay as they are.
  bot.ApplyControl(99, false);
  EXPECT_EQ(gadget->downs, 1);
  EXPECT_EQ(gadget->ups, 1);
  gadget->health = 0;
  drive->health = 0;
  bot.ApplyControl(19, false);
  bot.ApplyControl(19, true);
  bot.ApplyControl(17, false);
  EXPECT_EQ(gadget->downs, 1);
  EXPECT_EQ(gadget->ups, 1);
  EXPECT_EQ(drive->targetForce, 110.0f) << "a destroyed drive still obeys";
  // The search by key also finds destroyed components; ignoring the key is left to the part
  // itself.
  EXPECT_EQ(bot.FindComponentWithAction(19), gadget);
  EXPECT_EQ(bot.FindComponentWithAction(31), drive);
  EXPECT_EQ(bot.FindComponentWithAction(5), nullptr);
}

TEST(ComponentNames, PlainNamesOnly) {
  EXPECT_TRUE(IsPlainSoundName("taunt.WAV"));
  // A sound name is a bare file name: no folders, no drive, no control characters, something
  // before the ending, and the ending .wav in either case.
  for (const char* bad : {"", "..\\..\\x.wav", "a/b.wav", "c:x.wav", "x.txt", ".wav", "a\x01.wav"}) {
    EXPECT_FALSE(IsPlainSoundName(bad)) << bad;
  }
  EXPECT_TRUE(IsSafeDataName("Models\\Bots\\Maps\\ch_type01_color_steel1.bmp"));
  // A data name may go down through folders, but it must not start at a root or a drive, climb
  // with "..", or hold control characters.
  for (const char* bad : {"", "\\etc\\passwd", "/etc/passwd", "Models\\..\\..\\x.bmp", "C:x.bmp", "..", "a\nb"}) {
    EXPECT_FALSE(IsSafeDataName(bad)) << bad;
  }
  EXPECT_FALSE(SoundFileExists("..\\Brawlworks.cfg"));
  EXPECT_EQ(SoundFileSize("../x.wav"), 0);
}

}  // namespace
