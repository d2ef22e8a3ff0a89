// The weapons one at a time: presses in every state, empty stores, strokes
// in a real physics world, recovery, reach rays, the axe's weight and the
// saws' spin, grinding and recoil.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "core/math/Random.h"
#include "physics/BodyPartNode.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/SenseRecord.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/WeaponKinds.h"
#include "tests/robots/RobotTestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

using robottest::BuildRobot;
using robottest::FakeServices;
using robottest::Fight;
using robottest::Mount;

constexpr float kPi = 3.14159265f;

// A robot of one weapon, loose (no physics), with a chassis whose pools the
// test sets.
struct Loose {
  // The chassis energy is set before ResetForMatch, because the reset fills the power pool from
  // it: the saw tests start from a pool of 1000. The weapon needs health for the same reason of
  // order, since a weapon at health 0 ignores its key.
  template <class W>
  static Loose Of() {
    Loose l;
    l.bot = std::make_unique<Bot>();
    l.chassis = static_cast<Chassis*>(l.bot->AddComponent(std::make_unique<Box1Chassis>(), false));
    l.chassis->stats.energy = 1000;
    l.chassis->ResetForMatch();
    l.weapon = static_cast<W*>(l.bot->AddComponent(std::make_unique<W>(), false));
    l.weapon->stats.baseHealth = 100;
    l.weapon->RestoreHealth();
    return l;
  }
  // Builds the action list afresh on each call and returns entry i of it. Clearing the list ends
  // the life of the earlier entries, so a returned reference is good only until the next call. The
  // index is not checked: i must be below the number of actions the weapon appends.
  const ComponentControl& Control(int i = 0) {
    controls.clear();
    weapon->AppendControlActions(controls);
    return *controls[static_cast<size_t>(i)];
  }
  std::unique_ptr<Bot> bot;
  // Both raw pointers refer to components handed over to bot, so they must not be used once bot is
  // gone. Moving a Loose keeps them valid, since the Bot itself stays where it is on the heap.
  Chassis* chassis = nullptr;
  WeaponKind* weapon = nullptr;
  ControlList controls;
};


// What a new weapon starts with: no sound loaded (index -1, since 0 is a
// real sound), no hit, every timer 0.
TEST(Weapons, StartClear) {
  // These weapons are never attached to a robot, so what is read below is what construction alone
  // leaves. Attaching would already have replaced some of the -1 indices with loaded sounds.
  FixedBlades rack;
  MoveableBlades saw;
  AirRam ram;
  AirHarpoon harpoon;
  Axe axe;
  Hammer hammer;
  FixedRam fixed;
  Spikes spikes;
  for (Weapon* w : std::initializer_list<Weapon*>{&rack, &saw, &ram, &harpoon, &axe, &hammer, &fixed, &spikes}) {
    EXPECT_EQ(w->state, 0);
    EXPECT_EQ(w->hitFlag, 0);
    EXPECT_EQ(w->hitSound, -1);
    EXPECT_EQ(w->emptySound, -1);
    EXPECT_EQ(w->timer, 0.0f);
  }
  for (StrokeWeapon* w : std::initializer_list<StrokeWeapon*>{&ram, &harpoon, &axe, &hammer}) {
    EXPECT_EQ(w->strokeSound, -1);
  }
  EXPECT_EQ(rack.spinUpSound, -1);
  EXPECT_EQ(rack.loopSound, -1);
  EXPECT_EQ(saw.loopSound, -1);
  EXPECT_EQ(rack.grindTimer, 0.0f);
  EXPECT_EQ(saw.grindTimer, 0.0f);
  EXPECT_EQ(saw.fadeDuration, 0.0f);
  EXPECT_EQ(saw.fadeTimer, 0.0f);
  EXPECT_TRUE(fixed.speedScaled && spikes.speedScaled);
  EXPECT_EQ(fixed.defaultKey, 37);
  EXPECT_EQ(fixed.HitInterval(), 250);
  EXPECT_EQ(rack.HitInterval(), 500);
}

// Sounds load while their index is -1: the first sound the manager hands
// out is slot 0, and it is kept, released on detach and loaded again.
TEST(Weapons, SoundsLoadOnceFromSlotZero) {
  // The fake services must exist before the robot, since attaching the ram is what loads its
  // sounds.
  FakeServices services;
  Loose l = Loose::Of<AirRam>();
  auto* ram = static_cast<AirRam*>(l.weapon);
  const int stroke = services.SoundIndex("sounds\\air_ram.wav");
  EXPECT_EQ(ram->strokeSound, stroke);
  EXPECT_GE(stroke, 0);
  EXPECT_EQ(ram->hitSound, -1) << "the ram has no hit sound";
  // A second attach finds an index that is no longer -1 and so does not load again. The use count
  // stays at 1, which lets the single detach below bring it to 0.
  ram->OnAttach(l.bot.get());
  EXPECT_EQ(services.Uses(stroke), 1) << "not loaded a second time";
  ram->OnDetach(l.bot.get());
  EXPECT_EQ(services.Uses(stroke), 0);
  EXPECT_EQ(ram->strokeSound, -1);
  // A second set of services starts with an empty sound table, so the next sound to load gets
  // index 0. A test for "index > 0" instead of "not -1" would take that sound for a missing one.
  FakeServices fresh;
  AirHarpoon harpoon;
  Bot bot;
  bot.AddComponent(std::make_unique<AirHarpoon>(), false);
  EXPECT_EQ(fresh.SoundIndex("sounds\\air_harpoon.wav"), 0);
  EXPECT_EQ(static_cast<AirHarpoon*>(bot.Component(0))->strokeSound, 0) << "slot 0 is a real sound";
  // The stroke sound took slot 0, but the weapon also asks for its empty-store sound: one load,
  // carrying the shared flag.
  auto loads = fresh.CallsOf("load sounds\\air_empty.wav");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].value, kSharedSoundFlag);
}

// A stroke weapon acts on a press only when ready, and only with air or
// power for the stroke; a press otherwise takes nothing.
TEST(Weapons, PressesInEveryStateAndEmptyStores) {
  // One Fight serves all four weapons. Each round builds its own robot, runs the busy, empty,
  // filled and destroyed cases in that order, and takes the robot out of the world again.
  Fight fight;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<BotComponent>()> make;
    int point;
    bool air;
    const char* empty;
  } cases[] = {
      {"AirRam", [] { return std::make_unique<AirRam>(); }, 0, true, "sounds\\air_empty.wav"},
      {"AirHarpoon", [] { return std::make_unique<AirHarpoon>(); }, 0, true, "sounds\\air_empty.wav"},
      {"Axe", [] { return std::make_unique<Axe>(); }, 4, false, "sounds\\power_empty.wav"},
      {"Hammer", [] { return std::make_unique<Hammer>(); }, 3, false, "sounds\\power_empty.wav"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Mount> parts;
    parts.push_back(Mount{k.make(), k.point});
    auto bot = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, std::move(parts));
    fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
    auto* w = dynamic_cast<StrokeWeapon*>(bot->Component(1));
    Chassis* chassis = bot->FindChassis();
    ControlList controls;
    w->AppendControlActions(controls);
    const int key = controls[0]->Key();
    // The three states in which the weapon is busy; 2 is the stroke itself. The pools are copied
    // just before the press and compared exactly, so even a small charge for a refused press shows
    // up.
    for (int state : {2, 4, 5}) {
      w->state = state;
      const float power = chassis->powerPool, air = chassis->airPool;
      bot->ApplyControl(key, false);
      EXPECT_EQ(w->state, state);
      EXPECT_EQ(chassis->powerPool, power);
      EXPECT_EQ(chassis->airPool, air);
    }
    // The loop above leaves the weapon in state 5, where the press would be refused before the
    // store is looked at. Only from ready does the empty store decide.
    w->state = 0;
    // Empty: the empty sound, and still ready.
    (k.air ? chassis->airPool : chassis->powerPool) = 0.0f;
    // Forgets the sounds played so far, so that the list read below holds the result of this one
    // press.
    fight.services.ClearCalls();
    bot->ApplyControl(key, false);
    EXPECT_EQ(w->state, 0);
    auto plays = fight.services.CallsOf("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].index, fight.services.SoundIndex(k.empty));
    // Filled: the stroke starts, takes one stroke's energy, plays its sound.
    chassis->ResetForMatch();
    // The reset has refilled the stores to 10 air and 600 power, the figures the drawn amount is
    // measured from. Clearing the calls makes the first "play" the one from this press.
    fight.services.ClearCalls();
    bot->ApplyControl(key, false);
    EXPECT_EQ(w->state, 2);
    // A weapon that consumes has a negative stats.energy, so its negation is the amount drawn. A
    // value of -2, for example, would leave 8 of the 10 air.
    EXPECT_EQ(k.air ? 10.0f - chassis->airPool : 600.0f - chassis->powerPool, -static_cast<float>(w->stats.energy));
    EXPECT_EQ(fight.services.CallsOf("play").at(0).index, w->strokeSound);
    // A destroyed weapon ignores its key.
    w->state = 0;
    // The state was put back to ready first, so health 0 is the one thing that can hold the press
    // back.
    w->health = 0;
    bot->ApplyControl(key, false);
    EXPECT_EQ(w->state, 0);
    // The next robot enters at the same spot, so this one has to leave the world first or the two
    // would overlap.
    fight.Leave(*bot);
  }
}

// The ram's head goes out 12.5, comes back, and the ram is ready once the
// head is home and 0.5 s have passed since it started back.
TEST(Weapons, RamStrokeInThePhysicsWorld) {
  Fight fight;
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<AirRam>(), 0});
  auto bot = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, std::move(parts));
  fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
  auto* ram = static_cast<AirRam*>(bot->Component(1));
  // Guards the dereferences that follow: the head's body is reached through the part tree, which
  // the ram has once the robot is in the world.
  ASSERT_NE(ram->PhysicsPartNode(), nullptr);
  RigidBody* head = ram->PhysicsPartNode()->Body();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->mass, 0.0f) << "the ram's head weighs nothing";
  EXPECT_GE(ram->contactFilter, 0);
  bot->ApplyControl(19, false);
  const float dt = 0.02f;
  float t = 0, returning = -1, ready = -1, reach = 0;
  // Runs until the ram is ready again or 100 frames, 2 s, have gone by, so a stuck stroke fails on
  // the ASSERT below instead of looping forever.
  for (int frame = 0; frame < 100 && ready < 0; ++frame) {
    fight.Frame(dt);
    t += dt;
    // The head's position is relative to its joint, not to the world: it reads 0 at rest although
    // the robot stands at height 4.3. The largest value seen is the length of the stroke.
    reach = std::max(reach, head->CurrentState().position.y);
    // Only the first frame of the return is noted. Ready counts only after it, so the ram's state
    // before the stroke can't be taken for the end of one.
    if (ram->state == Weapon::kReturning && returning < 0) returning = t;
    if (ram->state == Weapon::kReady && returning >= 0) ready = t;
  }
  EXPECT_NEAR(reach, 12.5f, 0.01f);
  EXPECT_NEAR(returning, 0.14f, 0.03f) << "out in 0.1 s, seen a step after arrival";
  ASSERT_GT(ready, 0);
  // The wait is measured between frames of 0.02 s, so it can overshoot 0.5 s by a few of them. The
  // upper limit of 0.6 s leaves room for that and still catches a wait that starts late.
  EXPECT_GT(ready - returning, 0.5f);
  EXPECT_LT(ready - returning, 0.6f);
  EXPECT_NEAR(head->CurrentState().position.y, 0.0f, 0.001f);
  // Its bodies gone in the middle of a stroke: back to ready, not stuck.
  bot->ApplyControl(19, false);
  fight.Frame(dt);
  ASSERT_EQ(ram->state, Weapon::kStriking);
  // With the body out of the world the head can no longer arrive anywhere, so Update has to end
  // the stroke itself instead of waiting for an arrival.
  fight.world->RemoveBody(bot->Body());
  bot->Update(dt);
  EXPECT_EQ(ram->state, Weapon::kReady);
  // With no part tree at all a press does not start a stroke.
  for (bool harpoon : {false, true}) {
    // A Loose robot has no model and no physics, so its weapon has no part tree. The press must
    // leave the weapon ready, and a striking state forced on it must fall back to ready in one
    // Update.
    Loose l = harpoon ? Loose::Of<AirHarpoon>() : Loose::Of<AirRam>();
    l.weapon->Control(l.bot.get(), l.Control(), false);
    EXPECT_EQ(l.weapon->state, Weapon::kReady);
    l.weapon->state = Weapon::kStriking;
    l.weapon->Update(l.bot.get(), dt);
    EXPECT_EQ(l.weapon->state, Weapon::kReady);
  }
}

// A head that meets a robot before it is fully out starts back at once.
TEST(Weapons, StrokeReturnsOnSolidContact) {
  Fight fight;
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<AirRam>(), 0});
  auto bot = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, std::move(parts));
  auto wall = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, {});
  fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
  // The second robot stands 67 units along -Z, close enough for the head to meet it before the end
  // of its stroke.
  fight.Enter(*wall, Vector3(0, 4.3f, -67), 0.0f);
  auto* ram = static_cast<AirRam*>(bot->Component(1));
  RigidBody* head = ram->PhysicsPartNode()->Body();
  bot->ApplyControl(19, false);
  float reachAtReturn = -1;
  // Twenty frames of 0.01 s cover twice the 0.1 s a full stroke takes. The finer step keeps the
  // reach at the moment of return close to where the contact happened.
  for (int frame = 0; frame < 20 && reachAtReturn < 0; ++frame) {
    fight.Frame(0.01f);
    if (ram->state == Weapon::kReturning) reachAtReturn = head->CurrentState().position.y;
  }
  ASSERT_GE(reachAtReturn, 0.0f);
  // An unhindered stroke ends at 12.5, so a return below 11 can't be an ordinary arrival at the
  // far end.
  EXPECT_LT(reachAtReturn, 11.0f) << "stopped by the other robot";
  EXPECT_NE(ram->hitFlag, 0) << "and hit it";
}

// Starts each weapon in the recovering state with its timer 0.06 s short of the wait and steps
// across the limit. For the ram that is 0.44, then 0.49, still recovering, then 0.51, ready.
// Update gets no robot here, so the recovering branch must not touch it.
TEST(Weapons, RecoveryCountsFromTheReturn) {
  FakeServices services;
  struct Case {
    const char* name;
    std::unique_ptr<StrokeWeapon> w;
    float wait;  // the recovery time
  };
  Case cases[] = {{"AirRam", std::make_unique<AirRam>(), 0.5f},
                  {"AirHarpoon", std::make_unique<AirHarpoon>(), 0.25f},
                  {"Axe", std::make_unique<Axe>(), 0.25f},
                  {"Hammer", std::make_unique<Hammer>(), 0.25f},
                  {"FixedRam", nullptr, 0.0f}};
  for (Case& k : cases) {
    // An entry without a weapon has no timer to step; only its recovery time is checked, on a
    // temporary object.
    if (!k.w) {
      EXPECT_EQ(FixedRam().RecoveryTime(), 0.0f);
      continue;
    }
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.w->RecoveryTime(), k.wait);
    k.w->state = Weapon::kRecovering;
    k.w->timer = k.wait - 0.06f;
    k.w->Update(nullptr, 0.05f);
    EXPECT_EQ(k.w->state, Weapon::kRecovering);
    k.w->Update(nullptr, 0.02f);
    EXPECT_EQ(k.w->state, Weapon::kReady);
  }
}

// Checks where each swing is headed rather than where the part has got to: a press sets the
// joint's target rotation and the time to reach it. The axe swings a quarter turn either way about
// X, by key 2 or key 16, and the hammer one way by key 35.
TEST(Weapons, AxeAndHammerSwing) {
  Fight fight;
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<Axe>(), 4});
  parts.push_back(Mount{std::make_unique<Hammer>(), 3});
  auto bot = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, std::move(parts));
  fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
  auto* axe = static_cast<Axe*>(bot->Component(1));
  auto* hammer = static_cast<Hammer*>(bot->Component(2));
  struct Case {
    StrokeWeapon* w;
    int key;
    float sine;  // of the swing angle about X
  } cases[] = {{axe, 2, -1}, {axe, 16, 1}, {hammer, 35, -1}};
  for (const Case& k : cases) {
    RigidBody* body = k.w->PartObject()->Body();
    ASSERT_NE(body, nullptr);
    bot->ApplyControl(k.key, false);
    EXPECT_EQ(k.w->state, 2);
    // Element 6 of the rotation matrix holds the sine of a turn about X, so -1 and 1 are quarter
    // turns in opposite directions and 0 is the rest position.
    EXPECT_NEAR(body->targetRotation.m[6], k.sine, 1e-6f);
    EXPECT_NEAR(body->duration, 0.1f, 1e-6f);
    // No physics frame runs between these presses, so nothing would finish the swing. State and
    // joint are put back by hand, otherwise the axe's second key would be refused as a press
    // during a stroke.
    k.w->state = 0;
    body->SetTransform(Matrix4::Identity(), Vector3());
  }
  // Back over 0.5 s (the axe) and 0.6 s (the hammer) once the swing is done.
  for (auto [w, key, back] : {std::tuple<StrokeWeapon*, int, float>{axe, 2, 0.5f}, {hammer, 35, 0.6f}}) {
    RigidBody* body = w->PartObject()->Body();
    bot->ApplyControl(key, false);
    // Steps until the swing is over, for at most 0.4 s, four times the 0.1 s it lasts. The weapon
    // itself turns the joint round, with no second press.
    for (int frame = 0; frame < 20 && w->state == Weapon::kStriking; ++frame) fight.Frame(0.02f);
    EXPECT_EQ(w->state, Weapon::kReturning);
    // The tolerance is just over one frame of 0.02 s.
    EXPECT_NEAR(body->duration, back, 0.021f);
    EXPECT_NEAR(body->targetRotation.m[6], 0.0f, 1e-6f);
  }
}

// The reach rays, from node 0 of the part standing at P and turned by R.
TEST(Weapons, ReachRays) {
  FakeServices services;
  Matrix4 r;
  r.SetRotationY(0.5f);
  // The full world matrix for the node: the turn r plus the position in elements 12 to 14. Those
  // three numbers must match p, from which the expected rays are worked out.
  Matrix4 w = r;
  w.m[12] = 10;
  w.m[13] = 4;
  w.m[14] = -20;
  const Vector3 p(10, 4, -20);
  // Turns an offset from the part's own axes into world axes. The matrices given to it carry no
  // translation, so p is added separately by the callers.
  auto along = [&](const Vector3& v, const Matrix4& m) {
    Vector3 out;
    TransformPoint4x3(out, v, m.m);
    return out;
  };
  auto rotX = [](float a) {
    Matrix4 m;
    m.SetRotationX(a);
    return m;
  };
  auto rotZ = [](float a) {
    Matrix4 m;
    m.SetRotationZ(a);
    return m;
  };
  auto times = [](const Matrix4& a, const Matrix4& b) {
    Matrix4 m;
    m.MultiplyRotation(a, b);
    return m;
  };
  struct Case {
    const char* name;
    std::unique_ptr<WeaponKind> w;
    std::vector<std::pair<Vector3, Vector3>> rays;
  };
  std::vector<Case> cases;
  // Expected rays for weapons that strike straight ahead: starts side by side along the part's X,
  // each running the given length along its Y. The ram's {-5, 0, 5} with 30 gives three rays of
  // length 30, 5 apart.
  auto parallel = [&](std::initializer_list<float> offsets, float length) {
    std::vector<std::pair<Vector3, Vector3>> out;
    for (float o : offsets) {
      const Vector3 s = p + along(Vector3(o, 0, 0), r);
      out.push_back({s, s + along(Vector3(0, length, 0), r)});
    }
    return out;
  };
  cases.push_back({"AirRam", std::make_unique<AirRam>(), parallel({-5, 0, 5}, 30)});
  cases.push_back({"AirHarpoon", std::make_unique<AirHarpoon>(), parallel({0}, 35)});
  cases.push_back({"FixedBlades", std::make_unique<FixedBlades>(), parallel({0, 6, 12}, 20)});
  // A quarter turn is 90 degrees, and 90 times 0.5555556 is 50. The swinging weapons look along
  // their arc with two rays of length 40, at 50 and 100 degrees from straight up the part's Y.
  const float deg50 = kPi * 0.5f * 0.5555556f;  // 50 degrees
  cases.push_back({"Axe", std::make_unique<Axe>(),
                   {{p, p + along(Vector3(0, 40, 0), times(rotX(-deg50), r))},
                    {p, p + along(Vector3(0, 40, 0), times(rotX(-2 * deg50), r))}}});
  cases.push_back({"Hammer", std::make_unique<Hammer>(),
                   {{p, p + along(Vector3(0, 40, 0), times(rotX(-deg50), r))},
                    {p, p + along(Vector3(0, 40, 0), times(rotX(-2 * deg50), r))}}});
  cases.push_back({"MoveableBlades", std::make_unique<MoveableBlades>(),
                   {{p, p + along(Vector3(0, 40, 0), times(rotZ(deg50), r))},
                    {p, p + along(Vector3(0, 40, 0), times(rotZ(2 * deg50), r))}}});
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bot bot;
    // The chassis and its model come first, so that the weapon has something to be attached to and
    // gets a render object whose node can be set.
    bot.AttachComponent(std::make_unique<Box1Chassis>(), -1, 0, nullptr);
    bot.LoadModel();
    WeaponKind* weapon = static_cast<WeaponKind*>(bot.AttachComponent(std::move(k.w), 4, 0, nullptr));
    ModelInstance* instance = weapon->PartObject()->GetRenderObject();
    ASSERT_GT(instance->NodeCount(), 0);
    // Nothing moves the model in this test, so the node's world matrix is written directly. The
    // rays must start from this matrix, not from the robot's own position.
    instance->SetNodeWorldMatrix(0, w);
    services.rays.clear();
    // An answer of 1 means the ray ran its full length without meeting anything. With no hit to
    // stop at, the weapon casts its whole set of rays, and the count and order can be compared.
    services.rayAnswer = 1.0f;
    EXPECT_FALSE(weapon->TargetInReach(1));
    ASSERT_EQ(services.rays.size(), k.rays.size());
    for (size_t i = 0; i < k.rays.size(); ++i) {
      EXPECT_NEAR(Length(services.rays[i].from - k.rays[i].first), 0.0f, 1e-4f) << i;
      EXPECT_NEAR(Length(services.rays[i].to - k.rays[i].second), 0.0f, 1e-4f) << i;
      // The weapon's own robot is left out of the cast; otherwise a ray starting inside it could
      // report the robot as its own target.
      EXPECT_EQ(services.rays[i].excluded, bot.Body());
      EXPECT_EQ(services.rays[i].mask, 6u);
    }
    // The first ray that meets something answers.
    services.rays.clear();
    services.rayAnswer = 0.5f;
    EXPECT_TRUE(weapon->TargetInReach(1));
    EXPECT_EQ(services.rays.size(), 1u);
  }
}

// The weight an action gets depends on distance and on the reach rays. Near the target the ram
// gets 100 and the axe 80, and a ray that meets something adds 125: 225 and 205. Far away they
// drop to 2 and 10 even though the rays report a hit.
TEST(Weapons, ActionWeights) {
  FakeServices services;
  services.rayAnswer = 0.5f;  // everything in reach
  Bot bot;
  bot.AttachComponent(std::make_unique<Box1Chassis>(), -1, 0, nullptr);
  bot.LoadModel();
  auto* axe = static_cast<Axe*>(bot.AttachComponent(std::make_unique<Axe>(), 4, 0, nullptr));
  auto* ram = static_cast<AirRam*>(bot.AttachComponent(std::make_unique<AirRam>(), 0, 0, nullptr));
  auto* spikes = static_cast<Spikes*>(bot.AttachComponent(std::make_unique<Spikes>(), 1, 0, nullptr));
  SenseRecord far;
  far.opponentPosition = Vector3(100, 0, 0);
  far.target = Vector3(100, 0, 0);
  EXPECT_EQ(axe->ActionWeight(far, 2), 10);
  EXPECT_EQ(ram->ActionWeight(far, 19), 2);
  SenseRecord near;
  // Counted with its height the opponent would be 50 away; measured flat the distance is 0.
  near.opponentPosition = Vector3(0, 50, 0);  // straight above: height is ignored
  near.target = Vector3(0, 0, 40);            // d2 1600
  EXPECT_EQ(ram->ActionWeight(near, 19), 225);
  EXPECT_EQ(spikes->ActionWeight(near, 0), 100) << "no reach rays: never in reach";
  EXPECT_EQ(axe->ActionWeight(near, 2), 80 + 125);
  EXPECT_EQ(axe->ActionWeight(near, 16), 80 + 125);
  EXPECT_EQ(axe->ActionWeight(near, 4), 80 + 125);
  // Key 3 gets the plain 80 although the rays report a hit, so the addition of 125 belongs to
  // particular keys and not to the axe as a whole.
  EXPECT_EQ(axe->ActionWeight(near, 3), 80);
  services.rayAnswer = 1.0f;
  EXPECT_EQ(ram->ActionWeight(near, 19), 100);
  EXPECT_EQ(axe->ActionWeight(near, 2), 80);
}

// ---- Saws.

TEST(Saws, RackSpinsAndSpinsDownStillCutting) {
  FakeServices services;
  Loose l = Loose::Of<FixedBlades>();
  auto* rack = static_cast<FixedBlades*>(l.weapon);
  // Negative energy is consumption, for a saw per second and not per press as with the stroke
  // weapons.
  rack->stats.energy = -20;
  Bot* bot = l.bot.get();
  const int spinUp = services.SoundIndex("sounds\\saw_spinup.wav");
  const int loop = services.SoundIndex("sounds\\saw_loop.wav");
  bot->ApplyControl(24, false);
  EXPECT_EQ(rack->state, 2);
  EXPECT_TRUE(rack->IsActive());
  EXPECT_TRUE(services.playing[spinUp]);
  rack->Update(bot, 0.1f);
  EXPECT_FALSE(rack->loopStarted) << "the loop waits for the spin-up";
  // The fake never ends a sound by itself; marking the spin-up as finished is what lets the next
  // Update start the loop.
  services.playing[spinUp] = false;
  services.ClearCalls();
  rack->Update(bot, 0.1f);
  EXPECT_TRUE(rack->loopStarted);
  EXPECT_EQ(services.CallsOf("play").at(0).index, loop);
  EXPECT_EQ(services.CallsOf("play").at(0).value, 1);
  // Two updates of 0.1 s at 20 a second take 4, leaving 996. The press itself costs nothing, or
  // less would be left.
  EXPECT_NEAR(l.chassis->powerPool, 1000 - 20 * 0.2f, 1e-3f) << "20 a second";
  // Off: a 2 s spin-down that still cuts; a press during it starts it again.
  bot->ApplyControl(24, false);
  EXPECT_EQ(rack->state, 4);
  EXPECT_TRUE(rack->IsActive());
  rack->Update(bot, 1.5f);
  // What starts again is the spin-down, not the blade: the timer goes back to 0. After another 1.9
  // s, 3.4 s since the switch-off, the rack is still in state 4, and only the next 0.2 s carries
  // the timer past 2 s.
  bot->ApplyControl(24, false);
  EXPECT_EQ(rack->spinDownTimer, 0.0f);
  rack->Update(bot, 1.9f);
  EXPECT_EQ(rack->state, 4);
  rack->Update(bot, 0.2f);
  EXPECT_EQ(rack->state, 0);
  EXPECT_FALSE(services.playing[loop]);
  // A control of another type does nothing; neither does a key-up.
  ControlList other;
  // Key and class id are the rack's own, so the refusal can rest only on the control's type.
  other.push_back(std::make_unique<WeaponControl>(0, "x", 24, rack->ClassId()));
  rack->Control(bot, *other[0], false);
  bot->ApplyControl(24, true);
  EXPECT_EQ(rack->state, 0);
}

// One frame of 0.1 s at 20 a second needs 2, and 1 is left. The saw then takes nothing rather than
// the remainder, plays the empty sound and goes to state 4, the same spin-down as a switch-off.
// Both kinds of saw must do so.
TEST(Saws, NoPowerStopsTheBlade) {
  FakeServices services;
  for (bool rack : {true, false}) {
    Loose l = rack ? Loose::Of<FixedBlades>() : Loose::Of<MoveableBlades>();
    auto* saw = static_cast<SawWeapon*>(l.weapon);
    saw->stats.energy = -20;
    l.weapon->Control(l.bot.get(), l.Control(), false);
    ASSERT_EQ(saw->state, 2);
    l.chassis->powerPool = 1.0f;
    services.ClearCalls();
    saw->Update(l.bot.get(), 0.1f);
    EXPECT_EQ(saw->state, 4);
    EXPECT_EQ(services.CallsOf("play").at(0).index, services.SoundIndex("sounds\\power_empty.wav"));
    EXPECT_EQ(l.chassis->powerPool, 1.0f) << "nothing taken";
  }
}

// The grinding sound stops once more than 0.25 s without a bite have passed
// since the grinding began (frames of 0.1 s; 1 = a bite in that frame).
TEST(Saws, Grinding) {
  // Only frames without a bite add to the count, and a bite neither adds nor resets. In the second
  // case frames 2, 4 and 5 bring it to 0.1, 0.2 and 0.3, so the sound stops at frame 5. Were the
  // bite at frame 3 to reset it, the stop would come at frame 6.
  FakeServices services;
  struct Case {
    std::vector<int> bites;
    int stopsAt;  // frame, -1: never
  } cases[] = {
      {{1, 0, 0, 0, 0}, 3},
      {{1, 1, 0, 1, 0, 0, 0}, 5},  // bites while grinding do not start the count again
      {{1, 1, 1, 1, 1, 1}, -1},
      {{0, 0, 0, 0}, -1},
  };
  for (const Case& k : cases) {
    Loose l = Loose::Of<FixedBlades>();
    auto* saw = static_cast<SawWeapon*>(l.weapon);
    int stopped = -1;
    for (size_t f = 0; f < k.bites.size(); ++f) {
      // Stands in for a contact report from the physics. The saw is never switched on here, so the
      // grinding count has to run whatever the state is.
      saw->hitFlag = k.bites[f];
      services.ClearCalls();
      saw->Update(l.bot.get(), 0.1f);
      EXPECT_EQ(saw->hitFlag, 0) << "read and cleared";
      for (const auto& c : services.CallsOf("stop")) {
        if (c.index == saw->hitSound && stopped < 0) stopped = static_cast<int>(f);
      }
    }
    EXPECT_EQ(stopped, k.stopsAt);
  }
}

// The swinging saw swings out over 2.5 s, spins at four turns a second, and
// a bite knocks its arm back for 0.1 to 0.35 s.
TEST(Saws, SwingingSawInThePhysicsWorld) {
  Fight fight;
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<MoveableBlades>(), 4});
  auto bot = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, std::move(parts));
  fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
  auto* saw = static_cast<MoveableBlades*>(bot->Component(1));
  BodyPartNode* base = saw->PhysicsPartNode();
  ASSERT_NE(base, nullptr);
  // Two joints of the part tree matter here: the first child swings the arm, and the blade's joint
  // sits two levels below it. Both are found by position, so a change in the order of children
  // breaks this test.
  RigidBody* pivotBase = base->GetChild(0)->Body();
  RigidBody* bladePivot = base->GetChild(0)->GetChild(0)->GetChild(0)->Body();
  ASSERT_NE(pivotBase, nullptr);
  ASSERT_NE(bladePivot, nullptr);
  EXPECT_EQ(saw->PartObject()->Body()->mass, 0.0f);
  const int loop = fight.services.SoundIndex("sounds\\sawblade_loop.wav");
  fight.services.ClearCalls();
  bot->ApplyControl(25, false);
  EXPECT_EQ(saw->state, 2);
  EXPECT_NEAR(pivotBase->duration, 2.5f, 1e-6f);
  EXPECT_NEAR(pivotBase->targetRotation.m[1], 1.0f, 1e-6f) << "a quarter turn about Z";
  EXPECT_EQ(fight.services.CallsOf("volume").at(0).value, -10000);
  // The loop fades in over 0.25 s.
  fight.Frame(0.1f);
  // The volume climbs from -10000 to 0 in step with time: 0.1 of 0.25 s is 40 percent, which gives
  // -6000. At 0.3 s it must stay at 0 and not run past it.
  EXPECT_EQ(fight.services.CallsOf("volume").back().value, -6000);
  fight.Frame(0.1f);
  fight.Frame(0.1f);
  EXPECT_EQ(fight.services.CallsOf("volume").back().value, 0);
  EXPECT_EQ(fight.services.CallsOf("volume").back().index, loop);
  // The blade's target turns by 8 pi a second: 0.8 pi in 0.1 s.
  const float before = saw->spinPhase;
  bot->Update(0.1f);
  // spinPhase is a time that wraps at 0.25 s, one full turn. Adding 0.25 before fmod keeps the
  // difference positive across a wrap: from 0.2 to 0.05 gives -0.15 + 0.25 = 0.1.
  EXPECT_NEAR(std::fmod(saw->spinPhase - before + 0.25f, 0.25f), 0.1f, 1e-5f);
  const float angle = std::atan2(bladePivot->targetRotation.m[1], bladePivot->targetRotation.m[0]);
  // The blade turns in the negative direction about Z, so angle and phase cancel when added. The
  // remainder drops whole turns, since atan2 gives an angle within half a turn either way.
  EXPECT_NEAR(std::remainder(angle + saw->spinPhase * 8 * kPi, 2 * kPi), 0.0f, 1e-3f);
  // A bite: the arm goes back toward rest over 2 s after 0.01 s, then out again.
  GameSrand(9);
  saw->hitFlag = 1;
  bot->Update(0.02f);
  EXPECT_TRUE(saw->recoilPhase);
  EXPECT_NEAR(pivotBase->duration, 2.0f, 1e-6f);
  EXPECT_NEAR(pivotBase->targetRotation.m[0], 1.0f, 1e-6f) << "toward no rotation";
  EXPECT_GE(saw->recoilTimer, 0.1f);
  EXPECT_LE(saw->recoilTimer, 0.35f);
  const float wait = saw->recoilTimer;
  float waited = 0;
  // The limit of 1 s ends the loop if the recoil never does. The steps of 0.01 s set how closely
  // the wait can be measured, hence the tolerance of 0.011.
  while (saw->recoilPhase && waited < 1.0f) {
    bot->Update(0.01f);
    waited += 0.01f;
  }
  EXPECT_NEAR(waited, wait, 0.011f);
  EXPECT_NEAR(pivotBase->duration, 0.25f, 1e-6f) << "out again";
  EXPECT_NEAR(pivotBase->targetRotation.m[1], 1.0f, 1e-6f);
  // Off: the loop fades out over 1 s while the arm swings back over 1.5 s.
  bot->ApplyControl(25, false);
  EXPECT_EQ(saw->state, 4);
  EXPECT_NEAR(pivotBase->duration, 1.5f, 1e-6f);
  fight.services.ClearCalls();
  bot->Update(0.5f);
  // Starts at 1, which no step of the fade produces, so a missing volume call for the loop can't
  // pass. The loop then keeps the last value: half of the 1 s fade gives -5000.
  int fade = 1;
  for (const auto& c : fight.services.CallsOf("volume")) fade = c.index == loop ? c.value : fade;
  EXPECT_EQ(fade, -5000);
  // 1.1 s after the switch-off the saw is ready again: the 1 s fade decides this, not the 1.5 s
  // the arm takes to swing back.
  bot->Update(0.6f);
  EXPECT_EQ(saw->state, 0);
  // Reset puts the joints back at once.
  saw->ResetForMatch();
  // A w of 1 is the quaternion of no rotation. No physics step runs before this check, so the
  // reset has to move the joint itself; setting a new target would not be enough.
  EXPECT_NEAR(pivotBase->CurrentState().orientation.w, 1.0f, 1e-6f);
}

TEST(Saws, RackPartTreeAndFilter) {
  Fight fight;
  std::vector<Mount> parts;
  parts.push_back(Mount{std::make_unique<FixedBlades>(), 0, {3}});
  auto bot = BuildRobot(std::make_unique<Box1Chassis>(), nullptr, std::move(parts));
  fight.Enter(*bot, Vector3(0, 4.3f, 0), 0.0f);
  auto* rack = static_cast<FixedBlades*>(bot->Component(1));
  RigidBody* part = rack->PartObject()->Body();
  BodyPartNode* root = rack->PhysicsPartNode();
  ASSERT_NE(root, nullptr);
  RigidBody* blade = root->GetChild(0)->Body();
  // Only the blade's mass grows with the rack's weight, at 0.4 per unit; the root keeps 0.6, and
  // the part's own body weighs nothing.
  const float c = static_cast<float>(rack->Weight());
  EXPECT_EQ(part->mass, 0.0f);
  EXPECT_FLOAT_EQ(root->Body()->mass, 0.6f);
  EXPECT_FLOAT_EQ(blade->mass, 0.4f * c);
  // The filter is the blade's collision object, which now lives in the blade's body.
  EXPECT_EQ(rack->contactFilter, part->FindGeometry("wp_sawblade_fixed_collision3")->sourceIndex);
  // Having exactly one geometry makes index 0 below valid and shows that nothing but the collision
  // object went into the blade's body.
  ASSERT_EQ(blade->GeometryCount(), 1);
  EXPECT_EQ(blade->geometries[0].sourceIndex, rack->contactFilter);
}

}  // namespace
