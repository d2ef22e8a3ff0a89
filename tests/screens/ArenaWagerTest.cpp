// The arena choice (time limit, match type, flag check, an empty arena
// list) and the wager (its clamp, its steps, Begin's checks, a player in debt).
#include <filesystem>

#include "screens/ChooseArenaScreen.h"
#include "tests/screens/MatchStandInScreen.h"
#include "screens/WagerScreen.h"
#include "tests/screens/FrontEndTestSupport.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiToggleButton.h"

namespace frontendtest {
namespace {

namespace fs = std::filesystem;

// Feeds each result into the next call, so the lists are whole walks along the steps 0, 1, 3, 5,
// 10, 15 and 20. The repeated last value, 0 or 20, shows that an arrow at the end changes nothing.
TEST(TimeLimit, ArrowsWalkTheStepsAndStopAtTheEnds) {
  std::vector<int> shorter, longer;
  for (int t = 5, i = 0; i < 4; ++i) shorter.push_back(t = ChooseArenaScreen::ShorterTimeLimit(t));
  for (int t = 0, i = 0; i < 7; ++i) longer.push_back(t = ChooseArenaScreen::LongerTimeLimit(t));
  EXPECT_EQ(shorter, (std::vector<int>{3, 1, 0, 0}));
  EXPECT_EQ(longer, (std::vector<int>{1, 3, 5, 10, 15, 20, 20}));
  EXPECT_EQ(ChooseArenaScreen::ShorterTimeLimit(20), 15);
}

// A stake wraps round instead of stopping: below 100 it becomes the highest one the money allows,
// and above the money or above 10000 it becomes 100. That highest stake is rounded down, 999 to
// 900 and 3250 to 3000. With less than 100 the stake is all the money, and in debt it is 0.
TEST(Wager, ClampKeepsTheStakeWithinTheRulesAndTheMoney) {
  const struct {
    int money, wager, clamped;
  } cases[] = {{3250, 0, 3000},     {3250, 100, 100},   {50, 1000, 50},        {0, 1000, 0},
               {20000, 20000, 100}, {20000, 10000, 10000}, {1000, 1100, 100},  {1000, 0, 1000},
               {999, 0, 900},       {1499, 50, 1000},  {-500, 1000, 0},       {-500, -100, 0},
               {-1, 50, 0},         {100, 100, 100},   {1000000, 20500, 100}};
  for (const auto& c : cases) EXPECT_EQ(ClampWager(c.money, c.wager), c.clamped) << c.money << " " << c.wager;

  // Steps as the buttons take them.
  auto walk = [](int money, int wager, bool plus, int steps) {
    // The step is taken first and then clamped, which is where the wrap happens: with 3250,
    // lowering 100 falls below the minimum and comes back as 3000.
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
      wager = ClampWager(money, plus ? WagerScreen::RaisedWager(wager) : WagerScreen::LoweredWager(wager));
      seen.push_back(wager);
    }
    return seen;
  };
  EXPECT_EQ(walk(1000, 1000, true, 2), (std::vector<int>{100, 200}));
  EXPECT_EQ(walk(1000, 100, false, 2), (std::vector<int>{1000, 900}));
  EXPECT_EQ(walk(3250, 100, false, 1), std::vector<int>{3000});
  EXPECT_EQ(walk(3250, 3000, true, 1), std::vector<int>{100});
  EXPECT_EQ(walk(20000, 9000, true, 3), (std::vector<int>{9500, 10000, 100}));
  EXPECT_EQ(walk(50, 50, true, 2), (std::vector<int>{50, 50}));
  EXPECT_EQ(walk(-300, 0, false, 2), (std::vector<int>{0, 0}));
}

class ArenaWagerTest : public FrontEndTest {};

TEST_F(ArenaWagerTest, TheArenaScreenKeepsTheSettingsAndChecksTheFlag) {
  Start();
  GiveRobot();
  game.SetGameMode(0);
  auto* s = Show<ChooseArenaScreen>("CHOOSE_ARENA");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->arenaPanel->rect.left, 120);
  EXPECT_EQ(game.setup.CurrentArenaName(), ChooseArenaScreen::kFirstArena);
  EXPECT_GT(s->previewLabel->Width(), 1) << "the preview is shown";
  // Three steps are enough to get from 5 to 0, which the label shows as a word for "none" instead
  // of a number.
  for (int i = 0; i < 3; ++i) Click(s->timeLeftArrow, 1);
  EXPECT_EQ(game.TimeLimit(), 0);
  EXPECT_STREQ(s->timeLabel->GetCaption(), "Нет");
  Click(s->deathMatchRadio, 1);  // on already: stays
  EXPECT_TRUE(s->deathMatchRadio->IsOn());
  EXPECT_EQ(game.MatchType(), 1);
  Click(s->hazardsCheckBox, 1);
  EXPECT_EQ(game.HazardsEnabled(), 0);

  // A flag battle with a robot that has no flag.
  Click(s->flagMatchRadio, 1);
  // The two radio buttons exclude each other: switching this one on must switch the death match
  // off as well as change the type.
  EXPECT_EQ(game.MatchType(), 0);
  EXPECT_FALSE(s->deathMatchRadio->IsOn());
  Click(s->beginButton);
  EXPECT_EQ(TakeMessages(), Log{kNoFlagMessage});
  EXPECT_EQ(Current<ChooseArenaScreen>(), s);
  // A challenge goes on to the wager, which checks again.
  game.SetGameMode(1);
  s = Show<ChooseArenaScreen>("CHOOSE_ARENA");
  EXPECT_FALSE(s->beginButton->IsVisible());
  // Next doesn't look for the flag, so the wager opens without a message; the check comes with
  // Begin there.
  Click(s->nextButton);
  EXPECT_EQ(TakeMessages(), Log{});
  auto* w = Current<WagerScreen>();
  ASSERT_NE(w, nullptr) << CurrentName();
  Click(w->beginButton);
  EXPECT_EQ(TakeMessages(), Log{kNoFlagMessage});
}

TEST_F(ArenaWagerTest, WithoutArenasThereIsNothingToBegin) {
  // Removed before Start, so the game comes up with an empty arena list.
  fs::remove(dir.File("Models"));
  Start();
  GiveRobot();
  for (int mode : {0, 1, 3}) {
    game.SetGameMode(mode);
    auto* s = Show<ChooseArenaScreen>("CHOOSE_ARENA");
    ASSERT_EQ(game.setup.ArenaCount(), 0);
    EXPECT_FALSE(s->beginButton->IsEnabled()) << mode;
    EXPECT_FALSE(s->nextButton->IsEnabled()) << mode;
    // A click on a disabled button would never reach the screen, so the command is sent to it
    // directly. The handler itself must refuse, not just the button.
    s->WindowProc(WM_COMMAND, CommandParam(s->beginButton->id, NC_CLICKED), reinterpret_cast<intptr_t>(s->beginButton));
    s->WindowProc(WM_COMMAND, CommandParam(s->nextButton->id, NC_CLICKED), reinterpret_cast<intptr_t>(s->nextButton));
    // Gives a screen change time to complete, so one started by mistake would show in the check
    // below.
    Frames(20);
    EXPECT_EQ(Current<ChooseArenaScreen>(), s) << mode;
  }
}

TEST_F(ArenaWagerTest, TheWagerScreenStepsTheStakeAndChecksBeforeTheFight) {
  Start();
  Bot* bot = GiveRobot();
  game.player->SetMoney(3250);
  game.setup.SetWager(20000);  // a tournament prize left in the setup
  auto* w = Show<WagerScreen>("WAGER_SCREEN");
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->moneyLabel->GetCaption(), "$3,250");
  // Opening the screen clamps the old stake: 20000 is more than the 3250 at hand, so it wraps to
  // 100.
  EXPECT_EQ(game.setup.Wager(), 100);
  Click(w->minusButton, 1);
  EXPECT_EQ(game.setup.Wager(), 3000);
  EXPECT_STREQ(w->wagerLabel->GetCaption(), game.setup.WagerText().c_str());
  Click(w->plusButton, 1);
  EXPECT_EQ(game.setup.Wager(), 100);

  // Destroyed before money: the robot's message comes first.
  bot->SetFlag(true);
  // Both checks would now fail, a stake of 1000 against 50 in money and a destroyed robot, so the
  // single message shows which is made first.
  game.player->SetMoney(50);
  game.setup.SetWager(1000);
  Click(w->beginButton);
  EXPECT_EQ(TakeMessages(), Log{kDestroyedMessage});
  // Cleared again, or the later presses of Begin would stop at this check and not reach the one
  // for money.
  bot->SetFlag(false);

  // In debt: the stake shows 0, and there is no challenge to begin.
  game.player->SetMoney(-500);
  w = Show<WagerScreen>("WAGER_SCREEN", kTransitionBack);
  EXPECT_EQ(game.setup.Wager(), 0);
  Click(w->plusButton, 1);
  Click(w->minusButton, 1);
  EXPECT_EQ(game.setup.Wager(), 0);
  Click(w->beginButton);
  EXPECT_EQ(TakeMessages(), Log{WagerScreen::kNoMoney});
  EXPECT_EQ(Current<WagerScreen>(), w);

  // With the money, Begin starts the fight from the wager.
  game.player->SetMoney(1000);
  // Opening the screen again lifts the stake of 0 left from the debt to 1000, the highest this
  // money allows, so Begin has a valid stake.
  w = Show<WagerScreen>("WAGER_SCREEN");
  Click(w->beginButton);
  EXPECT_EQ(TakeMessages(), Log{});
  ASSERT_NE(Current<MatchStandInScreen>(), nullptr) << CurrentName();
  EXPECT_EQ(Current<MatchStandInScreen>()->startedFrom, SCREEN_WAGER_SCREEN);
}

}  // namespace
}  // namespace frontendtest
