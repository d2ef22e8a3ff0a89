// Streamed music: buffer sizes, the worker's lifetime, the track change every
// 45 seconds and shutting down while music plays.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/math/Random.h"
#include "core/sound/StreamingSound.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "tests/core/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::FinishesWithin;
using soundtest::TestSoundManager;
using soundtest::Tone;
using soundtest::WaitFor;

// A clock the test moves by hand.
class FakeClock {
 public:
  FakeClock() {
    platform::SetTickSource([this] { return now_.load(); });
  }
  ~FakeClock() { platform::SetTickSource({}); }
  void Set(uint32_t ms) { now_ = ms; }
  uint32_t Now() const { return now_; }

 private:
  std::atomic<uint32_t> now_{1000};
};

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Small tracks, longer than the three-second buffer so that they stream.
    for (const auto& track : GameSoundManagerPlaylist()) dir_.Write("sounds/" + track, Tone(1, 4000, 8, 4.0));
    cd_ = std::make_unique<bwtest::ScopedChdir>(dir_.Path());
    sound_ = std::make_unique<TestSoundManager>();
  }
  void TearDown() override { sound_.reset(); }
  static std::vector<std::string> GameSoundManagerPlaylist() {
    std::vector<std::string> names;
    for (const auto& t : GameSoundManager::GamePlaylist()) names.push_back(t.name);
    return names;
  }

  FakeClock clock_;
  bwtest::TempDir dir_;
  std::unique_ptr<bwtest::ScopedChdir> cd_;
  std::unique_ptr<TestSoundManager> sound_;
};

TEST_F(MusicTest, LongTracksStreamThroughAThreeSecondBuffer) {
  dir_.Write("sounds/ten.wav", Tone(2, 22050, 16, 10.0));
  dir_.Write("sounds/two.wav", Tone(2, 22050, 16, 2.0));
  ASSERT_EQ(sound_->Init("Brawlworks.cfg"), 1);

  StreamingSound ten("sounds/ten.wav", 0xC8 | kSoundStatic | kSoundHardware, kSoundMusic);
  EXPECT_EQ(ten.Streaming(), 1);
  EXPECT_EQ(ten.BufferBytes(), 264600u);
  EXPECT_EQ(ten.HalfBytes(), 132300u);
  EXPECT_EQ(ten.Flags(), 0xC8 | 0x10100);
  ASSERT_EQ(ten.Play(kPlayLooping), 1);
  EXPECT_EQ(ten.IsPlaying(), 1);
  EXPECT_FALSE(ten.WorkerEnded());

  // A track shorter than the buffer plays whole from one looping buffer.
  StreamingSound two("sounds/two.wav", 0xC8, kSoundMusic);
  EXPECT_EQ(two.Streaming(), 0);
  EXPECT_EQ(two.BufferBytes(), 2u * 88200u);
  ASSERT_EQ(two.Play(kPlayLooping), 1);
  EXPECT_EQ(two.IsLooping(), 1);
  EXPECT_TRUE(two.WorkerEnded());
}

TEST_F(MusicTest, AStoppedStreamEndsItsWorkerAndPlaysAgain) {
  ASSERT_EQ(sound_->Init("Brawlworks.cfg"), 1);
  StreamingSound music("sounds/chill1.wav", 0xC8, kSoundMusic);
  ASSERT_EQ(music.Play(kPlayLooping), 1);
  ASSERT_EQ(music.Stop(), 1);
  EXPECT_EQ(music.IsPlaying(), 0);
  EXPECT_TRUE(WaitFor([&] { return music.WorkerEnded(); }, 30000));
  ASSERT_EQ(music.Play(kPlayLooping), 1);
  EXPECT_FALSE(music.WorkerEnded());
  EXPECT_EQ(music.IsPlaying(), 1);
}

// Gives the first fill, then fails every read.
class FailingSource : public SoundSource {
 public:
  FailingSource() {
    format_ = {1, 1, 4000, 4000, 1, 8, 0};
    dataSize_ = 40000;
  }
  uint32_t ReadAt(void*, uint32_t, uint32_t) override { return 0; }
  int Rewind() override {
    open_ = 1;
    return 1;
  }
  int Close() override {
    open_ = 0;
    return 1;
  }
  uint32_t Read(void* dest, uint32_t length) override {
    if (reads_++ > 0) return 0;
    std::memset(dest, 0x80, length);
    return length;
  }
  int IsOpen() const override { return open_; }

 private:
  int open_ = 0;
  std::atomic<int> reads_{0};
};

TEST_F(MusicTest, ARefillFailureEndsTheWorkerWithoutAHang) {
  ASSERT_EQ(sound_->Init("Brawlworks.cfg"), 1);
  auto music = std::make_unique<StreamingSound>(std::make_unique<FailingSource>(), 0xC8, kSoundMusic);
  ASSERT_EQ(music->Streaming(), 1);
  ASSERT_EQ(music->Play(kPlayLooping), 1);
  EXPECT_TRUE(WaitFor([&] { return music->WorkerEnded(); }, 30000));
  EXPECT_TRUE(music->Stream()->RefillFailed());
  // Played again, it cannot fill its buffer: no sound, no worker left behind.
  music->Stop();
  EXPECT_EQ(music->Play(kPlayLooping), 0);
  EXPECT_TRUE(music->WorkerEnded());
  FinishesWithin(30000, [&] { music.reset(); }, "deleting a failed stream");
}

// Refills that wait while the gate is closed, so that a test can starve the
// stream on purpose.
class RefillGate {
 public:
  size_t Fill(uint8_t* dest, size_t length) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    // Bounded, so that a failed test never leaves the worker stuck here.
    changed_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    --waiting_;
    std::memset(dest, calls_++ & 0x7F, length);
    return length;
  }
  void Close() { Set(false); }
  void Open() { Set(true); }
  // The worker is held at the closed gate.
  bool Held() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return waiting_ > 0; });
  }

 private:
  void Set(bool open) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
  int calls_ = 0;
};

// On a device that mixes only when the test renders, the stream plays exactly
// as far as the test lets it, whatever else the machine does.
TEST_F(MusicTest, TheWorkerRefillsChunksAsTheyArePlayed) {
  auto device = platform::audio::Device::OpenLoopback(22050);
  ASSERT_NE(device, nullptr);
  platform::audio::PcmFormat format{1, 16, 22050};
  constexpr int kChunks = 3;
  constexpr int kChunkFrames = 441;  // 20 ms
  // Outlives the stream, whose worker may wait in it; a test that fails
  // while it is closed opens it, so that the worker can end.
  RefillGate gate;
  struct Opener {
    RefillGate& gate;
    ~Opener() { gate.Open(); }
  };
  auto stream = device->CreateStream(format, kChunkFrames * 2, kChunks);
  ASSERT_NE(stream, nullptr);
  const Opener opener{gate};
  std::vector<int16_t> mixed(kChunkFrames * 2 * (kChunks + 1));
  auto play = [&](int chunks) { ASSERT_TRUE(device->Render(mixed.data(), kChunkFrames * chunks)); };
  const auto refills = [&] { return static_cast<int>(stream->Refills()); };

  ASSERT_TRUE(stream->Play([&](uint8_t* dest, size_t length) { return gate.Fill(dest, length); }));
  // Play fills the first chunk, the worker the others.
  ASSERT_TRUE(WaitFor([&] { return refills() == kChunks - 1; }, 60000)) << refills();
  for (int played = 1; played <= 8; ++played) {
    SCOPED_TRACE(played);
    play(1);
    // Each chunk played is filled again, and no chunk still queued is.
    EXPECT_TRUE(WaitFor([&] { return refills() >= kChunks - 2 + played; }, 60000)) << refills();
    EXPECT_LE(refills(), kChunks - 1 + played);
    EXPECT_TRUE(stream->IsPlaying());
  }

  // Starved: the worker waits at the gate while the rest of the queue plays
  // out, and the voice falls silent.
  gate.Close();
  play(1);
  ASSERT_TRUE(gate.Held());
  play(kChunks + 1);
  EXPECT_FALSE(stream->IsPlaying());
  // Fed again, the worker refills the chunks and plays the voice again.
  const int before = refills();
  gate.Open();
  EXPECT_TRUE(WaitFor([&] { return stream->IsPlaying(); }, 60000));
  EXPECT_GT(refills(), before);
  play(1);
  EXPECT_TRUE(stream->IsPlaying());

  ASSERT_TRUE(stream->Stop());
  EXPECT_TRUE(WaitFor([&] { return stream->WorkerEnded(); }, 60000));
  EXPECT_FALSE(stream->RefillFailed());
  const int after = refills();
  play(kChunks + 1);
  EXPECT_EQ(refills(), after);
  EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(MusicTest, StartPlaysTheFirstTrackAndChangesItAfter45Seconds) {
  clock_.Set(5000);
  ASSERT_EQ(sound_->Start("Brawlworks.cfg"), 1);
  EXPECT_EQ(sound_->CurrentTrackName(), "chill1.wav");
  ASSERT_NE(sound_->MusicStream(), nullptr);
  EXPECT_EQ(sound_->MusicStream()->IsPlaying(), 1);
  EXPECT_EQ(sound_->MusicStartTime(), 5000u);

  StreamingSound* first = sound_->MusicStream();
  clock_.Set(5000 + 45000);
  sound_->Update();
  EXPECT_EQ(sound_->MusicStream(), first);
  EXPECT_EQ(sound_->MusicStartTime(), 5000u);

  // Let the worker end first, so that the change happens on this frame.
  first->WaitForWorker();
  GameSrand(7);
  const int expected = GameRand() % 6;
  GameSrand(7);
  clock_.Set(5000 + 45001);
  sound_->Update();
  EXPECT_EQ(sound_->MusicStartTime(), 5000u + 45001u);
  EXPECT_EQ(sound_->CurrentTrackIndex(), expected);
  EXPECT_EQ(sound_->CurrentTrackName(), GameSoundManager::GamePlaylist()[static_cast<size_t>(expected)].name);
  ASSERT_NE(sound_->MusicStream(), nullptr);
  EXPECT_EQ(sound_->MusicStream()->IsPlaying(), 1);
}

TEST_F(MusicTest, AChangeWhileTheOldWorkerRunsIsTriedAgainLater) {
  ASSERT_EQ(sound_->Start("Brawlworks.cfg"), 1);
  const uint32_t due = clock_.Now() + 45001;
  clock_.Set(due);
  // However the worker and this thread meet, the change comes within a few
  // frames, and only a switch that waited keeps the old start time.
  bool changed = WaitFor(
      [&] {
        sound_->Update();
        if (sound_->MusicStartTime() != due) {
          EXPECT_TRUE(sound_->SwitchPending());
        }
        return sound_->MusicStartTime() == due;
      },
      30000);
  ASSERT_TRUE(changed);
  ASSERT_NE(sound_->MusicStream(), nullptr);
  EXPECT_EQ(sound_->MusicStream()->IsPlaying(), 1);
}

TEST_F(MusicTest, MusicOffStopsTheTrackAndHoldsTheChange) {
  ASSERT_EQ(sound_->Start("Brawlworks.cfg"), 1);
  StreamingSound* first = sound_->MusicStream();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(sound_->SetMusicOn(0), 1);
  EXPECT_EQ(first->IsPlaying(), 0);
  clock_.Set(clock_.Now() + 100000);
  sound_->Update();
  EXPECT_EQ(sound_->MusicStream(), first);
  ASSERT_EQ(sound_->SetMusicOn(1), 1);
  EXPECT_EQ(sound_->MusicStream(), first);
  EXPECT_EQ(first->IsPlaying(), 1);
}

TEST_F(MusicTest, MissingTracksLeaveTheGameSilentButRunning) {
  for (const auto& track : GameSoundManagerPlaylist()) std::filesystem::remove(dir_.File("sounds/" + track));
  ASSERT_EQ(sound_->Start("Brawlworks.cfg"), 1);
  EXPECT_EQ(sound_->MusicStream(), nullptr);
  EXPECT_EQ(sound_->PlayMusicByName("chill1.wav"), 0);
  EXPECT_EQ(sound_->PlayMusicByName("not in the list"), 0);
  EXPECT_EQ(sound_->PlayMusicTrack(6), 0);
  // A change that finds nothing waits for the next change, not the next frame.
  const uint32_t due = clock_.Now() + 45001;
  clock_.Set(due);
  sound_->Update();
  EXPECT_EQ(sound_->MusicStartTime(), due);
}

TEST_F(MusicTest, ShuttingDownWhileMusicPlaysEndsTheWorker) {
  ASSERT_EQ(sound_->Start("Brawlworks.cfg"), 1);
  ASSERT_NE(sound_->MusicStream(), nullptr);
  ASSERT_FALSE(sound_->MusicStream()->WorkerEnded());
  FinishesWithin(30000, [&] { sound_.reset(); }, "the sound manager's shutdown");
}

TEST_F(MusicTest, ChangingTheDeviceReloadsSoundsAndRestartsTheMusic) {
  sound_->twoDevices = true;
  ASSERT_EQ(sound_->Start("Brawlworks.cfg"), 1);
  ASSERT_EQ(sound_->DriverCount(), 2);
  const int s = sound_->LoadSound("sounds\\chill1.wav", 0, 1);
  ASSERT_EQ(sound_->PlaySound(s, kPlayLooping), 1);
  StreamingSound* oldMusic = sound_->MusicStream();
  ASSERT_NE(oldMusic, nullptr);
  FinishesWithin(30000, [&] { EXPECT_EQ(sound_->SelectDriver(1), 1); }, "changing the device");
  EXPECT_EQ(sound_->SelectedDriver(), 1);
  // The sound lost its buffer and loads again on its next play.
  EXPECT_EQ(sound_->SoundAt(s)->Loaded(), 0);
  EXPECT_EQ(sound_->IsSoundPlaying(s), 0);
  EXPECT_EQ(sound_->PlaySound(s, 0), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(s), 1);
  ASSERT_NE(sound_->MusicStream(), nullptr);
  EXPECT_EQ(sound_->MusicStream()->IsPlaying(), 1);
  ASSERT_NE(sound_->Listener(), nullptr);
}

TEST(GameSound, TheInstanceIsMadeOnceAndForgottenWithIt) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir cd(dir.Path());
  GameSoundManager* a = GameSoundManager::Instance();
  EXPECT_EQ(GameSoundManager::Instance(), a);
  EXPECT_EQ(a->EnableSound(), 0);
  delete a;
  GameSoundManager* b = GameSoundManager::Instance();
  ASSERT_NE(b, nullptr);
  delete b;
}

}  // namespace
