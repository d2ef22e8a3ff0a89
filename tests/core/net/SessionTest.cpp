// Sessions on loopback, several in one process: search, host, join, player
// ids, description changes, messages, chat, departures and lost sessions,
// packets that a member must not send, the room a member's player takes,
// and links from another address that try to keep players out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "core/net/NetFraming.h"
#include "core/net/NetSession.h"
#include "platform/net/RawLinks.h"
#include "platform/net/SessionTransport.h"
#include "platform/net/WireFormat.h"
#include "tests/support/NetLoopback.h"

namespace {

namespace pn = platform::net;
using Bytes = std::vector<uint8_t>;

// Game messages of these tests: an int, or an int then a string.
constexpr int32_t kTextMessage = 1000;

struct Log {
  std::vector<std::string> events;
  std::vector<std::pair<std::string, int32_t>> messages;  // (sender, value)
  std::vector<int32_t> serverMessages;
  std::vector<std::string> chats;  // "receiver: text"
  std::map<std::string, Bytes> data;
  NetSessionInfo lastDesc;
  int descChanges = 0;
  int dispatches = 0;
  std::function<void()> onLost;  // runs inside the poll, as a screen would

  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

class TestPlayer : public NetPlayer {
 public:
  TestPlayer(Log* log, bool reads) : log_(log), reads_(reads) {}
  void OnJoined() override { log_->events.push_back("joined " + Name()); }
  void OnChat(int32_t, int32_t, const std::string& text, int32_t) override {
    log_->chats.push_back(Name() + ": " + text);
  }
  void Dispatch(NetMessage& m) override {
    ++log_->dispatches;
    if (!reads_) return;
    int32_t value = 0;
    m.ReadInt(value);
    std::string text;
    if (value == kTextMessage) m.ReadString(text);
    if (!m.Failed()) log_->messages.push_back({Name(), value});
  }

 private:
  Log* log_;
  bool reads_;
};

class Recorder : public NetEventHandler {
 public:
  explicit Recorder(Log* log) : log_(log) {}
  void OnSessionMessage(NetMessage& m) override {
    int32_t value = 0;
    m.ReadInt(value);
    log_->serverMessages.push_back(value);
  }
  void OnSessionDescChanged(const NetSessionInfo& info) override {
    log_->lastDesc = info;
    ++log_->descChanges;
  }
  void OnPlayerDestroyed(NetPlayer* p) override {
    log_->events.push_back("destroyed " + p->Name());
    delete p;
  }
  NetPlayer* OnPlayerCreated(const std::string& name, const Bytes& data, uint32_t flags) override {
    log_->events.push_back("created " + name + ((flags & kNetPlayerCreatedLocal) ? " local" : ""));
    log_->data[name] = data;
    // Players named "Mute..." get a handler that reads nothing.
    return new TestPlayer(log_, name.rfind("Mute", 0) != 0);
  }
  void OnSessionLost() override {
    log_->events.push_back("lost");
    if (log_->onLost) log_->onLost();
  }

 private:
  Log* log_;
};


// One program's session with its recorder.
struct Node {
  Log log;  // outlives the session, whose destructor still reports
  std::unique_ptr<NetSession> session;

  explicit Node(uint16_t discoveryPort) : session(std::make_unique<NetSession>(bwtest::QuickNetOptions(discoveryPort))) {
    session->SetEventHandler(new Recorder(&log));
  }
  NetSession* operator->() { return session.get(); }
  NetPlayer* Player(const std::string& name) {
    for (NetPlayer* p : session->RegisteredPlayers())
      if (p->Name() == name) return p;
    return nullptr;
  }
};

bool PollUntil(std::initializer_list<Node*> nodes, const std::function<bool()>& done, int ms = 30000) {
  return bwtest::PollUntil(
      [&] {
        for (Node* n : nodes)
          if (n->session) n->session->Poll();
      },
      done, ms);
}

NetMessage IntMessage(int32_t v) {
  NetMessage m;
  m.WriteInt(v);
  return m;
}

int32_t CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (VtNetException* e) {
    const int32_t code = e->Code();
    delete e;
    return code;
  }
  return 0;
}

const std::array<uint8_t, 16> kApp = {0x61, 0x8D, 0x37, 0x78, 0x3D, 0x8A, 0x6F, 0x4E,
                                      0xB1, 0x11, 0xFC, 0xFC, 0xD4, 0x35, 0xEF, 0xAB};
const std::string kSessionName = "Game\xFF" "Arena";

// A packet of framed messages, as the session puts them on the wire.
Bytes Framed(std::initializer_list<Bytes> messages) {
  Bytes packet;
  for (const Bytes& m : messages) AppendNetFrame(packet, m.data(), m.size());
  return packet;
}

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHost(3); }

  void StartHost(uint32_t maxPlayers) {
    host_ = std::make_unique<Node>(0);
    (*host_)->SelectTcpIpConnection();
    NetSessionInfo info;
    info.SetApplicationGuid(kApp);
    info.SetMaxPlayers(maxPlayers);
    info.SetName(kSessionName);
    info.SetUserWord(1, 0x00050100);
    (*host_)->Host(info);
    ASSERT_EQ(0, (*host_)->CreatePlayer("Hoster", hostData_));
  }

  uint16_t Port() { return (*host_)->Transport().DiscoveryPort(); }

  // A search on the local network that finds this test's session.
  std::unique_ptr<NetSessionInfo> Find(Node& n) {
    std::unique_ptr<NetSessionInfo> found;
    NetSessionInfo mine;
    (*host_)->GetSessionInfo(mine);
    PollUntil({&n}, [&] {
      std::vector<std::unique_ptr<NetSessionInfo>> list;
      n->EnumerateSessions(list);
      for (auto& s : list)
        if (s->instanceGuid == mine.instanceGuid) found = std::move(s);
      return found != nullptr;
    });
    return found;
  }

  std::unique_ptr<Node> JoinOnly() {
    auto n = std::make_unique<Node>(Port());
    (*n)->SelectIpxConnection();
    EXPECT_EQ(0, (*n)->RefreshSessions(true));
    std::unique_ptr<NetSessionInfo> info = Find(*n);
    EXPECT_TRUE(info);
    if (info) (*n)->Join(*info);
    return n;
  }

  std::unique_ptr<Node> Join(const std::string& name, const Bytes& data = {}) {
    std::unique_ptr<Node> n = JoinOnly();
    EXPECT_EQ(0, (*n)->CreatePlayer(name, data));
    const std::string created = "created " + name;
    EXPECT_TRUE(PollUntil({host_.get()}, [&] { return host_->log.Count(created) == 1; }));
    return n;
  }

  Node& host() { return *host_; }

  Bytes hostData_ = Pattern(1200, 3);
  std::unique_ptr<Node> host_;
};

TEST_F(SessionTest, JoinRegistersEveryPlayerWithTheSameIds) {
  auto probe = std::make_unique<Node>(Port());
  (*probe)->SelectIpxConnection();
  (*probe)->RefreshSessions(true);
  std::unique_ptr<NetSessionInfo> found = Find(*probe);
  ASSERT_TRUE(found);
  EXPECT_EQ(kSessionName, found->Name());
  EXPECT_EQ(3u, found->maxPlayers);
  EXPECT_EQ(1u, found->currentPlayers);
  EXPECT_EQ(0x00050100u, found->UserWord(1));
  EXPECT_EQ(kApp, found->applicationGuid);
  EXPECT_EQ("127.0.0.1", found->hostAddress);

  const Bytes joinerData = Pattern(3000, 9);
  auto c = Join("Joiner", joinerData);
  const std::vector<std::string> expected = {"created Joiner local", "joined Joiner", "created Hoster",
                                             "joined Hoster"};
  EXPECT_EQ(expected, c->log.events);
  EXPECT_EQ(hostData_, c->log.data["Hoster"]);
  EXPECT_EQ(joinerData, host().log.data["Joiner"]);
  EXPECT_EQ(0, host().log.Count("created ServerPlayer"));

  const NetPlayerId joiner = (*c)->LocalPlayerId();
  const NetPlayerId hoster = host()->LocalPlayerId();
  EXPECT_NE(kNetServerPlayer, hoster);
  EXPECT_NE(joiner, hoster);
  ASSERT_TRUE(host().Player("Joiner") && c->Player("Hoster"));
  EXPECT_EQ(joiner, host().Player("Joiner")->Id());
  EXPECT_EQ(hoster, c->Player("Hoster")->Id());
  EXPECT_FALSE(host()->IsRegistered(kNetServerPlayer));
  EXPECT_FALSE((*c)->IsRegistered(kNetServerPlayer));

  for (Node* n : {&host(), c.get()}) {
    NetSessionInfo info;
    (*n)->GetSessionInfo(info);
    EXPECT_EQ(2u, info.currentPlayers);
    EXPECT_EQ(kSessionName, info.Name());
    EXPECT_EQ(0x00050100u, info.UserWord(1));
  }
}

TEST_F(SessionTest, DescriptionChangesReachEveryMemberAndTheHost) {
  auto c = Join("Joiner");
  NetSessionInfo info;
  host()->GetSessionInfo(info);
  info.SetUserWord(1, 0x00050101);
  info.SetName("Renamed");
  host()->SetSessionInfo(info);
  ASSERT_TRUE(PollUntil({&host(), c.get()}, [&] { return host().log.descChanges == 1 && c->log.descChanges == 1; }));
  for (Node* n : {&host(), c.get()}) {
    EXPECT_EQ(0x00050101u, n->log.lastDesc.UserWord(1));
    EXPECT_EQ("Renamed", n->log.lastDesc.Name());
    EXPECT_EQ(info.instanceGuid, n->log.lastDesc.instanceGuid);
  }
  NetSessionInfo seen;
  (*c)->GetSessionInfo(seen);
  EXPECT_EQ(0x00050101u, seen.UserWord(1));
  // Only the host publishes.
  EXPECT_EQ(static_cast<int32_t>(0x8877000A), CodeOf([&] { (*c)->SetSessionInfo(info); }));
}

TEST_F(SessionTest, MessagesToOnePlayerAndToAll) {
  auto a = Join("A");
  auto b = Join("B");
  ASSERT_TRUE(PollUntil({a.get()}, [&] { return a->Player("B") != nullptr; }));

  // Three buffered messages travel in one packet and give three dispatches.
  for (int32_t v : {11, 12, 13}) {
    NetMessage m = IntMessage(v);
    (*a)->Send(m);
  }
  (*a)->Poll();
  const std::vector<std::pair<std::string, int32_t>> fromA = {{"A", 11}, {"A", 12}, {"A", 13}};
  ASSERT_TRUE(PollUntil({&host(), b.get()}, [&] { return host().log.messages.size() == 3 && b->log.messages.size() == 3; }));
  EXPECT_EQ(fromA, host().log.messages);
  EXPECT_EQ(fromA, b->log.messages);
  EXPECT_TRUE(a->log.messages.empty());

  NetMessage toB = IntMessage(21);
  host()->SendToPlayer(host().Player("B"), toB);
  host()->Poll();
  ASSERT_TRUE(PollUntil({b.get()}, [&] { return b->log.messages.size() == 4; }));
  EXPECT_EQ((std::pair<std::string, int32_t>{"Hoster", 21}), b->log.messages.back());

  // The server player's messages reach every player, the host's own too.
  NetMessage fromServer = IntMessage(31);
  host()->SendAsServer(fromServer);
  ASSERT_TRUE(PollUntil({&host(), a.get(), b.get()}, [&] {
    return host().log.serverMessages.size() == 1 && a->log.serverMessages.size() == 1 &&
           b->log.serverMessages.size() == 1;
  }));
  EXPECT_EQ(31, b->log.serverMessages[0]);
  NetMessage forged = IntMessage(32);
  EXPECT_EQ(static_cast<int32_t>(0x88770096), CodeOf([&] { (*a)->SendAsServer(forged); }));

  // Unguaranteed, and to the server player (dropped), straight through the
  // transport; a guaranteed marker behind them.
  const NetPlayerId aId = (*a)->LocalPlayerId();
  const Bytes v41 = Framed({{41, 0, 0, 0}}), v51 = Framed({{51, 0, 0, 0}});
  EXPECT_EQ(0, (*a)->Transport().Send(aId, kNetAllPlayers, false, v41.data(), v41.size()));
  ASSERT_TRUE(PollUntil({&host(), b.get()}, [&] { return host().log.messages.size() == 4 && b->log.messages.size() == 5; }));
  EXPECT_EQ(41, host().log.messages.back().second);
  EXPECT_EQ(0, (*a)->Transport().Send(aId, kNetServerPlayer, true, v51.data(), v51.size()));
  NetMessage marker = IntMessage(52);
  (*a)->SendToPlayer(a->Player("Hoster"), marker);
  (*a)->Poll();
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.messages.size() == 5; }));
  EXPECT_EQ(52, host().log.messages.back().second);
  EXPECT_EQ(1u, host().log.serverMessages.size());

  // Sequenced messages have buffers of their own and arrive the same way.
  NetMessage pose = IntMessage(61);
  (*a)->Send(pose, NetDelivery::Sequenced);
  EXPECT_EQ(6u, (*a)->BufferedBytes(host()->LocalPlayerId(), NetDelivery::Sequenced));
  EXPECT_EQ(0u, (*a)->BufferedBytes(host()->LocalPlayerId()));
  (*a)->Poll();
  ASSERT_TRUE(PollUntil({&host(), b.get()}, [&] { return host().log.messages.size() == 6 && b->log.messages.size() == 6; }));
  EXPECT_EQ((std::pair<std::string, int32_t>{"A", 61}), b->log.messages.back());

  // Only the host's own player is the host's; nobody is told otherwise.
  for (Node* n : {&host(), a.get(), b.get()}) {
    EXPECT_TRUE((*n)->IsHostPlayer(host()->LocalPlayerId()));
    EXPECT_FALSE((*n)->IsHostPlayer(aId));
    EXPECT_FALSE((*n)->IsHostPlayer(kNetServerPlayer));
  }
  EXPECT_TRUE(host()->IsHost());
  EXPECT_FALSE((*a)->IsHost());

  // A message too long for its frame is refused before it is queued.
  NetMessage huge;
  huge.WriteString(std::string(kNetMaxFrameBytes, 'x'));
  EXPECT_EQ(static_cast<int32_t>(0x80070057), CodeOf([&] { (*a)->Send(huge); }));
  EXPECT_EQ(static_cast<int32_t>(0x80070057), CodeOf([&] { host()->SendAsServer(huge); }));
  EXPECT_EQ(0u, (*a)->BufferedBytes(host()->LocalPlayerId()));
}

TEST_F(SessionTest, ChatReachesTheOtherMachinesLocalPlayers) {
  auto c = Join("Joiner");
  ASSERT_TRUE(c->Player("Joiner"));
  (*c)->SendChat(c->Player("Joiner"), "Joiner: hi");
  ASSERT_TRUE(PollUntil({&host()}, [&] { return !host().log.chats.empty(); }));
  EXPECT_EQ(std::vector<std::string>{"Hoster: Joiner: hi"}, host().log.chats);
  host()->SendChat(host().Player("Hoster"), "yo");
  ASSERT_TRUE(PollUntil({c.get()}, [&] { return !c->log.chats.empty(); }));
  EXPECT_EQ(std::vector<std::string>{"Joiner: yo"}, c->log.chats);
  EXPECT_EQ(1u, host().log.chats.size());
  EXPECT_EQ(static_cast<int32_t>(0x88770096), CodeOf([&] { (*c)->SendChat(nullptr, "x"); }));
}

TEST_F(SessionTest, BuffersGoOutOnceOneHeldMoreThan512Bytes) {
  auto c = Join("Joiner");
  NetPlayer* hoster = c->Player("Hoster");
  ASSERT_TRUE(hoster);
  NetMessage big;
  big.WriteInt(kTextMessage).WriteString(std::string(292, 'x'));
  ASSERT_EQ(300u, big.Size());
  (*c)->SendToPlayer(hoster, big);
  (*c)->SendToPlayer(hoster, big);
  EXPECT_EQ(604u, (*c)->BufferedBytes(hoster->Id()));  // each behind its 2-byte length
  (*c)->SendToPlayer(hoster, big);
  EXPECT_EQ(0u, (*c)->BufferedBytes(hoster->Id()));
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.messages.size() == 3; }));

  // A poll with nothing to receive still sends what waits.
  NetMessage one = IntMessage(5);
  (*c)->SendToPlayer(hoster, one);
  EXPECT_EQ(6u, (*c)->BufferedBytes(hoster->Id()));
  (*c)->Poll();
  EXPECT_EQ(0u, (*c)->BufferedBytes(hoster->Id()));
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.messages.size() == 4; }));
}

// Each message of a packet is read from its own bytes: a handler that reads
// nothing, or a message that lies about a string, leaves the next message
// intact; a packet yields at most 302 dispatches, and a length that runs
// past the packet's end ends it.
TEST_F(SessionTest, EachMessageIsReadFromItsOwnBytes) {
  auto mute = Join("Mute");
  NetMessage m = IntMessage(1);
  (*mute)->Send(m);
  (*mute)->Poll();
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.dispatches >= 1; }));
  PollUntil({&host()}, [] { return false; }, 50);
  EXPECT_EQ(1, host().log.dispatches);

  auto c = Join("Joiner");
  const NetPlayerId id = (*c)->LocalPlayerId(), to = host()->LocalPlayerId();
  auto send = [&](const Bytes& packet) { EXPECT_EQ(0, (*c)->Transport().Send(id, to, true, packet.data(), packet.size())); };
  const Bytes lying = {0xE8, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  Bytes packet = Framed({lying, {6, 0, 0, 0}});
  packet.insert(packet.end(), {0, 0});  // an empty message is skipped
  const Bytes tail = Framed({{7, 0, 0, 0, 0xAA}});
  packet.insert(packet.end(), tail.begin(), tail.end());
  send(packet);
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.dispatches == 4; }));
  EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"Joiner", 6}, {"Joiner", 7}}), host().log.messages);

  Bytes many;
  for (int i = 0; i < 400; ++i) AppendNetFrame(many, Bytes{8, 0, 0, 0}.data(), 4);
  send(many);
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.dispatches >= 4 + 302; }));
  Bytes cut = Framed({{9, 0, 0, 0}});
  cut.insert(cut.end(), {50, 0, 10, 0, 0, 0});
  send(cut);
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host().log.messages.back().second == 9; }));
  PollUntil({&host()}, [] { return false; }, 50);
  EXPECT_EQ(4 + 302 + 1, host().log.dispatches);
}

TEST_F(SessionTest, ForgedAndMalformedPacketsAreRefused) {
  auto a = Join("A");
  auto b = Join("B");
  ASSERT_TRUE(PollUntil({a.get(), b.get()}, [&] { return a->Player("B") && b->Player("A"); }));
  const uint32_t aId = (*a)->LocalPlayerId(), bId = (*b)->LocalPlayerId();

  auto packet = [](pn::PacketKind kind, std::function<void(pn::Packet&)> fill) {
    pn::Packet p;
    p.kind = kind;
    p.payload = {99, 0, 0, 0};
    fill(p);
    return pn::EncodePacket(p);
  };
  const std::vector<Bytes> bad = {
      packet(pn::PacketKind::Data, [&](pn::Packet& p) { p.from = bId; }),               // another's player
      packet(pn::PacketKind::Data, [&](pn::Packet& p) { p.from = kNetServerPlayer; }),  // the server player
      packet(pn::PacketKind::Data, [&](pn::Packet& p) { p.from = aId; p.to = 12345; }), // nobody
      packet(pn::PacketKind::Chat, [&](pn::Packet& p) { p.from = bId; p.text = "fake"; }),
      packet(pn::PacketKind::JoinRequest, [](pn::Packet&) {}),
      packet(pn::PacketKind::PlayerCreated, [](pn::Packet& p) { p.player = {4242, 0, "Ghost", {}}; }),
      packet(pn::PacketKind::PlayerDestroyed, [&](pn::Packet& p) { p.id = bId; }),
      packet(pn::PacketKind::DescChanged, [](pn::Packet&) {}),
      packet(pn::PacketKind::CreateAccepted, [](pn::Packet& p) { p.id = 7; }),
      {0xEE},
      {10, 1, 2},
      {11, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 'x'},
  };
  const uint64_t before = host()->Transport().RefusedPackets();
  for (const Bytes& p : bad) EXPECT_EQ(0, (*a)->Transport().SendRawForTest(p, true));
  ASSERT_TRUE(PollUntil({&host()}, [&] { return host()->Transport().RefusedPackets() >= before + bad.size(); }));

  // The session goes on, and nothing forged reached anyone.
  NetMessage marker = IntMessage(7);
  (*a)->Send(marker);
  (*a)->Poll();
  ASSERT_TRUE(PollUntil({&host(), b.get()}, [&] { return !host().log.messages.empty() && !b->log.messages.empty(); }));
  const std::vector<std::pair<std::string, int32_t>> only = {{"A", 7}};
  EXPECT_EQ(only, host().log.messages);
  EXPECT_EQ(only, b->log.messages);
  EXPECT_TRUE(host().log.chats.empty());
  EXPECT_TRUE(b->log.chats.empty());
  EXPECT_EQ(0, b->log.Count("created Ghost") + b->log.Count("destroyed B"));
  EXPECT_EQ(0, host().log.descChanges + b->log.descChanges);
  EXPECT_TRUE((*b)->IsRegistered(aId));
}

TEST_F(SessionTest, APlayerReportedTwiceIsRegisteredOnce) {
  auto a = JoinOnly();
  auto b = Join("B");
  // a's queue now holds B's creation, and its own creation lists B too.
  ASSERT_TRUE(PollUntil({}, [&] { return (*a)->Transport().Pending() > 0; }));
  ASSERT_EQ(0, (*a)->CreatePlayer("A", {}));
  PollUntil({a.get()}, [&] { return (*a)->Transport().Pending() == 0; });
  EXPECT_EQ(1, a->log.Count("created B"));
  EXPECT_EQ(3u, (*a)->RegisteredPlayers().size());
}

TEST_F(SessionTest, ALeavingPlayerIsDestroyedOnTheOthers) {
  auto a = Join("A");
  auto b = Join("B");
  ASSERT_TRUE(PollUntil({a.get()}, [&] { return a->Player("B") != nullptr; }));
  (*b)->Shutdown();
  EXPECT_EQ(1, b->log.Count("destroyed B"));
  EXPECT_EQ(1, b->log.Count("destroyed A"));
  EXPECT_TRUE((*b)->RegisteredPlayers().empty());
  ASSERT_TRUE(PollUntil({&host(), a.get()}, [&] { return host().log.Count("destroyed B") == 1 && a->log.Count("destroyed B") == 1; }));
  EXPECT_FALSE(a->Player("B"));
  NetSessionInfo info;
  host()->GetSessionInfo(info);
  EXPECT_EQ(2u, info.currentPlayers);
}

TEST_F(SessionTest, AHostThatClosesLosesTheSessionOnItsMembers) {
  auto c = Join("Joiner");
  // The member closes and searches again from inside the poll that
  // reports the loss.
  c->log.onLost = [&] {
    (*c)->Close();
    (*c)->SelectIpxConnection();
    (*c)->RefreshSessions(true);
  };
  host()->Shutdown();
  EXPECT_EQ(1, host().log.Count("destroyed Hoster"));
  EXPECT_EQ(1, host().log.Count("destroyed Joiner"));
  ASSERT_TRUE(PollUntil({c.get()}, [&] { return c->log.Count("lost") == 1; }));
  const std::vector<std::string> tail(c->log.events.end() - 3, c->log.events.end());
  EXPECT_EQ((std::vector<std::string>{"destroyed Joiner", "destroyed Hoster", "lost"}), tail);
  EXPECT_FALSE((*c)->IsOpen());
  NetSessionInfo info;
  EXPECT_EQ(static_cast<int32_t>(0x88770140), CodeOf([&] { (*c)->GetSessionInfo(info); }));
  EXPECT_EQ(0, CodeOf([&] { (*c)->Close(); }));
}

// A member that does not poll for longer than the links' time-out (menus,
// loading) while its host goes on: the link stays up and messages still
// arrive afterwards.
TEST_F(SessionTest, LinksStayUpWhileAMemberDoesNotPoll) {
  auto c = Join("Joiner");
  PollUntil({&host()}, [] { return false; }, 1600);
  EXPECT_TRUE((*c)->IsOpen());
  NetMessage m = IntMessage(8);
  (*c)->Send(m);
  (*c)->Poll();
  ASSERT_TRUE(PollUntil({&host(), c.get()}, [&] { return !host().log.messages.empty(); }));
  EXPECT_EQ(0, c->log.Count("lost"));
  EXPECT_EQ(0, host().log.Count("destroyed Joiner"));
}

TEST_F(SessionTest, AHostThatVanishesTimesOutOnItsMembers) {
  auto c = Join("Joiner");
  // The member ends and deletes its session from inside the poll that
  // reports the loss, as the game does when a match screen is left.
  c->log.onLost = [&] {
    c->session->Shutdown();
    c->session.reset();
  };
  host()->Transport().VanishForTest();
  ASSERT_TRUE(PollUntil({c.get()}, [&] { return c->log.Count("lost") == 1; }));
  EXPECT_FALSE(c->session);
  EXPECT_EQ(1, c->log.Count("destroyed Hoster"));
}

TEST_F(SessionTest, TypedAddressAndAFullSession) {
  host_.reset();
  StartHost(1);  // the host's own player fills it
  auto c = std::make_unique<Node>(0);
  (*c)->CreateTcpIpConnection("127.0.0.1", Port());
  (*c)->RefreshSessions(true);
  PollUntil({c.get()}, [] { return false; }, 300);
  std::vector<std::unique_ptr<NetSessionInfo>> list;
  (*c)->EnumerateSessions(list);
  EXPECT_TRUE(list.empty());

  (*c)->RefreshSessions(false);
  ASSERT_TRUE(PollUntil({c.get()}, [&] {
    list.clear();
    (*c)->EnumerateSessions(list);
    return !list.empty();
  }));
  EXPECT_EQ(1u, list[0]->currentPlayers);
  EXPECT_EQ(static_cast<int32_t>(0x8877000A), CodeOf([&] { (*c)->Join(*list[0]); }));
  EXPECT_FALSE((*c)->IsOpen());
}

// A member's player takes room once the host has let it in: two members
// whose players are made before the host looks both get them, but only the
// first fits, and the other is sent away saying so.
TEST_F(SessionTest, OnlyPlayersLetInTakeRoom) {
  host_.reset();
  StartHost(2);
  auto d = JoinOnly();
  auto e = JoinOnly();
  ASSERT_EQ(0, (*d)->CreatePlayer("D", {}));
  ASSERT_EQ(0, (*e)->CreatePlayer("E", {}));
  NetSessionInfo info;
  host()->GetSessionInfo(info);
  EXPECT_EQ(1u, info.currentPlayers);
  ASSERT_TRUE(PollUntil({&host(), d.get(), e.get()}, [&] { return e->log.Count("lost") == 1; }));
  EXPECT_EQ(NetLossReason::SessionFull, (*e)->LossReason());
  EXPECT_EQ(0, host().log.Count("created E"));
  EXPECT_EQ(1, host().log.Count("created D"));
  EXPECT_EQ(0, d->log.Count("lost"));
  host()->GetSessionInfo(info);
  EXPECT_EQ(2u, info.currentPlayers);
}

// Links from another address that connect with the magic and never join are
// let up a few at a time and closed at the join deadline, saying so; a
// player joins while they are at it.
TEST_F(SessionTest, ConnectionsThatNeverJoinKeepNobodyOut) {
  pn::RawLinks silent("127.0.0.2", "127.0.0.1", host()->Transport().GamePort());
  ASSERT_TRUE(silent.Ok());
  silent.Connect(32);
  ASSERT_TRUE(PollUntil({&host()}, [&] {
    silent.Service(1);
    return silent.Up() > 0;
  }));
  auto a = Join("A");
  const auto timedOut = static_cast<uint32_t>(pn::LeaveReason::JoinTimedOut);
  ASSERT_TRUE(PollUntil({&host(), a.get()}, [&] {
    silent.Service(1);
    return silent.ClosedWith(timedOut) >= 4;
  }, 8000));
  EXPECT_LE(silent.MostUpAtOnce(), 4);
  EXPECT_LE(silent.LongestUpMs(), bwtest::QuickNetOptions(0).joinDeadlineMs + 1500);
  EXPECT_EQ(0, a->log.Count("lost"));
  EXPECT_EQ(1, host().log.Count("created A"));
}

// Connection attempts from another address, forty a second, that never
// answer the host: most are dropped unread, and players join during them
// and right after.
TEST_F(SessionTest, UnansweredConnectionAttemptsKeepNobodyOut) {
  pn::RawLinks mute("127.0.0.2", "127.0.0.1", host()->Transport().GamePort());
  ASSERT_TRUE(mute.Ok());
  const uint64_t refusedBefore = host()->Transport().RefusedPackets();
  const auto start = std::chrono::steady_clock::now();
  auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  std::unique_ptr<Node> a;
  int attempts = 0;
  while (elapsedMs() < 3000) {
    if (attempts * 25 <= elapsedMs()) {
      mute.Attempt();
      ++attempts;
    }
    if (!a && elapsedMs() >= 1000) a = Join("A");
    host()->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(a);
  EXPECT_TRUE((*a)->IsOpen());
  // A burst of eight, then four a second, are taken.
  EXPECT_GE(host()->Transport().RefusedPackets() - refusedBefore, static_cast<uint64_t>(attempts - 8 - 4 * 4));
  auto b = Join("B");
  EXPECT_EQ(1, host().log.Count("created B"));
}

TEST(NetSessionTest, WithoutASession) {
  Log log;
  NetSession s(bwtest::QuickNetOptions(0));
  s.SetEventHandler(new Recorder(&log));
  EXPECT_NO_THROW(s.Poll());
  EXPECT_FALSE(s.IsOpen());
  NetSessionInfo info;
  EXPECT_EQ(static_cast<int32_t>(0x88770140), CodeOf([&] { s.GetSessionInfo(info); }));
  EXPECT_EQ(static_cast<int32_t>(0x88770140), CodeOf([&] { std::vector<std::unique_ptr<NetSessionInfo>> l; s.EnumerateSessions(l); }));
  EXPECT_EQ(static_cast<int32_t>(0x88770140), CodeOf([&] { s.Host(info); }));
  EXPECT_EQ(static_cast<int32_t>(0x887700DC), CodeOf([&] { s.SelectIpxConnection(); s.Join(info); }));
  EXPECT_NE(0, s.CreatePlayer("x", {}));
  EXPECT_EQ(0, CodeOf([&] { s.Close(); s.Shutdown(); }));
  EXPECT_TRUE(log.events.empty());
}

}  // namespace
