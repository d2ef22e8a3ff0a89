// The Bot Lab's rules of trade on real part kinds, the generated chassis
// models and the generated catalogue: buying, mounting, replacing, selling
// and repairing against the weight limit, the batteries and the money.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

#include "assets/vxf/Model.h"
#include "robots/Bot.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ComponentFactory.h"
#include "robots/components/AccessoryKinds.h"
#include "robots/components/ArmorKinds.h"
#include "robots/components/Chassis.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/PowerSourceKinds.h"
#include "robots/components/WeaponKinds.h"
#include "screens/BotWorkshop.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Outcome = BotWorkshop::Outcome;

class WorkshopTest : public ::testing::Test {
 protected:
  WorkshopTest() {
    ComponentCatalogue::Shared().Clear();
    EXPECT_TRUE(ComponentCatalogue::Shared().LoadFile(bwtest::ProgramDir() + "/Components.txt"));
    MakePrototypes();
    shop.bot = &bot;
    shop.money = 100000;
    shop.ask = [this](const std::string& text, int flags) {
      asked.push_back(text);
      if (flags & BotWorkshop::kError) return 1;
      if (answers.empty()) return 1;
      const int a = answers.front();
      answers.pop_front();
      return a;
    };
    shop.sound = [this](const std::string& file, int) { sounds.push_back(file); };
  }
  ~WorkshopTest() override { ComponentCatalogue::Shared().Clear(); }

  void MakePrototypes() {
    prototypes.clear();
    ComponentFactory().BuildPrototypes(prototypes);
    for (auto& p : prototypes) ApplyCatalogueStats(*p);
  }

  template <class Kind>
  const BotComponent& Proto() {
    for (auto& p : prototypes)
      if (dynamic_cast<Kind*>(p.get()) && typeid(*p) == typeid(Kind)) return *p;
    ADD_FAILURE() << "no prototype";
    return *prototypes.front();
  }
  template <class Kind>
  Outcome Buy(int point) {
    return shop.Drop(Proto<Kind>(), point);
  }
  // The first point of the chassis that takes the type.
  int PointOf(int type, int nth = 0) const {
    for (int i = 0; i < bot.AttachmentPointCount(); ++i)
      if (bot.TestAttachmentPoint(i, static_cast<uint32_t>(type)) && nth-- == 0) return i;
    return -4;
  }
  int PointsOf(int type) const {
    int n = 0;
    for (int i = 0; i < bot.AttachmentPointCount(); ++i) n += bot.TestAttachmentPoint(i, static_cast<uint32_t>(type));
    return n;
  }
  template <class Kind>
  int Count() const {
    int n = 0;
    for (int i = 0; i < bot.ComponentCount(); ++i) n += typeid(*bot.Component(i)) == typeid(Kind);
    return n;
  }
  template <class Kind>
  BotComponent* Find() const {
    for (int i = 0; i < bot.ComponentCount(); ++i)
      if (typeid(*bot.Component(i)) == typeid(Kind)) return bot.Component(i);
    return nullptr;
  }
  // The state a refused purchase must leave alone.
  struct Snapshot {
    int money, spent, value, parts, weight;
    bool modified;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    return {shop.money, shop.spent, bot.Value(), bot.ComponentCount(), bot.TotalWeight(), shop.modified};
  }
  // A chassis with weapons on it, then the flags cleared.
  void Build(const std::vector<std::function<Outcome()>>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i](), Outcome::kBought) << "step " << i;
    asked.clear();
    sounds.clear();
    shop.modified = false;
  }

  robottest::FakeServices services;
  std::vector<std::unique_ptr<BotComponent>> prototypes;
  Bot bot;
  BotWorkshop shop;
  std::vector<std::string> asked;
  std::deque<int> answers;
  std::vector<std::string> sounds;
};

TEST_F(WorkshopTest, ARobotIsBoughtPartByPartAndPaidFor) {
  ASSERT_EQ(Buy<Box1Chassis>(-1), Outcome::kBought);
  ASSERT_NE(bot.FindChassis(), nullptr);
  ASSERT_GT(bot.AttachmentPointCount(), 0) << "the new chassis's model carries the points";
  ASSERT_EQ(Buy<SteelArmor>(-1), Outcome::kBought);
  const int wheelPoints = PointsOf(BotWorkshop::kWheels);
  ASSERT_EQ(wheelPoints, 4);
  ASSERT_EQ(Buy<SmallMetalWheels>(PointOf(BotWorkshop::kWheels, 1)), Outcome::kBought);
  ASSERT_EQ(Buy<Axe>(PointOf(BotWorkshop::kAttachment, 4)), Outcome::kBought);
  EXPECT_TRUE(asked.empty()) << asked.front();

  // Every wheel point took a wheel, each charged.
  EXPECT_EQ(Count<SmallMetalWheels>(), wheelPoints);
  const int cost = Proto<Box1Chassis>().Price() + Proto<SteelArmor>().Price() +
                   wheelPoints * Proto<SmallMetalWheels>().Price() + Proto<Axe>().Price();
  EXPECT_EQ(shop.money, 100000 - cost);
  EXPECT_EQ(shop.spent, cost);
  EXPECT_EQ(bot.Value(), cost);
  EXPECT_TRUE(shop.modified);
  // The armour makes the chassis heavier by its factor.
  EXPECT_EQ(bot.TotalWeight(), static_cast<int>(160 * 1.55f) + 4 * 14 + 75);
  // The chassis wears the armour's skin, named by the one table of skins.
  ASSERT_EQ(bot.FindChassis()->skins.size(), 1u);
  EXPECT_EQ(bot.FindChassis()->skins[0].file, ArmourSkinTexture("ch_type01_bin.vxf", "steel1"));
  EXPECT_EQ(bot.FindChassis()->skins[0].file, "Models\\Bots\\Maps\\ch_type01_color_steel1.bmp");
  EXPECT_EQ(sounds.back(), "sounds\\" + Proto<Axe>().AttachSound());
}

TEST_F(WorkshopTest, TheArmourSkinFollowsTheChassisByTheOneTable) {
  ASSERT_EQ(Buy<UltralightChassis>(-1), Outcome::kBought);
  ASSERT_EQ(Buy<PlexiglassArmor>(-1), Outcome::kBought);
  ASSERT_EQ(bot.FindChassis()->skins.size(), 1u);
  EXPECT_EQ(bot.FindChassis()->skins[0].file, "Models\\Bots\\Maps\\ch_type05_color_plastic1.tga");
  // Replacing the armour replaces the skin.
  ASSERT_EQ(Buy<TitaniumArmor>(-1), Outcome::kBought);
  EXPECT_EQ(asked, std::vector<std::string>{"Продать " + Proto<PlexiglassArmor>().DisplayName() + "?"});
  ASSERT_EQ(bot.FindChassis()->skins.size(), 1u);
  EXPECT_EQ(bot.FindChassis()->skins[0].file, "Models\\Bots\\Maps\\ch_type05_color_titanium1.tga");
  EXPECT_EQ(Count<PlexiglassArmor>(), 0);
}

TEST_F(WorkshopTest, TheWeightRuleWeighsTheRobotAsItWillBe) {
  // Box2 (230) with six wheel points.
  Build({[&] { return Buy<Box2Chassis>(-1); }, [&] { return Buy<MoveableBlades>(PointOf(1, 1)); },
         [&] { return Buy<Hammer>(PointOf(1, 2)); }, [&] { return Buy<Axe>(PointOf(1, 4)); }});
  ASSERT_EQ(PointsOf(BotWorkshop::kWheels), 6);
  ASSERT_EQ(bot.TotalWeight(), 230 + 115 + 105 + 75);  // 525
  // Steel armour makes the chassis 356: 651, with six large metal wheels
  // (22 each, every copy counted) 783.
  ASSERT_EQ(Buy<SteelArmor>(-1), Outcome::kBought);
  EXPECT_EQ(bot.TotalWeight(), 651);
  asked.clear();
  const Snapshot armoured = Take();
  EXPECT_EQ(shop.WeightAfter(Proto<LargeMetalWheels>(), PointOf(2)), 651 + 6 * 22);
  EXPECT_EQ(Buy<LargeMetalWheels>(PointOf(2)), Outcome::kRefused);
  EXPECT_EQ(asked, std::vector<std::string>{"Робот не должен весить больше 750 ф."});
  EXPECT_EQ(Take(), armoured);
  // Small rubber wheels (10 each) fit: 711.
  EXPECT_EQ(Buy<SmallRubberWheels>(PointOf(2)), Outcome::kBought);
  EXPECT_EQ(bot.TotalWeight(), 711);
  // Replacing the armour weighs the new factor, not the old one: titanium
  // (x 0.35) gives 310.5 for the chassis, 665; after the sale of the steel.
  asked.clear();
  EXPECT_EQ(shop.WeightAfter(Proto<TitaniumArmor>(), -1), 310 + 115 + 105 + 75 + 60);
  EXPECT_EQ(Buy<TitaniumArmor>(-1), Outcome::kBought);
  EXPECT_EQ(bot.TotalWeight(), 665);
}

TEST_F(WorkshopTest, ArmourIsWeighedByItsFactor) {
  // 582 without armour; steel (x 0.55) would make it 708, then an axe 783.
  Build({[&] { return Buy<Box2Chassis>(-1); }, [&] { return Buy<LargeMetalWheels>(PointOf(2)); },
         [&] { return Buy<MoveableBlades>(PointOf(1, 1)); }, [&] { return Buy<Hammer>(PointOf(1, 2)); },
         [&] { return Buy<Axe>(PointOf(1, 4)); }});
  ASSERT_EQ(bot.TotalWeight(), 230 + 132 + 115 + 105 + 75);  // 657
  const Snapshot before = Take();
  EXPECT_EQ(Buy<SteelArmor>(-1), Outcome::kRefused);
  EXPECT_EQ(asked, std::vector<std::string>{"Робот не должен весить больше 750 ф."});
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(Find<SteelArmor>(), nullptr);
  // Aluminium (x 0.25): 287 + 427 = 714.
  EXPECT_EQ(Buy<AluminumArmor>(-1), Outcome::kBought);
  EXPECT_EQ(bot.TotalWeight(), 287 + 427);
}

TEST_F(WorkshopTest, ANewChassisIsWeighedWithoutThePartsItReplaces) {
  Build({[&] { return Buy<Box2Chassis>(-1); }, [&] { return Buy<SteelArmor>(-1); },
         [&] { return Buy<LargeMetalWheels>(PointOf(2)); }, [&] { return Buy<MoveableBlades>(PointOf(1, 1)); },
         [&] { return Buy<Hammer>(PointOf(1, 2)); }});
  ASSERT_EQ(bot.TotalWeight(), 356 + 132 + 115 + 105);  // 708: 708 + 160 was refused by the part alone
  int credit = 0;
  for (int i = 0; i < bot.ComponentCount(); ++i) credit += BotWorkshop::ResaleValue(*bot.Component(i));
  const int money = shop.money, value = bot.Value();
  ASSERT_EQ(Buy<Box1Chassis>(-1), Outcome::kBought);
  EXPECT_EQ(asked, std::vector<std::string>{"Продать корпус и все его компоненты?"});
  EXPECT_EQ(bot.ComponentCount(), 1);
  EXPECT_EQ(bot.TotalWeight(), 160);
  EXPECT_EQ(shop.money, money + credit - Proto<Box1Chassis>().Price());
  EXPECT_EQ(bot.Value(), value - credit + Proto<Box1Chassis>().Price());
}

TEST_F(WorkshopTest, TheLimitIsSevenHundredAndFiftyExactly) {
  ComponentCatalogue& catalogue = ComponentCatalogue::Shared();
  catalogue.Clear();
  catalogue.ReadText(
      "Box1 220 600 700 0 0 0 0 0 0 1 1 1\n"
      "Axe 90 -25 50 0 0 0 6 38 0 0.7 0.7 0.7\n"
      "Spikes 130 0 51 0 0 0 20 0 5 0.5 0.6 0.5\n");
  MakePrototypes();
  ASSERT_EQ(Buy<Box1Chassis>(-1), Outcome::kBought);
  EXPECT_EQ(Buy<Spikes>(PointOf(1)), Outcome::kRefused);
  EXPECT_EQ(asked, std::vector<std::string>{"Робот не должен весить больше 750 ф."});
  EXPECT_EQ(Buy<Axe>(PointOf(1)), Outcome::kBought);
  EXPECT_EQ(bot.TotalWeight(), 750);
}

TEST_F(WorkshopTest, AThirdBatteryIsRefusedWhateverItWeighs) {
  Build({[&] { return Buy<Box1Chassis>(-1); }, [&] { return Buy<BasicBattery>(-1); },
         [&] { return Buy<BasicBattery>(-1); }});
  ASSERT_LT(bot.TotalWeight() + 45, 750);
  const Snapshot before = Take();
  EXPECT_EQ(Buy<BasicBattery>(-1), Outcome::kRefused);
  EXPECT_EQ(asked, std::vector<std::string>{"Нельзя установить больше двух батарей!"});
  EXPECT_EQ(Take(), before);
  // Armour and batteries need a chassis.
  Bot bare;
  shop.bot = &bare;
  asked.clear();
  EXPECT_EQ(shop.Drop(Proto<BasicBattery>(), -1), Outcome::kRefused);
  EXPECT_EQ(shop.Drop(Proto<SteelArmor>(), -1), Outcome::kRefused);
  EXPECT_TRUE(asked.empty());
}

TEST_F(WorkshopTest, TheMoneyNeverGoesBelowNothing) {
  struct Case {
    const char* what;
    int money;
    bool rubberWheelsFirst;
    Outcome outcome;
  };
  // Small metal wheels cost 4 x 35 = 140. A hammer on the robot is not
  // sold with its wheels, so it is no credit; small rubber wheels (4 x 25)
  // are.
  const Case cases[] = {
      {"a hammer is no credit", 100, false, Outcome::kNoMoney},
      {"the old wheels pay part", 40, true, Outcome::kBought},
      {"not enough with the old wheels", 39, true, Outcome::kNoMoney},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bot.Clear();
    shop.money = 100000;
    Build({[&] { return Buy<Box1Chassis>(-1); }, [&] { return Buy<Hammer>(PointOf(1, 4)); }});
    if (c.rubberWheelsFirst) {
      ASSERT_EQ(Buy<SmallRubberWheels>(PointOf(2)), Outcome::kBought);
    }
    asked.clear();
    shop.money = c.money;
    const Snapshot before = Take();
    EXPECT_EQ(Buy<SmallMetalWheels>(PointOf(2)), c.outcome);
    EXPECT_GE(shop.money, 0);
    if (c.outcome == Outcome::kNoMoney) {
      EXPECT_EQ(asked, std::vector<std::string>{"Тебе не хватает денег!"});
      EXPECT_EQ(Take(), before);
    } else {
      EXPECT_EQ(shop.money, c.money - 140 + 100);
      EXPECT_EQ(Count<SmallMetalWheels>(), 4);
      EXPECT_EQ(Count<SmallRubberWheels>(), 0);
      EXPECT_EQ(Count<Hammer>(), 1);
    }
  }
  // A purchase by Install alone checks the money too.
  shop.money = 10;
  EXPECT_EQ(shop.Install(Proto<MoveableBlades>(), PointOf(1, 5)), Outcome::kNoMoney);
  EXPECT_EQ(shop.money, 10);
}

TEST_F(WorkshopTest, NewDrivePartsReplaceEveryDrivePartAfterOneQuestion) {
  Build({[&] { return Buy<Box1Chassis>(-1); }, [&] { return Buy<SmallRubberWheels>(PointOf(2)); }});
  ASSERT_EQ(Count<SmallRubberWheels>(), 4);
  // Refused: nothing is sold.
  answers = {2};
  const Snapshot before = Take();
  EXPECT_EQ(Buy<TankTreads>(PointOf(4)), Outcome::kRefused);
  EXPECT_EQ(asked, std::vector<std::string>{"Продать все компоненты движения?"});
  EXPECT_EQ(Take(), before);
  asked.clear();
  // Agreed: the wheels go and the treads go on both tread points, each
  // charged.
  const int money = shop.money;
  ASSERT_EQ(Buy<TankTreads>(PointOf(4, 1)), Outcome::kBought);
  EXPECT_EQ(asked, std::vector<std::string>{"Продать все компоненты движения?"});
  EXPECT_EQ(Count<SmallRubberWheels>(), 0);
  EXPECT_EQ(Count<TankTreads>(), 2);
  EXPECT_EQ(shop.money, money + 4 * Proto<SmallRubberWheels>().Price() - 2 * Proto<TankTreads>().Price());
  // Wheels again, on all four points, the target last.
  ASSERT_EQ(Buy<LargeRubberWheels>(PointOf(2, 1)), Outcome::kBought);
  EXPECT_EQ(Count<TankTreads>(), 0);
  EXPECT_EQ(Count<LargeRubberWheels>(), 4);
  EXPECT_EQ(bot.Component(bot.ComponentCount() - 1)->attachmentPoint, PointOf(2, 1));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(bot.PointOccupied(PointOf(2, i)));
}

TEST_F(WorkshopTest, PartsOnTheWayAreSoldOnlyWhenThePlayerAgrees) {
  // A Box1 point that takes wheels is given a weapon by hand (as a robot
  // file may hold), so that wheels would push it off.
  Build({[&] { return Buy<Box1Chassis>(-1); }, [&] { return Buy<SmallRubberWheels>(PointOf(2)); }});
  BotComponent* wheel = bot.ComponentAtPoint(PointOf(2, 2));
  ASSERT_NE(wheel, nullptr);
  bot.DetachComponent(wheel);
  auto spikes = ComponentFactory().CreateById(Proto<Spikes>().ClassId());
  bot.AttachComponent(std::move(spikes), PointOf(2, 2), 0, nullptr);
  ASSERT_EQ(Count<Spikes>(), 1);
  asked.clear();
  // The second question refused: the drive parts the first one agreed to
  // sell stay too.
  answers = {1, 2};
  const Snapshot before = Take();
  EXPECT_EQ(Buy<SmallMetalWheels>(PointOf(2)), Outcome::kRefused);
  EXPECT_EQ(asked, (std::vector<std::string>{"Продать все компоненты движения?", "Продать все мешающие компоненты?"}));
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(Count<SmallRubberWheels>(), 3);
  asked.clear();
  answers = {1, 1};
  EXPECT_EQ(Buy<SmallMetalWheels>(PointOf(2)), Outcome::kBought);
  EXPECT_EQ(Count<Spikes>(), 0);
  EXPECT_EQ(Count<SmallMetalWheels>(), 4);
}

TEST_F(WorkshopTest, PartsTakeTheirLinkedPointsAndNeedThemFree) {
  Build({[&] { return Buy<Box1Chassis>(-1); }});
  // Point 0 links 3 for a two-point part and 1 and 2 for a three-point one.
  ASSERT_EQ(BotWorkshop::PointsNeeded(Proto<FixedBlades>()), 2);
  ASSERT_EQ(BotWorkshop::PointsNeeded(Proto<FixedRam>()), 3);
  int extra[2];
  ASSERT_EQ(BotWorkshop::LinkedMountPoints(bot, 3, 0, extra), 2);
  EXPECT_EQ(extra[0], 1);
  EXPECT_EQ(extra[1], 2);
  ASSERT_EQ(BotWorkshop::LinkedMountPoints(bot, 2, 0, extra), 1);
  EXPECT_EQ(extra[0], 3);
  EXPECT_EQ(BotWorkshop::LinkedMountPoints(bot, 2, 5, extra), -1) << "no set at that point";
  EXPECT_EQ(BotWorkshop::LinkedMountPoints(bot, 1, 5, extra), 0);

  // A spike on point 3 blocks the two-point blades at 0, not the ram.
  ASSERT_EQ(Buy<Spikes>(3), Outcome::kBought);
  const Snapshot before = Take();
  EXPECT_EQ(Buy<FixedBlades>(0), Outcome::kRefused);
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(Buy<FixedBlades>(5), Outcome::kRefused) << "no linked point there";
  ASSERT_EQ(Buy<FixedRam>(0), Outcome::kBought);
  BotComponent* ram = Find<FixedRam>();
  EXPECT_EQ(ram->attachmentPoint, 0);
  EXPECT_EQ(ram->extraPointCount, 2);
  for (int p : {0, 1, 2}) EXPECT_TRUE(bot.PointOccupied(p)) << p;
  EXPECT_EQ(Buy<Axe>(1), Outcome::kRefused) << "a taken point";
  EXPECT_TRUE(asked.empty());
}

TEST_F(WorkshopTest, ResaleIsFullUntilSavedAndThreeQuartersAfter) {
  Build({[&] { return Buy<Box1Chassis>(-1); }, [&] { return Buy<Hammer>(PointOf(1, 4)); }});
  BotComponent* hammer = Find<Hammer>();
  const int price = hammer->Price();
  EXPECT_EQ(shop.Sell(hammer, false, false), price);
  bot.MarkComponentsUsed();
  EXPECT_EQ(shop.Sell(hammer, false, false), price * 3 / 4);
  // Sold with the question answered.
  const int money = shop.money, spent = shop.spent, value = bot.Value();
  answers = {2};
  EXPECT_EQ(shop.Sell(hammer, true, true), -1);
  EXPECT_EQ(Count<Hammer>(), 1);
  EXPECT_EQ(shop.Sell(hammer, true, true), price * 3 / 4);
  EXPECT_EQ(asked, (std::vector<std::string>{"Продать " + Proto<Hammer>().DisplayName() + "?",
                                             "Продать " + Proto<Hammer>().DisplayName() + "?"}));
  EXPECT_EQ(Count<Hammer>(), 0);
  EXPECT_EQ(shop.money, money + price * 3 / 4);
  EXPECT_EQ(shop.spent, spent - price * 3 / 4);
  EXPECT_EQ(bot.Value(), value - price * 3 / 4);
  EXPECT_EQ(sounds.back(), "sounds\\cash_register.wav");
}

TEST_F(WorkshopTest, SellingTheChassisSellsTheRobotAndADrivePartEveryDrivePart) {
  Build({[&] { return Buy<Box1Chassis>(-1); }, [&] { return Buy<SmallRubberWheels>(PointOf(2)); },
         [&] { return Buy<Axe>(PointOf(1, 4)); }});
  const int all = bot.Value();
  EXPECT_EQ(shop.Sell(nullptr, false, false), all);
  const int money = shop.money;
  EXPECT_EQ(shop.Sell(bot.ComponentAtPoint(PointOf(2, 2)), true, true), 4 * Proto<SmallRubberWheels>().Price());
  EXPECT_EQ(asked, std::vector<std::string>{"Продать все компоненты движения?"});
  EXPECT_EQ(Count<SmallRubberWheels>(), 0);
  EXPECT_EQ(shop.money, money + 4 * Proto<SmallRubberWheels>().Price());
  asked.clear();
  EXPECT_EQ(shop.Sell(bot.FindChassis(), true, true), Proto<Box1Chassis>().Price() + Proto<Axe>().Price());
  EXPECT_EQ(asked, std::vector<std::string>{"Продать корпус и все его компоненты?"});
  EXPECT_EQ(bot.ComponentCount(), 0);
  EXPECT_EQ(bot.Value(), 0);
  EXPECT_EQ(shop.money, money + all);
}

TEST_F(WorkshopTest, RepairsCostTheDamageShareOfFourFifthsOfThePrice) {
  Build({[&] { return Buy<HoverbotChassis>(-1); }});
  // The hover chassis brings its fan, free.
  ASSERT_EQ(bot.ComponentCount(), 2);
  EXPECT_NE(Find<HoverbotFan>(), nullptr);
  EXPECT_FALSE(Find<HoverbotFan>()->IsForSale());
  Chassis* chassis = bot.FindChassis();
  EXPECT_FALSE(shop.Repair(chassis)) << "undamaged";
  chassis->health = chassis->MaxHealth() / 2;
  const int cost = BotWorkshop::RepairCost(*chassis);
  EXPECT_EQ(cost, static_cast<int>(chassis->DamageFraction() * chassis->Price() * 0.8f));
  EXPECT_NEAR(cost, 720, 1);
  shop.money = cost - 1;
  EXPECT_FALSE(shop.Repair(chassis));
  EXPECT_EQ(asked, std::vector<std::string>{"У тебя не хватает денег на починку!"});
  asked.clear();
  shop.money = cost;
  answers = {1};
  const int value = bot.Value(), spent = shop.spent;
  EXPECT_TRUE(shop.Repair(chassis));
  EXPECT_EQ(asked, std::vector<std::string>{"Ты хочешь это починить за $" + std::to_string(cost) + "?"});
  EXPECT_EQ(chassis->health, chassis->MaxHealth());
  EXPECT_EQ(shop.money, 0);
  EXPECT_EQ(shop.spent, spent + cost);
  EXPECT_EQ(bot.Value(), value);
  ASSERT_FALSE(sounds.empty());
  EXPECT_TRUE(sounds.back() == "sounds\\repair1.wav" || sounds.back() == "sounds\\repair2.wav" ||
              sounds.back() == "sounds\\repair3.wav")
      << sounds.back();
}

}  // namespace
