// The 39 component kinds: the factory's table, the drive kinds' handler and
// animations, and the constants every kind answers, checked against the
// generated catalogue and descriptions byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <set>

#include "core/math/Random.h"
#include "physics/BodyPartNode.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/ComponentCatalogue.h"
#include "robots/ComponentFactory.h"
#include "robots/SenseRecord.h"
#include "robots/components/AccessoryKinds.h"
#include "robots/components/ArmorKinds.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/PowerSourceKinds.h"
#include "robots/components/WeaponKinds.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

using robottest::FakeServices;

// What a kind has to answer, one row for each, with the id as the unique key. The name can't serve
// as one: "Колонка", "BadgePlate" and "SmallRubberWheels" each stand in two rows with different
// ids and display names, because those kinds share a catalogue record.
struct KindRow {
  const char* id;
  // A single bit per family: 2 for wheels, 4 for treads, 8 for the surface wheel, 16 for armour,
  // 32 for batteries, 64 for chassis and 1 for the rest. The air tank and the hoverbot fan are in
  // the group of 1, not with the batteries or the wheels.
  int type;
  const char* name;
  const char* display;
};

// The table of kinds, in the Bot Lab's catalogue order.
const KindRow kRows[] = {
    {"{01339840-40AF-11D4-A1FD-9EA672164773}", 1, "AirRam", "Возд.таран"},
    {"{ACD0B421-449D-11D4-A1FD-8B14DE311973}", 16, "Aluminum", "Алюмин.броня"},
    {"{01339841-40AF-11D4-A1FD-9EA672164773}", 1, "Axe", "Двойной топор"},
    {"{503C9600-2E56-11D4-A1FD-B95BAD2BBD7B}", 32, "BasicBattery", "Стандарт.батарея"},
    {"{DDBE2621-6C8A-11D4-B6D9-D083A724A031}", 32, "HeavyDutyBattery", "CL-3 супер батарея"},
    {"{DDBE2622-6C8A-11D4-B6D9-D083A724A031}", 1, "CompressedAirTank", "Бак сжатого воздуха"},
    {"{B1B68700-0674-11D5-9CF6-0001023E5510}", 1, "Флаг", "Флаг"},
    {"{5D308ABD-FE0D-47AA-B853-59AB3FBF73C9}", 1, "BasicTransmitter", "Диагност.передатчик"},
    {"{404F8D8F-A6BE-4FD9-B7C3-ED117B908754}", 1, "RadioJammer", "Радио глуш."},
    {"{D0CA24B0-B0EE-4780-994A-0C575264B044}", 1, "Ударогаситель", "Ударогаситель"},
    {"{CA4D3583-B0D7-4348-B095-E5E803E52A57}", 1, "Camera", "Видеокамера"},
    {"{2F2B5351-46D6-4007-9B94-E4E741724CC0}", 1, "Колонка", "Колонка"},
    {"{C1C185EA-9425-4C72-94CC-9489EE25A189}", 1, "Фары", "Фары"},
    {"{7A4331A0-7750-11D4-B6D9-B4BFBBB2AA31}", 1, "BadgePlate", "Значок"},
    {"{0ADA38E0-BB48-11D4-BA3F-002078128634}", 1, "Колонка", "Bad Ass Speakers"},
    {"{930C8B80-BBB3-11D4-BA3F-002078128634}", 2, "SmallRubberWheels", "Bad Ass Tires"},
    {"{D2809780-BB44-11D4-BA3F-002078128634}", 1, "BadgePlate", "Zombie Skull"},
    {"{503C9601-2E56-11D4-A1FD-B95BAD2BBD7B}", 1, "Fixedram", "Таран"},
    {"{B5290820-1EEB-11D4-A1FD-8CE376014478}", 4, "TankTreads", "M220 мини-гусеницы"},
    {"{56932840-02E6-47A8-8090-1AF75066D3E5}", 64, "Box1", "Корпус T600 Спорт"},
    {"{638D601C-5B77-481B-9CBC-4F37B6BDB2DA}", 64, "Box2", "Корпус T800 Три-Макс"},
    {"{9E359BB3-489D-4CA2-8CDB-62CB0D96D964}", 64, "Circular", "Корпус серии R360"},
    {"{01339843-40AF-11D4-A1FD-9EA672164773}", 1, "Молот", "Молот"},
    {"{01339844-40AF-11D4-A1FD-9EA672164773}", 1, "AirHarpoon", "Возд. гарпун Нанук IV"},
    {"{82DF0270-F7F0-4394-8CF2-AB50451139D7}", 64, "Ховербот", "Корпус Ховербот AE1500"},
    {"{6CA916C0-7829-11D4-B6D9-A4CDDC1DC431}", 1, "HoverbotFan", "Вентилятор(встроенный)"},
    {"{F05BD72B-D0AE-4C6C-AC46-14C75FB5A848}", 64, "Ultralight", "Ультралегкий корпус"},
    {"{ACD0B423-449D-11D4-A1FD-8B14DE311973}", 16, "Plexiglass", "Плексиглас.броня"},
    {"{01339848-40AF-11D4-A1FD-9EA672164773}", 1, "Fixedblades", "Пилорама"},
    {"{01339849-40AF-11D4-A1FD-9EA672164773}", 1, "Moveableblades", "Пила"},
    {"{9402B181-0CEA-48DE-ABC0-8D16A1D7BA9B}", 64, "Shovelnose", "Корпус ШовелНоус DT-II"},
    {"{6B06F660-7050-11D4-B6D9-A8E15A0EA231}", 1, "Spikes", "Стальные шипы"},
    {"{ACD0B420-449D-11D4-A1FD-8B14DE311973}", 16, "Steel", "Стал.броня"},
    {"{ACD0B422-449D-11D4-A1FD-8B14DE311973}", 16, "Titanium", "Титанов.броня"},
    {"{35213E40-71D9-11D4-B6D9-BA776248CA31}", 2, "LargeMetalWheels", "12\" легкос.диск"},
    {"{8AD34C21-695F-11D4-9089-0020E5076592}", 2, "Largerubberwheels", "12\" резин.колесо"},
    {"{A7B000E0-7747-11D4-B6D9-B4BFBBB2AA31}", 2, "SmallRubberWheels", "8\" резин.колесо"},
    {"{0133984C-40AF-11D4-A1FD-9EA672164773}", 2, "Smallmetalwheels", "8\" брон.колесо"},
    {"{F71B6AE0-71DC-11D4-B6D9-9122119C8031}", 8, "SurfaceWheels", "4\" корпусное колесо"},
};

// Reaches each kind by both routes, the prototype at its position and a new object made from its
// id, and compares both with the same row. A new kind therefore needs its row at the very place
// where BuildPrototypes puts it.
TEST(ComponentFactory, TheTableOfKinds) {
  const ComponentFactory factory;
  std::vector<std::unique_ptr<BotComponent>> prototypes;
  factory.BuildPrototypes(prototypes);
  // Has to stop the test on a mismatch, since the loop indexes the prototypes by row number and
  // would run past the end of a shorter list.
  ASSERT_EQ(prototypes.size(), std::size(kRows));
  std::set<std::string> ids;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const KindRow& row = kRows[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(ClassIdText(prototypes[i]->ClassId()), row.id) << "catalogue order";
    std::unique_ptr<BotComponent> c = factory.CreateById(ClassIdFromText(row.id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TypeCode(), row.type);
    EXPECT_EQ(c->Name(), row.name);
    EXPECT_EQ(c->DisplayName(), row.display);
    EXPECT_EQ(ClassIdText(c->ClassId()), row.id);
    // insert() reports false in second when the id is already in the set, so an id used for two
    // rows fails here.
    EXPECT_TRUE(ids.insert(row.id).second);
  }
  EXPECT_EQ(factory.CreateById(kNoClassId), nullptr);
  ClassGuid unknown = ClassIdFromText(kRows[0].id);
  // Flipping the lowest bit of the last byte turns the ending 73 into 72, an id that no row has. A
  // lookup that compared just the leading bytes would still find the first kind.
  unknown[15] ^= 1;
  EXPECT_EQ(factory.CreateById(unknown), nullptr);
  // The layout of a class id in files.
  const ClassGuid treads = ClassIdFromText("{B5290820-1EEB-11D4-A1FD-8CE376014478}");
  // The first three groups are stored with the low byte first and the last two as they are
  // written: B5290820 becomes 20 08 29 B5, 1EEB becomes EB 1E, while A1FD stays A1 FD. Changing
  // this order would break the ids in existing files.
  const ClassGuid bytes{0x20, 0x08, 0x29, 0xB5, 0xEB, 0x1E, 0xD4, 0x11, 0xA1, 0xFD, 0x8C, 0xE3, 0x76, 0x01, 0x44, 0x78};
  EXPECT_EQ(treads, bytes);
  // Text that ends early gives the empty id, not one filled in part, and CreateById answers that
  // id with null.
  EXPECT_EQ(ClassIdFromText("{B5290820-1EEB}"), kNoClassId);
}

// Every kind's catalogue key is a record of the generated "Components.txt",
// and its shown name finds its description in "attachment_descriptions.txt".
TEST(ComponentFactory, KeysMatchTheGeneratedTables) {
  // The check goes over the prototypes, so a kind added to the factory is covered without a change
  // here. It then needs a record under its Name() and a description under its DisplayName(), which
  // are two separate keys.
  FakeServices services;
  ComponentCatalogue catalogue;
  ASSERT_TRUE(catalogue.LoadFile(bwtest::ProgramDir() + "/Components.txt"));
  // LoadDescriptions takes no path, so the working directory has to be the program's before it is
  // called. The catalogue above is loaded by its full path and doesn't depend on this.
  bwtest::ScopedChdir here(bwtest::ProgramDir());
  ASSERT_EQ(BotComponent::LoadDescriptions(), 1);
  std::vector<std::unique_ptr<BotComponent>> kinds;
  ComponentFactory().BuildPrototypes(kinds);
  for (const auto& c : kinds) {
    SCOPED_TRACE(ClassIdText(c->ClassId()));
    EXPECT_NE(catalogue.Find(c->Name()), nullptr);
    const std::string description = BotComponent::GetDescription(c->DisplayName());
    // This is the text that stands for a missing entry, so getting it back means that the display
    // name found nothing.
    EXPECT_NE(description, "No details on file.");
    EXPECT_EQ(description.back(), '\n');
  }
  // The descriptions are set through static functions and outlive this test, so they are replaced
  // here to keep the loaded text out of the tests that follow.
  BotComponent::SetDescriptions("");
}

// The handler goes by the control passed in, not by its owner: the four controls made by the
// wheels are later given to the fan and the treads too. Their order is forward, back, left, right,
// and the step table refers to them by that index.
TEST(DriveKinds, TheDriveHandler) {
  SmallRubberWheels wheels;
  HoverbotFan fan;
  ControlList controls;
  ASSERT_EQ(wheels.AppendControlActions(controls), 4);
  const std::string labels[] = {"Вперед", "Назад", "Влево", "Вправо"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(controls[i]->Name(), labels[i]);
  Bot bot;
  // The steps run in order on one object, so each row also shows what the earlier ones left
  // behind. Steering left changes just the steering to -0.025 and keeps the rate of -48 and the
  // force of -104 from the press of back; letting go of right brings the steering to 0 and leaves
  // the drive running.
  struct Step {
    int control;
    bool released;
    int rate;
    float force;
    float steering;
  } steps[] = {
      {0, false, -64, 130, 0}, {1, true, 0, 0, 0},        // releasing back stops a forward drive
      {1, false, -48, -104, 0},                            // 80 % backwards
      {2, false, -48, -104, -0.025f}, {3, false, -48, -104, 0.025f}, {3, true, -48, -104, 0},
  };
  for (const Step& s : steps) {
    wheels.OnControl(&bot, *controls[s.control], s.released);
    EXPECT_EQ(wheels.powerDrawRate, s.rate);
    EXPECT_EQ(wheels.targetForce, s.force);
    EXPECT_EQ(wheels.steeringTarget, s.steering);
  }
  // The same press of back gives the wheels 130 x 0.8 = -104, but the fan the whole -130, so the
  // cut to 80 % belongs to the kind and not to the control.
  fan.OnControl(&bot, *controls[1], false);
  EXPECT_EQ(fan.targetForce, -130.0f) << "the fan pulls back with full force";
  TankTreads treads;
  treads.OnControl(&bot, *controls[1], false);
  EXPECT_EQ(treads.targetForce, -64.0f);
}

// Kinds that look alike are told apart here by class id and model file, since two of them answer
// the same name and icon. Code that picks a kind by name can't distinguish the tires from the
// small rubber wheels.
TEST(DriveKinds, ConstantsOfTheKinds) {
  BadAssTires tires;
  SmallRubberWheels small;
  EXPECT_EQ(tires.Name(), small.Name());
  EXPECT_EQ(tires.IconBitmap(), small.IconBitmap());
  EXPECT_NE(tires.ModelFile(), small.ModelFile());
  EXPECT_NE(tires.ClassId(), small.ClassId());
  EXPECT_FALSE(tires.IsForSale());
  EXPECT_TRUE(small.IsForSale());
  HoverbotFan fan;
  EXPECT_EQ(fan.ModelFile(), "");
  EXPECT_EQ(fan.Price(), 0);
  EXPECT_FALSE(fan.OccupiesAttachmentPoint());
  EXPECT_EQ(fan.IconBitmap(), "UL_BL_Att_Default.bmp");
  EXPECT_TRUE(TankTreads().TurnsInPlace());
  EXPECT_FALSE(LargeMetalWheels().TurnsInPlace());
  EXPECT_FALSE(LargeMetalWheels().ExplodesWhenDestroyed());
  EXPECT_EQ(LargeRubberWheels().LoopSound(), "sounds\\wheel_loop.wav");
  EXPECT_EQ(SurfaceWheels().DescriptionText(), BotComponent().DescriptionText());
}

// A wheel of the generated model on a body of its own, its part tree built.
struct WheelRig {
  // The order matters. The attachment point and weight are set before the model is attached,
  // Rebuild follows once the parts are in, and the body joins the world before
  // SetupComponentPhysics builds the part tree on it. The treads are added without a model or an
  // attachment point: they are there just to make the robot one that turns in place.
  explicit WheelRig(std::unique_ptr<WheelDrive> kind, int flags, bool turnsInPlace) {
    robottest::TestCatalogue catalogue;
    bot.AddComponent(std::make_unique<robottest::TestChassis>(), true);
    wheel = static_cast<WheelDrive*>(bot.AddComponent(std::move(kind), false));
    wheel->attachmentPoint = 0;
    wheel->stats.baseWeight = 10;
    bot.AttachComponentModel(wheel);
    if (turnsInPlace) bot.AddComponent(std::make_unique<TankTreads>(), false);
    bot.Rebuild();
    wheel->SetMountFlags(flags);
    world.AddBody(bot.Body(), nullptr);
    bot.SetupComponentPhysics();
  }
  // Reads the orientation that the tyre is told to reach, not the one it has, so the tests need no
  // physics step after Update. It relies on the tyre being child 0 of the pivot and on the tree
  // having been built.
  Quaternion TyreTarget() const {
    BodyPartNode* tyre = wheel->PhysicsPartNode()->GetChild(0);
    return tyre->Body()->targetOrientation;
  }
  // Members are built in this order and destroyed in reverse, so the services are there before the
  // world and the robot and outlive both.
  FakeServices services;
  PhysicsWorld world;
  Bot bot;
  // Not owned: the robot took over the unique_ptr in AddComponent, and this pointer is good for as
  // long as the robot keeps the part.
  WheelDrive* wheel;
};

// First the tree of pivot and tyre, then the orientation that one Update asks of the tyre for each
// mount and way of turning. The case loop builds a new rig every time, so no spin angle carries
// over from one case to the next.
TEST(DriveKinds, WheelsBuildTheirTreeAndSpin) {
  WheelRig rig(std::make_unique<SmallMetalWheels>(), Locomotion::kLeftSide | Locomotion::kSteeringEnd, false);
  BodyPartNode* pivot = rig.wheel->PhysicsPartNode();
  // The two ASSERTs guard the lines below, which follow these pointers without a check of their
  // own.
  ASSERT_NE(pivot, nullptr);
  ASSERT_NE(pivot->GetChild(0), nullptr);
  EXPECT_GE(pivot->GetChild(0)->GeometryIndex(0), 0) << "the tyre's collision object";
  EXPECT_GE(pivot->AttachIndex(), 0);
  // The rig's base weight of 10 gives the tyre 8 and the pivot 1.
  EXPECT_FLOAT_EQ(pivot->GetChild(0)->Body()->mass, 8.0f);
  EXPECT_FLOAT_EQ(pivot->Body()->mass, 1.0f);

  // A travel of 9 over a radius of 4.5 is an angle of 2 radians, negated on the left side because
  // the wheel is mounted the other way round. On a steering end 0.02 of steering turns the wheel
  // by -0.3, that is 15 times as much. On a robot that turns in place the wheel doesn't swivel:
  // the spin is 1 or -1, and 0.04 is added on both sides, giving 1.04 and -0.96, so the sides run
  // at different speeds.
  struct Case {
    int flags;
    bool inPlace;
    float travel, steering, angle, steer;
  } cases[] = {
      {Locomotion::kRightSide | Locomotion::kFixedEnd, false, 9.0f, 0.0f, 2.0f, 0.0f},
      {Locomotion::kLeftSide | Locomotion::kFixedEnd, false, 9.0f, 0.0f, -2.0f, 0.0f},
      {Locomotion::kRightSide | Locomotion::kSteeringEnd, false, 9.0f, 0.02f, 2.0f, -0.3f},
      {Locomotion::kRightSide | Locomotion::kFixedEnd, true, 9.0f, 0.02f, 1.04f, 0.0f},
      {Locomotion::kLeftSide | Locomotion::kFixedEnd, true, 9.0f, 0.02f, -0.96f, 0.0f},
  };
  for (const Case& c : cases) {
    WheelRig r(std::make_unique<SmallMetalWheels>(), c.flags, c.inPlace);
    r.bot.ResetForMatch(false);
    // Steering and its target are set to the same value, so that Update has no distance to cover
    // and the angle is exactly the one in the table.
    r.wheel->steering = r.wheel->steeringTarget = c.steering;
    // The motor's speed of this frame gives the travel: 450 x 0.02 = 9 units,
    // two turns of the wheel's radius 4.5.
    r.bot.match.motorSolved = true;
    // With motorSolved set, Update takes this speed as the frame's result instead of working one
    // out from power, load and force, which keeps the expected angles independent of the motor.
    r.bot.match.sharedSpeed = 450.0f;
    r.wheel->Update(&r.bot, 0.02f);
    EXPECT_FLOAT_EQ(r.bot.match.expectedTravel, c.travel);
    Quaternion spin, steer, want;
    // Spin is about the wheel's y axis and steering about z. The order in Multiply matters,
    // because rotations about different axes don't commute.
    spin.FromAxisAngle(Vector3(0, 1, 0), c.angle);
    steer.FromAxisAngle(Vector3(0, 0, 1), c.steer);
    want.Multiply(spin, steer);
    const Quaternion got = r.TyreTarget();
    // The dot product of two equal unit quaternions is 1 and otherwise the cosine of half the
    // angle between them. A margin of 1e-5 allows about 0.009 radians, well below the 0.04 that
    // steering adds in the last two cases.
    EXPECT_NEAR(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w, 1.0f, 1e-5f)
        << c.flags << " " << c.inPlace;
  }
  rig.wheel->ResetForMatch();
  EXPECT_EQ(rig.wheel->spinAngle, 0.0f);
}

// The scroll is checked twice, in the part's own offset and in the parameter that its model
// instance holds. Update is called directly and not through the robot, so motorSolved stays set
// and both calls use the same speed.
TEST(DriveKinds, TreadsScrollTheirTexture) {
  robottest::TestCatalogue catalogue;
  FakeServices services;
  Bot bot;
  bot.AddComponent(std::make_unique<robottest::TestChassis>(), true);
  auto* treads = static_cast<TankTreads*>(bot.AddComponent(std::make_unique<TankTreads>(), false));
  treads->attachmentPoint = 0;
  bot.AttachComponentModel(treads);
  ModelInstance* instance = treads->PartObject()->GetRenderObject();
  // The material is read by index 0 below, so a model without materials has to end the test here.
  ASSERT_GT(instance->MaterialCount(), 0) << "the generated tread model";
  treads->SetMountFlags(Locomotion::kLeftSide);
  bot.ResetForMatch(false);
  // 900 x 0.02 = 18 units of travel scroll the texture by 1; steering adds
  // twice its value the other way.
  bot.match.motorSolved = true;
  bot.match.sharedSpeed = 900.0f;
  // Equal to its target, so the steering stays at 0.1 through Update and takes 2 x 0.1 = 0.2 off
  // the scroll of 1.
  treads->steering = treads->steeringTarget = 0.1f;
  treads->Update(&bot, 0.02f);
  // Starts at 1 and not at 0, so that the check for 0 further down proves that the call wrote it.
  float real = 1.0f;
  int integer = 0;
  instance->MaterialTextureParams(0, 1, 0, real, integer);
  EXPECT_EQ(real, 0.0f);
  // The texture parameter is an integer that carries the bits of a float, so it has to be
  // reinterpreted; a plain conversion would give a huge number.
  EXPECT_FLOAT_EQ(std::bit_cast<float>(integer), 0.8f) << "1 - 0.2, kept in 0..1";
  EXPECT_FLOAT_EQ(treads->mirroredOffset, 0.8f);
  treads->SetMountFlags(Locomotion::kRightSide);
  treads->Update(&bot, 0.02f);
  // Each side scrolls an offset of its own. The right one arrives at 0.8 as well, where going on
  // from the left side's 0.8 would have given 0.6.
  EXPECT_FLOAT_EQ(treads->otherOffset, 0.8f);
  treads->ResetForMatch();
  // Read again with no Update in between, which shows that the reset itself writes the offset to
  // the material. Integer 0 is also the bit pattern of 0.0.
  instance->MaterialTextureParams(0, 1, 0, real, integer);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(treads->mirroredOffset, 0.0f);
}

// Follows the fan through one rise and the start of the fall. The two phases lie around 5 above
// the base height: with a base of 7 the target is 12 plus the lift and then 12 minus the lift,
// which keeps it between 7 and 17.
TEST(DriveKinds, TheFanBobsAroundItsBaseHeight) {
  FakeServices services;
  Bot bot;
  auto* fan = static_cast<HoverbotFan*>(bot.AddComponent(std::make_unique<HoverbotFan>(), false));
  bot.Rebuild();
  bot.Body()->SetPosition(0, 10, 0);
  // The lift and the phase length are drawn at random. The seed makes the run repeatable, while
  // the checks test ranges and so don't depend on the numbers drawn.
  GameSrand(3);
  fan->Update(&bot, 0.02f);
  EXPECT_TRUE(fan->initialised);
  // The base height is taken at the first Update, 3 below the body: 10 - 3 = 7.
  EXPECT_EQ(fan->baseHeight, 7.0f);
  EXPECT_TRUE(fan->phaseFlag);
  EXPECT_GE(fan->randomLift, 0.0f);
  EXPECT_LE(fan->randomLift, 5.0f);
  EXPECT_GE(fan->phaseDuration, 0.3f);
  EXPECT_LE(fan->phaseDuration, 0.5f);
  EXPECT_EQ(fan->target.y, 7.0f + fan->randomLift + 5.0f);
  EXPECT_EQ(bot.Body()->PositionY(), 10.0f) << "the height is only lent to the motor";
  // Saved before the phase changes, because comparing with the member afterwards would not notice
  // if a new lift had been drawn.
  const float lift = fan->randomLift;
  while (fan->phaseFlag) fan->Update(&bot, 0.02f);
  EXPECT_EQ(fan->target.y, 7.0f + 5.0f - lift) << "the second phase goes down by the same lift";
  // A reset makes the fan measure its base height again at the next Update. Without it the base
  // would stay at 7 after the body has moved to 20; with it the result is 20 - 3 = 17.
  fan->ResetForMatch();
  bot.Body()->SetPosition(0, 20, 0);
  fan->phaseTimer = 0.0f;
  fan->Update(&bot, 0.02f);
  EXPECT_EQ(fan->baseHeight, 17.0f);
}

TEST(BodyKinds, ArmourAndChassisConstants) {
  robottest::TestCatalogue catalogue;
  struct Case {
    std::unique_ptr<Armor> armour;
    int max;
    const char* texture;
  };
  Case cases[] = {{std::make_unique<SteelArmor>(), 250, "steel1"},
                  {std::make_unique<AluminumArmor>(), 200, "aluminum1"},
                  {std::make_unique<TitaniumArmor>(), 260, "titanium1"},
                  {std::make_unique<PlexiglassArmor>(), 140, "plastic1"}};
  for (Case& c : cases) {
    // A new chassis for each armour, so that one armour's factors are not applied on top of
    // another's.
    Box1Chassis chassis;
    // With a base health of 100 the expected maxima read as percentages: 250 for steel is two and
    // a half times the bare chassis.
    chassis.stats.baseHealth = 100;
    chassis.RestoreHealth();
    chassis.ApplyArmor(c.armour->HealthFactor(), c.armour->WeightFactor(), c.armour->stats);
    EXPECT_EQ(chassis.MaxHealth(), c.max) << c.texture;
    EXPECT_EQ(c.armour->TextureName(), c.texture);
    EXPECT_FALSE(c.armour->OccupiesAttachmentPoint());
    // Armour has no weight of its own; it acts on the chassis through the weight factor handed to
    // ApplyArmor.
    EXPECT_EQ(c.armour->Weight(), 0);
  }
  // The path joins the chassis type found in the model file's name with the armour's texture name.
  // The file type differs too: steel1 here ends in .bmp and plastic1 below in .tga.
  EXPECT_EQ(ArmourSkinTexture(Box1Chassis().ModelFile(), "steel1"), "Models\\Bots\\Maps\\ch_type01_color_steel1.bmp");
  EXPECT_EQ(ArmourSkinTexture(UltralightChassis().ModelFile(), "plastic1"),
            "Models\\Bots\\Maps\\ch_type05_color_plastic1.tga");
  EXPECT_TRUE(CircularChassis().TurnsInPlace());
  EXPECT_FALSE(Box2Chassis().TurnsInPlace());
  EXPECT_EQ(HoverbotChassis().Name(), "Ховербот");
  EXPECT_EQ(HoverbotChassis().SmokeSpread(), Vector3(0.2f, 0.2f, 0.2f));
  EXPECT_EQ(UltralightChassis().SmokePosition(), Vector3(0, 0, 16));
  EXPECT_EQ(ShovelnoseChassis().ShadowModelFile(), "Models\\Bots\\ch_type04_shadow.vxf");
  EXPECT_EQ(Box1Chassis().AttachSound(), "boom.wav");

  // A robot on the Circular chassis turns in place whatever its wheels.
  FakeServices services;
  Bot bot;
  bot.AddComponent(std::make_unique<CircularChassis>(), false);
  bot.AddComponent(std::make_unique<SmallRubberWheels>(), false);
  bot.Rebuild();
  EXPECT_TRUE(bot.DriveFlag());
}

// A battery serves power and a tank serves air, and each answers a request for the other by
// returning it unchanged and reporting 0 available. Draws are negative amounts. Update gets no
// robot here, so refilling mustn't depend on one.
TEST(PowerKinds, StoresRefillAndExplode) {
  BasicBattery battery;
  battery.stats.energy = 100;
  battery.pool = 0;
  for (int i = 0; i < 100; ++i) battery.Update(nullptr, 0.1f);
  // A hundred additions can leave a rounding error, hence the loose comparison. The five seconds
  // that follow would overshoot, and the exact comparison after them shows that the pool stops at
  // stats.energy.
  EXPECT_FLOAT_EQ(battery.pool, 100.0f);
  battery.Update(nullptr, 5.0f);
  EXPECT_EQ(battery.pool, 100.0f);
  EXPECT_EQ(battery.DrawAir(-1), -1.0f);
  EXPECT_EQ(battery.AirAvailable(0), 0.0f);
  EXPECT_FALSE(battery.ExplodesWhenDestroyed());
  EXPECT_FALSE(battery.OccupiesAttachmentPoint());
  EXPECT_EQ(HeavyDutyBattery().AttachSound(), "Super_battery.wav");
  CompressedAirTank tank;
  tank.stats.energy = 30;
  tank.pool = 0.5f;
  // Asking for 1 when 0.5 is there takes nothing: the request comes back whole and the pool keeps
  // its 0.5, with no delivery in part.
  EXPECT_EQ(tank.DrawAir(-1), -1.0f);
  EXPECT_EQ(tank.pool, 0.5f);
  EXPECT_EQ(tank.DrawPower(-1), -1.0f);
  EXPECT_EQ(tank.PowerAvailable(0), 0.0f);
  tank.Update(nullptr, 10.0f);
  // Ten seconds add 1 to the 0.5, so unlike the battery's 100 the tank's figure of 30 is not
  // reached in that time.
  EXPECT_FLOAT_EQ(tank.pool, 1.5f);
  EXPECT_EQ(tank.TypeCode(), 1) << "not counted as a battery";
  EXPECT_TRUE(tank.ExplodesWhenDestroyed());
  EXPECT_TRUE(tank.OccupiesAttachmentPoint());
}

TEST(WeaponAndAccessoryKinds, ControlsAndConstants) {
  struct Case {
    std::unique_ptr<BotComponent> kind;
    // The default keys in the order in which the kind appends its controls; an empty list means
    // that the kind has nothing for the player to operate.
    std::vector<int> keys;
  };
  Case cases[] = {
      {std::make_unique<AirRam>(), {19}},           {std::make_unique<Axe>(), {2, 16}},
      {std::make_unique<Hammer>(), {35}},           {std::make_unique<AirHarpoon>(), {20}},
      {std::make_unique<FixedBlades>(), {24}},      {std::make_unique<MoveableBlades>(), {25}},
      {std::make_unique<FixedRam>(), {}},           {std::make_unique<Spikes>(), {}},
      {std::make_unique<RadioJammer>(), {36}},      {std::make_unique<Speaker>(), {22}},
      {std::make_unique<BadAssSpeakers>(), {22}},   {std::make_unique<Headlights>(), {}},
  };
  for (Case& c : cases) {
    ControlList controls;
    c.kind->AppendControlActions(controls);
    std::vector<int> keys;
    for (const auto& control : controls) keys.push_back(control->Key());
    EXPECT_EQ(keys, c.keys) << c.kind->DisplayName();
  }
  // A weapon remembers a binding per control type.
  Axe axe;
  ControlList controls;
  axe.AppendControlActions(controls);
  // Moves the second control from key 16 to key 3. The controls are then thrown away and asked for
  // again, to show that the binding is kept in the weapon and not in the control objects.
  axe.SetControlKey(3, *controls[1]);
  // AppendControlActions adds to the list it is given, so without this the checks would read the
  // old controls at 0 and 1.
  controls.clear();
  axe.AppendControlActions(controls);
  EXPECT_EQ(controls[0]->Key(), 2);
  EXPECT_EQ(controls[1]->Key(), 3);
  EXPECT_TRUE(FixedRam().speedScaled);
  EXPECT_EQ(FixedRam().HitInterval(), 250);
  EXPECT_EQ(MoveableBlades().HitInterval(), 500);
  EXPECT_FLOAT_EQ(AirRam().RecoveryTime(), 0.5f);
  EXPECT_TRUE(Axe().CanRotate());
  EXPECT_FALSE(AirRam().CanRotate());
  FixedBlades rack;
  rack.state = Weapon::kReturning;
  EXPECT_TRUE(rack.IsActive()) << "the rack still cuts while it spins down";
  AirRam ram;
  ram.state = Weapon::kReturning;
  EXPECT_FALSE(ram.IsActive());
  EXPECT_EQ(ZombieSkull().Name(), "BadgePlate");
  EXPECT_FALSE(ZombieSkull().IsForSale());
  EXPECT_EQ(BadAssSpeakers().Name(), "Колонка");
  EXPECT_EQ(BasicTransmitter().AttachSound(), "transmitter.wav");
  EXPECT_EQ(Headlights().DestructionSound(), "sounds\\smash_tinkle.wav");
  EXPECT_FALSE(ImpactAbsorber().CanRotate());
  RadioJammer jammer;
  // A negative energy marks a consumer. The answer is the amount for the time asked, -30 x 0.5 =
  // -15, and just while stateWord is set; an idle jammer costs nothing.
  jammer.stats.energy = -30;
  EXPECT_EQ(jammer.PowerAvailable(1.0f), 0.0f) << "idle";
  jammer.stateWord = 1;
  EXPECT_EQ(jammer.PowerAvailable(0.5f), -15.0f);

  // The weapons' weight for the computer opponent.
  SenseRecord far, near;
  // The height is left out of the distance, so the opponent 50 above counts as being on the spot
  // and gets the full 100, while one 100 away on the ground gets 2.
  far.opponentPosition = Vector3(100, 0, 0);
  near.opponentPosition = Vector3(0, 50, 0);  // straight above: distance 0
  EXPECT_EQ(ram.ComputeActionWeight(far, 0), 2);
  EXPECT_EQ(ram.ComputeActionWeight(near, 0), 100);
}

}  // namespace
