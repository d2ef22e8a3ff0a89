// The developer's network start: what its value sets up for the host and
// join screens, and the values it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/NetStart.h"
#include "app/PracticeFight.h"
#include "robots/Bot.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/MultiplayHostScreen.h"
#include "screens/MultiplayJoinScreen.h"
#include "tests/app/GameFakes.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

namespace fs = std::filesystem;

// Feeds text values to PrepareNetStart and checks what they leave in the game, its GameSetup and
// the static presets of the host and join screens, or which reason comes back with a refusal. The
// fixture first links the data set into a temporary folder and makes that the current one, so each
// test can start a game there while new players are saved apart from the data set. The presets are
// statics that outlive a test, so the destructor sets several of them back for the next one.
class NetStartTest : public ::testing::Test {
 protected:
  NetStartTest() {
    // The data set, read where the game reads it: the current folder.
    for (const auto& entry : fs::directory_iterator(ProgramDir())) {
      const std::string name = entry.path().filename().string();
      // A linked save folder would send new players through the link into the data set; left out,
      // "save/Guest 2" is made in the temporary folder.
      if (name == "save" || name == "Brawlworks.cfg" || name == "brawlworks") continue;
      fs::create_symlink(entry.path(), fs::path(dir.Path()) / name);
    }
  }
  ~NetStartTest() override {
    MultiplayHostScreen::autoBeginPlayers = 0;
    MultiplayJoinScreen::autoJoin = false;
    MultiplayJoinScreen::presetTcpIp = false;
    SetPracticeTimeLimitSeconds(0);
  }
  TempDir dir;
  // Declared after dir because members are built in order: the folder must exist before it is
  // entered, and it is left again before dir is destroyed.
  ScopedChdir cd{dir.Path()};
};

TEST_F(NetStartTest, TheHostAndJoinValuesSetUpTheGameAndTheScreens) {
  FakeGame fake;
  ASSERT_EQ(fake.game.Init(), 1);
  std::string why;
  ASSERT_TRUE(PrepareNetStart(fake.game, true, "robot=Practice3.bot,game=Duel,seconds=30,players=3", why)) << why;
  GameSetup& setup = *fake.setup;
  EXPECT_TRUE(setup.IsHosting());
  EXPECT_FALSE(setup.IsIpx());
  EXPECT_EQ(setup.HostGameName(), "Duel");
  EXPECT_NE(setup.CurrentArena(), nullptr);
  EXPECT_EQ(fake.game.GameMode(), 3);
  EXPECT_EQ(fake.game.MatchType(), 1);
  EXPECT_EQ(fake.game.TimeLimit(), 1);
  EXPECT_EQ(PracticeTimeLimitSeconds(), 30);
  EXPECT_EQ(MultiplayHostScreen::autoBeginPlayers, 3);
  ASSERT_NE(fake.game.CurrentPlayer()->GetCurrentBot(), nullptr);

  ASSERT_TRUE(PrepareNetStart(fake.game, false, "host=127.0.0.1", why)) << why;
  EXPECT_FALSE(setup.IsHosting());
  EXPECT_TRUE(MultiplayJoinScreen::autoJoin);
  EXPECT_TRUE(MultiplayJoinScreen::presetTcpIp);
  EXPECT_EQ(MultiplayJoinScreen::presetHost, "127.0.0.1");
  // Without an address the join searches the local network.
  ASSERT_TRUE(PrepareNetStart(fake.game, false, "", why)) << why;
  // The call before left this true, so an empty value has to clear it, not just leave it alone.
  EXPECT_FALSE(MultiplayJoinScreen::presetTcpIp);

  // A named player is made (once) and plays; one of that name is taken again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(PrepareNetStart(fake.game, false, "player=Guest 2,host=127.0.0.1", why)) << why;
    EXPECT_EQ(setup.CurrentPlayerName(), "Guest 2");
    ASSERT_NE(fake.game.CurrentPlayer(), nullptr);
    EXPECT_EQ(fake.game.CurrentPlayer()->GetName(), "Guest 2");
    EXPECT_NE(fake.game.CurrentPlayer()->GetCurrentBot(), nullptr);
  }
  EXPECT_TRUE(fs::exists(fs::path(dir.Path()) / "save" / "Guest 2" / "player.bwp"));
  const std::vector<std::string> names = setup.PlayerNames();
  // Counted rather than searched for: a second round that added the name again would give 2.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Guest 2"), 1);
}

TEST_F(NetStartTest, ValuesThatNameNothingUsableAreRefused) {
  FakeGame fake;
  ASSERT_EQ(fake.game.Init(), 1);
  // The hosting flag decides which keys are accepted: host= is refused for a host, arena= for a
  // joining player. Each why needs to be only a part of the message.
  const struct {
    bool hosting;
    const char* spec;
    const char* why;
  } cases[] = {{true, "players=9", "is not one of"},
               {true, "game=", "is not one of"},
               {true, "host=127.0.0.1", "is not one of"},
               {true, "seconds=soon", "is not one of"},
               {true, "arena=Nowhere", "there is no arena named Nowhere"},
               {true, "robot=../save/x.bot", "is not the name of a robot file"},
               {false, "arena=Garage", "is not one of"},
               {false, "host=a;b", "is not one of"},
               {false, "host=1234567890.1234567", "is not one of"},
               {false, "robot=Missing.bot", "is not there"},
               {false, "player=../x", "is not one of"},
               {true, "player=", "is not one of"}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(PrepareNetStart(fake.game, c.hosting, c.spec, why)) << c.spec;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.spec << ": " << why;
  }
}

}  // namespace
}  // namespace bwtest
