// A sound file being received when the program is killed: the file under the
// sound's name is always either absent or whole, never partial. A child
// receives two files block by block, in a shuffled order, one after the
// other again and again, and is killed with SIGKILL at random moments among
// the blocks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "match/protocol/SoundTransfer.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kKills = 50;
constexpr NetPlayerId kPeer = 3;

TEST(SoundKillTest, AReceivedSoundIsAbsentOrWholeWheneverTheReceiverIsKilled) {
  std::error_code error;
  bwtest::TempDir dir(std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "");
  const SoundFolder folder(dir.Path());
  std::vector<uint8_t> bytes(4000);
  std::mt19937 random(20261215);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  // Two files in turn, so that at any moment one is (or should be) whole
  // while the other is on its way.
  const std::string names[] = {"kill.wav", "other.wav"};
  const SoundFileMessages files[] = {SplitSoundFile(names[0], bytes), SplitSoundFile(names[1], bytes)};
  const SoundFileMessages& m = files[0];
  const std::string whole(bytes.begin(), bytes.end()), target = dir.File("sounds/kill.wav");

  // One whole transfer first: it also readies what the file names need (the
  // character set conversion), which each child would otherwise load anew.
  {
    BlockFileWriter writer(folder);
    ASSERT_TRUE(writer.Expect(kPeer, names[0]));
    writer.OnHeader(kPeer, files[0].header);
    for (const SoundBlockMessage& b : files[0].blocks) writer.OnBlock(kPeer, b);
    ASSERT_EQ(bwtest::ReadFileBytes(target), whole);
  }

  auto* written = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(written, MAP_FAILED);
  const int blocksPerFile = static_cast<int>(m.blocks.size()) + 1;
  std::uniform_int_distribution<int> blocksBefore(1, 2 * blocksPerFile);
  std::uniform_int_distribution<int> delayMicroseconds(0, 300);
  int wholeSeen = 0, absentSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    written->store(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::mt19937 order(static_cast<uint32_t>(kill));
      for (int n = 0; n < 20000; ++n) {
        // Each file is fetched afresh each time, as by a program that lacks it.
        const SoundFileMessages& f = files[n % 2];
        ::unlink(dir.File("sounds/" + names[n % 2]).c_str());
        BlockFileWriter writer(folder);
        writer.Expect(kPeer, f.header.name);
        writer.OnHeader(kPeer, f.header);
        written->fetch_add(1);
        std::vector<SoundBlockMessage> blocks = f.blocks;
        std::shuffle(blocks.begin(), blocks.end(), order);
        for (const SoundBlockMessage& b : blocks) {
          writer.OnBlock(kPeer, b);
          written->fetch_add(1);
        }
      }
      _exit(0);
    }
    const int targetBlocks = blocksBefore(random);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (written->load() < targetBlocks && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const std::string& name : names) {
      const std::string path = dir.File("sounds/" + name);
      if (!std::filesystem::exists(path)) {
        ++absentSeen;
        continue;
      }
      ASSERT_EQ(bwtest::ReadFileBytes(path), whole) << name << " after kill " << kill;
      ++wholeSeen;
    }
  }
  munmap(written, sizeof(std::atomic<int>));
  EXPECT_GT(wholeSeen, 0) << "some kills came after a whole file";
  EXPECT_GT(absentSeen, 0) << "some kills came in the middle of one";

  // What a killed receiver left is cleared by the next one, which receives
  // the file whole.
  ::unlink(target.c_str());
  ::unlink(dir.File("sounds/other.wav").c_str());
  BlockFileWriter writer(folder);
  ASSERT_TRUE(writer.Expect(kPeer, "kill.wav"));
  writer.OnHeader(kPeer, m.header);
  for (const SoundBlockMessage& b : m.blocks) writer.OnBlock(kPeer, b);
  EXPECT_EQ(bwtest::ReadFileBytes(target), whole);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("sounds")), {}), 1);
}

}  // namespace
