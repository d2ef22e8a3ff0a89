// A player's way through the front end: a new player, a robot, practice
// chosen on the carousel, the robot and opponent, the arena, the fight
// begun, and back to the main menu from where the fight runs.
#include <filesystem>

#include "screens/ChooseArenaScreen.h"
#include "screens/ChooseBotScreen.h"
#include "screens/GameSetupScreen.h"
#include "screens/MainMenuScreen.h"
#include "tests/screens/MatchStandInScreen.h"
#include "screens/PlayerSelectScreen.h"
#include "tests/screens/FrontEndTestSupport.h"
#include "ui/NewPlayerDialog.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiList.h"
#include "ui/controls/UiTextBox.h"

namespace frontendtest {
namespace {

namespace fs = std::filesystem;

TEST_F(FrontEndTest, ANewPlayerChoosesAPracticeFightAndComesBackToTheMenu) {
  Start();
  auto* menu = Current<MainMenuScreen>();
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->playerNameLabel->GetCaption(), "New Player") << "the first start makes a player";
  EXPECT_EQ(menu->gadgetPanel->rect.top, 240) << "the panels have slid in";
  EXPECT_EQ(menu->sideBox->rect.left, 536);

  // A new player through the selection panel: its row appears while the panel stays open.
  Click(menu->changePlayerButton);
  PlayerSelectScreen* select = menu->playerSelect;
  ASSERT_TRUE(select->IsVisible());
  EXPECT_EQ(select->rowNames, std::vector<std::string>{"New Player"});
  game.steps.push_back([&] { Click(select->newPlayerDialog->nameBox, 1); });
  game.steps.push_back([&] {
    Type("Ada");
    Type(28);  // the box lets go of the keys
    Type(28);  // OK
  });
  Click(select->newButton, 1);
  EXPECT_EQ(TakeMessages(), Log{});
  EXPECT_TRUE(fs::exists("save/Ada/player.bwp"));
  EXPECT_EQ(select->rowNames, (std::vector<std::string>{"New Player", "Ada"}));
  EXPECT_EQ(select->playerList->rows[1]->cells[0]->id, 902);
  EXPECT_TRUE(select->IsVisible());
  Click(select->playerList->rows[1]->cells[0], 1);
  Click(select->okButton);
  EXPECT_FALSE(select->IsVisible());
  EXPECT_STREQ(menu->playerNameLabel->GetCaption(), "Ada");
  ASSERT_EQ(game.player->GetName(), "Ada");

  // Without a robot the menu stays.
  Click(menu->arenaButton);
  EXPECT_EQ(TakeMessages(), Log{MainMenuScreen::kNeedRobot});
  EXPECT_STREQ(CurrentName(), "MAIN_MENU");
  GiveRobot();

  Click(menu->arenaButton);
  auto* setup = Current<GameSetupScreen>();
  ASSERT_NE(setup, nullptr) << CurrentName();
  EXPECT_EQ(setup->ShownMode(), 0) << "practice first";
  Click(setup->nextButton);
  EXPECT_EQ(game.GameMode(), 0);
  EXPECT_TRUE(game.setup.IsSinglePlayer());

  auto* bots = Current<ChooseBotScreen>();
  ASSERT_NE(bots, nullptr) << CurrentName();
  EXPECT_STREQ(bots->ownNameLabel->GetCaption(), "Кирпич");
  EXPECT_EQ(bots->opponentFile, "Practice1.bot");
  Click(bots->opponentRightArrow, 1);
  EXPECT_EQ(bots->opponentFile, "Practice2.bot");
  EXPECT_EQ(bots->OpponentProblem(), "");
  game.drawnViews.clear();
  Frame();
  EXPECT_EQ(game.drawnViews, (Log{"57,108", "361,108"})) << "both robots turn in their views";
  Click(bots->nextButton);
  EXPECT_EQ(game.setup.OpponentFile(), "Practice2.bot");
  EXPECT_EQ(game.setup.Opponent(), bots->opponentBot.get());

  auto* arenas = Current<ChooseArenaScreen>();
  ASSERT_NE(arenas, nullptr) << CurrentName();
  ASSERT_NE(game.setup.CurrentArena(), nullptr);
  EXPECT_EQ(game.setup.CurrentArenaName(), "th1L1");
  EXPECT_TRUE(arenas->beginButton->IsVisible());
  EXPECT_FALSE(arenas->nextButton->IsVisible());
  Click(arenas->arenaRightArrow, 1);
  const std::string chosen = game.setup.CurrentArenaName();
  EXPECT_NE(chosen, "th1L1");
  EXPECT_STREQ(arenas->arenaNameLabel->GetCaption(), game.setup.CurrentArena()->DisplayName().c_str());
  Click(arenas->timeRightArrow, 1);
  EXPECT_EQ(game.TimeLimit(), 10);
  Click(arenas->beginButton);

  // The fight begins where the match screen will be.
  auto* fight = Current<MatchStandInScreen>();
  ASSERT_NE(fight, nullptr) << CurrentName();
  EXPECT_EQ(fight->startedFrom, SCREEN_CHOOSE_ARENA);
  EXPECT_EQ(game.setup.CurrentArenaName(), chosen);
  EXPECT_NE(std::string(fight->fightLabel->GetCaption()).find(game.setup.Opponent()->Name()), std::string::npos);
  // The match screen's way back: the main menu, the same player.
  Click(fight);
  EXPECT_EQ(Current<MainMenuScreen>(), menu);
  EXPECT_STREQ(menu->playerNameLabel->GetCaption(), "Ada");

  // The arena of the first fight stays chosen.
  Click(menu->arenaButton);
  Click(Current<GameSetupScreen>()->nextButton);
  Click(Current<ChooseBotScreen>()->nextButton);
  EXPECT_EQ(game.setup.CurrentArenaName(), chosen);

  // Exit saves the player, then quits.
  SwitchScreen("MAIN_MENU", 0);
  Frames(20);
  Click(menu->exitButton);
  EXPECT_EQ(game.quitRequests, 1);
  Player saved("save\\Ada\\player.bwp");
  EXPECT_EQ(saved.BotCount(), 1);
}

}  // namespace
}  // namespace frontendtest
