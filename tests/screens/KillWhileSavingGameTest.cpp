// The player file as the running game saves it, killed at random moments:
// the Bot Lab's save of the player's robot (SavePlayerFile, through the lab
// services' roster, as the lab's Save button and Finished call it) and a
// fight's result applied by the match screen (ApplyMatchResult with the
// target the match screen builds). Each child loads the current player from
// the roster's file as the game does at start, then saves change after
// change until it is killed. After every kill the file must load whole and
// be one the game wrote in full: its figures agree with each other, and it
// is never older than the file seen after the kill before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/LabServices.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/KillLoop.h"
#include "tests/support/TestSupport.h"
#include "ui/MatchResult.h"

namespace {

constexpr int kStartMoney = 5000;
constexpr int kWager = 100;

// The lab services of the game, as far as the save goes: the roster and the
// current player.
class RosterLab : public LabServices {
 public:
  Player* CurrentPlayer() override { return player.get(); }
  GameSetup* Setup() override { return &setup; }

  GameSetup setup;
  std::unique_ptr<Player> player;
};

class KillWhileGameSaves : public ::testing::Test {
 protected:
  KillWhileGameSaves() : dir(bwtest::FastFolder()), inside(dir.Path()) {
    // A new player with one robot, saved as the game saves a new player.
    EXPECT_TRUE(lab.setup.CreatePlayer("Tester"));
    lab.setup.SelectPlayer("Tester");
    Player fresh;
    fresh.SetName("Tester");
    fresh.SetMoney(kStartMoney);
    auto* bot = new Bot();
    bot->SetName(RobotName(0));
    bot->AddComponent(std::make_unique<robottest::TestChassis>(), false);
    fresh.AddBot(bot, true);
    EXPECT_EQ(fresh.Save(lab.setup.CurrentPlayerFilePath()), 1);
    SetLabServices(&lab);
  }
  ~KillWhileGameSaves() override { SetLabServices(nullptr); }

  // The roster's current player, read from its file as the game reads it.
  void LoadCurrentPlayer() {
    lab.player = std::make_unique<Player>(lab.setup.CurrentPlayerFilePath());
    lab.player->SetName(lab.setup.CurrentPlayerName());
  }

  // The file as it stands after a kill: read whole by the game's reader, one
  // robot as current.
  std::unique_ptr<Player> ReadBack() {
    auto loaded = std::make_unique<Player>();
    const PlayerReadResult read = loaded->LoadFile(dir.File("save/Tester/player.bwp"));
    EXPECT_FALSE(read.Failed());
    EXPECT_EQ(loaded->BotCount(), 1);
    if (read.Failed() || !loaded->GetCurrentBot()) return nullptr;
    return loaded;
  }

  // The robot's name of the k-th save: lengths change, so that a torn file
  // would show.
  static std::string RobotName(int k) { return "Robot " + std::to_string(k) + std::string(k % 2 ? 30 : 0, '+'); }

  robottest::FakeServices services;
  bwtest::TempDir dir;
  bwtest::ScopedChdir inside;
  RosterLab lab;
};

TEST_F(KillWhileGameSaves, TheBotLabsSaveLeavesTheOldOrTheNewPlayer) {
  int seen = 0;
  bwtest::KillLoop(
      [&](int) {
        // What the lab's Save does with a changed robot: the name from the
        // name box, the money on the screen, the parts marked used, the save.
        Player* player = lab.CurrentPlayer();
        Bot* bot = player->GetCurrentBot();
        const int k = player->GetMoney() - kStartMoney + 1;
        bot->SetName(RobotName(k));
        player->SetMoney(kStartMoney + k);
        bot->MarkComponentsUsed();
        if (!SavePlayerFile(player)) _exit(3);  // the count below stops short
      },
      [&] {
        std::unique_ptr<Player> now = ReadBack();
        ASSERT_NE(now, nullptr);
        const int k = now->GetMoney() - kStartMoney;
        EXPECT_EQ(now->GetCurrentBot()->Name(), RobotName(k)) << "money and robot from different saves";
        EXPECT_GE(k, seen) << "an older file came back";
        seen = k;
      },
      [&] { LoadCurrentPlayer(); });
  // Every child finished a save before it was killed.
  EXPECT_GE(seen, bwtest::kKills);
}

TEST_F(KillWhileGameSaves, AMatchResultLeavesTheOldOrTheNewPlayer) {
  int seen = 0;
  bwtest::KillLoop(
      [&](int n) {
        // A challenge won or lost, applied as the match screen applies it
        // when the player leaves the fight.
        Player* player = lab.CurrentPlayer();
        MatchResult& record = CurrentMatchResult();
        record = DecideMatchResult(kModeChallenge, n % 3 == 2 ? kOutcomeLost : kOutcomeWon, kWager,
                                   player->LadderLevel(), player->Champion());
        MatchResultTarget target;
        target.player = player;
        target.savePath = lab.setup.CurrentPlayerFilePath();
        target.reloadPlayer = [this] {
          LoadCurrentPlayer();
          return lab.CurrentPlayer();
        };
        if (!ApplyMatchResult(record, target)) _exit(3);
      },
      [&] {
        std::unique_ptr<Player> now = ReadBack();
        ASSERT_NE(now, nullptr);
        Bot* bot = now->GetCurrentBot();
        const int wins = bot->AddWins(0), losses = bot->AddLosses(0);
        // The stake moved with the result it belongs to (the first of the
        // result's two saves writes the robot before either changes).
        EXPECT_EQ(now->GetMoney(), kStartMoney + kWager * (wins - losses));
        EXPECT_EQ(now->TotalWinnings(), kWager * (wins - losses));
        EXPECT_EQ(bot->Winnings(), kWager * (wins - losses));
        EXPECT_GE(wins + losses, seen) << "an older file came back";
        seen = wins + losses;
      },
      [&] { LoadCurrentPlayer(); });
  EXPECT_GE(seen, bwtest::kKills);
}

}  // namespace
