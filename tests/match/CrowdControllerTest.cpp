// The crowd's loops, levels and excitement over time, with a recording
// stand-in for the sound manager.
#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "match/CrowdController.h"
#include "tests/match/MatchTestSupport.h"

namespace {

using matchtest::FakeGame;

// Runs the crowd for seconds in steps of dt.
void RunFor(CrowdController& crowd, float seconds, float dt = 0.05f) {
  // Stopping half a step early keeps rounding in t from adding an update: 1.6 s at 0.05 makes 32
  // of them.
  for (float t = 0; t < seconds - dt / 2; t += dt) crowd.Update(dt);
}

int LastVolume(const FakeGame& game, int index) {
  // Volumes here run from -3000 to 0, so a result of 1 means that no volume was ever set for the
  // sound.
  int v = 1;
  for (const auto& c : game.calls) {
    if (c.what == "volume" && c.index == index) v = c.value;
  }
  return v;
}

int PlaysOf(const FakeGame& game, int index) {
  int n = 0;
  for (const auto& c : game.CallsOf("play")) n += c.index == index ? 1 : 0;
  return n;
}

TEST(Crowd, QuietAtStartThenBoredWithYellsAndExcitementStopsAtMinusTen) {
  FakeGame game;
  GameSrand(3);
  CrowdController crowd(&game);
  crowd.Start();
  EXPECT_EQ(game.CallsOf("load sounds\\crowd_quietloop.wav").at(0).value, 0x1000E0);
  EXPECT_EQ(crowd.CurrentLevel(), CrowdController::kQuiet);
  EXPECT_FLOAT_EQ(crowd.Excitement(), 20.0f);
  const int quiet = crowd.LoopSound(0);
  ASSERT_TRUE(game.Playing(quiet));
  EXPECT_EQ(LastVolume(game, quiet), -3000) << "fades in from faint";

  // A fade-in is over after 1.6 s; the next test finds one still under way after 1 s.
  RunFor(crowd, 1.6f);
  EXPECT_EQ(LastVolume(game, quiet), 0);
  EXPECT_EQ(crowd.CurrentLoop(), quiet);

  RunFor(crowd, 18.6f);  // 20.2 s: excitement below 0
  EXPECT_EQ(crowd.CurrentLevel(), CrowdController::kBored);
  EXPECT_TRUE(game.Playing(quiet)) << "the quiet loop goes on";
  EXPECT_EQ(PlaysOf(game, quiet), 1) << "and is not started again";

  // Falling by one a second, the excitement would end near -140 without its lower limit.
  RunFor(crowd, 120.0f, 0.1f);
  EXPECT_FLOAT_EQ(crowd.Excitement(), -10.0f);
  int yells = 0;
  for (int i = 0; i < 3; ++i) yells += PlaysOf(game, crowd.YellSound(i));
  // About one in ten seconds; the stand-in never ends a sound, and a yell
  // still playing is not started again.
  EXPECT_GE(yells, 2) << "a bored crowd yells now and then";
  EXPECT_LE(yells, 3);
}

TEST(Crowd, HitsExciteAndAWinFadesTheLoudLoopInBeforeTheOldOneGoes) {
  FakeGame game;
  CrowdController crowd(&game);
  crowd.Start();
  RunFor(crowd, 2.0f);
  const float before = crowd.Excitement();
  // The two seconds before took the excitement from 20 to about 18, so this brings it to 58 and
  // the win adds 50 more.
  crowd.OnEvent(GameMessage(20, "", ""));
  EXPECT_FLOAT_EQ(crowd.Excitement(), before + 40.0f);

  GameMessage win;
  win.kind = GameMessage::kEndOfFight;
  crowd.OnEvent(win);
  EXPECT_EQ(crowd.CurrentLevel(), CrowdController::kLoud);
  EXPECT_FLOAT_EQ(crowd.Excitement(), 108.0f);
  const int quiet = crowd.LoopSound(0), loud = crowd.LoopSound(2);
  EXPECT_TRUE(game.Playing(loud));
  RunFor(crowd, 1.0f);
  EXPECT_GT(LastVolume(game, loud), -3000);
  EXPECT_LT(LastVolume(game, loud), 0);
  EXPECT_EQ(LastVolume(game, quiet), 0) << "the old loop waits for the new one";
  // 1.6 s after the win the fade-in is done, and only now does the loud loop count as the current
  // one.
  RunFor(crowd, 0.6f);
  EXPECT_EQ(crowd.CurrentLoop(), loud);
  RunFor(crowd, 1.6f);
  EXPECT_FALSE(game.Playing(quiet)) << "then fades out and stops";

  // 108 falling by one a second: medium again after about 8 s.
  RunFor(crowd, 4.6f);  // 7.8 s after the win
  // 108 less 7.8 is 100.2, still loud; 0.4 s later it is 99.8. The two checks hold the border to
  // about 100.
  EXPECT_EQ(crowd.CurrentLevel(), CrowdController::kLoud);
  RunFor(crowd, 0.4f);
  EXPECT_EQ(crowd.CurrentLevel(), CrowdController::kMedium);

  const float e = crowd.Excitement();
  crowd.SetLevel(CrowdController::kMedium);
  EXPECT_FLOAT_EQ(crowd.Excitement(), e) << "the level already set changes nothing";
}

// Level changes faster than a fade: no loop is left playing behind the crowd.
TEST(Crowd, LoopsStillFadingWhenTheLevelChangesAreNeverOrphaned) {
  FakeGame game;
  CrowdController crowd(&game);
  crowd.Start();
  RunFor(crowd, 2.0f);
  // Half a second is shorter than a fade, so each change comes while the one before is still under
  // way, and levels 1 and 2 are set again soon after they were left.
  for (int level : {1, 2, 1, 0, 2, -1}) {
    crowd.SetLevel(level);
    RunFor(crowd, 0.5f);
    int audible = 0;
    for (int i = 0; i < 3; ++i) audible += game.Playing(crowd.LoopSound(i)) ? 1 : 0;
    EXPECT_LE(audible, 2) << "one loop fading in, at most one other";
  }
  // The last change is only 0.5 s old here, so Stop must also silence loops in the middle of a
  // fade.
  crowd.Stop();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(game.Playing(crowd.LoopSound(i))) << "loop " << i;
}

TEST(Crowd, SoundsAreLoadedOnceAndReleasedWithTheCrowd) {
  FakeGame game;
  {
    // The inner block destroys the crowd before the last check, as the sounds are given back by
    // its destructor and not by Stop.
    CrowdController crowd(&game);
    for (int fight = 0; fight < 5; ++fight) {
      crowd.Start();
      RunFor(crowd, 1.0f);
      crowd.Stop();
    }
    // Still 8 after five rounds: a later Start loads nothing again.
    EXPECT_EQ(game.LiveSounds(), 8);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game.Uses(crowd.LoopSound(i)), 1);
  }
  EXPECT_EQ(game.LiveSounds(), 0);
}

}  // namespace
