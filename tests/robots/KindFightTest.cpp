// Every one of the 39 kinds on a robot of generated parts, in a short fight
// against a robot that stands still: each does its thing (drives, carries,
// hardens, hits, jams, taunts, absorbs, recharges), and explodes when
// destroyed exactly where it should. Then two fights in a row with the same
// robots, their effects deleted in between as the match world does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/math/Random.h"
#include "physics/RigidBody.h"
#include "platform/Files.h"
#include "robots/ComponentEffect.h"
#include "robots/ComponentFactory.h"
#include "robots/components/AccessoryKinds.h"
#include "robots/components/Armor.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/PowerSourceKinds.h"
#include "robots/components/WeaponKinds.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace {

using robottest::BuildRobot;
using robottest::Fight;
using robottest::Mount;

constexpr float kDt = 0.02f;
constexpr int kFrames = 150;

std::unique_ptr<BotComponent> Wheels() { return std::make_unique<SmallRubberWheels>(); }
std::unique_ptr<BotComponent> Fan() { return std::make_unique<HoverbotFan>(); }

std::unique_ptr<BotComponent> Fresh(const BotComponent& prototype) {
  return ComponentFactory().CreateById(prototype.ClassId());
}

// The robot that stands still: a Box1 on wheels with a jammer on its top,
// tall enough for a jammer's beam to meet.
std::unique_ptr<Bot> Target() {
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<RadioJammer>(), 4});
  return BuildRobot(std::make_unique<Box1Chassis>(), Wheels, std::move(parts));
}

// Where a part goes on the Box1 chassis (points from 0: 0 front centre with
// 1, 2 beside it and 3 above it, 4 top centre).
Mount MountFor(std::unique_ptr<BotComponent> c) {
  const std::string name = c->Name();
  if (name == "Fixedram") return Mount{std::move(c), 0, {1, 2}};
  if (name == "Fixedblades") return Mount{std::move(c), 0, {3}};
  if (name == "Moveableblades") return Mount{std::move(c), 4, {}, -1.5707964f};
  if (name == "Axe" || name == "RadioJammer") return Mount{std::move(c), 4};
  if (name == "Молот") return Mount{std::move(c), 3};
  if (!c->OccupiesAttachmentPoint()) return Mount{std::move(c), -1};
  return Mount{std::move(c), 0};
}

TEST(KindFight, EveryKindDoesItsThing) {
  std::vector<std::unique_ptr<BotComponent>> kinds;
  ComponentFactory().BuildPrototypes(kinds);
  ASSERT_EQ(kinds.size(), 39u);
  // Every data file a kind asks for in its fight.
  std::set<std::string> dataNames;
  for (const auto& prototype : kinds) {
    const std::string what = prototype->DisplayName();
    SCOPED_TRACE(prototype->Name());
    Fight fight;
    GameSrand(7);
    const int kind = KindOf(prototype.get());
    // The robot of this kind: the chassis itself, the drive on its points,
    // or a Box1 on wheels carrying the part.
    std::unique_ptr<Bot> bot;
    if (kind == kKindChassis) {
      const bool hover = prototype->Name() == HoverbotChassis().Name();
      bot = BuildRobot(Fresh(*prototype), hover ? Fan : Wheels, {});
    } else if (kind == kKindDrive) {
      std::unique_ptr<BotComponent> chassis = std::make_unique<Box1Chassis>();
      if (prototype->TypeCode() == 1) chassis = std::make_unique<HoverbotChassis>();
      bot = BuildRobot(std::move(chassis), [&] { return Fresh(*prototype); }, {});
    } else {
      std::vector<Mount> parts;
      parts.push_back(MountFor(Fresh(*prototype)));
      bot = BuildRobot(std::make_unique<Box1Chassis>(), Wheels, std::move(parts));
    }
    BotComponent* part = nullptr;
    for (int i = 0; i < bot->ComponentCount() && !part; ++i) {
      if (SameClassId(bot->Component(i)->ClassId(), prototype->ClassId())) part = bot->Component(i);
    }
    ASSERT_NE(part, nullptr);
    auto target = Target();
    fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
    fight.Enter(*target, Vector3(0, 4.3f, -75), 0.0f);
    fight.services.local = bot.get();
    fight.services.opponent = target.get();
    if (part->OccupiesAttachmentPoint()) {
      ASSERT_NE(part->PartObject(), nullptr);
      EXPECT_NE(part->PartObject()->GetModel(), nullptr) << "its generated model";
      EXPECT_NE(part->PartObject()->Body(), nullptr) << "it can be hit";
    }

    // What the part is doing.
    ControlList controls;
    part->AppendControlActions(controls);
    const int key = controls.empty() ? 0 : controls[0]->Key();
    auto* weapon = dynamic_cast<Weapon*>(part);
    auto* jammer = dynamic_cast<RadioJammer*>(part);
    auto* speaker = dynamic_cast<Speaker*>(part);
    auto* absorber = dynamic_cast<ImpactAbsorber*>(part);
    auto* store = dynamic_cast<PowerSource*>(part);
    const bool saw = dynamic_cast<SawWeapon*>(part) != nullptr;
    if (store) store->pool = 0.0f;
    if (kind == kKindChassis) {
      part->health = part->MaxHealth() / 5;
      bot->ChassisStatus(true);  // as the head-up display does every frame
    }
    const int targetHealth = target->TotalHealth();
    const float startZ = bot->Body()->PositionZ();
    bot->ApplyControl(17, false);
    if (key && (saw || jammer || speaker)) bot->ApplyControl(key, false);
    bool hit = false, jammed = false, extended = false;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (weapon && !saw && key) {
        bot->ApplyControl(key, false);
        bot->ApplyControl(key, true);
      }
      fight.Frame(kDt);
      hit = hit || (weapon && weapon->hitFlag != 0);
      jammed = jammed || target->match.jammed;
      extended = extended || (absorber && absorber->absorberState == ImpactAbsorber::kExtended);
    }
    bot->ApplyControl(17, true);

    if (kind == kKindDrive || kind == kKindChassis) {
      EXPECT_LT(bot->Body()->PositionZ(), startZ - 5.0f) << "it drove";
    }
    if (kind == kKindChassis) {
      auto* chassis = static_cast<Chassis*>(part);
      ASSERT_NE(chassis->Smoke(), nullptr);
      EXPECT_TRUE(chassis->Smoke()->Emitting()) << "badly damaged, it smokes";
      if (chassis->TurnsInPlace()) {
        EXPECT_TRUE(bot->DriveFlag()) << "it turns in place on wheels";
      }
      EXPECT_FALSE(chassis->ShadowModelFile().empty());
    }
    if (kind == kKindArmor) {
      auto* armour = static_cast<Armor*>(part);
      Chassis* chassis = bot->FindChassis();
      const int base = chassis->stats.baseHealth;
      EXPECT_EQ(chassis->MaxHealth(), static_cast<int>(base + base * armour->HealthFactor()));
      EXPECT_EQ(chassis->stats.resistBatter, armour->stats.resistBatter);
      EXPECT_EQ(part->Weight(), 0);
      EXPECT_EQ(chassis->Weight(), static_cast<int>(chassis->stats.baseWeight * (1 + armour->WeightFactor())));
    }
    if (weapon) {
      EXPECT_TRUE(hit) << what << " hits";
      EXPECT_LT(target->TotalHealth(), targetHealth);
    } else {
      EXPECT_EQ(target->TotalHealth(), targetHealth) << "only weapons hurt";
    }
    if (jammer) {
      EXPECT_TRUE(jammed) << "the beam met the other robot";
    } else {
      EXPECT_FALSE(jammed);
    }
    if (speaker) {
      bool taunted = false;
      for (const auto& p : fight.services.CallsOf("play")) taunted = taunted || p.index == speaker->tauntSound;
      EXPECT_TRUE(taunted);
    }
    if (absorber) {
      EXPECT_TRUE(extended) << "the impact kicked its plate out";
    }
    if (store) {
      const bool air = store->TypeCode() == 1;
      const float refill = (air ? 0.1f : 10.0f) * kFrames * kDt;
      EXPECT_NEAR(store->pool, std::min(refill, static_cast<float>(store->stats.energy)), 0.01f) << "recharged";
    }
    if (prototype->Name() == "Флаг") {
      EXPECT_TRUE(bot->HasComponentNamed("Флаг"));
    }

    // Destroyed: it explodes unless it is a drive, a chassis or a battery.
    const bool explodes = kind != kKindDrive && kind != kKindChassis && part->TypeCode() != 32;
    fight.services.explosions.clear();
    part->TakeDamage(Damage(1 << 20, 1 << 20, 1 << 20));
    EXPECT_TRUE(part->Destroyed());
    EXPECT_EQ(fight.services.explosions.size(), explodes ? 1u : 0u);
    fight.Leave(*bot);
    fight.Leave(*target);

    for (const auto& call : fight.services.calls) {
      if (call.what.rfind("load ", 0) == 0) dataNames.insert(call.what.substr(5));
    }
    for (const auto& [name, index] : fight.services.TextureNames()) dataNames.insert(name);
    for (const EmitterSettings& e : fight.services.effects) {
      if (!e.texture.empty()) dataNames.insert(e.texture);
    }
  }
  // The generated data set carries all of them.
  EXPECT_GT(dataNames.size(), 20u);
  for (const std::string& name : dataNames) {
    EXPECT_FALSE(platform::ResolveDataPath(bwtest::ProgramDir(), name).empty()) << name << " is generated";
  }
}

// Two fights in a row: after the first the match world deletes the body's
// and the parts' effects; the second makes the chassis smoke and the radio
// waves again and runs them (under the sanitizer nothing reaches freed memory).
TEST(KindFight, TwoFightsInARowMakeTheirEffectsAgain) {
  Fight fight;
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<RadioJammer>(), 4});
  parts.push_back(Mount{std::make_unique<MoveableBlades>(), 3});
  auto bot = BuildRobot(std::make_unique<Box1Chassis>(), Wheels, std::move(parts));
  auto target = Target();
  auto* jammer = static_cast<RadioJammer*>(bot->Component(5));
  ASSERT_EQ(jammer->Name(), "RadioJammer");
  Chassis* chassis = bot->FindChassis();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
    fight.Enter(*target, Vector3(0, 4.3f, -75), 0.0f);
    ASSERT_NE(chassis->Smoke(), nullptr);
    ASSERT_NE(jammer->Waves(), nullptr);
    chassis->health = chassis->MaxHealth() / 4;
    bot->ChassisStatus(true);
    bot->ApplyControl(36, false);
    bot->ApplyControl(25, false);
    bot->ApplyControl(17, false);
    for (int frame = 0; frame < 40; ++frame) fight.Frame(kDt);
    EXPECT_TRUE(chassis->Smoke()->Emitting());
    EXPECT_TRUE(jammer->Waves()->Emitting());
    bot->ApplyControl(17, true);
    for (Bot* b : {bot.get(), target.get()}) {
      fight.Leave(*b);
      for (int i = 0; i < b->ComponentCount(); ++i) {
        if (GameObject* part = b->Component(i)->PartObject()) part->DeleteParts();
      }
    }
    EXPECT_EQ(chassis->Smoke(), nullptr);
    EXPECT_EQ(jammer->Waves(), nullptr);
    // A jammer switched off while it has no waves does not trip over them.
    bot->ApplyControl(36, false);
    EXPECT_EQ(jammer->stateWord, 0);
    chassis->RestoreHealth();
  }
}

}  // namespace
