// What really comes out: runs of this program on the mixer's wave-file
// output, and on an output device that cannot be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/sound/GameSoundManager.h"
#include "tests/core/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::RunChildTest;
using soundtest::TestSoundManager;
using soundtest::Tone;
using soundtest::WaitFor;

// The mixer's configuration for a child run: the wave writer's file (none:
// the device cannot be opened) in 16-bit stereo.
std::string MixerConfig(const std::string& outFile) {
  return "[general]\nfrequency = 22050\nchannels = stereo\nsample-type = int16\ndither = false\n[wave]\nfile = " +
         outFile + "\n";
}

// The loudest 16-bit sample of a written wave file, from its data chunk to
// its end (the writer may not have finished its header).
int PeakOfWaveOutput(const std::string& bytes, size_t from, size_t to) {
  const size_t data = bytes.find("data");
  if (data == std::string::npos) return -1;
  int peak = 0;
  const size_t begin = data + 8;
  for (size_t i = begin + from * 2; i + 1 < bytes.size() && i < begin + to * 2; i += 2) {
    const auto s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

// Frames (16-bit stereo) the wave writer has put in its file so far.
size_t WrittenFrames(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error || size < 44 ? 0 : (size - 44) / 4;
}

// Child of WaveOutput.AnEffectIsHeard: plays a loud effect on the wave
// writer, then nothing. The writer mixes as time passes, however slowly this
// program runs: each part lasts until the file shows it was mixed (what it
// holds lags behind what was mixed by a write buffer, well under 0.1 s).
SOUND_CHILD_TEST(PlayAnEffect) {
  const std::string dir = std::getenv("BW_SOUND_DIR");
  const std::string out = dir + "/out.wav";
  bwtest::ScopedChdir cd(dir);
  TestSoundManager sound;
  ASSERT_EQ(sound.Init("Brawlworks.cfg"), 1);
  const int s = sound.LoadSound("sounds\\tone.wav", 0, 1);
  const size_t beforePlay = WrittenFrames(out);
  ASSERT_EQ(sound.PlaySound(s, kPlayLooping), 1);
  ASSERT_TRUE(WaitFor([&] { return WrittenFrames(out) >= beforePlay + 22050 * 3 / 10; }, 30000));
  ASSERT_EQ(sound.StopSound(s), 1);
  const size_t atStop = WrittenFrames(out);
  ASSERT_TRUE(WaitFor([&] { return WrittenFrames(out) >= atStop + 22050 * 4 / 10; }, 30000));
}

TEST(WaveOutput, AnEffectIsHeard) {
  bwtest::TempDir dir;
  dir.Write("sounds/tone.wav", Tone(1, 22050, 16, 0.5, 1000.0, 0.8));
  dir.Write("alsoft.conf", MixerConfig(dir.File("out.wav")));
  ASSERT_EQ(RunChildTest("PlayAnEffect",
                         {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", dir.File("alsoft.conf")},
                          {"BW_SOUND_DIR", dir.Path()}},
                         120000),
            0);
  const std::string out = bwtest::ReadFileBytes(dir.File("out.wav"));
  ASSERT_GT(out.size(), 44u + 4u * 22050u / 2u) << "the writer wrote less than half a second";
  // Stereo frames at 22050 Hz: the tone is there, and the last tenth of a
  // second, long after the stop, is silent.
  const size_t frames = (out.size() - 44) / 4;
  EXPECT_GT(PeakOfWaveOutput(out, 0, 2 * (frames - 22050 / 5)), 8000);
  EXPECT_LT(PeakOfWaveOutput(out, 2 * (frames - 22050 / 10), 2 * frames), 50);
}

// Child of WaveOutput.WithoutADeviceTheGameGoesOnSilent: a device that
// cannot be opened.
SOUND_CHILD_TEST(StartWithoutADevice) {
  bwtest::ScopedChdir cd(std::getenv("BW_SOUND_DIR"));
  TestSoundManager sound;
  EXPECT_EQ(sound.Start("Brawlworks.cfg"), 0);
  EXPECT_EQ(sound.EnableSound(), 0);
  EXPECT_EQ(sound.LoadSound("sounds\\tone.wav", 0x1000E0, 1), -1);
  EXPECT_EQ(sound.PlaySound(-1, 0), 0);
  EXPECT_EQ(sound.PlaySound(0, 0), 0);
  EXPECT_EQ(sound.SetVolume(-100), 0);
  EXPECT_EQ(sound.PlayMusicByName("chill1.wav"), 0);
  sound.Update();
  EXPECT_EQ(sound.MusicStream(), nullptr);
}

TEST(WaveOutput, WithoutADeviceTheGameGoesOnSilent) {
  bwtest::TempDir dir;
  dir.Write("sounds/tone.wav", Tone(1, 22050, 16, 0.5));
  dir.Write("sounds/chill1.wav", Tone(1, 4000, 8, 4.0));
  dir.Write("alsoft.conf", MixerConfig(""));
  const std::string section =
      "[Begin Sound Config]\nEnableSound=1\nSoundOn=0\nMusicOn=1\nSoundQuality=16\nVolume=-700\n"
      "SoundDriver=Somewhere Else\n[End Sound Config]\n";
  dir.Write("Brawlworks.cfg", section);
  ASSERT_EQ(RunChildTest("StartWithoutADevice",
                         {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", dir.File("alsoft.conf")},
                          {"BW_SOUND_DIR", dir.Path()}},
                         120000),
            0);
  // The player's settings survive; EnableSound tells that no device opened.
  const std::string written = bwtest::ReadFileBytes(dir.File("Brawlworks.cfg"));
  EXPECT_NE(written.find("EnableSound=0\nSoundOn=0\nMusicOn=1\nSoundQuality=16\nVolume=-700\nSoundDriver="),
            std::string::npos)
      << written;
}

}  // namespace
