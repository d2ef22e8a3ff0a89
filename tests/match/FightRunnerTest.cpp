// Fights between computer opponents without a display: the same seed gives
// the same fights, and many short fights in one process leave nothing
// behind (the sanitizers see every leak; the sound table, the models and the
// physics world stay as they were after the first fight).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/sound/SoundManager.h"
#include "match/ai/AiWorld.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"
#include "tools/fight-runner/FightClock.h"
#include "tools/fight-runner/FightRunner.h"

namespace {

FightOptions ShortFights(float seconds) {
  FightOptions o;
  o.programDir = bwtest::ProgramDir();
  o.timeLimit = seconds;
  o.seed = 11;
  return o;
}

bool SameFight(const FightResult& a, const FightResult& b) {
  return a.arena == b.arena && a.robots[0] == b.robots[0] && a.robots[1] == b.robots[1] && a.winner == b.winner &&
         a.frames == b.frames && a.damage[0] == b.damage[0] && a.damage[1] == b.damage[1] && a.track == b.track;
}

TEST(FightClock, SixtyFramesMakeASecondAndTheRealClockComesBack) {
  {
    FightClock clock(5000);
    EXPECT_EQ(platform::TickCount(), 5000u);
    uint32_t last = 5000;
    for (int i = 0; i < 60; ++i) {
      clock.Advance(1.0 / 60);
      const uint32_t now = platform::TickCount();
      EXPECT_GE(now - last, 16u);
      EXPECT_LE(now - last, 17u);
      last = now;
    }
    EXPECT_EQ(platform::TickCount(), 6000u);
    clock.Reset();
    EXPECT_EQ(platform::TickCount(), FightClock::kStart);
  }
  const uint32_t a = platform::TickCount();
  EXPECT_NE(a, FightClock::kStart);
}

TEST(FightRunner, TheSameSeedGivesTheSameFights) {
  FightRunner first(ShortFights(2));
  std::string error;
  ASSERT_TRUE(first.Init(error)) << error;
  FightResult a[3];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(first.RunFight(i, a[i], error)) << error;
  // Another runner, the fights in another order: each fight depends only on
  // the seed and its number.
  FightRunner second(ShortFights(2));
  ASSERT_TRUE(second.Init(error)) << error;
  for (int i = 2; i >= 0; --i) {
    FightResult b;
    ASSERT_TRUE(second.RunFight(i, b, error)) << error;
    EXPECT_TRUE(SameFight(a[i], b)) << FightRunner::FormatResult(a[i]) << "\n" << FightRunner::FormatResult(b);
  }
  EXPECT_FALSE(SameFight(a[0], a[1]) && SameFight(a[1], a[2])) << "the fights differ";
  // The robots moved.
  for (const FightResult& r : a) EXPECT_GT(r.frames, 0);
}

TEST(FightRunner, FightsOfFixedSeedsGoAsRecorded) {
  // Fights with robots in contact (pushing, turning, striking), recorded
  // once: the physics step may get faster, but every fight must still go the
  // same way frame by frame (the track hashes every frame's poses).
  struct Recorded {
    uint32_t seed;
    float seconds;
    const char* arena;  // with robots, or null: drawn by the seed
    const char* robots[2];
    int index;
    const char* line;
  };
  const Recorded table[] = {
      {7, 20, nullptr, {nullptr, nullptr}, 7,
       "fight 8: arena th1L1, Practice4.bot vs Aquarius.bot, winner tie, 20.00 s, damage dealt 140 vs 93, 1200 "
       "frames, track 6f1c36b82c064b2c"},
      {3, 30, "th2L3", {"Practice3.bot", "Practice5.bot"}, 1,
       "fight 2: arena th2L3, Practice3.bot vs Practice5.bot, winner tie, 30.00 s, damage dealt 26 vs 300, 1800 "
       "frames, track a52e8ddb6bb73314"},
      {3, 30, "th1L1", {"Practice1.bot", "Practice2.bot"}, 0,
       "fight 1: arena th1L1, Practice1.bot vs Practice2.bot, winner tie, 30.00 s, damage dealt 44 vs 36, 1800 "
       "frames, track 519ba3d9d0238cad"},
  };
  for (const Recorded& r : table) {
    FightOptions o = ShortFights(r.seconds);
    o.seed = r.seed;
    if (r.arena) {
      o.arena = r.arena;
      o.robots = {r.robots[0], r.robots[1]};
    }
    FightRunner runner(o);
    std::string error;
    ASSERT_TRUE(runner.Init(error)) << error;
    FightResult result;
    ASSERT_TRUE(runner.RunFight(r.index, result, error)) << error;
    EXPECT_EQ(FightRunner::FormatResult(result), r.line);
  }
}

TEST(FightRunner, TheOpponentsDriveAtEachOtherAndALineSaysHow) {
  FightOptions o = ShortFights(8);
  o.arena = "th1L1";
  o.robots = {"Practice1.bot", "Practice2.bot"};
  FightRunner runner(o);
  std::string error;
  ASSERT_TRUE(runner.Init(error)) << error;
  FightResult r;
  ASSERT_TRUE(runner.RunFight(0, r, error)) << error;
  // The start points of th1L1 are about 130 apart; both robots drive, and
  // they close in on each other.
  EXPECT_GT(r.travelled[0], 20.0f);
  EXPECT_GT(r.travelled[1], 20.0f);
  EXPECT_LT(r.closest, 80.0f);
  EXPECT_EQ(r.frames, 480);
  EXPECT_EQ(FightRunner::FormatResult(r).rfind("fight 1: arena th1L1, Practice1.bot vs Practice2.bot, winner ", 0), 0u);

  FightResult tie;
  tie.index = 4, tie.arena = "th2L1", tie.robots[0] = tie.robots[1] = "A.bot", tie.seconds = 2.5, tie.frames = 150;
  tie.damage[0] = 3;
  EXPECT_EQ(FightRunner::FormatResult(tie),
            "fight 5: arena th2L1, A.bot vs A.bot, winner tie, 2.50 s, damage dealt 3 vs 0, 150 frames, track "
            "0000000000000000");
  tie.winner = 1;
  EXPECT_EQ(FightRunner::FormatResult(tie),
            "fight 5: arena th2L1, A.bot vs A.bot, winner A.bot (second), 2.50 s, damage dealt 3 vs 0, 150 frames, "
            "track 0000000000000000");
}

// In a challenge each house robot fights a generated robot with its own
// controller, and the fight goes otherwise than with a computer opponent at
// the wheel. Zid Eziri and the Commando chase; the Executioner turns to face
// a target that keeps moving and waits for it.
TEST(FightRunner, HouseRobotsFightGeneratedRobotsInAChallenge) {
  struct HouseFight {
    const char* robot;
    const char* arena;
    bool chases;
  };
  // On th1L1 the Commando does not leave its start point within 8 s; it
  // fights on th2L2.
  const HouseFight fights[] = {
      {"RedGiant.bot", "th1L1", true}, {"Executioner.bot", "th1L1", false}, {"Commando.bot", "th2L2", true}};
  for (const HouseFight& h : fights) {
    SCOPED_TRACE(h.robot);
    FightOptions o = ShortFights(8);
    o.arena = h.arena;
    o.robots = {"Practice1.bot", h.robot};
    o.gameMode = 1;
    FightRunner challenge(o);
    std::string error;
    ASSERT_TRUE(challenge.Init(error)) << error;
    FightResult r;
    ASSERT_TRUE(challenge.RunFight(0, r, error)) << error;
    if (h.chases) {
      EXPECT_GT(r.travelled[1], 20.0f);
    }
    EXPECT_LT(r.closest, 80.0f);
    o.gameMode = 0;
    FightRunner deathMatch(o);
    ASSERT_TRUE(deathMatch.Init(error)) << error;
    FightResult computer;
    ASSERT_TRUE(deathMatch.RunFight(0, computer, error)) << error;
    EXPECT_NE(r.track, computer.track);
  }
}

TEST(FightRunner, MissingRobotsAndArenasAreRefused) {
  FightOptions o = ShortFights(1);
  o.robots = {"Practice1.bot", "NoSuch.bot"};
  FightRunner runner(o);
  std::string error;
  ASSERT_TRUE(runner.Init(error)) << error;
  FightResult r;
  EXPECT_FALSE(runner.RunFight(0, r, error));
  EXPECT_NE(error.find("NoSuch.bot"), std::string::npos) << error;
  EXPECT_EQ(runner.BodyCount(), 0);
  EXPECT_EQ(runner.MatchPlayerCount(), 0);
  o.robots.clear();
  o.arena = "NoSuchArena";
  FightRunner noArena(o);
  ASSERT_TRUE(noArena.Init(error)) << error;
  EXPECT_FALSE(noArena.RunFight(0, r, error));
  EXPECT_EQ(noArena.BodyCount(), 0);
  o.programDir = "/nonexistent";
  FightRunner nowhere(o);
  EXPECT_FALSE(nowhere.Init(error));
}

// Twenty short fights in one process, with the game's sound manager on its
// null output: after the first fight the sound table, the models and the
// physics world keep their size.
TEST(FightSoak, TwentyShortFightsLeaveNothingBehind) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir cd(bwtest::ProgramDir());  // sounds are looked up from here
  SoundManager sound;
  sound.LeaveConfigAlone();
  ASSERT_EQ(sound.Init(dir.File("Brawlworks.cfg")), 1);
  FightOptions o = ShortFights(1);
  o.arena = "th2L2";
  o.robots = {"Practice4.bot", "UrbanMenace.bot"};
  FightRunner runner(o);
  std::string error;
  ASSERT_TRUE(runner.Init(error)) << error;
  const auto liveSounds = [&sound] {
    int n = 0;
    for (int i = 0; i < sound.Capacity(); ++i) n += sound.SoundAt(i) != nullptr;
    return n;
  };
  int sounds = 0, capacity = 0, highWater = 0, models = 0;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    FightResult r;
    ASSERT_TRUE(runner.RunFight(i, r, error)) << error;
    EXPECT_EQ(runner.BodyCount(), 0);
    EXPECT_EQ(runner.MatchPlayerCount(), 0);
    if (i == 0) {
      sounds = liveSounds(), capacity = sound.Capacity(), highWater = sound.HighWaterMark();
      models = runner.ModelCount();
      EXPECT_GT(highWater, 0) << "the robots loaded their sounds";
      EXPECT_GT(models, 3);
      continue;
    }
    EXPECT_EQ(liveSounds(), sounds);
    EXPECT_EQ(sound.Capacity(), capacity);
    EXPECT_LE(sound.HighWaterMark(), highWater);
    EXPECT_EQ(runner.ModelCount(), models);
  }
}

// Short challenge fights of each house robot in one process: each fight's
// bodies and players go with it, and the models stay those of the first.
TEST(FightSoak, HouseRobotFightsLeaveNothingBehind) {
  for (const char* house : {"RedGiant.bot", "Executioner.bot", "Commando.bot"}) {
    SCOPED_TRACE(house);
    FightOptions o = ShortFights(1);
    o.arena = "th2L2";
    o.robots = {"Practice4.bot", house};
    o.gameMode = 2;
    FightRunner runner(o);
    std::string error;
    ASSERT_TRUE(runner.Init(error)) << error;
    int models = 0;
    for (int i = 0; i < 5; ++i) {
      FightResult r;
      ASSERT_TRUE(runner.RunFight(i, r, error)) << error;
      EXPECT_EQ(runner.BodyCount(), 0);
      EXPECT_EQ(runner.MatchPlayerCount(), 0);
      if (i == 0) models = runner.ModelCount();
      EXPECT_EQ(runner.ModelCount(), models);
    }
  }
}

}  // namespace
