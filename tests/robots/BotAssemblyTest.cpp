// The robot as an assembly: mounting on the chassis model's points, side
// flags, rebuilds, lookups, sums and the status text.
#include <gtest/gtest.h>

#include "assets/vxf/Model.h"
#include "tests/robots/RobotTestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

using robottest::FakeServices;
using robottest::TestArmour;
using robottest::TestChassis;
using robottest::TestGadget;
using robottest::TestWheels;

// A chassis model with attachment points at the given translations.
std::unique_ptr<Model> PointsModel(const std::vector<Vector3>& points) {
  auto model = std::make_unique<Model>("points");
  model->objectList = std::make_unique<VX_ObjectList>();
  for (size_t i = 0; i < points.size(); ++i) {
    auto p = std::make_unique<VX_AttachmentPt>();
    // Names count from 1 while the robot's point indices count from 0, so index 0 is "att-point1".
    p->name = "att-point" + std::to_string(i + 1);
    p->nodeTM.SetTranslation(points[i].x, points[i].y, points[i].z);
    model->objectList->Add(std::move(p));
  }
  // The points have to be in the object list before PostLoad runs, and the tests only see the
  // model after it.
  model->PostLoad();
  return model;
}

TEST(BotAssembly, DrivePartsLearnTheirSide) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  const std::vector<Vector3> points = {{-1, 0, 0.1f}, {1, 0, 0}, {-1, 0, -3}, {2, 0, 5}};
  auto model = PointsModel(points);
  Bot bot;
  bot.AddComponent(std::make_unique<TestChassis>(), true);
  // The body gets a plain pointer and the test keeps ownership, so the model has to outlive its
  // use here. The pointer is taken off again at the end.
  bot.Body()->SetModel(model.get());
  std::vector<TestWheels*> wheels;
  for (int i = 0; i < 4; ++i) {
    wheels.push_back(static_cast<TestWheels*>(bot.AttachComponent(std::make_unique<TestWheels>(), i, 0, nullptr)));
  }
  // Each value joins a side and an end: x below 0 gives 1 and above 0 gives 2, z above 0 gives 8
  // and otherwise 4. Point 0 at (-1, 0, 0.1) is 1 + 8 = 9. Point 1 has z exactly 0 and falls in
  // with the negative end, 2 + 4 = 6.
  const int expected[] = {9, 6, 5, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wheels[i]->mountFlags, expected[i]) << i;
    EXPECT_TRUE(bot.PointOccupied(i));
    // The part stands at its point, turned by its mounting angle first.
    const ModelInstance* instance = wheels[i]->PartObject()->GetRenderObject();
    EXPECT_TRUE(instance->explicitMatrixOn);
    EXPECT_EQ(instance->explicitMatrix.m[12], points[i].x);
  }
  // A quarter turn about the vertical axis makes m[0] the cosine, 0, and m[2] minus the sine, -1.
  // The x translation in m[12] must stay 1: turning after the move instead of before would swing
  // the part away from its point.
  bot.SetComponentRotation(wheels[1], 1.5707964f);
  const Matrix4& turned = wheels[1]->PartObject()->GetRenderObject()->explicitMatrix;
  EXPECT_NEAR(turned.m[0], 0.0f, 1e-6f);
  EXPECT_NEAR(turned.m[2], -1.0f, 1e-6f);
  EXPECT_EQ(turned.m[12], 1.0f);
  EXPECT_EQ(bot.DriveParts().size(), 4u);
  bot.Body()->SetModel(nullptr);
}

TEST(BotAssembly, PointsOutsideTheModelLeaveThePartUnmounted) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  // All 32 points share one place because only their number matters here. Point 31 is the last
  // index of this model and lies beyond the end of the two-point one.
  auto model = PointsModel(std::vector<Vector3>(32, Vector3(1, 0, 1)));
  auto small = PointsModel({{1, 0, 1}, {-1, 0, 1}});
  for (Model* m : {model.get(), small.get()}) {
    Bot bot;
    bot.AddComponent(std::make_unique<TestChassis>(), true);
    bot.Body()->SetModel(m);
    // Only the last of the three further points exists in both models. It has to be taken although
    // two bad ones come before it, and although the part's own point may be outside the model.
    const int extras[] = {200, -5, 1};
    for (int point : {31, 32, 200, -7}) {
      BotComponent* c = bot.AttachComponent(std::make_unique<TestGadget>(), point, 3, extras);
      EXPECT_EQ(c->attachmentPoint, point) << "the stored point stays as it came";
      const bool inside = point >= 0 && point < m->AttachmentPointCount();
      EXPECT_EQ(c->PartObject()->GetRenderObject()->explicitMatrixOn, inside ? 1 : 0) << point;
    }
    // Point 31 is inside only the larger model, so the same attach call must occupy it there and
    // leave it free with the small one.
    EXPECT_EQ(bot.PointOccupied(31), m == model.get());
    EXPECT_TRUE(bot.PointOccupied(1)) << "the valid extra point";
    // The stored points still hold 200 and -7, so a rebuild meets the bad indices a second time
    // and has to get through them as well.
    bot.Rebuild();
    bot.Body()->SetModel(nullptr);
  }
}

TEST(BotAssembly, RebuildKeepsLostHealthAndIsRepeatable) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  auto bot = robottest::MakeTestBot(true);
  Chassis* chassis = bot->FindChassis();
  ASSERT_NE(chassis, nullptr);
  ASSERT_NE(bot->FindArmor(), nullptr);
  EXPECT_EQ(chassis->MaxHealth(), 500) << "200 with 1.5 more from the armour";
  EXPECT_EQ(chassis->health, 500);
  EXPECT_EQ(chassis->Weight(), 240) << "160 and the armour's 50 per cent";
  EXPECT_EQ(chassis->stats.resistBatter, 0.25f) << "the armour's resistances";
  EXPECT_EQ(bot->FindArmor()->Weight(), 0);
  // 420 of 500 means 80 points lost. The loss is what a rebuild carries over, not the health or
  // its share, and rebuilding twice shows that neither the loss nor the armour's bonus is applied
  // again on top of itself.
  chassis->health = 420;
  const size_t drives = bot->DriveParts().size();
  ASSERT_EQ(drives, 4u);
  bot->Rebuild();
  bot->Rebuild();
  EXPECT_EQ(chassis->health, 420);
  EXPECT_EQ(bot->DriveParts().size(), drives);
  // The armour off: the chassis's own values, the same 80 points lost.
  bot->DetachComponent(bot->FindArmor());
  EXPECT_EQ(bot->FindArmor(), nullptr);
  EXPECT_EQ(chassis->MaxHealth(), 200);
  EXPECT_EQ(chassis->health, 120);
  EXPECT_EQ(chassis->stats.resistBatter, 1.0f);
  EXPECT_EQ(chassis->Weight(), 160);
}

TEST(BotAssembly, DetachFreesThePointsAndThePartObject) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  auto bot = robottest::MakeTestBot(false);
  BotComponent* wheel = bot->DriveParts().front();
  const int point = wheel->attachmentPoint;
  // The part's object hangs as a child under the body, so detaching must lower this count by one
  // as well as free the point.
  const int children = bot->Body()->ChildCount();
  ASSERT_TRUE(bot->PointOccupied(point));
  EXPECT_EQ(bot->ComponentAtPoint(point), wheel);
  EXPECT_EQ(bot->FindPartObject(wheel), wheel->PartObject());
  bot->DetachComponent(wheel);
  EXPECT_FALSE(bot->PointOccupied(point));
  EXPECT_EQ(bot->Body()->ChildCount(), children - 1);
  EXPECT_EQ(bot->DriveParts().size(), 3u);
  EXPECT_EQ(bot->ComponentAtPoint(point), nullptr);
  bot->DetachComponent(wheel);  // no longer there: nothing
  // Without armour the robot starts with a chassis, four wheels and a gadget. One wheel gone
  // leaves five, and the second detach must not take another.
  EXPECT_EQ(bot->ComponentCount(), 5);
}

TEST(BotAssembly, LookupsAndSums) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  auto bot = robottest::MakeTestBot(true);
  EXPECT_EQ(bot->FindComponentNamed("8\" брон.колесо", 1), bot->DriveParts()[1]);
  // The second argument counts from 0 among the parts of that name. With four wheels the last is
  // 3, so 4 and -1 both find nothing.
  EXPECT_EQ(bot->FindComponentNamed("8\" брон.колесо", 4), nullptr);
  EXPECT_EQ(bot->FindComponentNamed("8\" брон.колесо", -1), nullptr);
  EXPECT_TRUE(bot->HasComponentNamed("Штука"));
  EXPECT_EQ(bot->CountComponentsOfType(2), 4);
  EXPECT_EQ(bot->ComponentIndex(bot->FindArmor()), 1);
  EXPECT_EQ(bot->ComponentIndex(nullptr), -1);
  // 240 chassis, 4 x 15 wheels, 5 gadget; the armour counts 0.
  EXPECT_EQ(bot->TotalWeight(), 305);
  EXPECT_EQ(bot->TotalMaxHealth(), 500 + 4 * 60 + 20 + 100);
  ControlList controls;
  bot->CollectControlActions(controls);
  EXPECT_EQ(controls.size(), 5u) << "four of the first drive part, one of the gadget";
  // The reset fills the power pool and records the starting power, so it has to come before the
  // three power checks.
  bot->ResetForMatch(false);
  EXPECT_EQ(bot->PowerTotal(), 600) << "the chassis's pool; the gadget's draw is no power";
  EXPECT_EQ(bot->CurrentPower(), 600.0f);
  EXPECT_EQ(bot->match.startPower, 600.0f);
  bot->MarkComponentsUsed();
  EXPECT_TRUE(bot->Component(3)->used);

  // The offset (3, 4, 0) is 5 long, and the call writes that into the query's distance. At a
  // radius of exactly 5 the robot is already outside, so the comparison is strict.
  RangeQuery query{10.0f, Vector3(3, 4, 0)};
  bot->Body()->SetPosition(0, 0, 0);
  EXPECT_TRUE(IsBotWithinRange(bot.get(), query));
  EXPECT_EQ(query.distance, 5.0f);
  query.radius = 5.0f;
  EXPECT_FALSE(IsBotWithinRange(bot.get(), query));
  EXPECT_FALSE(IsBotWithinRange(nullptr, query));

  // With no chassis there is no model and no health to divide by, so the ratios must come out as 0
  // and the point lookups must fail quietly.
  Bot empty;
  EXPECT_EQ(empty.DriveStatus(true), 0.0f);
  EXPECT_EQ(empty.ChassisStatus(true), 0.0f);
  EXPECT_EQ(empty.ShadowModelFile(), "");
  EXPECT_EQ(empty.AttachmentPointCount(), 0);
  Matrix4 m;
  EXPECT_FALSE(empty.AttachmentPointMatrix(m, 0, false));
}

TEST(BotAssembly, StatusTextBytes) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  auto bot = robottest::MakeTestBot(true);
  bot->AddWins(3);
  bot->AddLosses(1);
  bot->SetWinnings(12345);
  // Maximum health is 860 and 250 + 210 + 20 + 100 = 580 is left, so damage is 32.56 per cent,
  // printed as 32. The drive has 210 of 240, 87.5 per cent, printed as 87: percentages are cut,
  // not rounded.
  bot->FindChassis()->health = 250;   // of 500
  bot->DriveParts()[0]->health = 30;  // of 60: the drive is at 7/8
  EXPECT_EQ(bot->StatusText(),
            "Рекорд: 3-1\n"
            "Победы: $12,345\n"
            "Все повреждения: 32%\n"
            "Статус подвески: 87%\n"
            "Статус брони: 50%\n"
            "Корпус T600 Спорт\n"
            "Стал.броня\n");
  bot->DetachComponent(bot->FindArmor());
  const std::string text = bot->StatusText();
  // Spelling the bytes out keeps this check independent of the encoding the source file is
  // compiled in, which the literals above cannot do.
  const std::string tail = "\xCD\xE5\xF2\x20\xE1\xF0\xEE\xED\xE8\n";  // "Нет брони\n" in code page 1251
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  // Nothing to divide by counts as full damage but as zero drive and armour status. The chassis
  // line is left out altogether, while the missing armour still gets its line.
  Bot empty;
  EXPECT_EQ(empty.StatusText(),
            "Рекорд: 0-0\nПобеды: $0\nВсе повреждения: 100%\nСтатус подвески: 0%\nСтатус брони: 0%\nНет брони\n");
}

}  // namespace
