// The multiplayer screens on sessions of this process (loopback): the
// choice screen's links, the host screen's log of peers and chat and its
// Begin Game, the log's bound, the join screen's refusals, its checked game
// kept by identity, a join through the list and Connect, and what the joining
// player is told when the host does not let them in.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "core/net/NetSession.h"
#include "match/protocol/NetGame.h"
#include "match/protocol/SessionState.h"
#include "platform/net/SessionTransport.h"
#include "platform/net/SessionTransportTesting.h"
#include "screens/ChooseArenaScreen.h"
#include "screens/MultiplayHostScreen.h"
#include "screens/MultiplayJoinScreen.h"
#include "screens/MultiplayScreen.h"
#include "tests/screens/FrontEndTestSupport.h"
#include "tests/support/NetLoopback.h"
#include "ui/ScreenMessages.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"

namespace frontendtest {
namespace {

// The session's events reach the current screen as the program routes them.
class ScreenEvents : public NetGameEvents {
 public:
  // The name goes as a pointer that is good only until Send returns, so the screen has to copy
  // what it keeps.
  void OnPeerJoined(NetMessageHandler& peer) override {
    Send(MSG_PEER_JOINED, reinterpret_cast<uintptr_t>(peer.PlayerName().c_str()), 0);
  }
  void OnPlayerLeft(NetMessageHandler& player) override {
    Send(MSG_PEER_LEFT, reinterpret_cast<uintptr_t>(player.PlayerName().c_str()), 0);
  }
  // SessionState can also write, so it needs a copy it may change. Of the description's changes
  // only the battling state has an effect here: it moves on to the match.
  void OnSessionDescChanged(const NetSessionInfo& info) override {
    NetSessionInfo copy = info;
    if (SessionState(copy).MatchState() == kMatchBattling) SwitchScreen("MAIN_GAME", SCREEN_MULTIPLAY_HOST);
  }
  void OnChatLine(const std::string& text) override {
    Send(MSG_CHAT_LINE, 0, reinterpret_cast<intptr_t>(text.c_str()));
  }
  void OnSessionLost(NetLossReason why) override { Send(MSG_SESSION_LOST, static_cast<uintptr_t>(why), 0); }

 private:
  static void Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (ScreenManager* m = ScreenManager::Active()) m->DispatchInput(message, wParam, lParam);
  }
};

// The test's front end with the game's network side: a session made on
// first use with quick loopback options.
class NetFrontEnd : public FrontEndServices {
 public:
  explicit NetFrontEnd(Services& base) : base_(base) {}
  GameSetup* Setup() override { return &base_.setup; }
  Player* CurrentPlayer() override { return base_.player.get(); }
  int GameMode() override { return base_.GameMode(); }
  int MatchType() override { return base_.MatchType(); }
  int TimeLimit() override { return base_.TimeLimit(); }
  // Made on first demand, with discoveryPort as it stands at that moment. The events are connected
  // before the handler is set, so the session cannot report to a NetGame that has no listener yet.
  NetSession* Session() override {
    if (!session) {
      session = std::make_unique<NetSession>(bwtest::QuickNetOptions(discoveryPort));
      net = new NetGame(session.get());
      net->SetEvents(&events);
      session->SetEventHandler(net);
    }
    return session.get();
  }
  // Asks without making a session, which Session() would do; the choice screen's test relies on
  // this to see that none was left.
  bool HasSession() override { return session != nullptr; }
  NetGame* Net() override { return session ? net : nullptr; }
  // Shuts down before the session is destroyed and drops the net pointer with it. The host
  // screen's static flag is cleared too, or it would still claim that a game is open.
  void EndNetSession() override {
    if (session) session->Shutdown();
    session.reset();
    net = nullptr;
    MultiplayHostScreen::gameCreated = 0;
  }

  uint16_t discoveryPort = 0;
  ScreenEvents events;
  std::unique_ptr<NetSession> session;
  NetGame* net = nullptr;

 private:
  Services& base_;
};

// Another program in the game: its session and NetGame, and the chat it got.
struct Peer : NetGameEvents {
  // Declared before game, whose initialiser takes the session's pointer; members are built in this
  // order.
  std::unique_ptr<NetSession> session = std::make_unique<NetSession>(bwtest::QuickNetOptions(0));
  NetGame* game = new NetGame(session.get());
  Log chat;
  Peer() {
    game->SetEvents(this);
    session->SetEventHandler(game);
  }
  void OnChatLine(const std::string& text) override { chat.push_back(text); }
  // Opens a game of its own with the fields the join screen reads.
  void Host(const std::string& name, const std::string& arena, uint32_t matchType, uint32_t maxPlayers = 3) {
    session->SelectTcpIpConnection();
    NetSessionInfo info;
    // state writes straight into info, so the fields have to be set before info is handed to Host.
    // maxPlayers counts the host's own player: 1 makes a game that is full from the start.
    SessionState state(info);
    state.SetMaxPlayers(maxPlayers);
    state.SetNameFields(name, arena);
    state.SetMatchType(matchType);
    session->Host(info);
    ASSERT_EQ(session->CreatePlayer("Host", {1}), 0);
  }
};

NetSessionInfo ListedGame(uint8_t id, const std::string& name, const std::string& arena, uint32_t matchType) {
  NetSessionInfo info;
  // The identity the join screen goes by, so two games with different ids stay distinct wherever
  // they are listed.
  info.instanceGuid[0] = id;
  SessionState state(info);
  state.SetNameFields(name, arena);
  state.SetMatchType(matchType);
  return info;
}

// The join screen with games listed by the test instead of a search.
class ListedJoinScreen : public MultiplayJoinScreen {
 public:
  void FindSessions(std::vector<std::unique_ptr<NetSessionInfo>>& found) override {
    // Unset, listed lets the real search run; set but empty, it is a search that found nothing.
    // The games are handed over as new objects at each refresh, so a game cannot be recognised
    // again by its address.
    if (!listed) return MultiplayJoinScreen::FindSessions(found);
    for (const NetSessionInfo& info : *listed) found.push_back(std::make_unique<NetSessionInfo>(info));
  }
  std::optional<std::vector<NetSessionInfo>> listed;
};

class MultiplayTest : public FrontEndTest {
 protected:
  MultiplayTest() {
    SetFrontEndServices(&front);
    // Only the multiplayer screens are built for real here; null leaves the other ids to the base
    // fixture.
    makeScreen = [this](int id) -> UiWindow* {
      switch (id) {
        case SCREEN_MULTIPLAY: case SCREEN_MULTIPLAY_HOST: return CreateScreen(id);
        case SCREEN_MULTIPLAY_JOIN: return joinScreen = new ListedJoinScreen();
        default: return nullptr;
      }
    };
  }
  ~MultiplayTest() override {
    // The session ends while the screens that listen to it still exist. The screens go next,
    // because front is a member of this class and would otherwise be destroyed before the base's
    // manager. The static switches are reset so that the next test does not begin or join a game
    // by itself.
    front.EndNetSession();
    manager.reset();
    MultiplayHostScreen::autoBeginPlayers = 0;
    MultiplayJoinScreen::autoJoin = false;
  }

  // Frames of the screens (which poll their session) and the other programs' polls.
  bool RunUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done) {
    // Runs both sides in turn until done holds. A program left out of peers is not polled here, so
    // its events wait.
    return bwtest::PollUntil(
        [&] {
          Frame();
          for (Peer* p : peers) p->session->Poll();
        },
        done);
  }
  std::string PlayerName() { return game.player->GetName(); }

  NetFrontEnd front{game};
  ListedJoinScreen* joinScreen = nullptr;
};

TEST_F(MultiplayTest, TheChoiceScreenLeadsToHostJoinAndTheMainMenu) {
  Start();
  const struct {
    std::function<UiWindow*(MultiplayScreen*)> control;
    const char* screen;
  } cases[] = {{[](MultiplayScreen* s) { return s->hostLabel; }, "MULTIPLAY_HOST"},
               {[](MultiplayScreen* s) { return s->joinLabel; }, "MULTIPLAY_JOIN"},
               {[](MultiplayScreen* s) { return s->backButton; }, "MAIN_MENU"}};
  UiLabel* firstHost = nullptr;
  for (const auto& c : cases) {
    // A fresh start for each control, so the checks on the session see only what this click left
    // behind.
    front.EndNetSession();
    auto* s = Show<MultiplayScreen>("MULTIPLAY");
    ASSERT_NE(s, nullptr);
    if (!firstHost) firstHost = s->hostLabel;
    EXPECT_EQ(s->hostLabel, firstHost) << "built once";
    Click(c.control(s));
    EXPECT_STREQ(CurrentName(), c.screen);
    if (std::string(c.screen) == "MULTIPLAY_HOST") {
      // The player has no robot yet: no game is opened, and no session is
      // left half made.
      EXPECT_EQ(TakeMessages(), Log{NetGame::kNoRobotText});
      EXPECT_FALSE(MultiplayHostScreen::gameCreated);
      EXPECT_FALSE(front.HasSession());
    }
  }
}

TEST_F(MultiplayTest, TheHostLogsPeersAndChatAndBeginsOnceEnoughPlayersAreIn) {
  Start();
  // Needed before the screen is shown: without a robot the host screen opens no game.
  GiveRobot();
  game.setup.SetModeHost();
  game.setup.UseTcpIp();
  game.setup.SetHostGameName("Pit");
  game.setup.BuildArenaList();
  auto* s = Show<MultiplayHostScreen>("MULTIPLAY_HOST");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TakeMessages(), Log{});
  ASSERT_TRUE(MultiplayHostScreen::gameCreated);
  EXPECT_EQ(s->log.Lines(), (std::deque<std::string>{"Ждем игроков"}));
  EXPECT_TRUE(s->greyedBeginButton->IsVisible());
  NetSessionInfo info;
  front.session->GetSessionInfo(info);
  EXPECT_EQ(SessionState(info).GameName(), "Pit");
  EXPECT_EQ(SessionState(info).ArenaName(), game.setup.CurrentArenaName());
  // The port actually in use, which the joining programs have to be given.
  const uint16_t port = front.session->Transport().DiscoveryPort();

  Peer a;
  // The joining side waits inside this call, so it is given Frame to keep the host polling and
  // able to answer.
  ASSERT_TRUE(bwtest::JoinGameOnLoopback(*a.session, port, [&] { Frame(); }, "Alfa", {1}));
  ASSERT_TRUE(RunUntil({&a}, [&] { return s->playerList->RowCount() == 1; }));
  EXPECT_EQ(s->log.Lines().back(), "Alfa присоединился!");
  EXPECT_TRUE(s->nextButton->IsVisible());
  EXPECT_FALSE(s->greyedBeginButton->IsVisible());

  // Chat both ways, each line with the sender's name once.
  a.game->SendChat("hi");
  ASSERT_TRUE(RunUntil({&a}, [&] { return s->log.Lines().back() == "<Alfa> hi"; }));
  Click(s->chatLine, 1);
  Type("yo");
  Type(28);
  EXPECT_EQ(s->log.Lines().back(), "<" + PlayerName() + "> yo");
  EXPECT_STREQ(s->chatLine->GetCaption(), "");
  ASSERT_TRUE(RunUntil({&a}, [&] { return !a.chat.empty(); }));
  // The whole list is compared: a line sent twice, or with the name put on by both ends, would
  // show.
  EXPECT_EQ(a.chat, Log{"<" + PlayerName() + "> yo"});

  a.session->Close();
  ASSERT_TRUE(RunUntil({}, [&] { return s->log.Lines().back() == "Alfa отсоединился"; }));
  EXPECT_EQ(s->playerList->RowCount(), 0);
  EXPECT_TRUE(s->greyedBeginButton->IsVisible());

  // Two players wanted: the next one to join starts the match.
  MultiplayHostScreen::autoBeginPlayers = 2;
  Peer b;
  ASSERT_TRUE(bwtest::JoinGameOnLoopback(*b.session, port, [&] { Frame(); }, "Bravo", {1}));
  ASSERT_TRUE(RunUntil({&b}, [&] { return std::string(CurrentName()) == "MAIN_GAME"; }));
  // info is a copy from before the match and has to be fetched again.
  front.session->GetSessionInfo(info);
  EXPECT_EQ(SessionState(info).MatchState(), kMatchBattling);
  // Used up by this start, so a later game does not begin by itself.
  EXPECT_EQ(MultiplayHostScreen::autoBeginPlayers, 0);
}

TEST_F(MultiplayTest, TheLogKeepsItsNewestLinesAndShowsTheLast) {
  Start();
  GiveRobot();
  game.setup.BuildArenaList();
  auto* s = Show<MultiplayHostScreen>("MULTIPLAY_HOST");
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 150; ++i) s->AppendLogLine("line " + std::to_string(i));
  ASSERT_EQ(s->log.Lines().size(), MultiplayLog::kMaxLines);
  EXPECT_EQ(s->log.Lines().front(), "line 50");
  EXPECT_EQ(s->log.Lines().back(), "line 149");
  const int visible = s->logLabel->VisibleLineCount();
  ASSERT_GT(visible, 0);
  // The start of the last page: with 100 lines and 10 in view the bar would stand at 90. The label
  // is checked after a frame, which carries the bar's position over to it.
  EXPECT_EQ(s->logScrollBar->Position(), s->logLabel->lineCount - visible);
  Frame();
  EXPECT_EQ(s->logLabel->firstLine, s->logScrollBar->Position());
}

TEST_F(MultiplayTest, TheJoinScreenRefusesWhatCannotBeJoined) {
  Start();
  GiveRobot("Practice1.bot");  // no flag
  auto* s = Show<ListedJoinScreen>("MULTIPLAY_JOIN");
  ASSERT_NE(s, nullptr);
  // An empty list instead of no list, so no real search runs.
  s->listed.emplace();

  // No games: the wording follows the kind of search.
  s->RefreshSessionList();
  s->JoinSelectedSession();
  EXPECT_EQ(TakeMessages(), Log{MultiplayJoinScreen::kNoLanSessions});
  Click(s->tcpIpRadio, 1);
  EXPECT_TRUE(s->tcpIpRadio->IsOn());
  EXPECT_FALSE(s->ipxRadio->IsOn());
  s->hostAddress->SetCaption("127.0.0.1");
  s->JoinSelectedSession();
  EXPECT_EQ(TakeMessages(), Log{std::string(MultiplayJoinScreen::kNoSessionsAt) + "127.0.0.1"});

  // Games listed but none checked: Connect does nothing more.
  s->listed = {ListedGame(1, "Pit", ChooseArenaScreen::kFirstArena, 1)};
  s->RefreshSessionList();
  EXPECT_EQ(s->sessionList->RowCount(), 1);
  EXPECT_FALSE(s->connectButton->IsEnabled());
  s->JoinSelectedSession();
  EXPECT_EQ(TakeMessages(), Log{});
  EXPECT_FALSE(s->inSession);

  char missing[256];
  std::snprintf(missing, sizeof missing, MultiplayJoinScreen::kMissingArena, "Nowhere");
  // Each game fails on one thing only: the first names an arena the player lacks, with match type
  // 1; the second has a known arena but type 0, which needs the flag this robot is without.
  const struct {
    NetSessionInfo listed;
    std::string message;
  } refusals[] = {{ListedGame(2, "Far", "Nowhere", 1), missing},
                  {ListedGame(3, "Flags", ChooseArenaScreen::kFirstArena, 0), kNoFlagMessage}};
  for (const auto& r : refusals) {
    s->listed = {r.listed};
    s->RefreshSessionList();
    s->sessionList->CheckRow(0);
    s->JoinSelectedSession();
    EXPECT_EQ(TakeMessages(), Log{r.message});
    EXPECT_FALSE(s->inSession);
  }
}

TEST_F(MultiplayTest, TheCheckedGameStaysCheckedWhereverItIsListed) {
  Start();
  GiveRobot();
  auto* s = Show<ListedJoinScreen>("MULTIPLAY_JOIN");
  ASSERT_NE(s, nullptr);
  const NetSessionInfo a = ListedGame(1, "Alfa", ChooseArenaScreen::kFirstArena, 1);
  const NetSessionInfo b = ListedGame(2, "Bravo", ChooseArenaScreen::kFirstArena, 1);
  s->listed = {{a, b}};
  s->RefreshSessionList();
  // Bravo is checked in row 1 and after the swap must be found in row 0. A screen that kept the
  // row number would move the check to Alfa, which the comparison of names would show.
  s->sessionList->CheckRow(1);
  auto checkedName = [&] {
    // dynamic_cast gives null for a null cell as well as for one that is no label, so both read as
    // "none".
    auto* cell = dynamic_cast<UiLabel*>(s->sessionList->GetCheckedCell());
    return cell ? std::string(cell->GetCaption()) : std::string("none");
  };
  ASSERT_EQ(checkedName(), "Bravo");
  s->listed = {{b, a}};
  s->RefreshSessionList();
  EXPECT_EQ(s->sessionList->GetCheckedRow(), 0);
  EXPECT_EQ(checkedName(), "Bravo");
  EXPECT_TRUE(s->connectButton->IsEnabled());
  // Gone from the list: nothing is checked, and Connect waits for a choice.
  s->listed = {{a}};
  s->RefreshSessionList();
  EXPECT_EQ(s->sessionList->GetCheckedRow(), -1);
  EXPECT_FALSE(s->connectButton->IsEnabled());
}

TEST_F(MultiplayTest, AGameFoundOnTheNetworkIsJoinedThroughTheListAndConnect) {
  Start();
  GiveRobot();
  Peer host;
  host.Host("Pit", ChooseArenaScreen::kFirstArena, 1);
  // Set before the screen is shown, since the session takes the port when it is first asked for.
  // listed stays unset in this test, so the search goes over the loopback network.
  front.discoveryPort = host.session->Transport().DiscoveryPort();
  auto* s = Show<ListedJoinScreen>("MULTIPLAY_JOIN");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->searching);
  ASSERT_TRUE(RunUntil({&host}, [&] {
    // The answers to a search arrive over several polls, so the list is refreshed in each round
    // until the game is in it.
    s->RefreshSessionList();
    return s->sessionList->RowCount() == 1;
  }));
  auto* gameCell = dynamic_cast<UiLabel*>(s->sessionList->rows[0]->cells[0]);
  ASSERT_NE(gameCell, nullptr);
  EXPECT_STREQ(gameCell->GetCaption(), "Pit");
  Click(gameCell, 1);
  ASSERT_TRUE(s->connectButton->IsEnabled());
  Click(s->connectButton, 1);
  EXPECT_EQ(TakeMessages(), Log{});
  ASSERT_TRUE(s->inSession);
  EXPECT_EQ(s->log.Lines().back(), "Connected to session");
  EXPECT_FALSE(game.setup.IsHosting());
  EXPECT_EQ(game.setup.CurrentArenaName(), ChooseArenaScreen::kFirstArena);
  // The joining side can be in before the host has handled the arrival, so the host is polled
  // until its list has the peer.
  ASSERT_TRUE(RunUntil({&host}, [&] { return host.game->CopyPeers().size() == 1; }));
  EXPECT_EQ(host.game->CopyPeers()[0]->PlayerName(), PlayerName());
  // The player's data is the record of its robot.
  const std::vector<uint8_t>& image = host.game->CopyPeers()[0]->Data();
  Bot brought;
  ASSERT_TRUE(brought.ReadImage(std::string_view(reinterpret_cast<const char*>(image.data()), image.size())).Ok());
  EXPECT_EQ(brought.Name(), game.player->GetCurrentBot()->Name());
  host.game->SendChat("welcome");
  ASSERT_TRUE(RunUntil({&host}, [&] { return s->log.Lines().back() == "<Host> welcome"; }));
}

// The game of a host, listed as a search gives it, and checked.
void ListAndCheck(ListedJoinScreen* s, Peer& host) {
  // The session's own description is completed with the address and the game port, as a search
  // would give them; the join needs them to reach the host.
  NetSessionInfo info;
  host.session->GetSessionInfo(info);
  info.hostAddress = "127.0.0.1";
  info.hostPort = host.session->Transport().GamePort();
  s->listed = {info};
  s->RefreshSessionList();
  s->sessionList->CheckRow(0);
}

// A host whose game takes no one.
struct RefusingPeer : Peer {
  // Called for a newcomer whose join has already succeeded, so the refusal arrives as a second
  // step.
  void OnPeerJoined(NetMessageHandler& peer) override { game->RefusePeer(peer); }
};

TEST_F(MultiplayTest, TheJoiningPlayerIsToldWhyTheyAreNotInTheGame) {
  Start();
  GiveRobot();
  auto* s = Show<ListedJoinScreen>("MULTIPLAY_JOIN");
  ASSERT_NE(s, nullptr);

  // Turned down (a full game), or no answer (a host that vanished).
  Peer full;
  full.Host("Full", ChooseArenaScreen::kFirstArena, 1, 1);
  Peer gone;
  gone.Host("Gone", ChooseArenaScreen::kFirstArena, 1);
  const struct {
    Peer* host;
    const char* told;
  } failures[] = {{&full, MultiplayJoinScreen::kJoinRefused}, {&gone, MultiplayJoinScreen::kJoinTimedOut}};
  for (const auto& f : failures) {
    ListAndCheck(s, *f.host);
    // Vanishes only after it was listed and checked, as its description has to be read from a
    // working session first.
    if (f.host == &gone) platform::net::SessionTransportTesting::Vanish(gone.session->Transport());
    // The join is decided before this returns: the checks follow with no frame in between.
    s->JoinSelectedSession();
    EXPECT_EQ(TakeMessages(), Log{f.told});
    EXPECT_EQ(s->log.Lines().back(), f.told);
    EXPECT_FALSE(s->inSession);
  }

  // Let in, then sent away by the host's game: the log says so, and the
  // screen searches again.
  RefusingPeer picky;
  picky.Host("Picky", ChooseArenaScreen::kFirstArena, 1);
  ListAndCheck(s, picky);
  s->JoinSelectedSession();
  EXPECT_EQ(TakeMessages(), Log{});
  ASSERT_TRUE(s->inSession);
  // The refusal comes after the join, so polls are needed to carry it to this side.
  ASSERT_TRUE(RunUntil({&picky}, [&] { return !s->inSession; }));
  EXPECT_EQ(s->log.Lines().back(), MultiplayJoinScreen::kPlayerRefused);
  EXPECT_TRUE(s->searching);
}

}  // namespace
}  // namespace frontendtest
