// Screenshots: the first free file name, and a picture that an ordinary image
// tool reads back with the colours that were shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "render/Screenshot.h"
#include "tests/render/DisplayTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(Screenshot, TakesTheFirstFreeNumber) {
  TempDir dir;
  ScopedChdir here(dir.Path());
  EXPECT_EQ(screenshot::NextName("shot"), "shot_0.bmp");
  Touch("shot_1.bmp");
  EXPECT_EQ(screenshot::NextName("shot"), "shot_0.bmp");
  Touch("shot_0.bmp");
  EXPECT_EQ(screenshot::NextName("shot"), "shot_2.bmp");
  EXPECT_EQ(screenshot::NextName(""), "");
}

// The output of a command, empty when it cannot run.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

class ScreenshotFile : public VideoTest {};

TEST_F(ScreenshotFile, F8WritesTheShownFrameAsA24BitBitmap) {
  ASSERT_FALSE(Shell("command -v identify").empty() || Shell("command -v convert").empty())
      << "ImageMagick is not installed (scripts/install-deps.sh)";
  TempDir dir;
  ScopedChdir here(dir.Path());
  TestRenderer r;
  EXPECT_EQ(r.SaveScreenshot("BrawlworksScnShot"), 0) << "no display";
  // A driver with a mode smaller than the machine's offer (none below 640 x 480).
  r.drivers = [] { return std::vector<DriverSource>{FakeDriver("small", {{320, 240, 16}})}; };
  ASSERT_TRUE(r.SetUpFullScreen(320, 240, 16)) << r.LastError();
  Surface& back = *r.BackBuffer();
  back.Fill(0x000000, nullptr);
  const Rect red{0, 0, 10, 10}, green{310, 230, 320, 240};
  back.Fill(0xFF0000, &red);
  back.Fill(0x00FF00, &green);
  ASSERT_EQ(r.Device3D()->Present(), 1);
  back.Fill(0x0000FF, nullptr);  // drawn after the frame was shown: not in the picture

  ASSERT_EQ(r.SaveScreenshot("BrawlworksScnShot"), 1);
  ASSERT_EQ(r.SaveScreenshot("BrawlworksScnShot"), 1);
  EXPECT_EQ(Shell("identify -format '%m %w %h %z' BrawlworksScnShot_0.bmp"), "BMP3 320 240 8");
  EXPECT_FALSE(ReadFileBytes(dir.File("BrawlworksScnShot_1.bmp")).empty());
  EXPECT_EQ(ReadFileBytes(dir.File("BrawlworksScnShot_0.bmp")).substr(28, 2), std::string("\x18\x00", 2))
      << "24 bits per pixel";
  EXPECT_EQ(Shell("convert BrawlworksScnShot_0.bmp -format '%[pixel:p{5,5}] %[pixel:p{315,235}] %[pixel:p{100,100}]' "
                 "info:"),
            "srgb(255,0,0) srgb(0,255,0) srgb(0,0,0)");
}

}  // namespace
}  // namespace bwtest
