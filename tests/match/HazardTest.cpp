// Hazards in a match: their states on a fake clock, each kind striking a
// robot that stands on it in a real physics world, placement from a layout
// file and at random, and the host's hazards and triggers on a client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "assets/vxf/Model.h"
#include "core/math/Random.h"
#include "match/Hazard.h"
#include "match/HazardKinds.h"
#include "match/protocol/GameMessageDispatcher.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "render/particles/ParticleEffect.h"
#include "tests/match/MatchTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace matchtest;

// Deals the hazard's contact damage to what it touches while it strikes, at
// most once per hit interval, and plays its hit sound: the rule of the
// game's hazard handler, recorded.
class RecordingHazardHandler : public ImpactHandler {
 public:
  // The damage is copied when the hit happens; the object is only pointed to and not owned.
  struct Hit {
    GameObject* other;
    Damage damage;
  };
  RecordingHazardHandler(Hazard* hazard, FakeGame* game, std::vector<Hit>* hits)
      : hazard_(hazard), game_(game), hits_(hits) {}
  void OnCollision(GameObject* other, int, int count, const ContactRecord*) override {
    // Contacts without a partner or a contact point, and hazards that deal no damage, leave the
    // hit time untouched.
    if (!other || count < 1 || hazard_->ContactDamage().Total() <= 0) return;
    // The interval has to be exceeded, not just reached: with 250 ms, a hit at tick 1000 allows
    // the next one from tick 1251. The difference is unsigned, so it also holds when the tick
    // counter wraps round.
    if (game_->tick - lastHitTime <= static_cast<uint32_t>(hazard_->HitInterval())) return;
    if (hazard_->State() == kHazardActive) {
      hits_->push_back({other, hazard_->ContactDamage()});
      game_->PlaySound(hazard_->Sound(0), 0);
    }
    // The time also moves on for a contact while the hazard is not striking. With an interval of
    // 250, a contact at tick 1000 during the delay holds back the first hit of a strike until
    // after tick 1250.
    lastHitTime = game_->tick;
  }

 private:
  Hazard* hazard_;
  FakeGame* game_;
  std::vector<Hit>* hits_;
};

// The game around the match, with hazard points, a layout file and the
// messages the host sends.
class HazardGame : public FakeGame {
 public:
  std::vector<HazardPointInfo> HazardPoints(const GameObject*) override { return points; }
  std::string HazardLayoutPath() override { return layoutPath; }
  void SendHazardList(const std::vector<HazardPlacement>& placements) override { lists.push_back(placements); }
  void SendHazardTrigger(const Vector3& p) override { triggers.push_back(p); }
  void TellOpponentOfHazard(Player*, const Vector3& p) override { toldOpponent.push_back(p); }
  // The handler keeps raw pointers to the hazard, to this game and to its hit list, so the game
  // has to outlive the hazards made with it.
  std::unique_ptr<ImpactHandler> MakeHazardImpactHandler(Hazard* hazard) override {
    return std::make_unique<RecordingHazardHandler>(hazard, this, &hits);
  }

  std::vector<HazardPointInfo> points;
  std::string layoutPath;
  std::vector<std::vector<HazardPlacement>> lists;
  std::vector<Vector3> triggers;
  std::vector<Vector3> toldOpponent;
  std::vector<RecordingHazardHandler::Hit> hits;
};

// Turns the three parts of a damage into text, so that a failed comparison prints the numbers.
std::string D(const Damage& d) {
  return std::to_string(d.pierce) + "," + std::to_string(d.slash) + "," + std::to_string(d.batter);
}

// The transform is a pure translation, so hazards placed on such a point are not turned.
HazardPointInfo Point(const char* name, uint32_t bits, Vector3 at) { return {name, bits, TranslationMatrix(at)}; }

// One robot (and, when asked, a single-player opponent) in a match.
struct HazardFight {
  // Without physics the game is given no physics world, and Frame then skips the step. The
  // opponent is passed to the set-up as a raw pointer while this fixture goes on owning it.
  explicit HazardFight(bool withPhysics = false, bool withOpponent = false) {
    game.world = &world;
    if (withPhysics) {
      physics.SetSimulationEnabled(1);
      game.physics = &physics;
    }
    local = PlayerWith(LoadBot("Practice1.bot"), "Me");
    game.local = local.get();
    if (withOpponent) {
      opponent = LoadBot("Practice2.bot");
      game.setup.SetOpponent(opponent.get(), "Practice2.bot");
    }
  }
  // The match is cleaned up before the robots go. Releasing the local player hands it over to
  // RemovePlayer, so that the fixture's own pointer does not delete it a second time.
  // RemoveOpponent also runs here after a test that has already called it, so it must bear a
  // repeated call.
  ~HazardFight() {
    world.EndMatchCleanup();
    world.RemoveOpponent();
    world.RemovePlayer(local.release());
  }
  // Robots on the start points; hazards as the game's points and layout say.
  bool Start(std::vector<Vector3> starts) {
    game.startPoints = std::move(starts);
    // The arena is an empty object. That is enough because the hazard points come from the game's
    // list, which ignores the object it is asked about.
    return world.StartMatch(std::make_unique<GameObject>(), local.get(), &game.setup);
  }
  Bot* Mine() const { return world.LocalBot(); }
  // One frame of the match and the physics; the clock moves on.
  void Frame(float dt) {
    // The tick counts milliseconds. Half is added before the cast because a product slightly below
    // 20 would otherwise be cut to 19 and the clock would fall behind.
    game.tick += static_cast<uint32_t>(dt * 1000.0f + 0.5f);
    // The match runs before the physics, so what hazards change in a frame is in place for that
    // frame's step.
    world.Update(false, dt);
    if (game.physics) physics.Step(dt);
  }
  void MoveMine(const Vector3& p) {
    GameObject* body = Mine()->Body();
    body->SetPosition(p.x, p.y, p.z);
    // The rigid body holds a transform of its own and has to be moved along with the object, or
    // the physics would keep the robot at its old place. Without physics there may be no rigid
    // body, hence the check.
    if (RigidBody* rigid = body->Body()) rigid->SetTransformQuaternion(body->Orientation(), p);
  }

  // Members are destroyed in reverse order, so the declarations matter: the world goes first,
  // while the robots, the physics and the game it points to still exist.
  HazardGame game;
  PhysicsWorld physics;
  std::unique_ptr<Bot> opponent;
  std::unique_ptr<Player> local;
  MatchWorld world{&game};
};

// A plain hazard whose strike ends when told.
class TestHazard : public Hazard {
 public:
  explicit TestHazard(MatchServices* services) : Hazard(services, "") {}
  bool IsDone() const override { return done; }
  bool done = false;
};

// Runs frames of dt until the hazard's state changes; the seconds taken (or
// -1 after limit seconds).
float SecondsUntilStateChanges(HazardFight& f, Hazard* h, float dt, float limit = 20.0f) {
  // A change to whatever other state ends the wait, so callers check afterwards which state was
  // reached. The time counts the frames run, including the one that brought the change, and the -1
  // of a wait that ran out fails the callers' range checks.
  const int from = h->State();
  for (float t = dt; t < limit; t += dt) {
    f.Frame(dt);
    if (h->State() != from) return t;
  }
  return -1.0f;
}

TEST(HazardStates, StrikesHalfASecondAfterARobotComesNearAndRestsFiveSeconds) {
  HazardFight f;
  ASSERT_TRUE(f.Start({Vector3(0, 0, 200)}));
  auto owned = std::make_unique<TestHazard>(&f.game);
  TestHazard* h = owned.get();
  f.world.AddHazard(std::move(owned));
  f.world.WatchBot(f.Mine());
  // Starts the rest by hand, so that the 5 seconds are measured from here.
  h->Finish();
  ASSERT_EQ(h->State(), kHazardStopped) << "a new hazard rests first";
  // Frames of 50 ms make no random draws.
  // Each wait ends on the frame whose time passes it (within one frame).
  EXPECT_NEAR(SecondsUntilStateChanges(f, h, 0.05f), 5.0f, 0.051f);
  EXPECT_EQ(h->State(), kHazardIdle);
  // Forty frames are 2 seconds, four times the trigger delay, so a strike wrongly set off by the
  // distant robot would show.
  for (int i = 0; i < 40; ++i) f.Frame(0.05f);
  EXPECT_EQ(h->State(), kHazardIdle) << "the robot stands 200 away";

  f.MoveMine(Vector3(0, 0, 59));
  f.Frame(0.05f);
  EXPECT_EQ(h->State(), kHazardTriggered);
  EXPECT_NEAR(SecondsUntilStateChanges(f, h, 0.05f), 0.5f, 0.051f);
  EXPECT_EQ(h->State(), kHazardActive);
  for (int i = 0; i < 10; ++i) f.Frame(0.05f);
  EXPECT_EQ(h->State(), kHazardActive) << "until the kind says it is done";
  h->done = true;
  f.Frame(0.05f);
  EXPECT_EQ(h->State(), kHazardStopped);
  // The rest ends in idle even with a robot close by; the nearness is noticed in the frame after
  // that, which is why one more frame runs before the next check.
  EXPECT_NEAR(SecondsUntilStateChanges(f, h, 0.05f), 5.0f, 0.051f);
  f.Frame(0.05f);
  EXPECT_EQ(h->State(), kHazardTriggered) << "the robot is still there";
  // A trigger while triggered starts the delay again.
  f.Frame(0.05f);
  h->Trigger();
  EXPECT_NEAR(SecondsUntilStateChanges(f, h, 0.05f), 0.5f, 0.051f);
  EXPECT_TRUE(f.game.triggers.empty()) << "alone, nothing is sent";
}

TEST(HazardStates, IntensitySetsTheDelayAndTheOddsWhichNeverReachZero) {
  HazardFight f;
  TestHazard h(&f.game);
  // The starting values do not belong to one intensity: odds of 180 go with 0.5, but that
  // intensity would set a delay of 1 second and not half a second.
  EXPECT_EQ(h.RandomOdds(), 180);
  EXPECT_FLOAT_EQ(h.TriggerDelay(), 0.5f);
  // The rows fit an intensity held between 0 and 1, a delay of 2 * (1 - intensity) seconds and
  // odds of 260 - 160 * intensity. So 0.5 gives 1 second and 180, while 5.0 counts as 1 and -3.0
  // as 0.
  const struct {
    float intensity, delay;
    int odds;
  } cases[] = {{1.0f, 0.0f, 100}, {0.0f, 2.0f, 260}, {0.5f, 1.0f, 180},
               {5.0f, 0.0f, 100}, {-3.0f, 2.0f, 260}, {1.7f, 0.0f, 100}};
  for (const auto& c : cases) {
    h.SetIntensity(c.intensity);
    EXPECT_FLOAT_EQ(h.TriggerDelay(), c.delay) << c.intensity;
    EXPECT_EQ(h.RandomOdds(), c.odds) << c.intensity;
    h.RandomTrigger();  // no division by zero whatever was asked
  }
}

// No robot is watched in this test, so the random draw is the one thing that can set the hazard
// off.
TEST(HazardStates, RandomStrikesComeOnlyWithTenthOfASecondFrames) {
  HazardFight f;
  auto owned = std::make_unique<TestHazard>(&f.game);
  TestHazard* h = owned.get();
  f.world.AddHazard(std::move(owned));
  GameSrand(5);
  for (int i = 0; i < 100000; ++i) {
    h->Update(0.016f);
    ASSERT_EQ(h->State(), kHazardIdle) << "frame " << i;
  }
  int strikes = 0;
  // The hazard is idle at the start of each step, so each step is one draw. With the default odds
  // of one in 180, 36000 steps give about 200 strikes.
  const int frames = 36000;
  for (int i = 0; i < frames; ++i) {
    h->Update(0.1f);
    if (h->State() == kHazardTriggered) {
      ++strikes;
      // Cuts the strike short and passes the 5 second rest in one long step, so that no draws are
      // lost to waiting and the count stays comparable with the odds.
      h->Stop();
      h->Update(0.0f);
      h->Update(6.0f);  // rested: idle again
    }
  }
  EXPECT_NEAR(strikes, frames / 180, 45);
}

TEST(HazardStates, OnAClientOnlyTheHostsTriggerStrikes) {
  HazardFight f;
  f.game.setup.SetModeJoin();
  // The player is added directly instead of through Start, so the world has a robot to watch
  // without a whole match being set up.
  f.world.AddPlayer(f.local.get());
  auto owned = std::make_unique<TestHazard>(&f.game);
  TestHazard* h = owned.get();
  f.world.AddHazard(std::move(owned));
  f.world.WatchBot(f.Mine());
  f.MoveMine(Vector3(1, 0, 1));
  // A minute of tenth-of-a-second steps with a robot right beside the hazard: on a machine that
  // decides for itself, both nearness and the random draw (600 / 180, about three times) would
  // have set it off.
  for (int i = 0; i < 600; ++i) {
    h->Update(0.1f);
    ASSERT_EQ(h->State(), kHazardIdle);
  }
  EXPECT_TRUE(f.world.TriggerHazardAt(0.0f, 0.0f));
  EXPECT_EQ(h->State(), kHazardTriggered);
  // The nearest float above 0 must already miss, so the position is compared exactly and not
  // within a tolerance. The host therefore has to send the coordinates unrounded.
  EXPECT_FALSE(f.world.TriggerHazardAt(0.0f, std::nextafter(0.0f, 1.0f))) << "a position off by one bit";
  EXPECT_TRUE(f.game.triggers.empty());
}

// Watching goes by match id, so the list can still name a robot that has left. The lookup then
// finds nothing and that robot has to count as absent instead of being reached through an old
// pointer.
TEST(HazardStates, ARobotThatLeftIsNoLongerWatched) {
  HazardFight f(false, true);
  ASSERT_TRUE(f.Start({Vector3(0, 0, 200), Vector3(0, 0, -200)}));
  auto owned = std::make_unique<TestHazard>(&f.game);
  TestHazard* h = owned.get();
  f.world.AddHazard(std::move(owned));
  EXPECT_EQ(f.world.WatchedBots().size(), 2u) << "the set-up watches both robots";
  GameObject* theirs = f.world.OpponentBot()->Body();
  // Only the opponent comes near; the local robot stays 200 away, so the answers for a radius of
  // 60 depend on the opponent alone.
  theirs->SetPosition(0, 0, 10);
  EXPECT_TRUE(h->IsAnyBotWithin(60));
  f.world.RemoveOpponent();
  EXPECT_EQ(f.world.WatchedBots().size(), 2u);
  EXPECT_FALSE(h->IsAnyBotWithin(60)) << "its robot is not followed";
  f.world.ClearWatchedBots();
  // The local robot is well within 1000 of the hazard, so the answer is no because nobody is
  // watched, not because of the distance.
  EXPECT_FALSE(h->IsAnyBotWithin(1000));
}

// ---------------------------------------------------------------- kinds

struct KindCase {
  // The same bit serves as the one kind the point allows, so it also decides which hazard is
  // built.
  int bit;
  Damage damage;
  float radius;
  const char* sound;  // played on the strike
  Vector3 robotAt;    // relative to the hazard (the robot's chassis over the blade's slot)
  float strikeAtMost;  // seconds from activation to the strike's end
  float strikeAtLeast;
};

// Follows one hazard of each kind through a full round in the physics world: rest, idle,
// triggered, active and rest again. The times are checked along the way, and the damage has to
// come from real contacts reported to the recording handler.
TEST(HazardKinds, EachKindStrikesARobotStandingOnItAndReturnsToRest) {
  const KindCase cases[] = {
      {HAZARD_HARPOON, Damage(8, 0, 0), 80, "sounds\\hazard_harpoon.wav", Vector3(0, 0, 0), 0.5f, 0.15f},
      {HAZARD_FLOOR_SPIKES, Damage(6, 0, 2), 60, "sounds\\hazard_spikes.wav", Vector3(0, 0, 0), 0.5f, 0.2f},
      {HAZARD_SAW_BLADES, Damage(4, 4, 0), 60, "sounds\\hazard_saw_spinupdown.wav", Vector3(0, 0, 10), 4.2f, 4.0f},
      {HAZARD_MOUNTED_HAMMER, Damage(0, 0, 18), 150, "sounds\\hazard_hammer.wav", Vector3(0, 0, 0), 0.5f, 0.1f},
      {HAZARD_FLAMETHROWER, Damage(0, 0, 5), 100, "sounds\\firehazard.wav", Vector3(0, 0, 30), 6.2f, 6.0f},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.sound);
    HazardFight f(true);
    const Vector3 at(100, 0, -50);
    // With no layout file the placement is random, but one point with one allowed kind leaves a
    // single possible outcome.
    f.game.points = {Point("HazardPoint01", static_cast<uint32_t>(c.bit), at)};
    ASSERT_TRUE(f.Start({at + c.robotAt}));
    ASSERT_EQ(f.world.HazardCount(), 1);
    Hazard* h = f.world.HazardAt(0);
    EXPECT_EQ(D(h->ContactDamage()), D(c.damage));
    EXPECT_FLOAT_EQ(h->TriggerRadius(), c.radius);
    EXPECT_EQ(h->HitInterval(), c.bit == HAZARD_FLAMETHROWER ? 500 : 250);
    ASSERT_NE(h->Body(), nullptr) << "the generated model";
    EXPECT_EQ(h->State(), kHazardStopped);
    // Looked up before the strike: a result of -1 means that the sound was not loaded when the
    // hazard was made.
    const int strikeSound = f.game.SoundIndex(c.sound);
    ASSERT_NE(strikeSound, -1);

    // Rest, then the robot standing there triggers it at once.
    float t = SecondsUntilStateChanges(f, h, 0.02f);
    EXPECT_NEAR(t, 5.0f, 0.021f);
    f.Frame(0.02f);
    ASSERT_EQ(h->State(), kHazardTriggered);
    // Drops the earlier calls, so that the first play found below belongs to this strike.
    f.game.ClearCalls();
    t = SecondsUntilStateChanges(f, h, 0.02f);
    EXPECT_NEAR(t, 0.5f, 0.021f);
    ASSERT_EQ(h->State(), kHazardActive);
    const auto plays = f.game.CallsOf("play");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.front().index, strikeSound) << "the strike sounds";

    t = SecondsUntilStateChanges(f, h, 0.02f);
    EXPECT_GE(t, c.strikeAtLeast);
    EXPECT_LE(t, c.strikeAtMost);
    EXPECT_EQ(h->State(), kHazardStopped);
    ASSERT_FALSE(f.game.hits.empty()) << "the robot was hurt";
    for (const auto& hit : f.game.hits) EXPECT_EQ(D(hit.damage), D(c.damage));
    // At most one hit per interval.
    const size_t hits = f.game.hits.size();
    // One hit may fall at the start and one more after each full interval; the 0.04 allows two
    // extra frames. A strike of 0.5 seconds at 250 ms gives 1 + 540 / 250 = 3.16, so at most 3
    // hits, and a burn of 6.1 seconds at 500 ms at most 13.
    EXPECT_LE(hits, static_cast<size_t>(1 + 1000.0f * (t + 0.04f) / h->HitInterval()));

    // Home again, resting; nothing hurts while it rests.
    for (int i = 0; i < 50; ++i) f.Frame(0.02f);
    EXPECT_EQ(f.game.hits.size(), hits);
    EXPECT_EQ(h->State(), kHazardStopped);
  }
}

TEST(HazardKinds, PartsRestAndStrikeWhereTheirMountsSay) {
  bwtest::TempDir tmp;
  HazardFight f(true);
  // Each hazard stands far from the others and from the robot, which starts 400 away from the
  // nearest one. Nothing gets in the way of the moving parts, and no robot sets a hazard off.
  f.game.points = {Point("H1", HAZARD_HARPOON, Vector3(0, 0, 0)), Point("H2", HAZARD_FLOOR_SPIKES, Vector3(200, 0, 0)),
                   Point("H3", HAZARD_SAW_BLADES, Vector3(-200, 0, 0)),
                   Point("H4", HAZARD_MOUNTED_HAMMER, Vector3(0, 0, 200))};
  // The file is needed to get all four hazards, since random placement takes at most three points.
  // The hazards are also numbered in the order of the entries, which the casts below rely on.
  f.game.layoutPath = tmp.Write("parts.adf", "ADF\n[Hazard Configuration]\n{\nH1 HP\nH2 SP\nH3 SB\nH4 WH\n}\n");
  ASSERT_TRUE(f.Start({Vector3(0, 0, -400)}));
  ASSERT_EQ(f.world.HazardCount(), 4);
  auto* harpoon = dynamic_cast<HarpoonHazard*>(f.world.HazardAt(0));
  auto* spikes = dynamic_cast<SpikesHazard*>(f.world.HazardAt(1));
  auto* saw = dynamic_cast<SawbladeHazard*>(f.world.HazardAt(2));
  auto* hammer = dynamic_cast<HammerHazard*>(f.world.HazardAt(3));
  ASSERT_TRUE(harpoon && spikes && saw && hammer);
  for (int i = 0; i < 6; ++i) {
    // Stops the test on a missing part, because the next line follows the pointer.
    ASSERT_NE(harpoon->PartBody(i), nullptr) << i;
    EXPECT_NEAR(Length(harpoon->PartBody(i)->targetPosition), 25.0f, 1e-4f) << "spear " << i << " rests out";
  }
  EXPECT_EQ(harpoon->PartBody(0)->targetPosition, Vector3(0, 0, 25));
  // Targets are relative to the hazard and not to the arena: these spikes stand at x = 200, yet
  // their target has x = 0. At rest, spikes and blade are drawn down below their mount.
  EXPECT_EQ(spikes->PartBody(0)->targetPosition, Vector3(0, -14.2f, 0));
  EXPECT_EQ(saw->PartBody(0)->targetPosition, Vector3(0, -17.0f, 0));
  EXPECT_EQ(hammer->PartBody(0)->targetPosition, Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(harpoon->PartBody(0)->mass, 18.0f);
  EXPECT_FLOAT_EQ(hammer->PartBody(0)->mass, 88.0f);
  EXPECT_FLOAT_EQ(hammer->Body()->mass, 0.0f);

  // Activating directly leaves out the rest, the trigger and the delay, so the new targets can be
  // read before a frame has run.
  for (int i = 0; i < 4; ++i) f.world.HazardAt(i)->Activate();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(harpoon->PartBody(i)->targetPosition, Vector3()) << "spear " << i << " shoots";
  EXPECT_EQ(spikes->PartBody(0)->targetPosition, Vector3());
  EXPECT_EQ(hammer->PartBody(0)->targetPosition, Vector3(0, 50, 0));
  EXPECT_FLOAT_EQ(hammer->PartBody(0)->duration, 0.15f);
  // Nothing stands in the way: the hammer arrives and is done at once.
  float t = 0.0f, highest = 0.0f;
  while (hammer->State() == kHazardActive && t < 1.0f) {
    f.Frame(0.02f);
    t += 0.02f;
    // The height is taken only while the strike lasts; once the hammer stops it is on its way back
    // down.
    if (hammer->State() == kHazardActive) highest = std::max(highest, hammer->PartBody(0)->CurrentState().position.y);
  }
  // The way up takes 0.15 seconds, which ends within the eighth frame of 0.02 (0.16 seconds). The
  // upper limit leaves room for one more frame in which the arrival is noticed.
  EXPECT_GE(t, 0.15f);
  EXPECT_LE(t, 0.19f);
  EXPECT_NEAR(highest, 50.0f, 1e-3f);
  EXPECT_EQ(hammer->State(), kHazardStopped) << "and on its way home";
  EXPECT_EQ(hammer->PartBody(0)->targetPosition, Vector3());
  // The blade turns a full turn a second while it runs.
  EXPECT_EQ(saw->State(), kHazardActive);
  // The sum t carries rounding errors, so the frame count is recovered by rounding. Eight frames,
  // for example, make 0.16 of a turn, about 1.005 radians.
  const int frames = static_cast<int>(t / 0.02f + 0.5f);
  EXPECT_NEAR(saw->SpinAngle(), frames * 0.02f * 6.2831855f, 1e-4f);
}

// The hazard is built on its own and stepped by hand, so no world, robot or physics takes part and
// the burn time depends on these updates alone.
TEST(HazardKinds, TheFlamesShortenAsTheBurnGoesOnAndTheSmokeStaysUntilTheEnd) {
  HazardFight f;
  FlamethrowerHazard h(&f.game);
  for (auto which : {FlamethrowerHazard::kSmoke, FlamethrowerHazard::kPuff, FlamethrowerHazard::kLick}) {
    ASSERT_NE(h.FlameEffect(which), nullptr);
    // The effects exist from construction on but stay quiet until the hazard is activated.
    EXPECT_FALSE(h.FlameEffect(which)->Emitting());
  }
  h.Activate();
  EXPECT_EQ(f.game.CallsOf("play").size(), 1u);
  const struct {
    float burn;  // burn time reached before the update
    float lick, puff;
  } timeline[] = {{0.5f, 1.6f, 3.0f}, {0.9f, 1.6f, 2.0f}, {2.1f, 1.0f, 1.3f},
                  {2.6f, 1.0f, 0.4f}, {3.1f, 0.5f, 0.4f}, {3.9f, 0.4f, 0.4f}};
  // Steps of 0.05 take the burn to the row's time or just past it. The burn goes on from row to
  // row, so the rows have to stay in rising order, and their times lie between the changes in
  // length, not on them.
  for (const auto& step : timeline) {
    while (h.BurnTime() < step.burn) h.Update(0.05f);
    SCOPED_TRACE(h.BurnTime());
    EXPECT_FLOAT_EQ(h.FlameEffect(FlamethrowerHazard::kLick)->Settings().lifetime, step.lick);
    EXPECT_FLOAT_EQ(h.FlameEffect(FlamethrowerHazard::kPuff)->Settings().lifetime, step.puff);
    EXPECT_TRUE(h.FlameEffect(FlamethrowerHazard::kSmoke)->Emitting());
  }
  while (h.State() == kHazardActive) h.Update(0.05f);
  // The strike ends at the first update that finds the burn past 6 seconds, so the upper limit
  // allows about two steps.
  EXPECT_GT(h.BurnTime(), 6.0f);
  EXPECT_LT(h.BurnTime(), 6.11f);
  for (auto which : {FlamethrowerHazard::kSmoke, FlamethrowerHazard::kPuff, FlamethrowerHazard::kLick}) {
    EXPECT_FALSE(h.FlameEffect(which)->Emitting());
  }
  // A second burn starts the flames with their full lengths again.
  h.Update(6.0f);
  h.Activate();
  EXPECT_FLOAT_EQ(h.FlameEffect(FlamethrowerHazard::kLick)->Settings().lifetime, 1.6f);
  EXPECT_FLOAT_EQ(h.FlameEffect(FlamethrowerHazard::kPuff)->Settings().lifetime, 3.0f);
  // The object owns the flames: once it let them go the hazard does not follow them.
  h.DeleteParts();
  EXPECT_EQ(h.FlameEffect(FlamethrowerHazard::kLick), nullptr);
  // With the parts gone there are no flames left to stop, and finishing has to manage without
  // them.
  h.Finish();
}

TEST(HazardKinds, SoundsAreSharedAndReleased) {
  HazardFight f;
  // Counted before the hazards are made, so the check after the inner scope shows that destroying
  // them gives back what they loaded.
  const int live = f.game.LiveSounds();
  {
    auto a = MakeHazard(&f.game, HAZARD_FLAMETHROWER);
    auto b = MakeHazard(&f.game, HAZARD_FLAMETHROWER);
    auto c = MakeHazard(&f.game, HAZARD_HARPOON);
    // Two hazards of one kind share a loaded sound and raise its use count instead of loading it
    // twice.
    EXPECT_EQ(f.game.Uses(f.game.SoundIndex("sounds\\firehazard.wav")), 2);
    EXPECT_EQ(f.game.Uses(f.game.SoundIndex("sounds\\firecrackle.wav")), 2);
    EXPECT_EQ(a->Sound(1), b->Sound(1));
    EXPECT_EQ(c->Sound(0), f.game.SoundIndex("sounds\\hazard_harpoon.wav"));
  }
  EXPECT_EQ(f.game.LiveSounds(), live);
  // Values that name no kind to build give null, and callers have to expect that. The value must
  // match a kind as a whole: -1 contains the bit of each kind and is still refused.
  for (int bit : {int{HAZARD_NO_MODEL}, -1, 0, 3, 0x8000}) EXPECT_EQ(MakeHazard(&f.game, bit), nullptr) << bit;
}

// ---------------------------------------------------------------- placement

const char* KindName(const Hazard* h) {
  if (dynamic_cast<const FlamethrowerHazard*>(h)) return "WF";
  if (dynamic_cast<const HarpoonHazard*>(h)) return "HP";
  if (dynamic_cast<const SpikesHazard*>(h)) return "SP";
  if (dynamic_cast<const SawbladeHazard*>(h)) return "SB";
  if (dynamic_cast<const HammerHazard*>(h)) return "WH";
  return "puddle";
}

// The points in these tests differ in x, so kind and x together tell which hazard stands where, in
// the order of placement.
std::vector<std::string> Placed(const MatchWorld& world) {
  std::vector<std::string> out;
  for (int i = 0; i < world.HazardCount(); ++i) {
    const Hazard* h = world.HazardAt(i);
    out.push_back(std::string(KindName(h)) + "@" + std::to_string(static_cast<int>(h->Position().x)));
  }
  return out;
}

TEST(HazardPlacementInMatch, FromTheLayoutFileOrAtRandomWithAFixedSeed) {
  bwtest::TempDir tmp;
  const std::vector<HazardPointInfo> points = {
      Point("HazardPoint01", HAZARD_FLAMETHROWER | HAZARD_SAW_BLADES, Vector3(10, 0, 0)),
      Point("HazardPoint02", HAZARD_OIL_SLICK | HAZARD_NO_MODEL, Vector3(20, 0, 0)),
      Point("HazardPoint03", HAZARD_HARPOON, Vector3(30, 0, 0)),
      Point("HazardPoint04", HAZARD_MOUNTED_HAMMER | HAZARD_FLOOR_SPIKES, Vector3(40, 0, 0))};
  // In the first row five entries leave three hazards: HazardPoint04 allows a hammer or spikes but
  // no harpoon, and the WA entry puts nothing on HazardPoint02. The last two rows share a seed and
  // a result, because a file with a wrong header has to lead to the same draws as no file.
  const struct {
    const char* what;
    std::string layout;  // empty: no file
    unsigned seed;
    std::vector<std::string> expected;
  } cases[] = {
      {"one layout, CR LF, two kinds on one point",
       "adf\r\n[Hazard Configuration]\r\n{\r\nHazardPoint01 = WF\r\nHazardPoint01 = SB\r\nHazardPoint03,HP\r\n"
       "HazardPoint04 HP\r\nHazardPoint02 WA\r\n}\r\n",
       1,
       {"WF@10", "SB@10", "HP@30"}},
      {"random: three distinct points with kinds they allow", "", 7, {"puddle@20", "HP@30", "SP@40"}},
      {"a header that is not ADF", "XDF\n[Hazard Configuration]\n{\nHazardPoint01 WF\n}\n", 7,
       {"puddle@20", "HP@30", "SP@40"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HazardFight f;
    f.game.points = points;
    f.game.layoutPath = c.layout.empty() ? std::string() : tmp.Write("layout.adf", c.layout);
    // Seeded right before the start, since the set-up draws from the same generator. The expected
    // random placements hold for this order of draws, so an added draw during the set-up would
    // change them.
    GameSrand(c.seed);
    ASSERT_TRUE(f.Start({Vector3(0, 0, 300)}));
    EXPECT_EQ(Placed(f.world), c.expected);
    for (int i = 0; i < f.world.HazardCount(); ++i) EXPECT_EQ(f.world.HazardAt(i)->State(), kHazardStopped);
    EXPECT_TRUE(f.game.lists.empty()) << "alone, nothing is sent";
    EXPECT_EQ(f.world.WatchedBots(), std::vector<int32_t>{f.Mine()->MatchId()});
  }
  // Random placement over many seeds: min(points, 3) distinct points.
  HazardFight f;
  f.game.points = points;
  for (unsigned seed = 0; seed < 300; ++seed) {
    GameSrand(seed);
    // Called 300 times on one world with no clearing in between, so each call has to replace the
    // hazards of the last; left-over ones would soon show up as duplicates.
    f.world.LoadHazardLayout();
    std::vector<std::string> placed = Placed(f.world);
    std::sort(placed.begin(), placed.end());
    // The point allowing only the kind without a model may stand empty.
    EXPECT_GE(placed.size(), 2u);
    // Equal names are neighbours after the sort, so this search finds a hazard that was placed
    // twice.
    EXPECT_EQ(std::adjacent_find(placed.begin(), placed.end()), placed.end());
  }
}

TEST(HazardPlacementInMatch, PointsOutsideTheArenaAndKindlessBitsPlaceNothing) {
  HazardFight f(false, true);
  f.game.points = {Point("HazardPoint01", HAZARD_SAW_BLADES, Vector3(5, 0, 5))};
  ASSERT_TRUE(f.Start({Vector3(0, 0, 300), Vector3(0, 0, -300)}));
  // The start has already placed a hazard on the single point; it is removed so that the count
  // shows what the calls below add.
  f.world.ClearHazards();
  // With one point, 0 is the only valid index: 1 is the first past the end, and the others try a
  // negative and a very large one.
  for (int point : {-1, 1, 2, 1 << 30}) f.world.AddHazard(point, HAZARD_SAW_BLADES);
  for (int bit : {-1, int{HAZARD_NO_MODEL}, 0x8000}) f.world.AddHazard(0, bit);
  EXPECT_EQ(f.world.HazardCount(), 0);
  // A valid pair still works, so the refusals above come from their arguments and not from the
  // state of the world.
  f.world.AddHazard(0, HAZARD_SAW_BLADES);
  ASSERT_EQ(f.world.HazardCount(), 1);
  EXPECT_EQ(f.world.HazardAt(0)->Position(), Vector3(5, 0, 5));
  EXPECT_EQ(f.world.HazardPointCount(), 1);
  EXPECT_EQ(f.world.WatchedBots().size(), 2u) << "the local robot and the opponent";
}

// ---------------------------------------------------------------- host and client

// Hands the host's messages to a client's world as the session would.
void Deliver(MatchWorld& client, GameMessageDispatcher& dispatcher, const WireMessage& message,
             DispatchOutcome expected = DispatchOutcome::Handled) {
  // The message goes through its encoded bytes, so encoding, decoding and the checks on the fields
  // take part in the test.
  const NetMessage bytes = EncodeGameMessage(message);
  MessageOrigin origin;
  // The host's messages are marked as coming from the server player.
  origin.sender = kNetServerPlayer;
  EXPECT_EQ(dispatcher.Dispatch(origin, bytes.Bytes(), bytes.Size(), client), expected);
}

// Two separate worlds run side by side, tied together only by the messages that the test carries
// from one to the other. The host decides when hazards fire, and the client has to arrive at the
// same states.
TEST(HazardNetwork, HostAndClientTriggerTheSameHazards) {
  bwtest::TempDir tmp;
  const std::vector<HazardPointInfo> points = {
      Point("HazardPoint01", HAZARD_FLAMETHROWER | HAZARD_SAW_BLADES, Vector3(10, 0, 0)),
      Point("HazardPoint02", HAZARD_HARPOON, Vector3(300, 0, 0))};
  HazardFight host;
  host.game.setup.SetModeHost();
  host.game.points = points;
  host.game.layoutPath =
      tmp.Write("host.adf", "ADF\n[Hazard Configuration]\n{\nHazardPoint01 WF\nHazardPoint01 SB\nHazardPoint02 HP\n}\n");
  HazardFight client;
  client.game.setup.SetModeJoin();
  client.game.points = points;
  client.game.layoutPath = host.game.layoutPath;

  ASSERT_TRUE(host.Start({Vector3(10, 0, 20)}));
  ASSERT_EQ(host.world.HazardCount(), 3);
  ASSERT_EQ(host.game.lists.size(), 1u);
  ASSERT_TRUE(client.Start({Vector3(10, 0, 20)}));
  // The client's robot gets its start position by a call of its own, as if the host had sent it,
  // before the match objects are prepared.
  client.world.ApplyStartPosition(client.local.get(), client.Mine()->MatchId(), Vector3(10, 0, 20), 0);
  client.world.PrepareMatchObjects();
  EXPECT_EQ(client.world.HazardCount(), 0) << "a client lays out nothing itself";

  GameMessageDispatcher dispatcher;
  // A list naming a point the client's arena lacks is refused whole.
  Deliver(client.world, dispatcher, HazardListMessage{{{0, HAZARD_HARPOON}, {2, HAZARD_HARPOON}}},
          DispatchOutcome::BadField);
  EXPECT_EQ(client.world.HazardCount(), 0);
  Deliver(client.world, dispatcher, HazardListMessage{host.game.lists[0]});
  EXPECT_EQ(Placed(client.world), Placed(host.world));

  // The host's robot stands on the shared point: both hazards there fire,
  // and each host trigger reaches the client with the next frame. The client
  // goes through the same states, at most a frame apart.
  std::vector<std::pair<int, int>> hostSteps[3], clientSteps[3];  // (frame, new state)
  int struck[3] = {0, 0, 0};
  std::vector<Vector3> inFlight;
  // A thousand frames of 0.02 are 20 seconds, enough for the first rest, the longest strike and
  // the rest after it.
  for (int frame = 0; frame < 1000; ++frame) {
    // Delivers what the host sent in the previous frame, before either world moves on. This order
    // is what gives the client its delay of one frame.
    for (const Vector3& p : inFlight) Deliver(client.world, dispatcher, HazardTriggerMessage{p.x, p.z});
    host.Frame(0.02f);
    inFlight = std::move(host.game.triggers);
    // A vector that was moved from is valid but its contents are not specified, so it is cleared
    // before the host adds to it again.
    host.game.triggers.clear();
    client.world.Update(false, 0.02f);
    for (int i = 0; i < 3; ++i) {
      const int h = host.world.HazardAt(i)->State(), c = client.world.HazardAt(i)->State();
      // Records a state only when it differs from the last one, with the frame in which it began,
      // so the two lists can be compared step by step.
      if (hostSteps[i].empty() || hostSteps[i].back().second != h) hostSteps[i].push_back({frame, h});
      if (clientSteps[i].empty() || clientSteps[i].back().second != c) clientSteps[i].push_back({frame, c});
      if (h == kHazardActive) struck[i] = 1;
    }
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(hostSteps[i].size(), clientSteps[i].size()) << "hazard " << i;
    for (size_t k = 0; k < hostSteps[i].size(); ++k) {
      EXPECT_EQ(hostSteps[i][k].second, clientSteps[i][k].second) << "hazard " << i << " step " << k;
      EXPECT_LE(std::abs(hostSteps[i][k].first - clientSteps[i][k].first), 1) << "hazard " << i << " step " << k;
    }
  }
  EXPECT_GE(hostSteps[0].size(), 6u) << "it struck more than once";
  EXPECT_EQ(struck[0] + struck[1], 2) << "both hazards on the robot's point struck";
  // The harpoon stands about 290 away from the robot and triggers within 80.
  EXPECT_EQ(struck[2], 0) << "the harpoon far away never did";
}

TEST(HazardNetwork, TwoHazardsOnOnePointBothFireFromTheirTriggers) {
  HazardFight client;
  client.game.setup.SetModeJoin();
  client.game.points = {Point("HazardPoint01", HAZARD_FLAMETHROWER | HAZARD_SAW_BLADES, Vector3(10, 0, 0))};
  client.world.AddHazard(0, HAZARD_FLAMETHROWER);
  client.world.AddHazard(0, HAZARD_SAW_BLADES);
  Hazard* a = client.world.HazardAt(0);
  Hazard* b = client.world.HazardAt(1);
  // One step longer than the rest brings each hazard to idle, the state in which it is ready to
  // fire.
  a->Update(6.0f);
  b->Update(6.0f);
  ASSERT_TRUE(a->ReadyToFire() && b->ReadyToFire());
  // The two calls carry the same position and nothing that names a hazard. The first takes the
  // first one that is ready; that one is then triggered, so the second call has to pass it over.
  EXPECT_TRUE(client.world.TriggerHazardAt(10, 0));
  EXPECT_TRUE(client.world.TriggerHazardAt(10, 0));
  EXPECT_EQ(a->State(), kHazardTriggered);
  EXPECT_EQ(b->State(), kHazardTriggered) << "the second trigger reaches the second hazard";
  // Both resting (this machine's rest ends a little after the host's): the
  // triggers still reach one each.
  a->Stop();
  b->Stop();
  // With none ready, a resting hazard is taken instead, again in order of placement. One call must
  // not start both, or the second trigger would have nothing left to reach.
  EXPECT_TRUE(client.world.TriggerHazardAt(10, 0));
  EXPECT_EQ(a->State(), kHazardTriggered);
  EXPECT_EQ(b->State(), kHazardStopped);
  EXPECT_TRUE(client.world.TriggerHazardAt(10, 0));
  EXPECT_EQ(b->State(), kHazardTriggered);
}

}  // namespace
