// Video clips: opening, playing on a clock, stopping, winding, sound, and
// damaged or hostile files refused; the video element's actions and sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "launcher/ClipPlayer.h"
#include "platform/Time.h"
#include "platform/video/Video.h"
#include "tests/launcher/LauncherTestSupport.h"

namespace {

namespace video = platform::video;
using launcher::ActionArgs;
using launcher::CMainFrame;

// Tests video clips from the file up to the scene element. Clips are written on the spot with one
// solid colour to a picture, so that a decoded picture can be traced back to its frame number. The
// Video tests drive a VideoClip with made-up clock values and wait for its decoder thread before
// each step, which keeps them independent of the machine's speed. The VideoElement tests then play
// the same kind of clip through a frame's scene, actions and ticks.
constexpr int kFrames = 8;
// Eight pictures at 10 a second make a clip of 800 ms, with a new picture due every 100 ms.
constexpr int kFps = 10;
// The decoder thread gets its frames ready within this; far above the usual
// time, so that a busy machine does not fail the test.
constexpr int kIdleWaitMs = 30000;

// Red rises by 30 and green falls by 30 with each frame, so frame 0 has red 0 and green 240, and
// frame 2 has 60 and 180. Neighbours are 60 apart in total, which leaves FrameOf room for coding
// losses. Beyond i = 8 green would turn negative.
uint32_t FrameColour(int i) { return 0xFF000000u | static_cast<uint32_t>((i * 30) << 16 | (240 - i * 30) << 8 | 60); }

// A clip of kFrames solid pictures, each a colour of its own.
void WriteClip(const std::string& path, int width, int height, bool sound) {
  // A failed ASSERT in here leaves only this helper; the calling test goes on and then fails when
  // it opens the clip.
  std::string error;
  auto writer = video::VideoWriter::Create(path, width, height, kFps, sound ? video::AudioFormat{1, 8000} : video::AudioFormat{},
                                           &error);
  ASSERT_TRUE(writer) << error;
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(writer->AddFrame(platform::gui::Pixels(width, height, FrameColour(i))));
    if (sound) {
      // 800 samples at 8000 a second last 100 ms, exactly one picture, so sound and pictures end
      // together.
      std::vector<int16_t> tone(800, static_cast<int16_t>(i * 100));
      ASSERT_TRUE(writer->AddAudio(tone.data(), tone.size()));
    }
  }
  ASSERT_TRUE(writer->Finish(&error)) << error;
}

// The frame a picture shows (pictures are coded with losses).
int FrameOf(const platform::gui::Pixels& p) {
  // The middle of the picture is sampled, away from whatever the coding does at the edges.
  const uint32_t c = p.At(p.width / 2, p.height / 2);
  int best = -1, bestDistance = 1 << 30;
  for (int i = 0; i < kFrames; ++i) {
    const uint32_t f = FrameColour(i);
    int d = 0;
    // Sums the differences of the three colour bytes and leaves out the top one, which is 0xFF in
    // every frame colour.
    for (int s = 0; s < 24; s += 8) d += std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((f >> s) & 0xFF));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  // A colour 40 or more away from the nearest frame counts as none of them, so a broken picture
  // gives -1 instead of a chance match.
  return bestDistance < 40 ? best : -1;
}

// Plays on a clock of its own from `start`, 10 ms a step; the frames shown in turn.
std::vector<int> PlayThrough(video::VideoClip& clip, uint32_t start, platform::gui::Pixels& picture) {
  std::vector<int> shown;
  clip.Play(start);
  // The limit of 3000 ms is far more than the 800 ms a clip lasts. A clip that never stops ends
  // the loop as well, and the caller sees it still playing.
  for (uint32_t t = start; t < start + 3000 && clip.Playing(); t += 10) {
    // Without this wait the thread might not have the next picture ready, and the list would
    // depend on how busy the machine is.
    clip.WaitIdle(kIdleWaitMs);
    // TakeFrame is asked about ten times for each picture but returns true only for a new one, so
    // every frame shown is listed once.
    if (clip.TakeFrame(t, picture)) shown.push_back(FrameOf(picture));
  }
  return shown;
}

TEST(Video, ClipPlaysStopsAndWinds) {
  bwtest::TempDir dir;
  const std::string path = dir.File("clip.avi");
  WriteClip(path, 32, 24, true);
  std::string error;
  auto clip = video::VideoClip::Open(path, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Width(), 32);
  EXPECT_EQ(clip->Height(), 24);
  // The length is compared loosely, as one picture more or less is 100 ms.
  EXPECT_NEAR(static_cast<double>(clip->DurationMs()), 800, 150);
  EXPECT_EQ(clip->Audio().channels, 1);
  EXPECT_EQ(clip->Audio().sampleRate, 8000);

  platform::gui::Pixels picture;
  ASSERT_TRUE(clip->TakeFrame(0, picture)) << "the first picture shows at once";
  EXPECT_EQ(FrameOf(picture), 0);
  EXPECT_FALSE(clip->TakeFrame(10000, picture)) << "nothing moves until it plays";

  // Frame 0 is not in the list because it was already taken before playing. The clock may start at
  // any value: only the time since Play counts.
  EXPECT_EQ(PlayThrough(*clip, 1000, picture), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(clip->Playing());
  EXPECT_TRUE(clip->AtEnd());
  clip->Play(5000);
  EXPECT_FALSE(clip->Playing()) << "at the end, play plays nothing";

  clip->SeekToStart();
  clip->WaitIdle(kIdleWaitMs);
  // After winding, the new picture is handed over although the clip is not playing, so the window
  // shows where the clip stands.
  ASSERT_TRUE(clip->TakeFrame(6000, picture));
  EXPECT_EQ(FrameOf(picture), 0);
  EXPECT_EQ(clip->PositionMs(), 0);
  EXPECT_FALSE(clip->AtEnd());

  // Stopped in the middle, it stays; played again, it goes on from there.
  clip->Play(7000);
  // Stops 250 ms after the start: frame 2 was due at 200 ms, frame 3 would be due at 300.
  for (uint32_t t = 7000; t <= 7250; t += 10) {
    clip->WaitIdle(kIdleWaitMs);
    clip->TakeFrame(t, picture);
  }
  clip->Stop();
  const int stoppedAt = FrameOf(picture);
  EXPECT_EQ(stoppedAt, 2);
  EXPECT_FALSE(clip->TakeFrame(9000, picture));
  // The clock has jumped from 7250 to 10000 while the clip stood still. That time must not count,
  // or frames would be skipped; the next one is 3.
  const std::vector<int> rest = PlayThrough(*clip, 10000, picture);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.front(), 3);
  EXPECT_EQ(rest.back(), 7);

  clip->SeekToEnd();
  clip->WaitIdle(kIdleWaitMs);
  ASSERT_TRUE(clip->TakeFrame(20000, picture));
  EXPECT_EQ(FrameOf(picture), 7);
  EXPECT_TRUE(clip->AtEnd());

  int16_t samples[400];
  // The clip stands at its end here, where Play does nothing, so it has to be wound back before
  // there is any sound to read.
  clip->SeekToStart();
  clip->WaitIdle(kIdleWaitMs);
  PlayThrough(*clip, 30000, picture);
  // 400 samples are 50 ms of sound. Only some of it is required, not a full buffer.
  EXPECT_GT(clip->ReadAudio(samples, 400), 0u) << "the sound follows the pictures";
}

TEST(Video, DamagedAndForeignFilesAreRefused) {
  bwtest::TempDir dir;
  const std::string good = dir.File("good.avi");
  WriteClip(good, 32, 24, false);
  const std::string bytes = bwtest::ReadFileBytes(good);
  struct Case {
    const char* name;
    // A std::string and not a char pointer, since the contents have zero bytes in them; the sound
    // file is built with its length of 44 for the same reason.
    std::string content;
  } cases[] = {
      {"empty.avi", ""},
      {"noise.avi", std::string(4096, '\x5A')},
      {"header.avi", bytes.substr(0, 200)},
      {"sound.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0\x80\x3e\0\0\2\0\x10\0data\0\0\0\0", 44)},
      {"list.ffconcat", "ffconcat version 1.0\nfile good.avi\n"},
      {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n#EXT-X-ENDLIST\n"},
      {"picture.bmp", "BM" + std::string(100, '\0')},
  };
  for (const auto& c : cases) {
    std::string error;
    // The two lists are text files that point to other media. The first names good.avi, which
    // exists and is sound, so it is the list itself that is refused. The WAV header is in order
    // but has no picture to show.
    EXPECT_FALSE(video::VideoClip::Open(dir.Write(c.name, c.content), &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  EXPECT_FALSE(video::VideoClip::Open("good.avi", &error)) << "only absolute file paths";
  EXPECT_FALSE(video::VideoClip::Open("http://127.0.0.1:9/good.avi", &error));
  EXPECT_FALSE(video::VideoClip::Open(dir.File("missing.avi"), &error));

  // Damage after the first picture: it plays what it can and stops, never crashes.
  for (size_t at : {bytes.size() / 3, bytes.size() / 2, bytes.size() * 3 / 4}) {
    std::string damaged = bytes;
    // Up to 600 bytes are overwritten with a fixed pattern, so a failure can be repeated with the
    // same file.
    for (size_t i = at; i < at + 600 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 37);
    auto clip = video::VideoClip::Open(dir.Write("damaged.avi", damaged), &error);
    // Refusing the damaged file is as good as playing part of it; the checks below are for clips
    // that did open.
    if (!clip) continue;
    platform::gui::Pixels picture;
    clip->TakeFrame(0, picture);
    PlayThrough(*clip, 1000, picture);
    // PlayThrough gives up after 3000 ms, so this shows that the clip stopped by itself and did
    // not get stuck at the damage.
    EXPECT_FALSE(clip->Playing()) << at;
    clip->SeekToEnd();
    clip->WaitIdle(kIdleWaitMs);
    clip->TakeFrame(9000, picture);
    // The picture still has the clip's width even if the last calls brought no new one, because a
    // picture was taken before the damage.
    EXPECT_EQ(picture.width, 32);
  }
  // Cut short.
  auto cut = video::VideoClip::Open(dir.Write("cut.avi", bytes.substr(0, bytes.size() * 2 / 3)), &error);
  if (cut) {
    platform::gui::Pixels picture;
    cut->TakeFrame(0, picture);
    PlayThrough(*cut, 1000, picture);
    EXPECT_FALSE(cut->Playing());
  }
}

// Fixture with two good clips of different sizes, 32x24 and 48x36, so that a window's size tells
// which clip it took it from, and a file that is no clip at all.
class VideoElement : public lt::FrameTest {
 protected:
  void SetUp() override {
    WriteClip(folder_.File("clip.avi"), 32, 24, false);
    WriteClip(folder_.File("other.avi"), 48, 36, false);
    folder_.Write("bad.avi", "RIFF junk");
  }
  lt::SceneFolder folder_;
  lt::Boxes boxes_;
};

TEST_F(VideoElement, SizesFollowAutosize) {
  // Own leaves Autosize out and gets the behaviour of 2. Scaled and Kept keep the 100x80 of the
  // scene, as does Broken, which has no clip to take a size from.
  folder_.Scene("root.ini",
                "[General]\r\nWidth=300\r\nHeight=200\r\n"
                "[Own]\r\nType=AVI\r\nX=5\r\nY=6\r\nWidth=100\r\nHeight=80\r\nFilename=clip.avi\r\n"
                "[Scaled]\r\nType=AVI\r\nX=110\r\nY=6\r\nWidth=100\r\nHeight=80\r\nFilename=clip.avi\r\nAutosize=1\r\n"
                "[Kept]\r\nType=AVI\r\nX=5\r\nY=100\r\nWidth=100\r\nHeight=80\r\nFilename=clip.avi\r\nAutosize=0\r\n"
                "[Broken]\r\nType=AVI\r\nX=110\r\nY=100\r\nWidth=100\r\nHeight=80\r\nFilename=bad.avi\r\n");
  // Capturing starts before the frame is built, because the report about the broken clip is
  // written to stderr while the frame starts.
  testing::internal::CaptureStderr();
  CMainFrame frame(folder_.Path());
  ASSERT_TRUE(frame.Start());
  const std::string stderrText = testing::internal::GetCapturedStderr();
  // The corner stays at 5, 6 and the clip adds its own size: 5 + 32 = 37 and 6 + 24 = 30, not the
  // 100x80 in the scene.
  EXPECT_EQ(lt::WindowRect(frame, "Own"), (launcher::Rect{5, 6, 37, 30})) << "Autosize 2 takes the clip's size";
  EXPECT_EQ(lt::WindowRect(frame, "Scaled"), (launcher::Rect{110, 6, 210, 86}));
  EXPECT_EQ(lt::WindowRect(frame, "Kept"), (launcher::Rect{5, 100, 105, 180}));
  EXPECT_EQ(lt::WindowRect(frame, "Broken"), (launcher::Rect{110, 100, 210, 180}));
  auto* broken = static_cast<launcher::CAviItem*>(frame.FindElement("Broken"));
  EXPECT_FALSE(broken->Player()->IsOpen());
  EXPECT_TRUE(boxes_.texts.empty()) << "a damaged clip shows no box";
  EXPECT_NE(stderrText.find("clip \"bad.avi\""), std::string::npos) << stderrText;
  // The scaled one shows its picture over the whole window.
  frame.MainHost()->Present();
  // The point lies in Scaled's window, which reaches to 210, 86, but outside an unscaled picture,
  // which would end at 142, 30. Every frame colour has some blue, so black here means that nothing
  // was drawn.
  const uint32_t px = frame.MainHost()->Picture().At(200, 80);
  EXPECT_NE(px, 0xFF000000u);
}

TEST_F(VideoElement, VideoActionsOpenPlayStopAndWind) {
  folder_.Scene("root.ini",
                "[General]\r\nWidth=300\r\nHeight=200\r\n"
                "[Clip]\r\nType=AVI\r\nX=5\r\nY=6\r\nFilename=clip.avi\r\n");
  CMainFrame frame(folder_.Path());
  ASSERT_TRUE(frame.Start());
  auto* item = static_cast<launcher::CAviItem*>(frame.FindElement("Clip"));
  launcher::ClipPlayer* player = item->Player();
  ASSERT_TRUE(player->IsOpen());
  // Kept for its address: a second opening of the same file would put another clip object in its
  // place.
  video::VideoClip* first = player->Clip();
  frame.DoAction(launcher::kActOpenAVI, ActionArgs{"clip", "CLIP.AVI"});
  EXPECT_EQ(player->Clip(), first) << "the same name in other letters is not opened again";
  // An empty file name plays the clip that is already open.
  frame.DoAction(launcher::kActPlayAVI, ActionArgs{"Clip", ""});
  EXPECT_TRUE(player->Playing());
  frame.DoAction(launcher::kActStopAVI, ActionArgs{"Clip", "", ""});
  EXPECT_FALSE(player->Playing());
  // The third argument says where to go after stopping: empty stays in place, 2 winds to the end
  // and 1 to the start.
  frame.DoAction(launcher::kActStopAVI, ActionArgs{"Clip", "", "2"});
  player->Clip()->WaitIdle(kIdleWaitMs);
  // The tick lets the frame take the picture that winding made ready, so the wait has to come
  // before it.
  frame.Tick(1);
  EXPECT_TRUE(player->Clip()->AtEnd());
  frame.DoAction(launcher::kActPlayAVI, ActionArgs{"Clip", ""});
  EXPECT_FALSE(player->Playing()) << "nothing to play at the end";
  frame.DoAction(launcher::kActStopAVI, ActionArgs{"Clip", "", "1"});
  player->Clip()->WaitIdle(kIdleWaitMs);
  frame.Tick(2);
  EXPECT_EQ(player->Clip()->PositionMs(), 0);
  EXPECT_FALSE(player->Clip()->AtEnd());
  // Another clip: opened by OpenAVI (the window takes its size), kept by a
  // failed one, and Play from the tick loop runs it to its end.
  frame.DoAction(launcher::kActOpenAVI, ActionArgs{"Clip", "other.avi"});
  EXPECT_EQ(player->FileName(), "other.avi");
  // The window follows the new clip from the same corner: 5 + 48 = 53 and 6 + 36 = 42.
  EXPECT_EQ(lt::WindowRect(frame, "Clip"), (launcher::Rect{5, 6, 53, 42}));
  frame.DoAction(launcher::kActPlayAVI, ActionArgs{"Clip", "bad.avi"});
  // bad.avi cannot be opened, so the player keeps other.avi and plays that instead of going
  // silent.
  EXPECT_EQ(player->FileName(), "other.avi");
  EXPECT_TRUE(player->Playing());
  // This loop runs on the real clock. 400 rounds of at least 5 ms give two seconds or more for a
  // clip of 800 ms, and the count keeps a stuck clip from hanging the test.
  for (int i = 0; i < 400 && player->Playing(); ++i) {
    player->Clip()->WaitIdle(kIdleWaitMs);
    const uint32_t next = frame.Tick(platform::TickCount());
    (void)next;
    platform::Sleep(5);
  }
  EXPECT_FALSE(player->Playing());
  EXPECT_TRUE(player->Clip()->AtEnd());
  // Without its window the element does nothing.
  frame.DoAction(launcher::kActDestroy, ActionArgs{"Clip"});
  frame.DoAction(launcher::kActPlayAVI, ActionArgs{"Clip", "clip.avi"});
  // The player goes with the window, so the pointer held in player must not be used any more. The
  // element itself stays in the scene and can still be asked.
  EXPECT_EQ(item->Player(), nullptr);
  EXPECT_TRUE(boxes_.texts.empty());
}

}  // namespace
