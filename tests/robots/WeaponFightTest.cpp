// Every weapon on a robot of generated parts, driven into a robot that stands
// still, in a real physics world with the robots' impact handlers: each one
// hits and the other robot loses health.
#include <gtest/gtest.h>

#include <functional>

#include "core/math/Random.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "robots/components/WeaponKinds.h"
#include "tests/robots/RobotTestSupport.h"

namespace {

using robottest::BuildRobot;
using robottest::Fight;
using robottest::Mount;

std::unique_ptr<BotComponent> Wheels() { return std::make_unique<SmallRubberWheels>(); }

struct WeaponCase {
  const char* name;
  std::function<Mount()> mount;
  int key;          // pressed every frame (0: none)
  bool holdSwitch;  // a saw: switched on once
};

// Points of the Box1 chassis (from 0): 0 front centre (with 1, 2 beside it
// and 3 above it on the slope), 4 the top centre.
const WeaponCase kCases[] = {
    {"FixedRam", [] { return Mount{std::make_unique<FixedRam>(), 0, {1, 2}}; }, 0, false},
    {"Spikes", [] { return Mount{std::make_unique<Spikes>(), 0}; }, 0, false},
    {"AirRam", [] { return Mount{std::make_unique<AirRam>(), 0}; }, 19, false},
    {"AirHarpoon", [] { return Mount{std::make_unique<AirHarpoon>(), 0}; }, 20, false},
    {"Axe", [] { return Mount{std::make_unique<Axe>(), 4}; }, 2, false},
    {"Hammer", [] { return Mount{std::make_unique<Hammer>(), 3}; }, 35, false},
    {"FixedBlades", [] { return Mount{std::make_unique<FixedBlades>(), 0, {3}}; }, 24, true},
    // The arm swings out to the part's left: turned a quarter, it reaches forward.
    {"MoveableBlades", [] { return Mount{std::make_unique<MoveableBlades>(), 4, {}, -1.5707964f}; }, 25, true},
};

TEST(WeaponFight, EveryWeaponHitsARobotThatStandsStill) {
  for (const WeaponCase& w : kCases) {
    SCOPED_TRACE(w.name);
    Fight fight;
    std::vector<Mount> parts;
    parts.push_back(w.mount());
    auto attacker = BuildRobot(std::make_unique<Box1Chassis>(), Wheels, std::move(parts));
    auto target = BuildRobot(std::make_unique<Box1Chassis>(), Wheels, {});
    Weapon* weapon = nullptr;
    for (int i = 0; i < attacker->ComponentCount() && !weapon; ++i) {
      weapon = dynamic_cast<Weapon*>(attacker->Component(i));
    }
    ASSERT_NE(weapon, nullptr);
    GameSrand(5);
    fight.Enter(*attacker, Vector3(0, 4.3f, 0), 0.0f);
    fight.Enter(*target, Vector3(0, 4.3f, -75), 0.0f);
    fight.services.local = attacker.get();
    fight.services.opponent = target.get();
    const int healthBefore = target->TotalHealth();
    attacker->ApplyControl(17, false);
    if (w.holdSwitch) attacker->ApplyControl(w.key, false);
    bool hit = false;
    for (int frame = 0; frame < 300 && !hit; ++frame) {
      if (w.key && !w.holdSwitch) {
        attacker->ApplyControl(w.key, false);
        attacker->ApplyControl(w.key, true);
      }
      fight.Frame(0.02f);
      hit = weapon->hitFlag != 0;
    }
    EXPECT_TRUE(hit) << "the weapon's contacts did damage";
    EXPECT_LT(target->TotalHealth(), healthBefore);
    EXPECT_FALSE(fight.services.decals.empty());
    EXPECT_FALSE(fight.services.effects.empty()) << "sparks";
  }
}

}  // namespace
