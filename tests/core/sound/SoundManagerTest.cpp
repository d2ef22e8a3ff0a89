// The sound manager on the null output: the sound table, sharing, playing,
// the settings and the configuration section.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/sound/SoundManager.h"
#include "platform/audio/Audio.h"
#include "tests/core/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::TestSoundManager;
using soundtest::Tone;
using soundtest::WaitFor;

// Gives each test a started manager inside a temporary directory that holds two 50 ms tones and
// one damaged file. Most tests load a sound, which yields a table index, and then play, change or
// release it through that index; the buffer itself is loaded only by the first play. Since the
// manager is new each time, indices count up from 0 and the tests can name them outright. The
// volume, device and configuration tests at the end do without the fixture, and those on the
// configuration use the manager's destruction as the moment of saving.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("sounds/Blip.wav", Tone(1, 22050, 16, 0.05));
    dir_.Write("sounds/other.wav", Tone(2, 22050, 8, 0.05));
    // A data chunk with no format chunk before it. The length of 24 is given because the text
    // holds zero bytes, at which a plain C string would end.
    dir_.Write("sounds/broken.wav", std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd", 24));
    // The directory must be current before Init, since the configuration file and the sounds are
    // named by relative paths.
    cd_ = std::make_unique<bwtest::ScopedChdir>(dir_.Path());
    sound_ = std::make_unique<TestSoundManager>();
    ASSERT_EQ(sound_->Init("Brawlworks.cfg"), 1);
  }
  void TearDown() override { sound_.reset(); }

  // Members are destroyed in reverse order, so the manager goes first, then the change of
  // directory, and the directory itself last.
  bwtest::TempDir dir_;
  std::unique_ptr<bwtest::ScopedChdir> cd_;
  std::unique_ptr<TestSoundManager> sound_;
};

TEST_F(SoundManagerTest, SharedLoadsCountUsesUntilTheLastRelease) {
  const int a = sound_->LoadSound("sounds\\blip.wav", kSoundShare | 0xE0, 1);
  ASSERT_GE(a, 0);
  // The leading separator and the different case still name the same file, so the load returns the
  // same index and adds a use.
  EXPECT_EQ(sound_->LoadSound("\\SOUNDS\\Blip.wav", kSoundShare, 1), a);
  EXPECT_EQ(sound_->SoundAt(a)->UseCount(), 2);
  // The share flags never reach the buffer.
  EXPECT_EQ(sound_->SoundAt(a)->Flags(), 0xE0);

  EXPECT_EQ(sound_->ReleaseSound(a), 1);
  ASSERT_NE(sound_->SoundAt(a), nullptr);
  EXPECT_EQ(sound_->SoundAt(a)->UseCount(), 1);
  EXPECT_EQ(sound_->ReleaseSound(a), 1);
  EXPECT_EQ(sound_->SoundAt(a), nullptr);
  // The slot is already empty, so one release too many is refused and does not count below zero.
  EXPECT_EQ(sound_->ReleaseSound(a), 0);
}

TEST_F(SoundManagerTest, UnsharedLoadsGetSlotsOfTheirOwn) {
  const int a = sound_->LoadSound("sounds\\Blip.wav", 0, 1);
  const int b = sound_->LoadSound("sounds\\Blip.wav", 0, 1);
  EXPECT_NE(a, b);
  // A shared load never takes an unshared entry.
  const int c = sound_->LoadSound("sounds\\Blip.wav", kSoundShare, 1);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  // The shared load took a third slot and left the use count of the first alone.
  EXPECT_EQ(sound_->SoundAt(a)->UseCount(), 1);
}

TEST_F(SoundManagerTest, FreedSlotsAreReusedLastFreedFirst) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), i);
  ASSERT_EQ(sound_->HighWaterMark(), 10);

  // Slot 7 is not the last one handed out, so it goes on the stack of free slots, and the next
  // load takes it from there.
  ASSERT_EQ(sound_->ReleaseSound(7), 1);
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 7);

  // The last slot handed out lowers the mark instead.
  ASSERT_EQ(sound_->ReleaseSound(9), 1);
  EXPECT_EQ(sound_->HighWaterMark(), 9);
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 9);

  ASSERT_EQ(sound_->ReleaseSound(3), 1);
  ASSERT_EQ(sound_->ReleaseSound(5), 1);
  ASSERT_EQ(sound_->ReleaseSound(9), 1);  // pushed: the stack is not empty
  // The stack now holds 3, 5, 9 and gives them back from the top: 9, 5, 3. The mark stayed at 10
  // because 9 was pushed, so once the stack is empty the next load gets the new slot 10.
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 9);
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 5);
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 3);
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 10);
}

TEST_F(SoundManagerTest, TheTableGrowsByFiftyWhenFull) {
  EXPECT_EQ(sound_->Capacity(), 200);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), i);
  EXPECT_EQ(sound_->Capacity(), 200);
  // Slots 0 to 199 are taken, so this load is the one that makes the table grow, from 200 to 250.
  EXPECT_EQ(sound_->LoadSound("sounds\\Blip.wav", 0, 1), 200);
  EXPECT_EQ(sound_->Capacity(), 250);
  // Growing must keep the entries that were there before.
  ASSERT_NE(sound_->SoundAt(0), nullptr);
}

TEST_F(SoundManagerTest, MoreSoundsThanTheMixersUsualVoicesPlayAtOnce) {
  // Every loaded sound keeps a voice of its own once played.
  for (int i = 0; i < 300; ++i) {
    // The loop also grows the table twice, at the loads for slots 200 and 250.
    const int s = sound_->LoadSound("sounds\\Blip.wav", 0, 1);
    // Looping keeps the 50 ms sounds going, so the early ones still hold their voices when the
    // last one starts.
    ASSERT_EQ(sound_->PlaySound(s, kPlayLooping), 1) << "sound " << i;
  }
  EXPECT_EQ(sound_->IsSoundPlaying(299), 1);
}

TEST_F(SoundManagerTest, BadIndicesAndMissingFilesDoNothing) {
  EXPECT_EQ(sound_->LoadSound("sounds\\nothing.wav", 0, 1), -1);
  EXPECT_EQ(sound_->LoadSound("..\\sounds\\Blip.wav", 0, 1), -1);
  // A music load returns 0 without filling a slot: index 0 is still empty in the loop below. Here
  // 0 is not the index of a sound.
  EXPECT_EQ(sound_->LoadSound("sounds\\chill1.wav", 0, kSoundMusic), 0);
  // With a capacity of 200 these are a negative index, the first and last slots, both empty, the
  // first index past the table and one far beyond it.
  for (int index : {-1, 0, 199, 200, 100000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(sound_->PlaySound(index, 0), 0);
    EXPECT_EQ(sound_->StopSound(index), 0);
    EXPECT_EQ(sound_->SetSoundVolume(index, -100), 0);
    EXPECT_EQ(sound_->SetSoundFrequency(index, 11025), 0);
    EXPECT_EQ(sound_->IsSoundPlaying(index), 0);
    EXPECT_EQ(sound_->ReleaseSound(index), 0);
  }
  // A file that cannot be read gets a slot but never plays.
  const int broken = sound_->LoadSound("sounds\\broken.wav", 0, 1);
  ASSERT_GE(broken, 0);
  EXPECT_EQ(sound_->PlaySound(broken, 0), 0);
  // The failed load is not remembered as a success: a second play fails in the same way.
  EXPECT_EQ(sound_->PlaySound(broken, 0), 0);
  EXPECT_EQ(sound_->SoundAt(broken)->Loaded(), 0);
}

TEST_F(SoundManagerTest, PlaysOnceOrLoopsUntilStopped) {
  const int s = sound_->LoadSound("sounds\\Blip.wav", 0, 1);
  ASSERT_EQ(sound_->PlaySound(s, 0), 1);
  EXPECT_EQ(sound_->SoundAt(s)->Loaded(), 1);
  EXPECT_EQ(sound_->SoundAt(s)->IsLooping(), 0);
  EXPECT_TRUE(WaitFor([&] { return !sound_->IsSoundPlaying(s); }, 30000)) << "a 50 ms sound played once must end";

  ASSERT_EQ(sound_->PlaySound(s, kPlayLooping), 1);
  // Three times the length of the sound, so one that did not loop would have ended by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(sound_->IsSoundPlaying(s), 1);
  EXPECT_EQ(sound_->SoundAt(s)->IsLooping(), 1);
  EXPECT_EQ(sound_->StopSound(s), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(s), 0);
  // Played again while it plays: it restarts and goes on.
  ASSERT_EQ(sound_->PlaySound(s, kPlayLooping), 1);
  ASSERT_EQ(sound_->PlaySound(s, kPlayLooping), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(s), 1);
}

TEST_F(SoundManagerTest, VolumeAndFrequencyNeedTheirControlFlags) {
  const int plain = sound_->LoadSound("sounds\\Blip.wav", 0, 1);
  const int controlled = sound_->LoadSound("sounds\\other.wav", 0xE0, 1);
  // Nothing to set before the first play loads the buffer.
  EXPECT_EQ(sound_->SetSoundVolume(controlled, -1000), 0);
  ASSERT_EQ(sound_->PlaySound(plain, 0), 1);
  ASSERT_EQ(sound_->PlaySound(controlled, 0), 1);
  // The sound has its buffer by now, so it is the missing control flags that make this fail,
  // unlike the call before the first play.
  EXPECT_EQ(sound_->SetSoundVolume(plain, -1000), 0);
  EXPECT_EQ(sound_->SetSoundFrequency(plain, 11025), 0);
  EXPECT_EQ(sound_->SetSoundVolume(controlled, -1000), 1);
  // Volumes are hundredths of a decibel of attenuation, with 0 the loudest, so a positive one is
  // refused. So is the frequency of 50 below, and the values read back show that a refused call
  // leaves the earlier setting in place.
  EXPECT_EQ(sound_->SetSoundVolume(controlled, 100), 0);
  EXPECT_EQ(sound_->SetSoundFrequency(controlled, 11025), 1);
  EXPECT_EQ(sound_->SetSoundFrequency(controlled, 50), 0);
  int volume = 0, hertz = 0;
  ASSERT_EQ(sound_->SoundAt(controlled)->GetVolume(&volume), 1);
  ASSERT_EQ(sound_->SoundAt(controlled)->GetFrequency(&hertz), 1);
  EXPECT_EQ(volume, -1000);
  EXPECT_EQ(hertz, 11025);
  // Frequency 0 stands for the file's own rate, 22050 for this tone.
  ASSERT_EQ(sound_->SetSoundFrequency(controlled, 0), 1);
  ASSERT_EQ(sound_->SoundAt(controlled)->GetFrequency(&hertz), 1);
  EXPECT_EQ(hertz, 22050);
}

TEST_F(SoundManagerTest, EffectsOffPlaySilentlyAndStopWhatPlays) {
  const int looping = sound_->LoadSound("sounds\\Blip.wav", 0, 1);
  ASSERT_EQ(sound_->PlaySound(looping, kPlayLooping), 1);
  ASSERT_EQ(sound_->SetSoundOn(0), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(looping), 0);
  // With effects off a play still reports success, so callers need not check the setting; only
  // IsSoundPlaying shows that nothing is heard. The same holds below for a sound that was never
  // played before.
  EXPECT_EQ(sound_->PlaySound(looping, kPlayLooping), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(looping), 0);
  const int later = sound_->LoadSound("sounds\\other.wav", 0, 1);
  EXPECT_EQ(sound_->PlaySound(later, 0), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(later), 0);

  ASSERT_EQ(sound_->SetSoundOn(1), 1);
  // Looping, so that the sound cannot run out before the next line looks at it.
  EXPECT_EQ(sound_->PlaySound(later, kPlayLooping), 1);
  EXPECT_EQ(sound_->IsSoundPlaying(later), 1);
}

TEST_F(SoundManagerTest, DriversAndMasterVolume) {
  ASSERT_GE(sound_->DriverCount(), 1);
  EXPECT_EQ(sound_->SelectedDriver(), 0);
  EXPECT_EQ(sound_->CurrentDriverName(), sound_->DriverName(0));
  // Valid indices run from 0 to DriverCount() - 1. Just outside either end the name is a fixed
  // text, and selecting such a driver fails.
  EXPECT_EQ(sound_->DriverName(-1), "No Drivers Available");
  EXPECT_EQ(sound_->DriverName(sound_->DriverCount()), "No Drivers Available");
  EXPECT_EQ(sound_->SelectDriver(sound_->DriverCount()), 0);
  EXPECT_EQ(sound_->SelectDriver(0), 1);

  EXPECT_EQ(sound_->SetVolume(-1500), 1);
  EXPECT_EQ(sound_->Volume(), -1500);
  int volume = 0;
  // The master volume must reach the listener, not just the manager's own setting.
  ASSERT_EQ(sound_->Listener()->GetVolume(&volume), 1);
  EXPECT_EQ(volume, -1500);
  EXPECT_EQ(sound_->SetQuality(8), 1);
  EXPECT_EQ(sound_->SoundQuality(), 8);

  // Without Init or Start there is no device: setters return 0, loads return -1 and the driver
  // name is the fixed text.
  TestSoundManager unstarted;
  EXPECT_EQ(unstarted.SetVolume(-100), 0);
  EXPECT_EQ(unstarted.LoadSound("sounds\\Blip.wav", 0, 1), -1);
  EXPECT_EQ(unstarted.CurrentDriverName(), "No Drivers Available");
}

TEST(SoundVolume, HundredthsOfADecibelBecomeGain) {
  EXPECT_FLOAT_EQ(platform::audio::GainFromMillibels(0), 1.0f);
  // The gain is 10 to the power of millibels / 2000: -2000 gives 0.1 and -600 gives about 0.5012.
  EXPECT_NEAR(platform::audio::GainFromMillibels(-2000), 0.1f, 1e-6);
  EXPECT_NEAR(platform::audio::GainFromMillibels(-600), 0.5012f, 1e-4);
  // The formula would give 0.00001 here, but from -10000 down the gain is exactly zero. Above 0 it
  // stays at 1, so nothing is amplified.
  EXPECT_FLOAT_EQ(platform::audio::GainFromMillibels(-10000), 0.0f);
  EXPECT_FLOAT_EQ(platform::audio::GainFromMillibels(-20000), 0.0f);
  EXPECT_FLOAT_EQ(platform::audio::GainFromMillibels(500), 1.0f);
}

// Without a sound card the sound libraries fill standard error; the program
// says it once, in one line, and standard error works as before afterwards.
TEST(SoundDevices, AMissingDeviceIsOneLineOnce) {
  // Capturing starts before the first failed open, because the message comes only once.
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::audio::Device::Open("no such device", 44100), nullptr);
  EXPECT_EQ(platform::audio::Device::Open("nor this one", 44100), nullptr);
  auto opened = platform::audio::Device::Open("", 44100);
  EXPECT_NE(opened, nullptr) << "the null output";
  // Shows that standard error is not left redirected after the opens. The comparison is exact, so
  // a single stray line from a library would fail it.
  std::fputs("after\n", stderr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sound: no sound device, sound off\nafter\n");
}

// The configuration file's sound section, read at start and written at exit.
TEST(SoundConfig, ReadsTheSectionAndWritesItBackAtExit) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir cd(dir.Path());
  // "SoundOn = 0" has spaces on purpose: it must be read all the same, and it is written back
  // without them.
  dir.Write("Brawlworks.cfg",
            "[Begin Graphics Config]\nFullScreen=0\n[End Graphics Config]\n"
            "[Begin Sound Config]\nEnableSound=0\nSoundOn = 0\nMusicOn=0\nSoundQuality=8\nVolume=-1500\n"
            "SoundDriver=A Device That Is Not Here\n[End Sound Config]\n");
  std::string first;
  {
    // The manager lives in a block of its own because its destructor writes the file, which has to
    // happen before the file is read below.
    TestSoundManager sound;
    ASSERT_EQ(sound.Start("Brawlworks.cfg"), 1);
    EXPECT_EQ(sound.SoundOn(), 0);
    EXPECT_EQ(sound.MusicOn(), 0);
    EXPECT_EQ(sound.SoundQuality(), 8);
    EXPECT_EQ(sound.Volume(), -1500);
    EXPECT_EQ(sound.SoundDriverName(), "A Device That Is Not Here");
    // Not present: the first device is taken, and written back.
    EXPECT_EQ(sound.SelectedDriver(), 0);
    EXPECT_EQ(sound.MusicStream(), nullptr);
    int volume = 0;
    ASSERT_EQ(sound.Listener()->GetVolume(&volume), 1);
    EXPECT_EQ(volume, -1500);
    // Copied out because the expected text needs the device name after the manager is gone.
    first = sound.DriverName(0);
  }
  // The graphics section has to come through unchanged, while the sound section is written anew
  // with the device actually taken.
  EXPECT_EQ(bwtest::ReadFileBytes(dir.File("Brawlworks.cfg")),
            "[Begin Graphics Config]\nFullScreen=0\n[End Graphics Config]\n"
            "[Begin Sound Config]\nEnableSound=1\nSoundOn=0\nMusicOn=0\nSoundQuality=8\nVolume=-1500\n"
            "SoundDriver=" + first + "\n[End Sound Config]\n");
}

TEST(SoundConfig, ASectionLeftAloneIsNeitherWrittenNorMade) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir cd(dir.Path());
  const std::string before = "[Begin Sound Config]\nSoundOn=0\nSoundDriver=My Card\n[End Sound Config]\n";
  dir.Write("Brawlworks.cfg", before);
  dir.Write("other.cfg", "");
  {
    TestSoundManager sound;
    // Called before Start. The section is still read, as SoundOn shows, but neither the destructor
    // nor SaveConfig writes.
    sound.LeaveConfigAlone();
    ASSERT_EQ(sound.Start("Brawlworks.cfg"), 1);
    EXPECT_EQ(sound.SoundOn(), 0);
    // Reports success although the file stays empty: no section is added to it.
    EXPECT_EQ(sound.SaveConfig("other.cfg"), 1);
  }
  EXPECT_EQ(bwtest::ReadFileBytes(dir.File("Brawlworks.cfg")), before);
  EXPECT_EQ(bwtest::ReadFileBytes(dir.File("other.cfg")), "");
}

TEST(SoundConfig, AManagerNeverStartedWritesNothing) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir cd(dir.Path());
  { TestSoundManager sound; }
  // The destructor saves only after a start, so it must not create the file here.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Brawlworks.cfg")));
}

}  // namespace
