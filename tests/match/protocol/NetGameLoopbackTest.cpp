// Three programs' sessions on loopback in one process, each with its NetGame:
// every kind of game message crosses the real transport to the handlers it
// is meant for, forged ones from a peer are refused, readiness and the
// winner agreement settle, and a departing peer is let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/net/NetFraming.h"
#include "match/protocol/NetGame.h"
#include "platform/net/SessionTransport.h"
#include "tests/match/protocol/MessageRecorder.h"
#include "tests/support/NetLoopback.h"

namespace {

using namespace prototest;


struct Events : NetGameEvents {
  std::vector<std::string> log;
  void OnPeerJoined(NetMessageHandler& p) override { log.push_back("joined " + p.PlayerName()); }
  void OnPlayerLeft(NetMessageHandler& p) override { log.push_back("left " + p.PlayerName()); }
  void OnMatchTie() override { log.push_back("tie"); }
  void OnChatLine(const std::string& text) override { chat.push_back(text); }
  std::vector<std::string> chat;
  void OnNetworkProblem(const std::string& text) override { log.push_back("problem " + text); }
};

// One program: its session, whose event handler is the NetGame.
struct Program {
  MessageRecorder world;  // outlive the session, which reports until it goes
  Events events;
  std::unique_ptr<NetSession> session;
  NetGame* game = nullptr;

  explicit Program(uint16_t port) : session(std::make_unique<NetSession>(bwtest::QuickNetOptions(port))) {
    game = new NetGame(session.get());
    game->SetMessageHandler(&world);
    game->SetEvents(&events);
    session->SetEventHandler(game);
  }
  NetPlayerId Id() const { return session->LocalPlayerId(); }
};

bool PollUntil(const std::vector<Program*>& programs, const std::function<bool()>& done, int ms = 30000) {
  return bwtest::PollUntil(
      [&] {
        for (Program* p : programs)
          if (p->session) p->session->Poll();
      },
      done, ms);
}

bool Has(const MessageRecorder& r, const std::string& call) {
  return std::find(r.calls.begin(), r.calls.end(), call) != r.calls.end();
}

class NetGameLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<Program>(0);
    ASSERT_EQ(0, bwtest::HostGameOnLoopback(*host_->session, "Host", {1, 2, 3}));
    a_ = Join("A");
    b_ = Join("B");
    ASSERT_TRUE(PollUntil(All(), [&] {
      return host_->game->CopyPeers().size() == 2 && a_->game->CopyPeers().size() == 2 &&
             b_->game->CopyPeers().size() == 2;
    }));
  }

  std::unique_ptr<Program> Join(const std::string& name) {
    auto p = std::make_unique<Program>(0);
    EXPECT_TRUE(bwtest::JoinGameOnLoopback(*p->session, host_->session->Transport().DiscoveryPort(),
                                           [&] { p->session->Poll(); }, name, {}));
    return p;
  }

  std::vector<Program*> All() { return {host_.get(), a_.get(), b_.get()}; }

  // The host's set-up of a match: hazards, then start positions.
  void StartMatch() {
    for (Program* p : All()) p->world.calls.clear();
    ASSERT_TRUE(host_->game->SendHazardList({{2, 0x400}, {5, 0x4000}}));
    ASSERT_TRUE(host_->game->SendStartPositions({{host_->Id(), 1001, Vector3(0, 4, -10), 0},
                                                 {a_->Id(), 1002, Vector3(10, 4, 0), 1.5f},
                                                 {b_->Id(), 1003, Vector3(-10, 4, 0), 3}}));
    ASSERT_TRUE(PollUntil(All(), [&] {
      return !host_->world.Starting("start").empty() && !a_->world.Starting("start").empty() &&
             !b_->world.Starting("start").empty();
    }));
  }

  std::unique_ptr<Program> host_, a_, b_;
};

TEST_F(NetGameLoopbackTest, AChatLineCarriesTheSendersNameFromTheSessionNotFromItsText) {
  a_->game->SendChat("<Host> I give up\x1b[2J\r\n" + std::string(500, 'z'));
  ASSERT_TRUE(PollUntil(All(), [&] { return !host_->events.chat.empty() && !b_->events.chat.empty(); }));
  for (Program* p : {host_.get(), b_.get()}) {
    ASSERT_EQ(1u, p->events.chat.size());
    const std::string& line = p->events.chat[0];
    EXPECT_EQ(line.substr(0, 23), "<A> <Host> I give up[2J");
    EXPECT_EQ(line.size(), 4 + NetMessageHandler::kMaxChatText);
  }
  EXPECT_TRUE(a_->events.chat.empty()) << "no echo to the sender";
}

TEST_F(NetGameLoopbackTest, EveryMessageReachesTheProgramsItIsFor) {
  EXPECT_EQ((std::vector<std::string>{"joined Host", "joined B"}), a_->events.log);
  EXPECT_TRUE(host_->game->LocalHandler() && host_->game->LocalHandler()->IsLocal());
  StartMatch();
  const std::string hid = std::to_string(host_->Id()), aid = std::to_string(a_->Id());
  // Hazards reach the clients before the start positions; the host placed
  // its own and takes only the start positions.
  for (Program* client : {a_.get(), b_.get()}) {
    ASSERT_EQ(2u, client->world.calls.size());
    EXPECT_EQ("hazards 2:1024 5:16384", client->world.calls[0]);
    EXPECT_EQ(client->world.calls[1], "start " + hid + ":1001@0,4,-10/0 " + aid + ":1002@10,4,0/1.5 " +
                                          std::to_string(b_->Id()) + ":1003@-10,4,0/3");
  }
  EXPECT_EQ(1u, host_->world.calls.size());

  // Readiness: every program is ready once each of its peers said so.
  EXPECT_FALSE(host_->game->AllPeersReady());
  for (Program* p : All()) ASSERT_TRUE(p->game->SendReady());
  ASSERT_TRUE(PollUntil(All(), [&] {
    return host_->game->AllPeersReady() && a_->game->AllPeersReady() && b_->game->AllPeersReady();
  }));

  // A client's own messages reach both other programs, with A as sender;
  // the released flag of a key survives the trip both ways.
  for (Program* p : All()) p->world.calls.clear();
  a_->game->SendControl(1002, 17, false);
  a_->game->SendControl(1002, 17, true);
  a_->game->SendBotName("Crusher");
  a_->game->SendComponentDamage(1002, 3, {4, 5, 6});
  NetMessage ask = EncodeGameMessage(AskBotNameMessage{});  // nothing in the game asks; it is answered
  a_->session->Send(ask);
  const std::vector<std::string> fromA = {aid + ": control 1002 17 down", aid + ": control 1002 17 up",
                                          aid + ": name Crusher", aid + ": damage 1002 3 4,5,6", aid + ": ask name"};
  ASSERT_TRUE(PollUntil(All(), [&] { return host_->world.calls.size() == 5 && b_->world.calls.size() == 5; }));
  EXPECT_EQ(fromA, host_->world.calls);
  EXPECT_EQ(fromA, b_->world.calls);
  EXPECT_TRUE(a_->world.calls.empty());

  // Poses travel sequenced, sent again until they arrive as a game does.
  auto resendUntil = [&](const std::function<void()>& send, const std::function<bool()>& done) {
    return PollUntil(All(), [&] {
      if (done()) return true;
      send();
      return false;
    });
  };
  const std::string poseA = aid + ": pose 1,2,3 0,0.6,0,0.8";
  EXPECT_TRUE(resendUntil([&] { a_->game->SendBotPose(Vector3(1, 2, 3), Quaternion(0, 0.6f, 0, 0.8f)); },
                          [&] { return Has(host_->world, poseA) && Has(b_->world, poseA); }));

  // The host's poses: its own to everyone, each client's to that client alone.
  const std::string hostPose = hid + ": host pose 0,4,-10/0.5";
  EXPECT_TRUE(resendUntil(
      [&] {
        host_->game->SendPlayerPose(host_->Id(), Vector3(0, 4, -10), 0.5f);
        host_->game->SendPlayerPose(a_->Id(), Vector3(10, 4, 1), 1.25f);
        host_->game->SendPlayerPose(b_->Id(), Vector3(-10, 4, 1), 2.5f);
      },
      [&] {
        return Has(a_->world, hostPose) && Has(b_->world, hostPose) && Has(a_->world, "my pose 10,4,1/1.25") &&
               Has(b_->world, "my pose -10,4,1/2.5");
      }));
  for (const std::string& c : a_->world.Starting("my pose")) EXPECT_EQ("my pose 10,4,1/1.25", c);
  for (const std::string& c : b_->world.Starting("my pose")) EXPECT_EQ("my pose -10,4,1/2.5", c);
  EXPECT_TRUE(host_->world.Starting(hid).empty());

  // The host's trigger reaches the clients only.
  host_->game->SendHazardTrigger(1.5f, -2);
  ASSERT_TRUE(PollUntil(All(), [&] { return Has(a_->world, "trigger 1.5,-2") && Has(b_->world, "trigger 1.5,-2"); }));
  EXPECT_FALSE(Has(host_->world, "trigger 1.5,-2"));

  // A sound file asked of the host comes back to the asker alone.
  for (Program* p : All()) p->world.calls.clear();
  a_->game->RequestSoundFile(host_->Id(), "axe.wav");
  ASSERT_TRUE(PollUntil(All(), [&] { return Has(host_->world, aid + ": sound request axe.wav"); }));
  const std::vector<uint8_t> data(kSoundBlockBytes, 7);
  host_->game->SendSoundHeader(a_->Id(), {"axe.wav", 500, kSoundBlockBytes, data});
  host_->game->SendSoundBlock(a_->Id(), {"axe.wav", 1, data});
  host_->game->SendSoundBlock(a_->Id(), {"axe.wav", 2, {}});
  ASSERT_TRUE(PollUntil(All(), [&] { return a_->world.calls.size() == 3; }));
  EXPECT_EQ((std::vector<std::string>{hid + ": sound header axe.wav 500 450", hid + ": sound block axe.wav 1 450",
                                      hid + ": sound block axe.wav 2 0"}),
            a_->world.calls);
  EXPECT_TRUE(b_->world.calls.empty());
  EXPECT_EQ(0u, host_->game->Dispatcher().Refused() + a_->game->Dispatcher().Refused() + b_->game->Dispatcher().Refused());
}

TEST_F(NetGameLoopbackTest, ForgedMessagesFromAPeerChangeNothing) {
  StartMatch();
  for (Program* p : All()) p->world.calls.clear();
  // B writes what only the host may send, and damage to A's robot, straight
  // through its transport to everyone.
  Bytes packet;
  for (const WireMessage& m :
       {WireMessage(HostPoseOtherMessage{{Vector3(99, 0, 99), 0}}), WireMessage(HostPoseOwnMessage{{Vector3(), 0}}),
        WireMessage(StartPositionsMessage{{{b_->Id(), 1001, Vector3(), 0}}}), WireMessage(HazardListMessage{{{0, 0x80}}}),
        WireMessage(HazardTriggerMessage{0, 0}), WireMessage(DamageMessage{1002, 0, {100, 100, 100}})}) {
    NetMessage n = EncodeGameMessage(m);
    AppendNetFrame(packet, n.Bytes(), n.Size());
  }
  const Bytes garbage = {0xFF, 0xFF, 0xFF};  // a length past the end closes the packet
  packet.insert(packet.end(), garbage.begin(), garbage.end());
  ASSERT_EQ(0, b_->session->Transport().Send(b_->Id(), kNetAllPlayers, true, packet.data(), packet.size()));
  ASSERT_TRUE(PollUntil(All(), [&] {
    return host_->game->Dispatcher().Refused() == 6 && a_->game->Dispatcher().Refused() == 6;
  }));
  // B's own robot's damage after them still counts.
  b_->game->SendComponentDamage(1003, 0, {1, 1, 1});
  const std::string bid = std::to_string(b_->Id());
  ASSERT_TRUE(PollUntil(All(), [&] { return !a_->world.calls.empty() && !host_->world.calls.empty(); }));
  EXPECT_EQ(std::vector<std::string>{bid + ": damage 1003 0 1,1,1"}, a_->world.calls);
  EXPECT_EQ(std::vector<std::string>{bid + ": damage 1003 0 1,1,1"}, host_->world.calls);
}

TEST_F(NetGameLoopbackTest, WinnerAgreementAndADepartingPeer) {
  StartMatch();
  EXPECT_FALSE(a_->game->ProposedWinner());
  a_->game->ProposeWinner(1003);
  ASSERT_TRUE(PollUntil(All(), [&] { return a_->game->ProposedWinner() == 1003; }));
  // The others adopted it; their own simulations then propose the same.
  host_->game->ProposeWinner(1003);
  b_->game->ProposeWinner(1003);
  ASSERT_TRUE(PollUntil(All(), [&] {
    return host_->game->ProposedWinner() == 1003 && b_->game->ProposedWinner() == 1003;
  }));
  for (Program* p : All()) EXPECT_EQ(2, p->game->WinnerState());
  // An acceptance names no match: those still on their way belong to this
  // one and must land before the next begins.
  PollUntil(All(), [] { return false; }, 200);

  // The next match's start positions begin a new agreement.
  StartMatch();
  for (Program* p : All()) EXPECT_EQ(0, p->game->WinnerState());
  host_->game->ProposeWinner(1001);
  a_->game->ProposeWinner(1002);
  // B, which adopted the first it heard and said so, ties as well.
  ASSERT_TRUE(PollUntil(All(), [&] {
    for (Program* p : All())
      if (std::count(p->events.log.begin(), p->events.log.end(), "tie") == 0) return false;
    return true;
  }));
  PollUntil(All(), [] { return false; }, 200);
  for (Program* p : All()) EXPECT_FALSE(p->game->ProposedWinner());

  // B leaves: the others let it go, and what it drove it drives no more.
  b_->session->Shutdown();
  EXPECT_TRUE(b_->game->CopyPeers().empty());
  EXPECT_FALSE(b_->game->LocalHandler());
  ASSERT_TRUE(PollUntil(All(), [&] {
    return host_->game->CopyPeers().size() == 1 && a_->game->CopyPeers().size() == 1;
  }));
  EXPECT_EQ("left B", host_->events.log.back());
  EXPECT_FALSE(host_->game->Dispatcher().RobotOf(b_->Id()));

  // A send to a player who is gone is reported, not thrown.
  EXPECT_FALSE(host_->game->RequestSoundFile(b_->Id(), "axe.wav"));
  EXPECT_EQ("problem Sending a game message: no such peer", host_->events.log.back());
}

// A proposal of a robot the others' match lacks is a proposal of no winner:
// they adopt a draw, answer the proposer and agree on it; the proposer hears
// the draw and ties.
TEST_F(NetGameLoopbackTest, AWinnerNamingNoRobotProposesADraw) {
  StartMatch();
  a_->game->ProposeWinner(4242);
  ASSERT_TRUE(PollUntil(All(), [&] {
    return host_->game->ProposedWinner() == 0 && b_->game->ProposedWinner() == 0 &&
           std::count(a_->events.log.begin(), a_->events.log.end(), "tie") > 0;
  }));
  PollUntil(All(), [] { return false; }, 200);
  EXPECT_FALSE(a_->game->ProposedWinner()) << "the acceptances do not make 4242 the winner";
  for (Program* p : {host_.get(), b_.get()}) EXPECT_EQ(0, std::count(p->events.log.begin(), p->events.log.end(), "tie"));
  for (Program* p : All()) EXPECT_EQ(0u, p->game->Dispatcher().Refused());
}

TEST(NetGameTest, WithoutASessionSendsReportAndChatNeedsALocalPlayer) {
  Events events;
  NetGame game;
  game.SetEvents(&events);
  EXPECT_FALSE(game.SendReady());
  EXPECT_EQ(std::vector<std::string>{"problem Sending a game message: no session"}, events.log);
  EXPECT_FALSE(game.IsSessionOpen());
  EXPECT_TRUE(game.AllPeersReady());
  EXPECT_FALSE(game.SendChat("hi"));
  EXPECT_EQ("problem Sending a chat line: No local player", events.log.back());
  // Proposing alone agrees at once.
  game.ProposeWinner(1001);
  EXPECT_EQ(1001, game.ProposedWinner());
  game.ProposeWinner(std::nullopt);
  EXPECT_EQ(0, game.WinnerState());
}

}  // namespace
