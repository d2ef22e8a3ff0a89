// The match screen's parts that stand alone: the stage timer, the message
// panels with their caps, and a fight's result by mode and how it reaches
// the player's profile.
#include <gtest/gtest.h>

#include <vector>

#include "robots/Player.h"
#include "tests/support/TestSupport.h"
#include "ui/MatchResult.h"
#include "ui/MessagePanel.h"
#include "ui/TimedEventQueue.h"

namespace {

// Steps a delayed-callback queue and a message panel through time by hand, and follows a fight's
// outcome into a stored player record. Seconds go in through Tick and Update, so no test waits on
// a clock. Results take two steps: DecideMatchResult works out the changes from plain values, then
// ApplyMatchResult writes them through a MatchResultTarget holding a player, a file path and an
// optional reload function. The pending flag joins the two, as the second step clears it and then
// refuses the same result.
TEST(TimedEvents, EachFiresOnceAfterItsDelayAndDurationAndACallbackMayReplaceTheQueue) {
  TimedEventQueue queue;
  std::vector<int> fired;
  // The callback empties the queue that is running it and adds a new event, so Tick must cope with
  // its list being replaced during the call.
  queue.Schedule(1, 0.5f, 0.5f, [&](int id) {
    fired.push_back(id);
    queue.Clear();
    queue.Schedule(2, 1.0f, 0.5f, [&](int next) { fired.push_back(next); });
  });
  queue.Tick(0.6f);
  // As floats, 0.6 and 0.4 add up to exactly 1.0, which makes this a test of a strict comparison;
  // firing at "greater or equal" would fail here.
  queue.Tick(0.4f);
  EXPECT_TRUE(fired.empty()) << "exactly 1.0 s is not past 0.5 + 0.5";
  queue.Tick(0.01f);
  ASSERT_EQ(fired, std::vector<int>{1});
  ASSERT_EQ(queue.Count(), 1);
  EXPECT_FLOAT_EQ(queue.At(0)->elapsed, 0.0f) << "the new event does not get the tick that made it";
  // Event 2 is due past 1.0 + 0.5 = 1.5 s, so it fires in this tick, and the 5 s that follow show
  // it does not fire again.
  queue.Tick(1.6f);
  queue.Tick(5.0f);
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.Count(), 1) << "a fired event stays until the queue is cleared";
}

TEST(MessagePanels, TextFromOutsideLosesControlBytesAndIsCapped) {
  // Only the control bytes go: the escape byte is dropped, while the printable "[2J" that followed
  // it stays.
  EXPECT_EQ(CleanPanelText("a\x1b[2Jb\r\nc\x7f", 100), "a[2Jbc");
  EXPECT_EQ(CleanPanelText(std::string(500, 'x'), 120).size(), 120u);
  // These bytes are negative where char is signed, so a plain "below space" comparison without a
  // cast to unsigned would drop them.
  EXPECT_EQ(CleanPanelText("\xc0\xe1\xe2", 10), "\xc0\xe1\xe2") << "code page 1251 letters are text";
}

TEST(MessagePanels, LinesAreBoundedFadeOverThreeSecondsAndExpire) {
  MessagePanel panel;
  panel.Init(0xCCBF7F1F, 10, 15, 320, 100);
  for (int i = 0; i < 100; ++i) panel.AddLine("line " + std::to_string(i), 5.0f, nullptr, 0xFFFFFF00);
  ASSERT_EQ(panel.LineCount(), static_cast<int>(MessagePanel::kMaxLines));
  EXPECT_EQ(panel.FirstLine()->text, "line " + std::to_string(100 - MessagePanel::kMaxLines)) << "the oldest go";

  MessagePanel one;
  one.Init(0x7F000000, 0, 0, 80, 20);
  MessageLine* line = one.AddLine("Camera: Behind", 3.0f, nullptr, 0xFFFFFFFF);
  one.Update(4.5f);  // 1.5 s into the fade
  // The 3 s line is 1.5 s overdue and loses 255 / 3 = 85 alpha a second: 255 - 127.5 = 127.5, cut
  // to 127.
  EXPECT_EQ(line->FadedColour() >> 24, static_cast<uint32_t>(255 + 85 * -1.5f));
  // 5.9 s in all, just short of 3 s shown plus 3 s fading; the next update makes it 6.1 s and the
  // line goes.
  one.Update(1.4f);
  EXPECT_EQ(one.LineCount(), 1);
  one.Update(0.2f);
  EXPECT_EQ(one.LineCount(), 0);
}

TEST(MatchResults, TheRecordFollowsModeOutcomeAndLadder) {
  // A tournament win climbs one level, but at level 7 it stays there and makes the player champion
  // unless he already is. A lost tournament fight costs no money, unlike a lost challenge.
  const struct {
    int mode, outcome, ladder;
    bool champion;
    bool pending;
    int won, lost, tied, money, ladderAfter;
    bool becomesChampion, keepDamage;
  } cases[] = {
      {kModePractice, kOutcomeWon, 3, false, false, 0, 0, 0, 0, 0, false, false},
      {kModePractice, kOutcomeLost, 3, false, false, 0, 0, 0, 0, 0, false, false},
      {kModeChallenge, kOutcomeWon, 3, false, true, 1, 0, 0, 500, 3, false, true},
      {kModeChallenge, kOutcomeLost, 3, false, true, 0, 1, 0, -500, 3, false, true},
      {kModeChallenge, kOutcomeTie, 3, false, true, 0, 0, 1, 0, 3, false, true},
      {kModeTournament, kOutcomeWon, 3, false, true, 1, 0, 0, 500, 4, false, true},
      {kModeTournament, kOutcomeWon, 7, false, true, 1, 0, 0, 500, 7, true, true},
      {kModeTournament, kOutcomeWon, 7, true, true, 1, 0, 0, 500, 7, false, true},
      {kModeTournament, kOutcomeLost, 3, false, true, 0, 1, 0, 0, 3, false, true},
      {kModeTournament, kOutcomeTie, 3, false, true, 0, 0, 1, 0, 3, false, true},
      {kModeMultiplayer, kOutcomeWon, 3, false, true, 1, 0, 0, 0, 3, false, false},
      {kModeMultiplayer, kOutcomeLost, 3, false, true, 0, 1, 0, 0, 3, false, false},
      {kModeMultiplayer, kOutcomeTie, 3, false, true, 0, 0, 1, 0, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " outcome " << c.outcome << " ladder " << c.ladder);
    const MatchResult r = DecideMatchResult(c.mode, c.outcome, 500, c.ladder, c.champion);
    EXPECT_EQ(r.pending, c.pending);
    EXPECT_EQ(r.won, c.won);
    EXPECT_EQ(r.lost, c.lost);
    EXPECT_EQ(r.tied, c.tied);
    EXPECT_EQ(r.moneyDelta, c.money);
    // The ladder level is compared only for pending results, so the 0 in the practice rows is
    // never checked.
    if (c.pending) {
      EXPECT_EQ(r.ladderLevel, c.ladderAfter);
    }
    EXPECT_EQ(r.becomesChampion, c.becomesChampion);
    EXPECT_EQ(r.keepDamage, c.keepDamage);
  }
}

TEST(MatchResults, ApplyingSavesMoneyAndLadderOnceAndMultiplayerReadsThePlayerBackFirst) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir here(dir.Path());
  const std::string path = "player.bwp";
  Player player;
  player.SetName("Tester");
  player.SetMoney(1000);
  MatchResult lost = DecideMatchResult(kModeChallenge, kOutcomeLost, 1500, 2, false);
  MatchResultTarget target{&player, path, nullptr};
  EXPECT_TRUE(ApplyMatchResult(lost, target));
  EXPECT_EQ(player.GetMoney(), -500) << "a lost stake may leave debts";
  EXPECT_EQ(player.TotalWinnings(), -1500);
  EXPECT_FALSE(lost.pending);
  // The first call cleared pending in the caller's own object, which is what stops the stake from
  // being taken twice.
  EXPECT_FALSE(ApplyMatchResult(lost, target)) << "applied once";
  EXPECT_EQ(player.GetMoney(), -500);
  Player reread(path);
  EXPECT_EQ(reread.GetMoney(), -500) << "saved";

  Player fromFile;
  fromFile.SetMoney(700);
  fromFile.SetLadderLevel(2);
  int reloads = 0;
  MatchResult mp = DecideMatchResult(kModeMultiplayer, kOutcomeWon, 1500, 2, false);
  // The reload function hands back a different player from the one in the target, so the test can
  // tell which of the two was changed.
  MatchResultTarget online{&player, path, [&] {
                             ++reloads;
                             return &fromFile;
                           }};
  ApplyMatchResult(mp, online);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(fromFile.GetMoney(), 700) << "no money in multiplayer, counters on the player read back";
  EXPECT_EQ(player.GetMoney(), -500) << "the fight's copy is dropped";
}

}  // namespace
