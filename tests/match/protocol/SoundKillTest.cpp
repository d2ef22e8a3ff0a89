// A sound file being received when the program is killed: the file under the
// sound's name is always either absent or whole, never partial. A child
// receives two files message by message, the blocks in a shuffled order, one
// after the other again and again, and is killed with SIGKILL at random
// moments among the messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "match/protocol/SoundTransfer.h"
#include "tests/support/KillLoop.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr NetPlayerId kPeer = 3;

TEST(SoundKillTest, AReceivedSoundIsAbsentOrWholeWheneverTheReceiverIsKilled) {
  bwtest::TempDir dir(bwtest::FastFolder());
  const SoundFolder folder(dir.Path());
  std::vector<uint8_t> bytes(1000);
  std::mt19937 random(20261215);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  const std::string whole(bytes.begin(), bytes.end());
  // Two files in turn, so that one is whole while the other is on its way.
  const std::string names[] = {"kill.wav", "other.wav"};
  const SoundFileMessages files[] = {SplitSoundFile(names[0], bytes), SplitSoundFile(names[1], bytes)};
  const int messagesPerFile = static_cast<int>(files[0].blocks.size()) + 1;
  auto path = [&](int file) { return dir.File("sounds/" + names[file]); };

  // One whole transfer first: it also readies what the file names need (the
  // character set conversion), which each child would otherwise load anew.
  {
    BlockFileWriter writer(folder);
    ASSERT_TRUE(writer.Expect(kPeer, names[0]));
    writer.OnHeader(kPeer, files[0].header);
    for (const SoundBlockMessage& b : files[0].blocks) writer.OnBlock(kPeer, b);
    ASSERT_EQ(bwtest::ReadFileBytes(path(0)), whole);
  }

  // The child's receiver and the order of the blocks of the file under way.
  std::unique_ptr<BlockFileWriter> writer;
  std::vector<SoundBlockMessage> blocks;
  int wholeSeen = 0, absentSeen = 0;
  bwtest::KillLoop(
      [&](int n) {
        const int file = (n / messagesPerFile) % 2, step = n % messagesPerFile;
        if (step == 0) {
          // Each file is fetched afresh each time, as by a program that lacks it.
          ::unlink(path(file).c_str());
          writer = std::make_unique<BlockFileWriter>(folder);
          writer->Expect(kPeer, names[file]);
          writer->OnHeader(kPeer, files[file].header);
          blocks = files[file].blocks;
          std::shuffle(blocks.begin(), blocks.end(), std::mt19937(static_cast<uint32_t>(n)));
        } else {
          writer->OnBlock(kPeer, blocks[static_cast<size_t>(step - 1)]);
        }
        // Blocks come over the network one by one, not all in one go.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      },
      [&] {
        for (int file : {0, 1}) {
          if (!std::filesystem::exists(path(file))) {
            ++absentSeen;
            continue;
          }
          const std::string now = bwtest::ReadFileBytes(path(file));
          ASSERT_TRUE(now == whole) << names[file] << ": " << now.size() << " bytes, not the file";
          ++wholeSeen;
        }
      });
  EXPECT_GT(wholeSeen, 0) << "some kills came after a whole file";
  EXPECT_GT(absentSeen, 0) << "some kills came in the middle of one";

  // What a killed receiver left is cleared by the next one, which receives
  // the file whole.
  for (int file : {0, 1}) ::unlink(path(file).c_str());
  BlockFileWriter fresh(folder);
  ASSERT_TRUE(fresh.Expect(kPeer, names[0]));
  fresh.OnHeader(kPeer, files[0].header);
  for (const SoundBlockMessage& b : files[0].blocks) fresh.OnBlock(kPeer, b);
  EXPECT_EQ(bwtest::ReadFileBytes(path(0)), whole);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("sounds")), {}), 1);
}

}  // namespace
