// The winner agreement between the programs of a match, and the match
// fields of a session description.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "match/protocol/SessionState.h"
#include "match/protocol/WinnerAgreement.h"

namespace {

// Programs in one process; what one sends reaches the others' mailboxes.
struct Program : WinnerAgreement::Outbox {
  NetPlayerId id;
  std::vector<NetPlayerId> peers;
  WinnerAgreement agreement;
  std::vector<std::string> outbox;  // "propose X" (to all), "accept TO"
  int ties = 0;

  void SendProposal(int32_t matchId) override { outbox.push_back("propose " + std::to_string(matchId)); }
  void SendAccepted(NetPlayerId to) override { outbox.push_back("accept " + std::to_string(to)); }
  void OnTie() override { ++ties; }
};

struct Match {
  std::map<NetPlayerId, Program> programs;

  explicit Match(std::vector<NetPlayerId> ids) {
    for (NetPlayerId id : ids) {
      Program& p = programs[id];
      p.id = id;
      for (NetPlayerId other : ids)
        if (other != id) p.peers.push_back(other);
    }
  }
  Program& operator[](NetPlayerId id) { return programs.at(id); }
  void Propose(NetPlayerId who, int32_t robot) { (*this)[who].agreement.Propose(robot, (*this)[who].peers, (*this)[who]); }
  // Delivers the waiting messages of one program.
  void Deliver(NetPlayerId from) {
    std::vector<std::string> out;
    out.swap((*this)[from].outbox);
    for (const std::string& m : out) {
      if (m.rfind("propose ", 0) == 0) {
        const int32_t robot = std::stoi(m.substr(8));
        for (NetPlayerId to : (*this)[from].peers) {
          Program& p = (*this)[to];
          p.agreement.OnProposal(from, robot, p.peers, p);
        }
      } else {
        Program& p = (*this)[static_cast<NetPlayerId>(std::stoul(m.substr(7)))];
        p.agreement.OnAccepted(from, p.peers);
      }
    }
  }
  void DeliverAll() {
    for (int round = 0; round < 4; ++round)
      for (auto& [id, p] : programs) Deliver(id);
  }
};

TEST(WinnerAgreementTest, APeerWithoutACandidateAdoptsAndAccepts) {
  Match m({1, 2});
  m.Propose(1, 1001);
  EXPECT_EQ(1, m[1].agreement.GetState());
  EXPECT_FALSE(m[1].agreement.Winner());  // none until every peer has accepted
  m.Deliver(1);
  EXPECT_EQ((std::vector<std::string>{"propose 1001", "accept 1"}), m[2].outbox);
  EXPECT_EQ(1001, m[2].agreement.Candidate());
  EXPECT_EQ(1001, m[2].agreement.Winner());  // its only peer proposed what it accepted
  m.Deliver(2);
  EXPECT_EQ(2, m[1].agreement.GetState());
  EXPECT_EQ(1001, m[1].agreement.Winner());
  // One proposal per match, also for the program that adopted one.
  m[1].outbox.clear();
  m.Propose(1, 1002);
  m.Propose(2, 1002);
  EXPECT_TRUE(m[1].outbox.empty());
  EXPECT_TRUE(m[2].outbox.empty());
  EXPECT_EQ(1001, m[2].agreement.Winner());
}

TEST(WinnerAgreementTest, TwoProposalsOfOneRobotAgreeAndTwoDifferentOnesTie) {
  Match same({1, 2});
  same.Propose(1, 1001);
  same.Propose(2, 1001);
  same.DeliverAll();
  for (NetPlayerId id : {1u, 2u}) {
    EXPECT_EQ(2, same[id].agreement.GetState());
    EXPECT_EQ(1001, same[id].agreement.Winner());
    EXPECT_EQ(0, same[id].ties);
  }

  Match split({1, 2});
  split.Propose(1, 1001);
  split.Propose(2, 1002);
  split.DeliverAll();
  for (NetPlayerId id : {1u, 2u}) {
    EXPECT_EQ(1, split[id].ties);
    EXPECT_EQ(1, split[id].agreement.GetState());
    EXPECT_FALSE(split[id].agreement.Winner());
  }
}

TEST(WinnerAgreementTest, WithThreeProgramsEveryPeerMustStandBehindTheWinner) {
  Match m({1, 2, 3});
  m.Propose(1, 1003);
  m.Deliver(1);
  // 2 and 3 adopted it, but neither knows yet where the other stands.
  EXPECT_FALSE(m[2].agreement.Winner());
  m.Deliver(2);
  EXPECT_FALSE(m[1].agreement.Winner());  // 3 has not answered yet
  EXPECT_EQ(1003, m[3].agreement.Winner()) << "2 said it stands behind 1's robot too";
  m.Deliver(3);
  EXPECT_EQ(1003, m[1].agreement.Winner());
  EXPECT_EQ(1003, m[2].agreement.Winner());
  // Their own simulations' later decisions change nothing.
  m.Propose(2, 1002);
  m.Propose(3, 1001);
  m.DeliverAll();
  for (NetPlayerId id : {1u, 2u, 3u}) {
    EXPECT_EQ(1003, m[id].agreement.Winner()) << id;
    EXPECT_EQ(0, m[id].ties) << id;
  }

  // Two programs proposing different robots at once: every program ties,
  // the one that adopted the first proposal it heard included.
  Match split({1, 2, 3});
  split.Propose(1, 1001);
  split.Propose(2, 1002);
  split.DeliverAll();
  for (NetPlayerId id : {1u, 2u, 3u}) {
    EXPECT_LE(1, split[id].ties) << id;
    EXPECT_FALSE(split[id].agreement.Winner()) << id;
  }

  // A draw is proposed as robot 0 and agreed like any robot.
  Match draw({1, 2, 3});
  draw.Propose(2, 0);
  draw.DeliverAll();
  for (NetPlayerId id : {1u, 2u, 3u}) EXPECT_EQ(0, draw[id].agreement.Winner()) << id;

  // A peer that leaves no longer has a say.
  Match left({1, 2, 3});
  left.Propose(1, 1001);
  left.Deliver(1);
  left.Deliver(2);
  EXPECT_FALSE(left[1].agreement.Winner());
  left[1].peers = {2};
  left[1].agreement.OnPeerLeft(3, left[1].peers);
  EXPECT_EQ(1001, left[1].agreement.Winner());
}

// A proposal of a robot the receiver's match lacks reaches its agreement as
// a proposal of no winner (robot 0): without a candidate of its own the
// receiver adopts the draw, says so and accepts; the proposer, told of the
// draw, ties, and the acceptance that follows does not count for its robot.
TEST(WinnerAgreementTest, AProposalOfNoWinnerIsADraw) {
  Match m({1, 2});
  m.Propose(1, 1001);
  m[1].outbox.clear();
  m[2].agreement.OnProposal(1, 0, m[2].peers, m[2]);
  EXPECT_EQ((std::vector<std::string>{"propose 0", "accept 1"}), m[2].outbox);
  EXPECT_EQ(0, m[2].agreement.Winner());
  m.Deliver(2);
  EXPECT_EQ(1, m[1].ties);
  EXPECT_FALSE(m[1].agreement.Winner());

  // A receiver that already stands for a draw agrees; one that stands for a
  // robot ties.
  for (int32_t own : {0, 1002}) {
    Match n({1, 2});
    n.Propose(2, own);
    n[2].outbox.clear();
    n[2].agreement.OnProposal(1, 0, n[2].peers, n[2]);
    EXPECT_EQ(own == 0 ? 0 : 1, n[2].ties) << own;
    EXPECT_EQ(own == 0 ? std::optional<int32_t>(0) : std::nullopt, n[2].agreement.Winner()) << own;
    EXPECT_EQ(own == 0 ? std::vector<std::string>{"accept 1"} : std::vector<std::string>{}, n[2].outbox) << own;
  }
}

TEST(WinnerAgreementTest, AloneOrResetAndStrayAcceptances) {
  Match alone({1});
  alone.Propose(1, 1001);
  EXPECT_EQ(1001, alone[1].agreement.Winner());
  alone[1].agreement.Reset();
  EXPECT_EQ(0, alone[1].agreement.GetState());
  EXPECT_FALSE(alone[1].agreement.Candidate());

  // An acceptance of nothing this program proposed settles nothing.
  Match m({1, 2});
  m[1].agreement.OnAccepted(2, m[1].peers);
  EXPECT_EQ(0, m[1].agreement.GetState());
  m.Propose(1, 1001);
  EXPECT_EQ(1, m[1].agreement.GetState());
}

TEST(SessionStateTest, EachFieldKeepsTheOthers) {
  NetSessionInfo info;
  info.SetUserWord(0, 0xDEADBEEF);
  SessionState s(info);
  s.SetMatchType(1);
  s.SetTimeLimit(60);
  s.SetMatchState(kMatchBattling);
  EXPECT_EQ(0x003C0101u, info.UserWord(1));
  EXPECT_EQ(0xDEADBEEFu, info.UserWord(0));  // the first word is not the state's
  s.SetMatchType(0);
  EXPECT_EQ(0u, s.MatchType());
  EXPECT_EQ(60u, s.TimeLimit());
  EXPECT_EQ(kMatchBattling, s.MatchState());
  s.SetTimeLimit(0x1FF);  // only the low byte
  EXPECT_EQ(0xFFu, s.TimeLimit());
  EXPECT_EQ(0u, s.MatchType());
  s.SetMaxPlayers(3);
  EXPECT_EQ(3u, info.maxPlayers);

  const char* texts[] = {"Pre-match", "Battling", "Finishing", ""};
  for (uint32_t state = 0; state < 4; ++state) {
    s.SetMatchState(state);
    EXPECT_STREQ(texts[state], s.MatchStateText());
  }
}

TEST(SessionStateTest, GameAndArenaNames) {
  NetSessionInfo info;
  SessionState s(&info);
  info.SetName("Game");
  EXPECT_EQ("Game", s.GameName());
  EXPECT_EQ("", s.ArenaName());
  s.SetArenaName("Pit");
  EXPECT_EQ("Game\xFFPit", info.Name());
  s.SetGameName("Other");
  EXPECT_EQ("Other\xFFPit", info.Name());
  s.SetArenaName("");
  EXPECT_EQ("Other", info.Name());

  // The letter that shares its byte with the separator stays in the game's
  // name (code page 1251 bytes: "Моя игра").
  const std::string myGame = "\xCC\xEE\xFF \xE8\xE3\xF0\xE0";
  s.SetNameFields(myGame, "Pit");
  EXPECT_EQ(myGame, s.GameName());
  EXPECT_EQ("Pit", s.ArenaName());
  s.SetNameFields("\xFF", "");
  EXPECT_EQ("\xFF", s.GameName());
  EXPECT_EQ("", s.ArenaName());
  // A name made elsewhere is split at its first separator.
  info.SetName("A\xFF" "B\xFF" "C");
  EXPECT_EQ("A", s.GameName());
  EXPECT_EQ("B\xFF" "C", s.ArenaName());
}

}  // namespace
