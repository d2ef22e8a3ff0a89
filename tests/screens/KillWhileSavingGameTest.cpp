// The player file as the running game saves it, killed at random moments:
// the Bot Lab's Save (BotLabScreen::Save, which its Save button, Finished and
// leaving with changes call) and a fight's result as the match screen applies
// it when the player leaves the fight or the program quits
// (MainGameScreen::ApplyPendingResult). The screens run without a renderer
// over services that hand them the roster and the current player. Each child
// loads the current player from the roster's file as the game does at
// start, then saves change after change until it is killed. After every
// kill the file must load whole and be one the game wrote in full: its
// figures agree with each other, and it is never older than the file seen
// after the kill before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/BotLabScreen.h"
#include "screens/LabServices.h"
#include "screens/MainGameScreen.h"
#include "screens/MatchScreenServices.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/KillLoop.h"
#include "tests/support/TestSupport.h"
#include "ui/MatchResult.h"

namespace {

constexpr int kStartMoney = 5000;
constexpr int kWager = 100;

// The game's lab and match-screen services, as far as the saves go: the
// roster and the current player, read again as the game reads it.
class RosterGame : public LabServices, public MatchScreenServices {
 public:
  Player* CurrentPlayer() override { return player.get(); }
  GameSetup* Setup() override { return &setup; }
  // As the game does: the player read from the roster's file, its robot
  // selected again by id.
  Player* ReloadCurrentPlayer() override {
    Bot* bot = player ? player->GetCurrentBot() : nullptr;
    const int id = bot ? bot->Id() : -1;
    player = std::make_unique<Player>(setup.CurrentPlayerFilePath());
    player->SetName(setup.CurrentPlayerName());
    if (id != -1) player->SelectBotById(id);
    return player.get();
  }

  GameSetup setup;
  std::unique_ptr<Player> player;
};

class KillWhileGameSaves : public ::testing::Test {
 protected:
  KillWhileGameSaves() : dir(bwtest::FastFolder()), inside(dir.Path()) {
    // A new player with one robot, saved as the game saves a new player.
    EXPECT_TRUE(game.setup.CreatePlayer("Tester"));
    game.setup.SelectPlayer("Tester");
    Player fresh;
    fresh.SetName("Tester");
    fresh.SetMoney(kStartMoney);
    auto* bot = new Bot();
    bot->SetName(RobotName(0));
    bot->AddComponent(std::make_unique<robottest::TestChassis>(), false);
    fresh.AddBot(bot, true);
    EXPECT_EQ(fresh.Save(game.setup.CurrentPlayerFilePath()), 1);
    SetLabServices(&game);
    SetMatchScreenServices(&game);
  }
  ~KillWhileGameSaves() override {
    SetMatchScreenServices(nullptr);
    SetLabServices(nullptr);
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
  RosterGame game;
};

TEST_F(KillWhileGameSaves, TheBotLabsSaveLeavesTheOldOrTheNewPlayer) {
  std::unique_ptr<BotLabScreen> lab;
  int seen = 0;
  bwtest::KillLoop(
      [&](int) {
        // A robot renamed in the name box and money spent, then Save.
        Bot* bot = lab->CurrentBot();
        const int k = lab->workshop.money - kStartMoney + 1;
        bot->SetName(RobotName(k));
        lab->workshop.money = kStartMoney + k;
        lab->workshop.modified = true;
        if (!lab->Save()) _exit(3);  // the count below stops short
      },
      [&] {
        std::unique_ptr<Player> now = ReadBack();
        ASSERT_NE(now, nullptr);
        const int k = now->GetMoney() - kStartMoney;
        EXPECT_EQ(now->GetCurrentBot()->Name(), RobotName(k)) << "money and robot from different saves";
        EXPECT_GE(k, seen) << "an older file came back";
        seen = k;
      },
      [&] {
        game.ReloadCurrentPlayer();
        lab = std::make_unique<BotLabScreen>();
        lab->workshop.money = game.player->GetMoney();
      });
  // Every child finished a save before it was killed.
  EXPECT_GE(seen, bwtest::kKills);
}

TEST_F(KillWhileGameSaves, AMatchResultLeavesTheOldOrTheNewPlayer) {
  int seen = 0;
  bwtest::KillLoop(
      [&](int n) {
        // A challenge won or lost, decided as the match screen decides it
        // at the end of the fight and applied as it applies it.
        Player* player = game.CurrentPlayer();
        CurrentMatchResult() = DecideMatchResult(kModeChallenge, n % 3 == 2 ? kOutcomeLost : kOutcomeWon, kWager,
                                                 player->LadderLevel(), player->Champion());
        MainGameScreen::ApplyPendingResult();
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
      [&] { game.ReloadCurrentPlayer(); });
  EXPECT_GE(seen, bwtest::kKills);
}

}  // namespace
