// A save killed at any moment: the player file and the configuration file are
// always the old or the new version, whole and readable, never damaged or
// missing. A child process saves two versions in turn until it is killed with
// SIGKILL at a random moment; the files are checked after each kill.
#include <gtest/gtest.h>

#include "core/ConfigFile.h"
#include "robots/Player.h"
#include "tests/robots/RobotTestSupport.h"
#include "tests/support/KillLoop.h"
#include "tests/support/TestSupport.h"

namespace {

using bwtest::FastFolder;
using bwtest::KillLoop;

Bot* Robot(const std::string& name) {
  auto* bot = new Bot();
  bot->SetName(name);
  bot->AddComponent(std::make_unique<robottest::TestChassis>(), false);
  return bot;
}

TEST(KillWhileSaving, ThePlayerFileIsOldOrNew) {
  robottest::FakeServices services;
  bwtest::TempDir dir(FastFolder());
  const std::string path = dir.File("player.bwp");
  Player a, b;
  a.AddBot(Robot("First"), true);
  b.AddBot(Robot("First"), true);
  // The second version is larger, so that a torn write would show.
  for (int i = 0; i < 40; ++i) b.AddBot(Robot("Spare " + std::to_string(i)), true);
  ASSERT_TRUE(a.SaveFile(path));
  const std::string oldBytes = bwtest::ReadFileBytes(path);
  ASSERT_TRUE(b.SaveFile(path));
  const std::string newBytes = bwtest::ReadFileBytes(path);
  ASSERT_NE(oldBytes, newBytes);

  KillLoop([&](int n) { (void)(n % 2 ? b : a).SaveFile(path); },
           [&] {
             const std::string now = bwtest::ReadFileBytes(path);
             fprintf(stderr, "%c", now == oldBytes ? 'o' : now == newBytes ? 'n' : 'X');
             ASSERT_TRUE(now == oldBytes || now == newBytes) << now.size() << " bytes";
             Player loaded;
             ASSERT_FALSE(loaded.LoadFile(path).Failed());
             EXPECT_TRUE(loaded.BotCount() == 1 || loaded.BotCount() == 41);
           });
  // A leftover of a killed save never stands in the way of the next one.
  EXPECT_TRUE(a.SaveFile(path));
  EXPECT_EQ(bwtest::ReadFileBytes(path), oldBytes);
}

TEST(KillWhileSaving, TheConfigurationFileIsOldOrNew) {
  bwtest::TempDir dir(FastFolder());
  const std::string path = dir.Write("Brawlworks.cfg",
                                     "[Begin Sound Config]\nVolume=3\n[End Sound Config]\n"
                                     "[Begin Display Config]\nWidth=640\n[End Display Config]\n");
  const std::vector<std::string> small = {"Volume=5"};
  std::vector<std::string> large;
  for (int i = 0; i < 200; ++i) large.push_back("Key" + std::to_string(i) + "=" + std::to_string(i * 7));
  auto section = [&](const char* name) {
    std::vector<std::string> lines;
    EXPECT_EQ(config::ReadSection(path, name, [&](const std::string& line) { lines.push_back(line); }), 1);
    return lines;
  };

  KillLoop([&](int n) { config::RewriteSection(path, "Sound", n % 2 ? large : small); },
           [&] {
             const std::vector<std::string> sound = section("Sound");
             ASSERT_TRUE(sound == small || sound == large || sound == std::vector<std::string>{"Volume=3"});
             ASSERT_EQ(section("Display"), std::vector<std::string>{"Width=640"});
           });
}

}  // namespace
