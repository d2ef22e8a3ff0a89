// Players: the stable and its selection, "player.bwp" at every version,
// damaged files kept aside, atomic saves, and the network player's poses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "physics/RigidBody.h"
#include "platform/SafeFileTesting.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "robots/ByteStream.h"
#include "robots/Player.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/GameObject.h"

namespace {

namespace fs = std::filesystem;
using robottest::FakeServices;

// The caller owns the robot: the stable tests pass it on to AddBot with true, PlayerBytes holds it
// in a unique_ptr. With id 0 the player does the numbering, so three such robots become 1, 2 and
// 3.
Bot* NamedBot(const std::string& name, int id = 0) {
  auto* bot = new Bot();
  bot->SetName(name);
  bot->SetId(id);
  bot->AddComponent(std::make_unique<robottest::TestChassis>(), false);
  return bot;
}

std::vector<std::string> Names(const Player& p) {
  std::vector<std::string> names;
  for (int i = 0; i < p.BotCount(); ++i) names.push_back(p.BotAt(i)->Name());
  return names;
}

// A player file of any version with robots written by the game's writer.
std::string PlayerBytes(int version, const std::vector<std::string>& robots, int selected, int champion) {
  ByteWriter w;
  w.Int(version);
  w.Int(250);   // winnings
  w.Int(4321);  // money
  w.Int(7);     // next garage id
  // Version 100 lacks these two words, so its header is five words, 20 bytes, against seven words
  // and 28 bytes later.
  if (version > 100) {
    w.Int(5);  // counter
    w.Int(3);  // ladder level
  }
  w.Int(static_cast<int32_t>(robots.size()));
  std::string bytes = w.Bytes();
  for (size_t i = 0; i < robots.size(); ++i) {
    // Ids count from 1, so a selected value of 2 means "b" of {"a", "b", "c"}, not the robot at
    // index 2.
    std::unique_ptr<Bot> bot(NamedBot(robots[i], static_cast<int>(i) + 1));
    ByteWriter b;
    bot->SaveToStream(b);
    bytes += b.Bytes();
  }
  ByteWriter tail;
  // Versions 100 and 101 end after the last robot, 102 adds the selected id and 103 the champion
  // word too.
  if (version > 101) tail.Int(selected);
  if (version > 102) tail.Int(champion);
  return bytes + tail.Bytes();
}

TEST(Player, TheStableAndItsSelection) {
  // Installs itself as the robots' services for its lifetime, so it is declared before the players
  // and outlives them.
  FakeServices services;
  Player p;
  EXPECT_EQ(p.GetCurrentBot(), nullptr);
  for (const char* n : {"a", "b", "c"}) p.AddBot(NamedBot(n), true);
  EXPECT_EQ(p.BotAt(2)->Id(), 3);
  EXPECT_EQ(p.NextGarageId(), 4);
  EXPECT_EQ(p.CurrentIndex(), 2) << "the robot added last is current";
  // Steps wrap at the ends, but not modulo 3: past the last robot comes the first, below the first
  // comes the last. So 5 from index 1 gives 0, and -3 from 0 gives 2, where a remainder would give
  // 0.
  struct Step {
    int delta, index;
  } steps[] = {{1, 0}, {-1, 2}, {-1, 1}, {5, 0}, {-3, 2}};
  for (const Step& s : steps) {
    p.StepSelection(s.delta);
    EXPECT_EQ(p.CurrentIndex(), s.index) << s.delta;
  }
  p.SelectBotById(2);
  EXPECT_EQ(p.CurrentIndex(), 1);
  p.SelectBotById(99);
  EXPECT_EQ(p.CurrentIndex(), 0) << "an unknown id selects the first robot";
  Bot stranger;
  // A robot outside the stable gives 3, the robot count and so one past the last index.
  EXPECT_EQ(p.SelectBot(&stranger), 3);
  EXPECT_EQ(p.CurrentIndex(), 0);

  // Removing: a robot after the current one leaves the selection alone; the
  // current one or one before it moves it back; it never falls off while
  // robots are left.
  p.SelectBot(p.BotAt(1));
  p.RemoveBot(p.BotAt(2));
  EXPECT_EQ(p.CurrentIndex(), 1);
  EXPECT_EQ(p.GetCurrentBot()->Name(), "b");
  // With "a" gone, "b" slides from index 1 to 0, and the selection has to move with it to stay on
  // the same robot.
  p.RemoveBot(p.BotAt(0));
  EXPECT_EQ(p.GetCurrentBot()->Name(), "b");
  p.RemoveBot(p.BotAt(0));
  EXPECT_EQ(p.BotCount(), 0);
  EXPECT_EQ(p.GetCurrentBot(), nullptr);

  // A controller lets go of a robot it does not own.
  Player controller;
  // Lives on the stack and dies before the controller, which therefore must neither delete it nor
  // still point to it at the end.
  Bot borrowed;
  controller.AddBot(&borrowed, false);
  controller.ForgetBots();
  EXPECT_EQ(controller.BotCount(), 0);
}

TEST(PlayerFile, EveryVersionReadsItsOwnFields) {
  FakeServices services;
  // What each version must give from the same arguments. Version 100 has no counter or ladder
  // words, so both read 1. Before 102 no selection is stored and the last robot read, "c", is
  // current; from 102 on the stored id 2 picks "b".
  struct Case {
    int version;
    int counter, ladder;
    const char* current;
    bool champion;
  } cases[] = {{100, 1, 1, "c", false}, {101, 5, 3, "c", false}, {102, 5, 3, "b", false}, {103, 5, 3, "b", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string bytes = PlayerBytes(c.version, {"a", "b", "c"}, 2, 2);
    ByteReader in(bytes);
    Player p;
    EXPECT_FALSE(p.ReadFromStream(in).Failed());
    // Nothing left over shows that the reader took exactly the words this version has.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(p.TotalWinnings(), 250);
    EXPECT_EQ(p.GetMoney(), 4321);
    EXPECT_EQ(p.NextGarageId(), 7);
    EXPECT_EQ(p.Counter(), c.counter);
    EXPECT_EQ(p.LadderLevel(), c.ladder);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(p.GetCurrentBot()->Name(), c.current);
    EXPECT_EQ(p.Champion(), c.champion) << "any word but 0 is a champion";
  }
}

TEST(PlayerFile, SavedAndLoadedBack) {
  FakeServices services;
  bwtest::TempDir dir;
  Player p;
  for (const char* n : {"a", "b", "c"}) p.AddBot(NamedBot(n), true);
  p.SelectBot(p.BotAt(1));
  p.SetMoney(12);
  p.SetChampion(true);
  p.SetLadderLevel(6);
  const std::string file = dir.File("player.bwp");
  ASSERT_TRUE(p.SaveFile(file));
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  Player back;
  EXPECT_EQ(back.LoadFile(file).status, PlayerReadResult::kOk);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(back.GetCurrentBot()->Name(), "b");
  EXPECT_EQ(back.GetMoney(), 12);
  EXPECT_TRUE(back.Champion());
  EXPECT_EQ(back.LadderLevel(), 6);

  // Missing or empty: the start values, nothing to tell.
  Player fresh;
  // Differs from the start value, so the 1000 below must come from the load resetting the player.
  fresh.SetMoney(5);
  EXPECT_EQ(fresh.LoadFile(dir.File("none.bwp")).status, PlayerReadResult::kMissing);
  EXPECT_EQ(fresh.GetMoney(), 1000);
  dir.Write("empty.bwp", "");
  EXPECT_EQ(fresh.LoadFile(dir.File("empty.bwp")).status, PlayerReadResult::kOk);
  EXPECT_EQ(fresh.LadderLevel(), 1);
  EXPECT_TRUE(services.reports.empty());
}

TEST(PlayerFile, AnInterruptedSaveKeepsTheOldFile) {
  FakeServices services;
  bwtest::TempDir dir;
  const std::string file = dir.File("player.bwp");
  Player p;
  p.AddBot(NamedBot("old"), true);
  ASSERT_TRUE(p.SaveFile(file));
  const std::string before = bwtest::ReadFileBytes(file);
  p.BotAt(0)->SetName("new");
  // Stops the save at its most delicate point: the new bytes are in the scratch file, the old file
  // is not yet replaced.
  safefile::FailNextReplaceBeforeRenameForTest();
  EXPECT_FALSE(p.SaveFile(file));
  EXPECT_EQ(bwtest::ReadFileBytes(file), before);
  EXPECT_TRUE(p.SaveFile(file)) << "a leftover scratch file is no obstacle";
  Player back;
  ASSERT_EQ(back.LoadFile(file).status, PlayerReadResult::kOk);
  EXPECT_EQ(back.GetCurrentBot()->Name(), "new");
}

TEST(PlayerFile, AFileThatFailedIsKeptAsideAndNeverSavedOver) {
  bwtest::TempDir dir;
  // The constructor and Save get relative paths below, so the working directory has to be the
  // temporary folder.
  bwtest::ScopedChdir here(dir.Path());
  const std::string whole = PlayerBytes(103, {"a", "b", "c"}, 2, 1);
  struct Case {
    const char* what;
    std::string bytes;
    PlayerReadResult::Status status;
    // Robots left after the load, and one cut short counts: 28 + 94 + 20 = 142 bytes hold "a" and
    // the first 20 bytes of "b", which makes 2. Losing 6 of the 8 bytes after the robots costs
    // none of the 3.
    int robots;
  } cases[] = {
      // 28 bytes of header, 94 for each robot.
      {"ends inside the second robot", whole.substr(0, 28 + 94 + 20), PlayerReadResult::kEnded, 2},
      {"ends before the selection", whole.substr(0, whole.size() - 6), PlayerReadResult::kEnded, 3},
      {"a newer version", PlayerBytes(104, {"a"}, 0, 0), PlayerReadResult::kRefused, 0},
      // A version word the game never wrote is damage, however much follows.
      {"version 0 before a whole record", std::string(4, '\0') + whole.substr(4), PlayerReadResult::kRefused, 0},
      {"nothing but NUL bytes", std::string(4096, '\0'), PlayerReadResult::kRefused, 0},
      {"version word 0xFFFFFFFF", std::string(4, '\xFF') + whole.substr(4), PlayerReadResult::kRefused, 0},
      {"shorter than a version word", std::string(3, '\0'), PlayerReadResult::kEnded, 0},
      {"a robot count beyond any player", whole.substr(0, 24) + std::string("\xFF\xFF\x00\x00", 4),
       PlayerReadResult::kRefused, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices services;
    // Clears the .bad files of the previous case, which would push this case's copies on to later
    // names.
    fs::remove_all(dir.File("save"));
    // The name is code page 1251 here and UTF-8 on disk.
    const std::string file = dir.Write("save/" + platform::Cp1251ToUtf8("Боб") + "/player.bwp", c.bytes);
    {
      // At start-up: what could be read is loaded, the file goes aside and a
      // new one takes its place.
      Player p("save\\Боб\\player.bwp");
      EXPECT_EQ(p.BotCount(), c.robots);
      // Even where the header was whole and held 4321, a failed read keeps the robots but not the
      // money.
      EXPECT_EQ(p.GetMoney(), 1000) << "the start values come back";
      ASSERT_EQ(services.reports.size(), 1u);
      EXPECT_NE(services.reports[0].find("player.bwp.bad"), std::string::npos) << services.reports[0];
      EXPECT_EQ(bwtest::ReadFileBytes(file + ".bad"), c.bytes);
      EXPECT_TRUE(fs::exists(file));
      p.SetMoney(77);
      EXPECT_EQ(p.Save("save\\Боб\\player.bwp"), 1);
    }
    // Checked after the block has destroyed the player, so its destructor is covered as well.
    EXPECT_EQ(bwtest::ReadFileBytes(file + ".bad"), c.bytes) << "quitting saved beside it";
    Player again;
    EXPECT_EQ(again.LoadFile(file).status, PlayerReadResult::kOk);
    EXPECT_EQ(again.GetMoney(), 77);
    // A second damaged file goes beside the first.
    dir.Write("save/" + platform::Cp1251ToUtf8("Боб") + "/player.bwp", c.bytes);
    Player third;
    EXPECT_TRUE(third.LoadFile(file).Failed());
    EXPECT_EQ(bwtest::ReadFileBytes(file + ".bad2"), c.bytes);
  }
}

TEST(NetworkPlayer, FollowsReceivedPoses) {
  FakeServices services;
  uint32_t now = 1000;
  platform::SetTickSource([&] { return now; });
  NetworkPlayer peer;
  Bot* bot = NamedBot("peer");
  bot->Body()->SetBody(new RigidBody());
  peer.AddBot(bot, false);
  RigidBody* body = bot->Body()->Body();
  Quaternion q(0, 0.6f, 0, 0.8f);

  // The position alone decides: q is a proper rotation (0.36 + 0.64 = 1), yet the pose is dropped.
  peer.ApplyRemotePose(Vector3(), q);
  EXPECT_FALSE(bot->match.networkDriven) << "a zero pose is nobody driving";
  EXPECT_EQ(body->duration, 0.0f);
  peer.ApplyRemotePose(Vector3(1, 2, 3), q);
  EXPECT_TRUE(bot->match.networkDriven);
  EXPECT_EQ(body->targetPosition, Vector3(1, 2, 3));
  EXPECT_EQ(body->duration, 0.2f);
  peer.ApplyRemotePose(Vector3(NAN, 0, 0), q);
  peer.ApplyRemotePose(Vector3(5, 5, 5), Quaternion(0, INFINITY, 0, 1));
  EXPECT_EQ(body->targetPosition, Vector3(1, 2, 3)) << "no numbers, no pose";

  // A contact of the remote robot holds its poses for 300 ms.
  NetworkPlayer::StartPoseHold();
  // The limit is inclusive: at 1300, exactly 300 ms after the start, the pose is still refused; at
  // 1301 Update ends the hold. The hold is static, so it applies to every NetworkPlayer and not
  // just this one.
  now += 300;
  peer.Update(0.02f);
  peer.ApplyRemotePose(Vector3(4, 4, 4), q);
  EXPECT_EQ(body->targetPosition, Vector3(1, 2, 3));
  now += 1;
  peer.Update(0.02f);
  EXPECT_FALSE(NetworkPlayer::PoseHeld());
  peer.ApplyRemotePose(Vector3(4, 4, 4), q);
  EXPECT_EQ(body->targetPosition, Vector3(4, 4, 4));

  // With HostArbitration: a client moves over 0.1 s, the host not at all.
  services.hostArbitration = true;
  peer.ApplyRemotePose(Vector3(6, 6, 6), q);
  EXPECT_EQ(body->targetPosition, Vector3(6, 6, 6));
  EXPECT_EQ(body->duration, 0.1f);
  EXPECT_EQ(peer.LastPosition(), Vector3(4, 4, 4)) << "the pose is not stored";
  services.hosting = true;
  peer.ApplyRemotePose(Vector3(8, 8, 8), q);
  EXPECT_EQ(body->targetPosition, Vector3(6, 6, 6));
  EXPECT_EQ(peer.PlayerKind(), Player::kNetworkPeer);
  // The lambda refers to a local variable and must not stay installed after the test. The checks
  // above are EXPECTs, which carry on after a failure; an ASSERT could return before this line.
  platform::SetTickSource({});
}

}  // namespace
