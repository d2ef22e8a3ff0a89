// Two and three programs' match worlds in one process, each with its own
// session on loopback, its own physics and its own robot: they join, agree
// on the start positions, drive each other's robots by control actions and
// poses, share damage and agree on the winner; peers leave at every stage of
// a fight, join during one, and are refused and sent away when their robot
// is no robot, keeping no one else out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/net/NetSession.h"
#include "match/MatchWorld.h"
#include "match/protocol/NetGame.h"
#include "match/protocol/SoundTransfer.h"
#include "physics/PhysicsWorld.h"
#include "robots/ByteStream.h"
#include "robots/components/Chassis.h"
#include "robots/components/Locomotion.h"
#include "tests/match/MatchTestSupport.h"
#include "tests/support/NetLoopback.h"
#include "tests/support/TestSupport.h"

namespace {

using matchtest::FakeGame;
using matchtest::LoadBot;
using matchtest::PlayerWith;

constexpr float kFrame = 1.0f / 30;

Vector3 Where(const Bot* bot) {
  const GameObject* b = bot->Body();
  return Vector3(b->PositionX(), b->PositionY(), b->PositionZ());
}

std::vector<uint8_t> ImageOf(const Bot& bot) {
  ByteWriter out;
  bot.SaveToStream(out);
  return std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end());
}

// One program: the game around its match world, its physics, its player and
// its session, whose NetGame reports to it as the game's own does.
struct Program : NetGameEvents {
  Program(const std::string& name, const char* robot, bool host) : name(name) {
    game.world = &world;
    game.startPoints = {Vector3(-60, 4.3f, 0), Vector3(60, 4.3f, 0), Vector3(0, 4.3f, -60)};
    physics.SetSimulationEnabled(1);
    game.physics = &physics;
    local = PlayerWith(LoadBot(robot), name);
    game.local = local.get();
    if (host) game.setup.SetModeHost();
    else game.setup.SetModeJoin();
    session = std::make_unique<NetSession>(bwtest::QuickNetOptions(0));
    net = new NetGame(session.get());
    net->SetMessageHandler(&world);
    net->SetEvents(this);
    // Each program has a folder of its own, and serves its robot's sounds.
    net->ShareSounds(SoundFolder(folder.Path()), [this] {
      const Bot* bot = local ? local->GetCurrentBot() : nullptr;
      return bot ? SoundNamesOf(*bot) : std::vector<std::string>();
    });
    session->SetEventHandler(net);
    game.net = net;
  }
  ~Program() override {
    Use();
    Leave();
    world.EndMatchCleanup();
    world.RemovePlayer(local.release());
  }

  // The robot services are the process's: each program's frame uses its own.
  void Use() { RobotServices::Install(&game); }
  // The session ends as the game ends it: every player reported gone.
  void Leave() {
    Use();
    if (session) session->Shutdown();
    session.reset();
    game.net = nullptr;
  }
  void Poll() {
    Use();
    if (session) session->Poll();
  }
  // One frame of the fight: the session, the match, physics; the clock.
  void Frame() {
    Poll();
    world.Update(false, kFrame);
    physics.Step(kFrame);
    game.tick += 33;
  }
  bool Start() {
    Use();
    return world.StartMatch(std::make_unique<GameObject>(), local.get(), &game.setup);
  }

  Bot* Mine() const { return world.LocalBot(); }
  NetPlayerId Id() const { return session->LocalPlayerId(); }

  void OnPeerJoined(NetMessageHandler& peer) override {
    std::string why;
    log.push_back(world.PeerJoined(*net, peer, why) ? "joined " + peer.PlayerName() : "refused: " + why);
  }
  void OnPlayerLeft(NetMessageHandler& player) override {
    world.PlayerLeft(player);
    // As the game does, a refused player's leaving goes unannounced.
    if (!player.IsLocal() && !player.IsRefused()) log.push_back("left " + player.PlayerName());
  }
  void OnMatchTie() override { log.push_back("tie"); }
  void OnNetworkProblem(const std::string& text) override { problems.push_back(text); }

  std::string name;
  FakeGame game;
  PhysicsWorld physics;
  MatchWorld world{&game};
  std::unique_ptr<Player> local;
  bwtest::TempDir folder;
  std::unique_ptr<NetSession> session;
  NetGame* net = nullptr;  // the session's
  std::vector<std::string> log;
  std::vector<std::string> problems;
};

using Programs = std::vector<Program*>;

bool PollUntil(const Programs& all, const std::function<bool()>& done, bool frames = false, int ms = 30000) {
  return bwtest::PollUntil(
      [&] {
        for (Program* p : all) frames ? p->Frame() : p->Poll();
      },
      done, ms);
}

class MatchNet : public ::testing::Test {
 protected:
  void TearDown() override { Reset(); }
  void Reset() {
    // Clients go first, as players leave; the host's session ends last.
    for (auto it = programs_.rbegin(); it != programs_.rend(); ++it) it->reset();
    programs_.clear();
  }

  // The host, its robot naming a sound when one is given.
  Program* Host(const char* robot = "Practice1.bot", const std::string& sound = "") {
    auto p = std::make_unique<Program>("Host", robot, true);
    p->Use();
    if (!sound.empty()) p->local->GetCurrentBot()->Component(0)->AddSound(sound);
    EXPECT_EQ(0, bwtest::HostGameOnLoopback(*p->session, "Host", ImageOf(*p->local->GetCurrentBot())));
    programs_.push_back(std::move(p));
    return programs_.back().get();
  }

  // A client that joins the host's session with its robot (or the image
  // given in its place).
  Program* Join(const std::string& name, const char* robot, const std::vector<uint8_t>* image = nullptr) {
    auto p = std::make_unique<Program>(name, robot, false);
    p->Use();
    EXPECT_TRUE(bwtest::JoinGameOnLoopback(*p->session, programs_[0]->session->Transport().DiscoveryPort(),
                                           [&] { p->Poll(); }, name,
                                           image ? *image : ImageOf(*p->local->GetCurrentBot())));
    programs_.push_back(std::move(p));
    return programs_.back().get();
  }

  Programs All() const {
    Programs all;
    for (const auto& p : programs_)
      if (p && p->session) all.push_back(p.get());
    return all;
  }

  // Every program knows every other one's player.
  bool Connected() const {
    const Programs all = All();
    return std::all_of(all.begin(), all.end(), [&](Program* p) { return p->net->CopyPeers().size() == all.size() - 1; });
  }

  // The fight's set-up as the match screens run it: the clients wait, the
  // host places everyone and sends the start positions, all say ready.
  void StartFight() {
    const Programs all = All();
    for (size_t i = 1; i < all.size(); ++i) ASSERT_TRUE(all[i]->Start());
    ASSERT_TRUE(all[0]->Start()) << all[0]->world.SetupError();
    all[0]->Use();
    ASSERT_TRUE(all[0]->net->SendStartPositions(all[0]->world.CollectStartPositions()));
    for (Program* p : all) {
      p->Use();
      ASSERT_TRUE(p->net->SendReady());
    }
    ASSERT_TRUE(PollUntil(all, [&] {
      return std::all_of(all.begin(), all.end(),
                         [](Program* p) { return !p->world.AwaitingStart() && p->net->AllPeersReady(); });
    }));
  }

  // Every robot stands in the same place with the same match id everywhere.
  void ExpectSamePlaces() {
    const Programs all = All();
    std::vector<Vector3> places;
    for (Program* owner : all) {
      const int32_t id = owner->Mine()->MatchId();
      for (Program* p : all) {
        Bot* copy = p->world.FindBot(id);
        ASSERT_NE(copy, nullptr) << owner->name << "'s robot on " << p->name;
        EXPECT_LT(Length(Where(copy) - Where(owner->Mine())), 0.01f) << owner->name << "'s robot on " << p->name;
      }
      for (const Vector3& other : places) EXPECT_GT(Length(other - Where(owner->Mine())), 50.0f) << "own start points";
      places.push_back(Where(owner->Mine()));
    }
  }

  // The program beats its own robot apart and tells its peers, part by part.
  static void Destroy(Program* p) {
    p->Use();
    Bot* bot = p->Mine();
    for (int i = 0; i < bot->ComponentCount(); ++i) {
      const Damage d(1 << 16, 0, 0);
      bot->Component(i)->TakeDamage(d);
      p->world.SendComponentDamage(bot->Component(i), d);
    }
  }

  // Frames until every program reports the same winner; its match id.
  int32_t AgreedWinner() {
    const Programs all = All();
    std::vector<Player*> winners(all.size(), nullptr);
    const bool agreed = PollUntil(
        all,
        [&] {
          for (size_t i = 0; i < all.size(); ++i) {
            all[i]->Use();
            if (!winners[i]) winners[i] = all[i]->world.DetermineWinner();
          }
          return std::all_of(winners.begin(), winners.end(), [](Player* w) { return w != nullptr; });
        },
        true);
    if (!agreed) return 0;
    const int32_t id = winners[0]->GetCurrentBot()->MatchId();
    for (Player* w : winners) EXPECT_EQ(w->GetCurrentBot()->MatchId(), id);
    return id;
  }

  std::vector<std::unique_ptr<Program>> programs_;
};

TEST_F(MatchNet, TwoProgramsFightFromOneSetUpToOneWinner) {
  Program* host = Host();
  Program* guest = Join("Guest", "Practice2.bot");
  ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
  EXPECT_EQ(host->log, std::vector<std::string>{"joined Guest"});
  EXPECT_EQ(guest->log, std::vector<std::string>{"joined Host"});
  EXPECT_EQ(host->world.PlayerCount(), 1) << "the peer's robot, before the fight's set-up";
  StartFight();
  ExpectSamePlaces();

  // A key goes down and up on the guest: the host's copy of the guest's
  // robot drives with it and stops with it.
  Locomotion* drive = host->world.FindBot(guest->Mine()->MatchId())->DriveParts().at(0);
  guest->Use();
  guest->world.OnControlInput(17, false);
  ASSERT_TRUE(PollUntil(All(), [&] { return drive->targetForce != 0.0f; }));
  EXPECT_NE(guest->Mine()->DriveParts().at(0)->targetForce, 0.0f);
  const Vector3 from = Where(guest->Mine());
  for (int i = 0; i < 30; ++i) {
    for (Program* p : All()) p->Frame();
  }
  guest->Use();
  guest->world.OnControlInput(17, true);
  ASSERT_TRUE(PollUntil(All(), [&] { return drive->targetForce == 0.0f; }));
  EXPECT_GT(Length(Where(guest->Mine()) - from), 5.0f) << "the guest drove";
  // Its poses bring the host's copy to where the guest's robot stands.
  ASSERT_TRUE(PollUntil(
      All(),
      [&] { return Length(Where(host->world.FindBot(guest->Mine()->MatchId())) - Where(guest->Mine())) < 1.0f; },
      true));

  // Damage the guest dealt to its own robot reaches the host's copy.
  guest->Use();
  BotComponent* part = guest->Mine()->Component(1);
  const Damage hurt(7, 3, 0);
  part->TakeDamage(hurt);
  guest->world.SendComponentDamage(part, hurt);
  BotComponent* copy = host->world.FindBot(guest->Mine()->MatchId())->Component(1);
  ASSERT_TRUE(PollUntil(All(), [&] { return copy->health == part->health; }));
  EXPECT_LT(part->health, part->MaxHealth());

  Destroy(host);
  EXPECT_EQ(AgreedWinner(), guest->Mine()->MatchId());
  EXPECT_TRUE(host->problems.empty() && guest->problems.empty());
}

TEST_F(MatchNet, ThreeProgramsStandOnTheirOwnPointsAndEachClientGetsItsOwnHostPose) {
  Program* host = Host();
  Program* a = Join("Ann", "Practice2.bot");
  Program* b = Join("Bob", "Practice4.bot");
  ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
  for (Program* p : All()) p->game.hostArbitration = true;
  StartFight();
  ExpectSamePlaces();
  std::vector<int32_t> ids = {host->Mine()->MatchId(), a->Mine()->MatchId(), b->Mine()->MatchId()};
  std::sort(ids.begin(), ids.end());
  for (Program* p : All()) {
    EXPECT_EQ(p->world.PlayerCount(), 3);
    std::vector<int32_t> watched = p->world.WatchedBots();
    std::sort(watched.begin(), watched.end());
    EXPECT_EQ(watched, ids) << "the hazards of " << p->name << " watch every robot by the host's ids";
  }

  // The host's poses of Ann's and Bob's robots lie 5 to the side and 3 to
  // the back of where they have them: each is steered toward its own.
  const Vector3 shifts[2] = {Vector3(5, 0, 0), Vector3(0, 0, -3)};
  Program* clients[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    const Vector3 p = Where(clients[i]->Mine()) + shifts[i];
    host->world.FindBot(clients[i]->Mine()->MatchId())->Body()->SetPosition(p.x, p.y, p.z);
  }
  host->game.tick += 1000;
  host->Use();
  host->world.Update(false, kFrame);
  ASSERT_TRUE(PollUntil(All(), [&] {
    return Length(a->Mine()->match.hostCorrection) > 1 && Length(b->Mine()->match.hostCorrection) > 1;
  }));
  for (int i = 0; i < 2; ++i) {
    const Vector3 c = clients[i]->Mine()->match.hostCorrection;
    EXPECT_LT(Length(c - shifts[i]), 0.5f) << clients[i]->name << " got " << c.x << "," << c.y << "," << c.z;
  }

  // Ann and Bob are beaten by their own programs: all three name the host.
  Destroy(a);
  Destroy(b);
  EXPECT_EQ(AgreedWinner(), host->Mine()->MatchId());
}

// A peer leaves: before the fight, while the clients wait for the host's
// start positions, in the middle of the fight with its part about to
// explode and the cameras on it, and after the winner. The others keep no
// trace of its robot and play on.
TEST_F(MatchNet, APeerLeavingAtAnyStageLeavesNothingOfItsRobotBehind) {
  enum Stage { kBeforeSetUp, kAwaitingPositions, kMidFight, kAfterWinner };
  for (Stage stage : {kBeforeSetUp, kAwaitingPositions, kMidFight, kAfterWinner}) {
    SCOPED_TRACE(stage);
    Reset();
    Program* host = Host();
    Program* a = Join("Ann", "Practice2.bot");
    Program* b = Join("Bob", "Practice4.bot");
    ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
    int32_t annsRobot = 0;
    if (stage == kAwaitingPositions) {
      ASSERT_TRUE(b->Start());
      ASSERT_TRUE(a->Start());
    } else if (stage >= kMidFight) {
      StartFight();
      annsRobot = a->Mine()->MatchId();
      Bot* copy = host->world.FindBot(annsRobot);
      host->world.QueueTimedExplosion(copy, copy->Component(1), 5.0f, true);
      ASSERT_EQ(host->world.TimedExplosionCount(), 1);
      if (stage == kAfterWinner) {
        Destroy(a);
        Destroy(b);
        ASSERT_EQ(AgreedWinner(), host->Mine()->MatchId());
      }
    }
    const GameObject* body = host->world.FindBot(annsRobot) ? host->world.FindBot(annsRobot)->Body() : nullptr;
    a->Leave();
    ASSERT_TRUE(PollUntil(All(), [&] {
      return host->log.back() == "left Ann" && b->log.back() == "left Ann";
    }));
    for (Program* p : {host, b}) {
      EXPECT_EQ(p->net->CopyPeers().size(), 1u);
      for (int i = 0; i < p->world.PlayerCount(); ++i) EXPECT_NE(p->world.PlayerAt(i)->GetName(), "Ann");
    }
    if (annsRobot) {
      EXPECT_EQ(host->world.FindBot(annsRobot), nullptr);
      EXPECT_EQ(host->world.TimedExplosionCount(), 0);
      EXPECT_NE(std::find(host->game.forgotten.begin(), host->game.forgotten.end(), body), host->game.forgotten.end())
          << "the cameras let go of its robot";
    }
    if (stage == kAwaitingPositions) {
      ASSERT_TRUE(host->Start());
      host->Use();
      ASSERT_TRUE(host->net->SendStartPositions(host->world.CollectStartPositions()));
      ASSERT_TRUE(PollUntil(All(), [&] { return !b->world.AwaitingStart(); }));
    }
    // The two left go on, and the fight still ends with one winner.
    if (stage == kBeforeSetUp) StartFight();
    for (int i = 0; i < 10; ++i) {
      for (Program* p : All()) p->Frame();
    }
    if (stage != kAfterWinner) {
      Destroy(b);
      EXPECT_EQ(AgreedWinner(), host->Mine()->MatchId());
    }
  }
}

TEST_F(MatchNet, APeerJoiningDuringAFightWaitsForTheNextSetUp) {
  Program* host = Host();
  Program* a = Join("Ann", "Practice2.bot");
  ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
  StartFight();
  Program* b = Join("Bob", "Practice4.bot");
  ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
  for (Program* p : {host, a}) {
    EXPECT_EQ(p->world.PlayerCount(), 2) << "no robot enters a running fight";
    EXPECT_EQ(p->world.WaitingPeerCount(), 1);
  }
  // Bob's keys move nothing while he waits, and the fight goes on.
  b->Use();
  b->world.OnControlInput(17, false);
  for (int i = 0; i < 10; ++i) {
    for (Program* p : All()) p->Frame();
  }
  // The next fight takes him in on a start point of his own.
  for (Program* p : All()) {
    p->Use();
    p->world.EndMatchCleanup();
  }
  b->Use();
  b->world.OnControlInput(17, true);
  StartFight();
  for (Program* p : All()) {
    EXPECT_EQ(p->world.PlayerCount(), 3);
    EXPECT_EQ(p->world.WaitingPeerCount(), 0);
  }
  ExpectSamePlaces();
}

TEST_F(MatchNet, APeerWhoseRobotOrNameCannotBeTakenIsRefusedWhole) {
  Program* host = Host();
  const std::vector<uint8_t> good = ImageOf(*LoadBot("Practice2.bot"));
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const struct {
    const char* name;
    std::vector<uint8_t> image;
    const char* why;
  } cases[] = {
      {"Ann", cut, "could not be read"},
      {"Ann", longer, "could not be read"},
      {"Ann", {}, "0 bytes"},
      {"a\\..\\b", good, "player name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Program* peer = Join(c.name, "Practice2.bot", &c.image);
    ASSERT_TRUE(PollUntil(All(), [&] { return peer->session->LossReason() == NetLossReason::PlayerRefused; }));
    ASSERT_FALSE(host->log.empty());
    EXPECT_NE(host->log.back().find(c.why), std::string::npos) << host->log.back();
    EXPECT_EQ(host->world.PlayerCount(), 0);
    EXPECT_TRUE(host->net->CopyPeers().empty()) << "no one waits for it to be ready or to agree";
    EXPECT_TRUE(host->net->AllPeersReady());
    EXPECT_TRUE(peer->net->CopyPeers().empty()) << "sent away";
    peer->Leave();
    host->log.clear();
  }
}

// One program joins and makes two players whose robots are no robots: the
// host refuses them and sends the program away, and the next player is let
// in at once.
TEST_F(MatchNet, AProgramWhosePlayersAreRefusedKeepsNobodyOut) {
  Program* host = Host();
  NetSession intruder(bwtest::QuickNetOptions(0));
  ASSERT_TRUE(bwtest::JoinGameOnLoopback(intruder, host->session->Transport().DiscoveryPort(), [] {}, "Eve", {1, 2}));
  uint32_t second = 0;
  ASSERT_EQ(0, intruder.Transport().CreatePlayer("Mallory", {3, 4}, 0, second));
  ASSERT_TRUE(PollUntil(All(), [&] {
    intruder.Poll();
    return intruder.LossReason() == NetLossReason::PlayerRefused;
  }));
  NetSessionInfo info;
  host->session->GetSessionInfo(info);
  EXPECT_EQ(info.currentPlayers, 1u);
  Join("Guest", "Practice2.bot");
  ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
  EXPECT_EQ(host->log.back(), "joined Guest");
  EXPECT_EQ(host->world.PlayerCount(), 1);
}

// The host's session goes away under a running fight: its frames go on,
// and what cannot be sent is reported, never thrown.
TEST_F(MatchNet, SendingFailuresInsideAFightAreReportedAndTheFightGoesOn) {
  Program* host = Host();
  Join("Ann", "Practice2.bot");
  ASSERT_TRUE(PollUntil(All(), [&] { return Connected(); }));
  host->game.hostArbitration = true;
  StartFight();
  host->Use();
  host->session->Close();
  EXPECT_NO_THROW({
    for (int i = 0; i < 20; ++i) {
      host->world.Update(false, kFrame);
      host->game.tick += 100;
      host->net->SendHazardTrigger(1, 2);
    }
  });
  EXPECT_FALSE(host->problems.empty());
}

TEST_F(MatchNet, AJoiningProgramFetchesTheSoundsOfTheHostsRobotThatItLacks) {
  Program* host = Host("Practice1.bot", "Horn.wav");
  std::string horn(30000, '\0');
  for (size_t i = 0; i < horn.size(); ++i) horn[i] = static_cast<char>(i * 7 + i / 450);
  host->folder.Write("sounds/Horn.wav", horn);
  Program* client = Join("Client", "Practice2.bot");
  ASSERT_TRUE(PollUntil(All(), [&] {
    return Connected() && bwtest::ReadFileBytes(client->folder.File("sounds/Horn.wav")) == horn;
  }));
  EXPECT_TRUE(host->problems.empty() && client->problems.empty());
  EXPECT_EQ(0u, client->net->SoundFiles()->PendingCount());
}

}  // namespace
