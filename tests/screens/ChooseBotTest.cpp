// The robot choice: the opponents of each mode, the ladder (also from a
// damaged player file), opponents whose files are missing or broken, the
// player's destroyed robots, and the radio pairs of multiplayer.
#include <filesystem>

#include "screens/ChooseBotScreen.h"
#include "tests/screens/MatchStandInScreen.h"
#include "tests/screens/FrontEndTestSupport.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiTextBox.h"
#include "ui/controls/UiToggleButton.h"

namespace frontendtest {
namespace {

namespace fs = std::filesystem;

// Drives ChooseBotScreen by clicks and direct calls, then reads the result from the screen's
// fields, the match setup, the recorded message boxes and the log of activated screens. Start has
// to come first in each test, because it makes the current player and the screens that everything
// else uses. Robots are given and ladder levels or destroyed flags set next, and Enter comes last:
// it stores the mode before it shows the screen, so the screen is built up from the state the test
// prepared. Enter returns null if another screen is current afterwards.
class ChooseBotTest : public FrontEndTest {
 protected:
  ChooseBotScreen* Enter(int mode) {
    game.SetGameMode(mode);
    return Show<ChooseBotScreen>("CHOOSE_BOT");
  }
};

TEST_F(ChooseBotTest, OpponentsWrapInTheirModesRange) {
  Start();
  GiveRobot();
  ChooseBotScreen* s = Enter(0);
  ASSERT_NE(s, nullptr);
  // With absolute set, value is an index counted from 0; otherwise it is an offset from the
  // opponent chosen by the row before, so the order of the rows matters. In mode 0 index 5 is
  // Practice6, one further wraps to Practice1, and one back wraps to Practice6 again. An offset of
  // 0 after a change of mode checks that the old choice is brought into the new range:
  // Executioner, index 6 in mode 1, becomes Practice1 in mode 0.
  const struct {
    int mode, value;
    bool absolute;
    const char* file;
  } steps[] = {{0, 5, true, "Practice6.bot"},     {0, 1, false, "Practice1.bot"},   {0, -1, false, "Practice6.bot"},
               {1, 0, false, "RedGiant.bot"},     {1, 6, true, "Executioner.bot"}, {1, 1, false, "Aquarius.bot"},
               {1, -1, false, "Executioner.bot"}, {0, 0, false, "Practice1.bot"},  {2, 2, true, "Zombie.bot"}};
  for (const auto& step : steps) {
    game.SetGameMode(step.mode);
    s->SelectOpponent(step.value, step.absolute);
    EXPECT_EQ(s->opponentFile, step.file) << step.mode << " " << step.value;
    // A matching file name alone would not show that the robot was loaded, so the problem text
    // must be empty and a chassis must be found.
    EXPECT_EQ(s->OpponentProblem(), "") << step.file;
    EXPECT_NE(s->opponentBot->FindChassis(), nullptr) << step.file;
    EXPECT_STREQ(s->opponentNameLabel->GetCaption(), s->opponentBot->Name().c_str());
  }
}

TEST_F(ChooseBotTest, TheLadderStepChoosesOpponentArenaAndPrizeEvenFromADamagedLevel) {
  // A player file whose level lies outside the ladder reads as its nearest step.
  fs::create_directories(dir.File("save/Lad"));
  // None of these values lies within 1 to 7, so the expected level is simply the nearer end: 0 and
  // -5 read back as 1, 9 and 1 << 30 as 7. A second Player reads the file, so the check covers the
  // saved data and not just the object in memory.
  for (int written : {0, -5, 9, 1 << 30}) {
    Player p;
    p.SetLadderLevel(written);
    ASSERT_EQ(p.Save("save\\Lad\\player.bwp"), 1);
    EXPECT_EQ(Player("save\\Lad\\player.bwp").LadderLevel(), written < 1 ? 1 : 7) << written;
  }
  // The row lookup counts from 1 and limits its argument by itself: -3 gives the first row, 3 the
  // third and 1000 the last.
  EXPECT_STREQ(LadderRow(-3).file, "Aquarius.bot");
  EXPECT_STREQ(LadderRow(3).file, "Zombie.bot");
  EXPECT_STREQ(LadderRow(1000).file, "Executioner.bot");

  Start();
  GiveRobot();
  // The levels 12 and -1 go straight into the player in memory, without passing through a file, so
  // the screen has to cope with them too: 12 fights the last step for 20000 and -1 the first for
  // 1000.
  const struct {
    int level;
    const char *file, *arena;
    int prize;
  } cases[] = {{3, "Zombie.bot", "th2L1", 2200}, {12, "Executioner.bot", "th3L3", 20000}, {-1, "Aquarius.bot", "th1L1", 1000}};
  for (const auto& c : cases) {
    game.player->SetLadderLevel(c.level);
    ChooseBotScreen* s = Enter(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(game.MatchType(), 1) << "the tournament fights to the end";
    EXPECT_TRUE(s->beginButton->IsVisible());
    EXPECT_FALSE(s->nextButton->IsVisible());
    EXPECT_GT(s->tournamentPicture->Width(), 1) << "the ladder picture is shown";
    // Begin leads straight to the fight without the arena screen, so opponent, arena and prize
    // must all be in the setup by then.
    Click(s->beginButton);
    ASSERT_NE(Current<MatchStandInScreen>(), nullptr) << c.level;
    EXPECT_EQ(Current<MatchStandInScreen>()->startedFrom, SCREEN_CHOOSE_BOT);
    EXPECT_EQ(game.setup.OpponentFile(), c.file);
    EXPECT_EQ(game.setup.CurrentArenaName(), c.arena);
    EXPECT_EQ(game.setup.Wager(), c.prize);
  }
  // A champion has no step left to fight.
  game.player->SetChampion(true);
  // The level is still -1 from the last round, which could be fought, so only the champion flag
  // can have disabled the button.
  ChooseBotScreen* s = Enter(2);
  EXPECT_FALSE(s->beginButton->IsEnabled());
}

TEST_F(ChooseBotTest, AnOpponentWhoseFileIsMissingOrBrokenCannotBeFought) {
  // (The data set's files are links: the link goes, not the file.)
  fs::remove(dir.File("Practice1.bot"));
  // The link must go before the broken file is written under its name; writing through it would
  // overwrite the shared data set.
  fs::remove(dir.File("Practice2.bot"));
  dir.Write("Practice2.bot", std::string("not a robot file at all, only words"));
  fs::remove(dir.File("Aquarius.bot"));
  Start();
  // The default robot comes from Practice1.bot, which has just been removed, so the player needs
  // another file.
  GiveRobot("Practice3.bot");
  ChooseBotScreen* s = Enter(0);
  char expected[256];
  std::snprintf(expected, sizeof expected, ChooseBotScreen::kOpponentMissing, "Practice1.bot");
  EXPECT_EQ(s->OpponentProblem(), expected);
  EXPECT_STREQ(s->opponentDescription->GetCaption(), expected) << "the panel says why";
  log.clear();
  // No steps are queued for the message box, so it records its text and ends at once, and the
  // click returns.
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{expected});
  EXPECT_EQ(s, Current<ChooseBotScreen>()) << "the screen stays";
  Click(s->opponentRightArrow, 1);
  std::snprintf(expected, sizeof expected, ChooseBotScreen::kOpponentBroken, "Practice2.bot");
  EXPECT_EQ(s->OpponentProblem(), expected);
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{expected});
  Click(s->opponentRightArrow, 1);
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{});
  EXPECT_STREQ(CurrentName(), "CHOOSE_ARENA");

  // The tournament's first step is the missing robot: Begin refuses.
  game.player->SetLadderLevel(1);
  s = Enter(2);
  Click(s->beginButton);
  std::snprintf(expected, sizeof expected, ChooseBotScreen::kOpponentMissing, "Aquarius.bot");
  EXPECT_EQ(TakeMessages(), Log{expected});
  EXPECT_EQ(s, Current<ChooseBotScreen>());
  // A network game fights no computer opponent: the missing file is no matter.
  s = Enter(3);
  // The join choice is on by default, so Next leads to MULTIPLAY_JOIN, a logged screen whose entry
  // holds its name and the transition number.
  s->SelectOpponent(0, true);
  log.clear();
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{});
  EXPECT_EQ(log, Log{"MULTIPLAY_JOIN 16"});
}

TEST_F(ChooseBotTest, DestroyedRobotsArePassedOverAndWithNoneLeftANewOneIsMade) {
  Start();
  // No robot at all is the same as every robot destroyed.
  ChooseBotScreen* s = Enter(0);
  // Entering the screen made this robot, as the test gave none. It has no usable build yet, so
  // Next is refused with a message.
  ASSERT_EQ(game.player->BotCount(), 1);
  EXPECT_EQ(game.player->GetCurrentBot()->Name(), ChooseBotScreen::kRobotName);
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{ChooseBotScreen::kNeedParts});

  game.player->DeleteBots();
  Bot* a = GiveRobot("Practice1.bot");
  Bot* b = GiveRobot("Practice2.bot");
  Bot* c = GiveRobot("Practice3.bot");
  // The flag marks a robot as destroyed. With the first and third flagged, b is the only one that
  // may be chosen, and both arrows must come round to it again.
  a->SetFlag(true);
  c->SetFlag(true);
  game.player->SelectBot(a);
  s = Enter(0);
  EXPECT_EQ(game.player->GetCurrentBot(), b) << "the next intact robot";
  Click(s->ownRightArrow, 1);
  EXPECT_EQ(game.player->GetCurrentBot(), b);
  Click(s->ownLeftArrow, 1);
  EXPECT_EQ(game.player->GetCurrentBot(), b);
  EXPECT_STREQ(s->ownNameLabel->GetCaption(), b->Name().c_str());
  b->SetFlag(true);
  s = Enter(0);
  // The three destroyed robots stay with the player and the new one is added to them, which makes
  // four.
  EXPECT_EQ(game.player->BotCount(), 4);
  EXPECT_EQ(game.player->GetCurrentBot()->Name(), ChooseBotScreen::kRobotName);
  EXPECT_FALSE(game.player->GetCurrentBot()->Flag());
}

TEST_F(ChooseBotTest, EachRadioPairKeepsExactlyOneChoiceAndHostingStoresIt) {
  Start();
  GiveRobot();
  ChooseBotScreen* s = Enter(3);
  EXPECT_TRUE(s->multiplayerPanel->IsVisible());
  EXPECT_FALSE(s->opponentPanel->IsVisible());
  // These are toggle buttons, so a second click could switch one off and leave the pair without a
  // choice.
  Click(s->joinRadio, 1);  // already on: stays on
  EXPECT_TRUE(s->joinRadio->IsOn());
  EXPECT_FALSE(s->hostRadio->IsOn());
  Click(s->hostRadio, 1);
  EXPECT_TRUE(s->hostRadio->IsOn());
  EXPECT_FALSE(s->joinRadio->IsOn());
  // Two clicks in a row cover both cases: whatever was on before, the second one lands on a button
  // that is already on.
  Click(s->tcpIpRadio, 1);
  Click(s->tcpIpRadio, 1);
  EXPECT_TRUE(s->tcpIpRadio->IsOn());
  EXPECT_FALSE(s->ipxRadio->IsOn());
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{});
  EXPECT_STREQ(CurrentName(), "CHOOSE_ARENA");
  EXPECT_TRUE(game.setup.IsHosting());
  EXPECT_FALSE(game.setup.IsIpx());
  // The test types no name, so this is the one the game supplies itself.
  EXPECT_EQ(game.setup.HostGameName(), "CEPBEP");
}

}  // namespace
}  // namespace frontendtest
