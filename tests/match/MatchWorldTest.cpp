// The match world with generated robots: set-up on the arena's start points,
// the order of a frame, winners, timed explosions and the end of a fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/vxf/Model.h"
#include "core/math/Random.h"
#include "match/MatchWorld.h"
#include "match/protocol/GameMessages.h"
#include "match/protocol/NetGame.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "robots/components/Chassis.h"
#include "tests/match/MatchTestSupport.h"
#include "world/ModelInstance.h"

namespace {

using matchtest::FakeGame;
using matchtest::LoadBot;
using matchtest::PlayerWith;
using Log = std::vector<std::string>;

// Each point lies 100 from the origin along an axis, all at one height. A Fight takes the first n
// of them, so with two the robots stand 200 apart on the X axis.
const Vector3 kPoints[4] = {Vector3(-100, 4.3f, 0), Vector3(100, 4.3f, 0), Vector3(0, 4.3f, -100),
                            Vector3(0, 4.3f, 100)};

Vector3 Where(const Bot* bot) {
  const GameObject* b = bot->Body();
  return Vector3(b->PositionX(), b->PositionY(), b->PositionZ());
}

// How straight the robot looks at the point: 1 dead ahead.
float Facing(const Bot* bot, const Vector3& point) {
  // Heading 0 looks along negative Z, and the dot product of two unit vectors is the cosine of the
  // angle between them. From (-100, 4.3, 0) to (100, 4.3, 0) the direction is (1, 0, 0), so a
  // heading of -pi/2 gives 1 and a heading of 0 gives 0.
  const float h = bot->Body()->Heading();
  Vector3 d = point - Where(bot);
  // Only the direction on the ground counts. The point must not be straight above or below the
  // robot, or the length divided by is zero.
  d.y = 0;
  return Dot(Vector3(-std::sin(h), 0, -std::cos(h)), d / Length(d));
}

// A player that writes its updates into a log, with the world's explosion
// count at that moment.
class LoggingPlayer : public Player {
 public:
  LoggingPlayer(Log* log, MatchWorld* world) : log_(log), world_(world) {}
  bool Update(float dt) override {
    // Written before the base update, so the count is the one the world had when this step of the
    // frame began. Comparing the counts of two neighbouring lines shows between which steps an
    // explosion went off.
    log_->push_back("player " + std::to_string(world_->ExplosionCount()));
    return Player::Update(dt);
  }

 private:
  Log* log_;
  MatchWorld* world_;
};

// An object with the same kind of log line under a tag of its own; the frame test uses it as the
// arena.
class LoggingObject : public GameObject {
 public:
  LoggingObject(Log* log, MatchWorld* world, std::string tag) : log_(log), world_(world), tag_(std::move(tag)) {}
  void Update(float dt) override {
    log_->push_back(tag_ + " " + std::to_string(world_->ExplosionCount()));
    GameObject::Update(dt);
  }

 private:
  Log* log_;
  MatchWorld* world_;
  std::string tag_;
};

class LoggingHazard : public Hazard {
 public:
  // Takes its services from the world, so the world has to exist before the hazard is made.
  LoggingHazard(Log* log, MatchWorld* world) : Hazard(&world->Services(), ""), log_(log), world_(world) {}
  void Update(float dt) override {
    log_->push_back("hazard " + std::to_string(world_->ExplosionCount()));
    Hazard::Update(dt);
  }

 private:
  Log* log_;
  MatchWorld* world_;
};

class LoggingEvents : public NetGameEvents {
 public:
  explicit LoggingEvents(Log* log) : log_(log) {}
  // The text of the problem is dropped: the tests read each report as one message the world tried
  // to send, and only count them.
  void OnNetworkProblem(const std::string&) override { log_->push_back("send"); }

 private:
  Log* log_;
};

class SoundLoggingGame : public FakeGame {
 public:
  void SetSoundVolume(int index, int volume) override {
    // The log is null until a test sets it, so calls before that are only passed on. The entry
    // marks the place of the crowd's sound in the frame.
    if (log) log->push_back("sound");
    FakeGame::SetSoundVolume(index, volume);
  }
  Log* log = nullptr;
};

// A part that is the robots' flag.
class TestFlag : public BotComponent {
 public:
  std::string Name() const override { return "TestFlag"; }
  std::string DisplayName() const override { return "Флаг"; }
};

// A fight of two generated robots: the local player's and the single-player
// opponent the setup names.
struct Fight {
  // startPoints must be 0 to 4, the size of kPoints. The setup gets only a raw pointer to the
  // opponent, which the Fight goes on owning, so the robot must outlive every use of the setup.
  explicit Fight(int startPoints = 2, bool withPhysics = false, const char* mine = "Practice1.bot",
                 const char* theirs = "Practice2.bot") {
    game.world = &world;
    game.startPoints.assign(kPoints, kPoints + startPoints);
    if (withPhysics) {
      physics.SetSimulationEnabled(1);
      game.physics = &physics;
    }
    opponent = LoadBot(theirs);
    local = PlayerWith(LoadBot(mine), "Me");
    game.local = local.get();
    game.setup.SetOpponent(opponent.get(), theirs);
  }
  ~Fight() {
    // The match ends while both robots still exist, and the opponent leaves the world before its
    // unique_ptr deletes it. The local player is handed over with release(), so the Fight does not
    // delete it a second time.
    world.EndMatchCleanup();
    world.RemoveOpponent();
    world.RemovePlayer(local.release());
  }
  // Every call hands over a new empty arena object, so one Fight can be started several times in a
  // row.
  bool Start() { return world.StartMatch(std::make_unique<GameObject>(), local.get(), &game.setup); }
  Bot* Mine() const { return world.LocalBot(); }
  Bot* Theirs() const { return world.OpponentBot(); }

  FakeGame game;
  PhysicsWorld physics;
  std::unique_ptr<Bot> opponent;
  std::unique_ptr<Player> local;
  // Declared last on purpose: it is built after the game whose address it takes, and destroyed
  // before the game, the physics world and the robots.
  MatchWorld world{&game};
};

// ---------------------------------------------------------------- set-up

TEST(MatchSetup, TooFewStartPointsAreRefusedOtherwiseRobotsStandApartFacingEachOther) {
  for (int n : {0, 1, 2, 4}) {
    SCOPED_TRACE(n);
    Fight f(n);
    ASSERT_NE(f.opponent, nullptr);
    const bool ok = f.Start();
    if (n < 2) {
      EXPECT_FALSE(ok);
      // The refusal has to name its reason, and it must come before the opponent or the crowd is
      // touched. The remaining checks need two robots in place, hence the continue.
      EXPECT_NE(f.world.SetupError().find("start point"), std::string::npos) << f.world.SetupError();
      EXPECT_EQ(f.world.Opponent(), nullptr) << "nothing was set up";
      EXPECT_EQ(f.world.Crowd().CurrentLevel(), CrowdController::kNotStarted);
      continue;
    }
    ASSERT_TRUE(ok) << f.world.SetupError();
    Bot* a = f.Mine();
    Bot* b = f.Theirs();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, f.opponent.get());
    // Gives the index of the start point the robot stands on exactly, or -1. With four points the
    // test does not fix which two are chosen, only that they differ.
    auto onPoint = [&](const Bot* bot) {
      for (int i = 0; i < n; ++i) {
        if (Where(bot) == kPoints[i]) return i;
      }
      return -1;
    };
    EXPECT_GE(onPoint(a), 0);
    EXPECT_GE(onPoint(b), 0);
    EXPECT_NE(onPoint(a), onPoint(b));
    // A cosine within 0.0001 of 1 allows an error of about 0.8 degrees.
    EXPECT_NEAR(Facing(a, Where(b)), 1.0f, 1e-4f);
    EXPECT_NEAR(Facing(b, Where(a)), 1.0f, 1e-4f);
    EXPECT_EQ(f.world.Crowd().CurrentLevel(), CrowdController::kQuiet);
    EXPECT_NE(f.world.DebrisChunk(3), nullptr);
    EXPECT_NE(f.world.FragmentGroup(0)->GetRenderObject()->GetModel(), nullptr) << "the chassis's fragment group";
    // The group is ready from the start but hidden; it is shown in place of the body once the
    // chassis explodes.
    EXPECT_EQ(f.world.FragmentGroup(0)->GetRenderObject()->visible, 0);
  }
}

TEST(MatchSetup, OnTheFloorTheLowestPointOfEachRobotIsAtOne) {
  Fight f(2, true, "Practice5.bot", "Practice4.bot");
  ASSERT_TRUE(f.Start());
  for (Bot* bot : {f.Mine(), f.Theirs()}) {
    // The first Body() is the robot's game object, the second its rigid body, which is there
    // because this fight has a physics world.
    ASSERT_NE(bot->Body()->Body(), nullptr);
    Vector3 low;
    ASSERT_TRUE(bot->Body()->Body()->FindLowestPoint(low));
    // The start points are at height 4.3, so the robot has to be moved from its point to pass
    // this.
    EXPECT_NEAR(low.y, 1.0f, 1e-3f);
  }
}

TEST(MatchSetup, PlayersAreAddedOnceAndMatchIdsCountOnAcrossFights) {
  FakeGame game;
  MatchWorld world(&game);
  auto p = PlayerWith(LoadBot("Practice1.bot"), "p");
  auto q = PlayerWith(LoadBot("Practice2.bot"), "q");
  auto nobody = PlayerWith(nullptr, "nobody");
  // Reading the next id does not use it up, since p then receives this very number. The test
  // compares with it instead of a fixed number because the count runs on from earlier fights.
  const int first = NextBotMatchId();
  world.AddPlayer(p.get());
  world.AddPlayer(p.get());
  world.AddPlayer(nobody.get());
  EXPECT_EQ(world.PlayerCount(), 1) << "once, and never without a robot";
  EXPECT_EQ(p->GetCurrentBot()->MatchId(), first);
  world.AddPlayer(q.get());
  // The id directly after p's shows that neither the repeated add nor the player without a robot
  // used one up.
  EXPECT_EQ(q->GetCurrentBot()->MatchId(), first + 1);
  // The results match the number of players left: q remains after p goes, then nobody, and a null
  // player changes nothing.
  EXPECT_EQ(world.RemovePlayer(p.release()), 1);
  EXPECT_EQ(world.RemovePlayer(q.release()), 0);
  EXPECT_EQ(world.RemovePlayer(nullptr), 0);
}

// Mode and name must both fit: the first name gives the computer in mode 0 and its own controller
// in mode 1, and the same name in lower case falls back to the computer even in mode 1.
TEST(MatchSetup, TheOpponentsControllerFollowsModeAndExactName) {
  struct Case {
    int mode;
    const char* name;
    OpponentKind kind;
  } cases[] = {
      {0, "Zid Eziri", OpponentKind::kComputer},     {1, "Zid Eziri", OpponentKind::kRedGiant},
      {2, "Executioner", OpponentKind::kExecutioner}, {1, "Commando", OpponentKind::kCommando},
      {1, "zid eziri", OpponentKind::kComputer},     {2, "Other", OpponentKind::kComputer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWorld::OpponentKindFor(c.mode, c.name), c.kind) << c.mode << " " << c.name;
  }
}

TEST(MatchSetup, AClientWaitsForTheHostsPositionsAndNeverRefuses) {
  // No start points at all: a host would be refused with these, as the first test shows.
  Fight f(0);
  f.game.setup.SetModeJoin();
  Log log;
  auto peer = std::make_unique<LoggingPlayer>(&log, &f.world);
  peer->AddBot(LoadBot("Practice3.bot").release(), true);
  f.world.AddPlayer(peer.get());
  // The session ids 7 and 3 tie the players to the records of the positions message below, which
  // names players by these ids.
  f.world.SetSessionPlayer(peer.get(), 7);
  f.world.SetSessionPlayer(f.local.get(), 3);
  ASSERT_TRUE(f.Start()) << "a client takes the host's positions";
  EXPECT_TRUE(f.world.AwaitingStart());
  f.world.Update(false, 0.1f);
  EXPECT_TRUE(log.empty()) << "nothing moves before the positions";
  EXPECT_EQ(f.world.DebrisChunk(0), nullptr);

  StartPositionsMessage stray;
  // Id 99 belongs to no player, so no robot is placed, yet the message as a whole still counts as
  // the host's answer.
  stray.entries.push_back(StartPosition{99, 1, Vector3(1, 2, 3), 0});
  f.world.OnStartPositions(stray);
  EXPECT_FALSE(f.world.AwaitingStart()) << "a record for nobody here still ends the wait";

  StartPositionsMessage m;
  // A record holds the session id, the match id to take over, the position and the heading; the
  // checks below read each of them back from the robot.
  m.entries.push_back(StartPosition{7, 5555, Vector3(10, 0, 20), 1.0f});
  m.entries.push_back(StartPosition{3, 4444, Vector3(-10, 0, -20), 2.0f});
  // The wait is already over by now, but a later message still places the robots.
  f.world.OnStartPositions(m);
  Bot* theirs = peer->GetCurrentBot();
  EXPECT_EQ(theirs->MatchId(), 5555);
  EXPECT_EQ(Where(theirs), Vector3(10, 0, 20));
  EXPECT_FLOAT_EQ(theirs->Body()->Heading(), 1.0f);
  EXPECT_EQ(f.Mine()->MatchId(), 4444);
  EXPECT_NE(f.world.DebrisChunk(0), nullptr) << "then the match objects are prepared";
  f.world.Update(false, 0.1f);
  // The one line comes from the peer; the local player is a plain Player and writes nothing.
  EXPECT_EQ(log.size(), 1u);
  f.world.RemovePlayer(peer.release());
}

// ---------------------------------------------------------------- frames

TEST(MatchFrame, RunsInItsFixedOrderAndFrozenOnlyExplosionsAndTheCrowdMove) {
  SoundLoggingGame game;
  Log log;
  // Hung in before the match starts, so set-up may write lines too; the log is cleared before each
  // frame that is checked.
  game.log = &log;
  MatchWorld world(&game);
  game.world = &world;
  game.startPoints.assign(kPoints, kPoints + 2);
  game.setup.SetModeHost();
  game.hostArbitration = true;
  // Far enough from zero for the poses to be due in the first frame.
  game.tick = 1000;
  NetGame net;
  LoggingEvents events(&log);
  net.SetEvents(&events);
  game.net = &net;
  auto local = PlayerWith(LoadBot("Practice1.bot"), "Me");
  game.local = local.get();
  auto peer = std::make_unique<LoggingPlayer>(&log, &world);
  peer->AddBot(LoadBot("Practice2.bot").release(), true);
  world.AddPlayer(local.get());
  world.AddPlayer(peer.get());
  world.SetSessionPlayer(local.get(), 3);
  world.SetSessionPlayer(peer.get(), 7);
  auto arena = std::make_unique<LoggingObject>(&log, &world, "arena");
  ASSERT_TRUE(world.StartMatch(std::move(arena), local.get(), &game.setup)) << world.SetupError();
  // The hazard is added after the start, when the world already has its arena.
  world.AddHazard(std::make_unique<LoggingHazard>(&log, &world));
  Bot* theirs = peer->GetCurrentBot();
  // A delay of 0 makes the part explode in the very next frame, which places the explosions step
  // among the logged ones.
  world.QueueTimedExplosion(theirs, theirs->Component(1), 0, false);

  log.clear();
  world.Update(false, 0.05f);
  // The count goes from 0 at the player to 1 at the hazard, so explosions run after the players
  // and before the hazards. The two sends are the poses of the two players, which a host with
  // arbitration sends for everyone, and the crowd's volume comes last. The local player writes no
  // line.
  const Log expected = {"arena 0", "player 0", "hazard 1", "send", "send", "sound"};
  EXPECT_EQ(log, expected);

  log.clear();
  // The delay of 0.01 is shorter than the frame of 0.05, so one frozen frame is enough to set it
  // off.
  world.QueueTimedExplosion(theirs, theirs->Component(2), 0.01f, false);
  // A further 1000 ticks make the poses due again. Without this step their absence below could
  // come from the interval and not from the freeze.
  game.tick += 1000;
  world.Update(true, 0.05f);
  EXPECT_EQ(log, Log{"sound"}) << "frozen: no arena, players, hazards or poses";
  EXPECT_EQ(world.ExplosionCount(), 2) << "but the queued explosion went off";
  // Kept to compare with the same fragment one frozen frame later; only a change of height is
  // asked for, not a direction.
  const float y = world.ExplosionAt(0)->FragmentAt(0)->position.y;
  world.Update(true, 0.05f);
  EXPECT_NE(world.ExplosionAt(0)->FragmentAt(0)->position.y, y) << "and debris flies";

  // The match is ended first, while its players are still there, and then each player is handed
  // over to the world.
  world.EndMatchCleanup();
  world.RemovePlayer(peer.release());
  world.RemovePlayer(local.release());
}

TEST(MatchFrame, PosesGoOutAtMostEveryTwoHundredMilliseconds) {
  struct Case {
    int mode;  // 0 host, 1 client
    bool arbitration;
    // A pose goes out when more than 200 ticks have passed since the last one, counted from 0. In
    // the first row 200 is too early, 201 sends, 401 is exactly 200 later and does not, and 402
    // sends again. The middle row steps by 201, so every frame would be due and only the role
    // keeps it silent.
    uint32_t ticks[5];
    int sends[5];
  } cases[] = {
      {0, true, {200, 201, 300, 401, 402}, {0, 2, 0, 0, 2}},  // every player's pose from the host
      {1, true, {201, 402, 603, 804, 1005}, {0, 0, 0, 0, 0}},  // a client with arbitration sends none
      {1, false, {201, 300, 402, 500, 603}, {1, 0, 1, 0, 1}},  // its own robot only
  };
  for (const Case& c : cases) {
    // Gives each row its own number: 1 for the host, 3 for the client with arbitration and 2 for
    // the client without.
    SCOPED_TRACE(c.mode * 2 + c.arbitration);
    Fight f(2);
    if (c.mode == 0) f.game.setup.SetModeHost();
    else f.game.setup.SetModeJoin();
    f.game.hostArbitration = c.arbitration;
    Log log;
    NetGame net;
    LoggingEvents events(&log);
    net.SetEvents(&events);
    f.game.net = &net;
    auto peer = PlayerWith(LoadBot("Practice2.bot"), "peer");
    f.world.AddPlayer(peer.get());
    f.world.SetSessionPlayer(peer.get(), 7);
    f.world.SetSessionPlayer(f.local.get(), 3);
    ASSERT_TRUE(f.Start());
    // A client's world stands still until the positions arrive, so without this message the client
    // rows would send nothing for the wrong reason. One record, for the local player's id 3, is
    // enough to end the wait.
    if (c.mode == 1) {
      StartPositionsMessage m;
      m.entries.push_back(StartPosition{3, 4444, Vector3(1, 0, 1), 0});
      f.world.OnStartPositions(m);
    }
    for (int i = 0; i < 5; ++i) {
      // Cleared for each tick, so the size afterwards is the number of sends in this one frame.
      log.clear();
      f.game.tick = c.ticks[i];
      f.world.Update(false, 0.01f);
      EXPECT_EQ(static_cast<int>(log.size()), c.sends[i]) << "at " << c.ticks[i];
    }
    f.world.RemovePlayer(peer.release());
    // The fight was made before net and is destroyed after it, so the pointer is taken away before
    // the fight's own clean-up runs.
    f.game.net = nullptr;
  }
}

// ---------------------------------------------------------------- winners

TEST(MatchWinner, DeathAndFlagMatchTables) {
  // Which chassis are destroyed; combined with the match type and the flag it gives the expected
  // winner. Match type 1 is the death match and 0 the flag match.
  enum Down { kNone, kMine, kTheirs, kBoth };
  struct Case {
    int matchType;
    Down down;
    bool theirFlagTaken;
    int winner;  // 0 none, 1 me, 2 them
  } cases[] = {
      {1, kNone, false, 0},   // still fighting, or the time limit: the screen judges
      {1, kTheirs, false, 1}, {1, kMine, false, 2},
      {1, kBoth, false, 0},   // both destroyed in one frame: nobody, now and later
      {1, kNone, true, 0},    // a flag means nothing in a death match
      {0, kNone, false, 0},   {0, kNone, true, 1},  // the flag taken, both chassis whole
      {0, kMine, false, 2},   {0, kTheirs, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.matchType) + " " + std::to_string(c.down) + " " + std::to_string(c.theirFlagTaken));
    Fight f(2);
    f.game.matchType = c.matchType;
    ASSERT_TRUE(f.Start());
    if (c.theirFlagTaken) {
      // A flag counts as taken once it has exploded off its robot: it is added as an ordinary
      // part, queued with detach set, and one frame carries that out.
      BotComponent* flag = f.Theirs()->AddComponent(std::make_unique<TestFlag>(), false);
      f.world.QueueTimedExplosion(f.Theirs(), flag, 0, true);
      f.world.Update(false, 0.01f);
    }
    // The health is written directly instead of through TakeDamage, so both chassis can go down
    // between the same two frames and nothing else happens to the robots.
    if (c.down == kMine || c.down == kBoth) f.Mine()->FindChassis()->health = 0;
    if (c.down == kTheirs || c.down == kBoth) f.Theirs()->FindChassis()->health = 0;
    Player* expected = c.winner == 1 ? f.local.get() : c.winner == 2 ? f.world.Opponent() : nullptr;
    EXPECT_EQ(f.world.DetermineWinner(), expected);
    f.world.Update(false, 0.01f);
    // Asked again after a frame because the verdict has to last; above all, a draw must not turn
    // into a win later.
    EXPECT_EQ(f.world.DetermineWinner(), expected);
  }
}

TEST(MatchWinner, InANetworkGameTheWinnerCountsOnlyOnceEveryPeerAccepted) {
  Fight f(2);
  f.game.setup.SetModeHost();
  NetGame net;
  Log log;
  LoggingEvents events(&log);
  net.SetEvents(&events);
  // Stands for the remote machine: messages dispatched on this handler arrive as if that peer had
  // sent them.
  NetPlayer* peerHandler = net.OnPlayerCreated("peer", {}, 0);
  peerHandler->SetId(7);
  f.game.net = &net;
  auto peer = PlayerWith(LoadBot("Practice2.bot"), "peer");
  f.world.AddPlayer(peer.get());
  ASSERT_TRUE(f.Start());
  peer->GetCurrentBot()->FindChassis()->health = 0;
  // The question itself makes the host propose its winner. Until the peer agrees the answer stays
  // null, though the peer's chassis is already destroyed.
  EXPECT_EQ(f.world.DetermineWinner(), nullptr) << "proposed, not yet accepted";
  EXPECT_EQ(net.WinnerState(), WinnerAgreement::kProposed);
  NetMessage accepted = EncodeGameMessage(WinnerAcceptedMessage{});
  peerHandler->Dispatch(accepted);
  EXPECT_EQ(f.world.DetermineWinner(), f.local.get());
  // The next fight's agreement starts afresh.
  f.world.EndMatchCleanup();
  ASSERT_TRUE(f.Start());
  // Read before DetermineWinner is called again, since that call could make a new proposal.
  EXPECT_EQ(net.WinnerState(), WinnerAgreement::kNone);
  EXPECT_EQ(net.ProposedWinner(), std::nullopt);
  // The player leaves the world and its handler leaves the session before the pointer to net is
  // cleared, all while net still exists.
  f.world.RemovePlayer(peer.release());
  net.OnPlayerDestroyed(peerHandler);
  f.game.net = nullptr;
}

// A client whose own frames have not yet seen the end takes the host's
// proposal, accepts it, and reports the same winner as the host.
TEST(MatchWinner, AClientReportsTheWinnerItAcceptedFromTheHost) {
  Fight f(0);
  f.game.setup.SetModeJoin();
  NetGame net;
  Log log;
  LoggingEvents events(&log);
  net.SetEvents(&events);
  NetPlayer* host = net.OnPlayerCreated("host", {}, 0);
  host->SetId(7);
  f.game.net = &net;
  auto peer = PlayerWith(LoadBot("Practice2.bot"), "host");
  f.world.AddPlayer(peer.get());
  f.world.SetSessionPlayer(peer.get(), 7);
  f.world.SetSessionPlayer(f.local.get(), 3);
  ASSERT_TRUE(f.Start());
  StartPositionsMessage m;
  m.entries.push_back(StartPosition{7, 5555, Vector3(10, 0, 20), 1.0f});
  m.entries.push_back(StartPosition{3, 4444, Vector3(-10, 0, -20), 2.0f});
  // With the world as handler the positions take the whole way from an encoded session message to
  // the robots, unlike the set-up test, which calls the world directly.
  net.SetMessageHandler(&f.world);
  NetMessage positions = EncodeGameMessage(m);
  net.OnSessionMessage(positions);
  ASSERT_FALSE(f.world.AwaitingStart());
  EXPECT_EQ(f.world.DetermineWinner(), nullptr) << "both standing, nothing proposed";

  // The winner is named by match id, and 4444 is the one the positions message has just given to
  // the local robot.
  NetMessage proposal = EncodeGameMessage(WinnerMessage{4444});
  host->Dispatch(proposal);
  EXPECT_EQ(f.world.DetermineWinner(), f.local.get()) << "the host's winner, agreed by the only peer";
  // Its own frames now see the same end: the agreement stands.
  peer->GetCurrentBot()->FindChassis()->health = 0;
  EXPECT_EQ(f.world.DetermineWinner(), f.local.get());
  f.world.RemovePlayer(peer.release());
  net.OnPlayerDestroyed(host);
  f.game.net = nullptr;
}

// ---------------------------------------------------------------- explosions

TEST(MatchExplosions, ADestroyedPartExplodesAtTheNextFrameEvenFrozenAndComesOff) {
  Fight f(2);
  ASSERT_TRUE(f.Start());
  Bot* bot = f.Theirs();
  BotComponent* part = nullptr;
  // Takes the first part, other than the chassis, that has an object of its own and explodes when
  // destroyed. The part is searched for, not given by index, because it depends on the robot file.
  for (int i = 0; i < bot->ComponentCount() && !part; ++i) {
    BotComponent* c = bot->Component(i);
    if (c != bot->FindChassis() && c->PartObject() && c->ExplodesWhenDestroyed()) part = c;
  }
  ASSERT_NE(part, nullptr);
  // Object, count and sound are noted now because the part leaves the robot during the frame. The
  // object pointer is only compared afterwards, never followed.
  const GameObject* object = part->PartObject();
  const int count = bot->ComponentCount();
  const std::string sound = part->DestructionSound();
  part->TakeDamage(Damage(100000, 100000, 100000));
  part->TakeDamage(Damage(100000, 100000, 100000));  // nothing more: it is destroyed once
  // The robot's report reaches the world through the game's QueueTimedExplosion, which FakeGame
  // passes on to its world pointer.
  ASSERT_EQ(f.world.TimedExplosionCount(), 1);
  f.world.Update(true, 0.01f);
  EXPECT_EQ(f.world.TimedExplosionCount(), 0);
  ASSERT_EQ(f.world.ExplosionCount(), 1);
  EXPECT_EQ(f.world.ExplosionAt(0)->FragmentCount(), 15);
  EXPECT_EQ(bot->ComponentCount(), count - 1) << "detached";
  // The camera is told to let go of the part's object, or it could go on following something that
  // has left the robot.
  EXPECT_NE(std::find(f.game.forgotten.begin(), f.game.forgotten.end(), object), f.game.forgotten.end());
  // The last load of this sound is the one looked at, as the same file may have been loaded
  // before.
  EXPECT_EQ(f.game.CallsOf("load " + sound).back().value, 0x100000);
}

TEST(MatchExplosions, APartQueuedTwiceExplodesOnceAndARobotThatLeftDropsItsRecords) {
  Fight f(2);
  ASSERT_TRUE(f.Start());
  Bot* bot = f.Theirs();
  BotComponent* a = bot->Component(1);
  BotComponent* b = bot->Component(2);
  // The final explosion queues the part to stay; a hit then destroys it.
  f.world.QueueTimedExplosion(bot, a, 0.5f, false);
  // Both requests merge into one record that keeps the shorter delay and the wish to detach: 0.5
  // without and 0.0 with detaching become 0.0 with detaching.
  f.world.QueueTimedExplosion(bot, a, 0.0f, true);
  ASSERT_EQ(f.world.TimedExplosionCount(), 1);
  EXPECT_EQ(f.world.TimedExplosionAt(0).delay, 0.0f);
  EXPECT_TRUE(f.world.TimedExplosionAt(0).detach);
  f.world.Update(false, 0.01f);
  EXPECT_EQ(f.world.ExplosionCount(), 1);
  // A negative index means that the part is no longer on the robot; the pointer serves only as a
  // key here.
  EXPECT_LT(bot->ComponentIndex(a), 0);
  // The part already gone: its record finds nothing.
  f.world.QueueTimedExplosion(bot, a, 0.0f, true);
  // Exploded and hidden, then told to come off: no second explosion.
  f.world.QueueTimedExplosion(bot, b, 0.0f, false);
  f.world.Update(false, 0.01f);
  // Two records were due but only b's adds an explosion, from 1 to 2.
  EXPECT_EQ(f.world.ExplosionCount(), 2);
  f.world.QueueTimedExplosion(bot, b, 0.0f, true);
  f.world.Update(false, 0.01f);
  EXPECT_EQ(f.world.ExplosionCount(), 2);
  EXPECT_LT(bot->ComponentIndex(b), 0);

  // A peer's robot with explosions queued leaves the fight.
  auto peer = PlayerWith(LoadBot("Practice3.bot"), "peer");
  f.world.AddPlayer(peer.get());
  Bot* leaving = peer->GetCurrentBot();
  // No frame runs before the player leaves, so the 0.2 delay keeps these records pending, each
  // pointing into a robot about to go.
  for (int i = 0; i < leaving->ComponentCount(); ++i) f.world.QueueTimedExplosion(leaving, leaving->Component(i), 0.2f, true);
  EXPECT_GT(f.world.TimedExplosionCount(), 0);
  // Noted before the removal, after which the robot must not be touched; only the address is
  // compared.
  const GameObject* body = leaving->Body();
  f.world.RemovePlayer(peer.release());
  EXPECT_EQ(f.world.TimedExplosionCount(), 0);
  EXPECT_NE(std::find(f.game.forgotten.begin(), f.game.forgotten.end(), body), f.game.forgotten.end());
  // Or its player lets it go without telling the world.
  Bot* mine = f.Mine();
  f.world.QueueTimedExplosion(mine, mine->Component(1), 0.0f, true);
  // The world is not told, so its record still names this robot when the next frame comes. The
  // frame must notice that the robot is gone and drop the record, which the unchanged count shows.
  f.local->RemoveBot(mine);
  f.world.Update(false, 0.01f);
  EXPECT_EQ(f.world.ExplosionCount(), 2);
}

TEST(MatchExplosions, APartWithoutAModelExplodesWhereItsRobotStands) {
  Fight f(2);
  ASSERT_TRUE(f.Start());
  Bot* bot = f.Theirs();
  BotComponent* flag = bot->AddComponent(std::make_unique<TestFlag>(), false);
  // An explosion would normally start from the part's model node. This checks that the flag really
  // has none, so the robot's own position is the one to fall back on.
  ASSERT_EQ(bot->FindPartObject(flag)->GetRenderObject()->NodeWorld(0), nullptr) << "no node to start from";
  f.world.QueueTimedExplosion(bot, flag, 0, true);
  f.world.Update(false, 0.01f);
  ASSERT_EQ(f.world.ExplosionCount(), 1);
  const Matrix4& origin = f.world.ExplosionAt(0)->Origin();
  // Elements 12 to 14 of the matrix hold its translation.
  EXPECT_EQ(Vector3(origin.m[12], origin.m[13], origin.m[14]), Where(bot));
}

TEST(MatchExplosions, TheLosersChassisFliesApartAndItsPartsFollowWithinASecond) {
  Fight f(2);
  ASSERT_TRUE(f.Start());
  // Fixes the sequence of the game's random numbers, so the delays are the same in each run.
  GameSrand(9);
  Bot* loser = f.Theirs();
  loser->FindChassis()->health = 0;
  // The winner is settled first, then CheckFlagVictory starts the loser's explosions.
  ASSERT_EQ(f.world.DetermineWinner(), f.local.get());
  f.world.CheckFlagVictory();
  // Index 1 is the opponent's side and 0 the local player's, for fragment groups as for shadows.
  GameObject* group = f.world.FragmentGroup(1);
  EXPECT_EQ(group->GetRenderObject()->visible, 1);
  EXPECT_EQ(loser->Body()->GetRenderObject()->visible, 0);
  EXPECT_FALSE(f.world.Shadow(1)->visible);
  ASSERT_EQ(f.world.ExplosionCount(), 1);
  // Every node of the fragment group flies off as one fragment.
  EXPECT_EQ(f.world.ExplosionAt(0)->FragmentCount(), group->GetRenderObject()->NodeCount());
  EXPECT_EQ(f.game.CallsOf("load sounds\\chassis_explosion.wav").at(0).value, 0xE0);
  int queued = 0;
  for (int i = 0; i < loser->ComponentCount(); ++i) {
    BotComponent* c = loser->Component(i);
    // Only parts sitting on an attachment point are expected to follow; the chassis has already
    // exploded by itself.
    queued += c != loser->FindChassis() && c->OccupiesAttachmentPoint() ? 1 : 0;
  }
  ASSERT_EQ(f.world.TimedExplosionCount(), queued);
  EXPECT_EQ(f.world.TimedExplosionAt(0).delay, 0.0f);
  for (int i = 0; i < queued; ++i) {
    EXPECT_NE(f.world.TimedExplosionAt(i).component, loser->FindChassis());
    // Without detaching, the parts stay in the robot's list and are only hidden, which the loop
    // after the frames relies on.
    EXPECT_FALSE(f.world.TimedExplosionAt(i).detach);
    EXPECT_GE(f.world.TimedExplosionAt(i).delay, 0.0f);
    EXPECT_LE(f.world.TimedExplosionAt(i).delay, 1.0f);
  }
  // 110 frames of 0.01 make 1.1 seconds, just past the longest delay of 1 second. They run frozen,
  // as after a decided fight.
  for (int frame = 0; frame < 110; ++frame) f.world.Update(true, 0.01f);
  EXPECT_EQ(f.world.TimedExplosionCount(), 0);
  // One explosion for each queued part and one for the chassis.
  EXPECT_EQ(f.world.ExplosionCount(), queued + 1);
  for (int i = 0; i < loser->ComponentCount(); ++i) {
    BotComponent* c = loser->Component(i);
    if (c->PartObject() && c != loser->FindChassis()) {
      EXPECT_FALSE(c->PartObject()->visible) << "hidden in place";
    }
  }
  f.world.Draw();
  EXPECT_GT(f.game.trailsDrawn, 0) << "debris in the air trails";
}

TEST(MatchExplosions, AHitThrowsDebrisOfThePartsLookCapped) {
  Fight f(2);
  ASSERT_TRUE(f.Start());
  BotComponent* part = f.Theirs()->Component(1);
  const Vector3 up(0, 1, 0);
  f.world.SpawnHitExplosion(part, 500, Vector3(5, 6, 7), &up);
  // 500 fragments are asked for, and the cap for a single call decides.
  EXPECT_EQ(f.world.HitExplosion().FragmentCount(), ExplodingObject::kMaxFragmentsPerCall);
  EXPECT_EQ(f.world.HitExplosion().FragmentAt(0)->position, Vector3(5, 6, 7));
  // The direction may be null. Exactly 3 fragments afterwards show that a new hit replaces the old
  // debris and does not add to it.
  f.world.SpawnHitExplosion(part, 3, Vector3(), nullptr);
  EXPECT_EQ(f.world.HitExplosion().FragmentCount(), 3) << "the previous hit's debris is gone";
}

// ---------------------------------------------------------------- fights in a row

TEST(MatchEnd, AHundredFightsNeitherGrowTheSoundTableNorLeaveAnythingBehind) {
  Fight f(2);
  f.game.matchType = 0;
  // The number of live sounds after the first fight is the yardstick, not zero: what is loaded
  // once and kept is allowed, growth from fight to fight is not.
  int liveAfterFirst = -1;
  for (int fight = 0; fight < 100; ++fight) {
    ASSERT_TRUE(f.Start()) << fight;
    BotComponent* flag = f.Theirs()->AddComponent(std::make_unique<TestFlag>(), false);
    // Each fight goes through both kinds of explosion, the flag's here and the chassis's further
    // down, so the sounds of both are covered.
    f.world.QueueTimedExplosion(f.Theirs(), flag, 0, true);
    f.world.Update(false, 0.1f);
    f.Theirs()->FindChassis()->health = 0;
    ASSERT_EQ(f.world.DetermineWinner(), f.local.get());
    f.world.CheckFlagVictory();
    f.world.NotifyAmbience(GameMessage(30, "", ""));
    // 20 frames of 0.1 make 2 seconds, so the parts' delays of up to 1 second have run out before
    // the clean-up.
    for (int frame = 0; frame < 20; ++frame) f.world.Update(true, 0.1f);
    f.world.EndMatchCleanup();
    EXPECT_EQ(f.world.ExplosionCount(), 0);
    EXPECT_EQ(f.world.TimedExplosionCount(), 0);
    EXPECT_EQ(f.world.HitExplosion().FragmentCount(), 0);
    // Must come before the opponent is replaced below, because the assignment deletes the old
    // robot.
    f.world.RemoveOpponent();
    EXPECT_EQ(f.world.PlayerCount(), 1) << "the local player stays for the next fight";
    // The crowd's loops must have been stopped by the clean-up, not merely turned down.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.game.Playing(f.world.Crowd().LoopSound(i)));
    if (fight == 0) liveAfterFirst = f.game.LiveSounds();
    EXPECT_EQ(f.game.LiveSounds(), liveAfterFirst) << "fight " << fight;
    // The opponent lost its parts to the explosions: a fresh copy for the next fight.
    f.opponent = LoadBot("Practice2.bot");
    // The setup still points at the robot just deleted, so it gets the new one before the next
    // start.
    f.game.setup.SetOpponent(f.opponent.get(), "Practice2.bot");
  }
}

// Two whole fights with generated robots in the generated arena, in a real
// physics world: the second starts as clean as the first.
TEST(MatchEnd, TwoFightsInARowInTheGeneratedArena) {
  // Begins without start points; they are read from the arena model below.
  Fight f(0, true, "Practice5.bot", "Practice4.bot");
  Model* arenaModel = f.game.LoadModel("Models\\Arenas\\th1L2\\th1L2.vxf");
  ASSERT_NE(arenaModel, nullptr);
  for (int i = 0; i < arenaModel->AttachmentPointCount(); ++i) {
    std::string name = arenaModel->AttachmentPointName(i);
    // The name is put in upper case so that the search finds any spelling. The parameter is an
    // unsigned char because toupper is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    const Matrix4 m = arenaModel->AttachmentPointMatrix(i);
    if (name.find("STARTPOINT") != std::string::npos) f.game.startPoints.push_back(Vector3(m.m[12], m.m[13], m.m[14]));
  }
  ASSERT_GE(f.game.startPoints.size(), 2u);
  int firstIds[2] = {0, 0};
  for (int fight = 0; fight < 2; ++fight) {
    SCOPED_TRACE(fight);
    // Clears out the bodies of the previous round before the new arena is added.
    f.physics.RemoveAllBodies();
    auto arena = std::make_unique<GameObject>();
    arena->SetModel(arenaModel);
    // Done before the arena is moved into StartMatch, after which arena.get() would be null.
    f.physics.AddTopBody(arena.get());
    if (fight == 1) {
      f.opponent = LoadBot("Practice4.bot");
      f.game.setup.SetOpponent(f.opponent.get(), "Practice4.bot");
    }
    ASSERT_TRUE(f.world.StartMatch(std::move(arena), f.local.get(), &f.game.setup)) << f.world.SetupError();
    Bot* mine = f.Mine();
    Bot* theirs = f.Theirs();
    EXPECT_EQ(f.world.ExplosionCount(), 0);
    EXPECT_EQ(f.world.FlagLoserBot(), nullptr);
    if (fight == 0) {
      firstIds[0] = mine->MatchId();
      firstIds[1] = theirs->MatchId();
    } else {
      // The local player stays in the world between the fights and so keeps its id, while the new
      // opponent draws a later one.
      EXPECT_EQ(mine->MatchId(), firstIds[0]) << "the local player keeps its id";
      EXPECT_GT(theirs->MatchId(), firstIds[1]);
    }
    const float gap = Length(Where(mine) - Where(theirs));
    EXPECT_GT(gap, 10.0f);
    // Drive at each other for a while.
    f.world.OnControlInput(17, false);
    // OnControlInput steers only the local robot, so the opponent gets the same code directly. The
    // code is sent with false to begin and with true, after the drive, to end.
    theirs->ApplyControl(17, false);
    // One second of 60 frames. The world is updated before physics steps, and drawing comes last.
    for (int frame = 0; frame < 60; ++frame) {
      f.world.Update(false, 1.0f / 60);
      f.physics.Step(1.0f / 60);
      f.world.Draw();
    }
    EXPECT_LT(Length(Where(mine) - Where(theirs)), gap) << "they drove";
    f.world.OnControlInput(17, true);
    theirs->ApplyControl(17, true);
    // The opponent is beaten apart.
    for (int i = theirs->ComponentCount() - 1; i >= 0; --i) {
      // Counting down keeps the indices still to come valid even if a part should leave the list.
      if (BotComponent* c = theirs->Component(i); c && c != theirs->FindChassis()) c->TakeDamage(Damage(1 << 20, 0, 0));
    }
    theirs->FindChassis()->TakeDamage(Damage(1 << 20, 0, 0));
    Player* winner = nullptr;
    // The end may take a few frames to show, so up to five are allowed and the loop stops at the
    // first winner.
    for (int frame = 0; frame < 5 && !winner; ++frame) {
      f.world.Update(false, 1.0f / 60);
      f.physics.Step(1.0f / 60);
      winner = f.world.DetermineWinner();
    }
    ASSERT_EQ(winner, f.local.get());
    f.world.CheckFlagVictory();
    GameMessage won;
    won.kind = GameMessage::kEndOfFight;
    f.world.NotifyAmbience(won);
    EXPECT_EQ(f.world.Crowd().CurrentLevel(), CrowdController::kLoud);
    // Two seconds, frozen, let the explosions and debris run in the real physics world before the
    // clean-up.
    for (int frame = 0; frame < 120; ++frame) {
      f.world.Update(true, 1.0f / 60);
      f.physics.Step(1.0f / 60);
      f.world.Draw();
    }
    f.world.EndMatchCleanup();
    // The opponent must be out of the world before the second round replaces the robot.
    f.world.RemoveOpponent();
  }
}

}  // namespace
