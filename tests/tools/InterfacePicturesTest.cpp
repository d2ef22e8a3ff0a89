// The interface's shared pictures in the generated data set: found by the
// names the game uses, of sizes that hold what the screens and dialogs place
// on them, keyed magenta at their corners; the two robot dialogs of one
// size; and the head-up display's glyph sheet with ink in every glyph's
// place and nowhere that the clock and money counter would pick up a
// neighbour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;

struct PictureSpec {
  const char* name;  // as the game names it
  int minWidth, minHeight, maxWidth, maxHeight;
};

// The limits follow the places the screens and dialogs use: the navigation
// bar at (290, 420) with buttons up to x 322 and y 46; the message box's text
// at (40, 40) 256 x 60 and buttons at y 110; the name dialogs' boxes and
// buttons; the key-bindings dialog's list and buttons at (402, 276).
const PictureSpec kPictures[] = {
    {"\\Graphics\\Common\\UI_MetalBar.bmp", 640, 4, 640, 40},
    {"\\Graphics\\main menu\\UI_MainTitle.bmp", 200, 40, 384, 200},
    {"\\Graphics\\main menu\\UI_BladeStill.bmp", 32, 32, 200, 128},
    {"\\Graphics\\main menu\\UI_MainGadget.bmp", 352, 84, 504, 240},
    {"\\Graphics\\main menu\\UI_Main_SideBox.bmp", 89, 136, 104, 180},
    {"\\Graphics\\Common\\UI_TitleBox.bmp", 100, 30, 440, 72},
    {"\\Graphics\\Common\\UI_NavBar.bmp", 322, 46, 350, 60},
    {"\\graphics\\common\\UI_Dialog_small.bmp", 296, 136, 640, 344},
    {"Graphics\\Bot Manager\\UI_NewRobotName.bmp", 244, 96, 640, 480},
    {"Graphics\\Bot Manager\\UI_ConfirmDeleteBot.bmp", 244, 96, 640, 480},
    {"\\graphics\\player\\UI_NewPlayer.bmp", 248, 96, 640, 480},
    {"\\graphics\\player\\UI_ConfirmDeletePlayer.bmp", 200, 96, 640, 480},
    {"graphics\\BotLab\\UI_ControlsDialog.bmp", 468, 302, 540, 380},
};

bool Load(const std::string& name, bmp::RgbImage& out) {
  const std::string path = platform::ResolveDataPath(bwtest::ProgramDir(), name);
  if (path.empty()) return false;
  bmp::DecodedBitmap decoded;
  if (!bmp::Decode(bwtest::ReadFileBytes(path), decoded)) return false;
  out = decoded.image;
  return true;
}

#define REQUIRE_DATASET() \
  ASSERT_TRUE(std::filesystem::exists(bwtest::ProgramDir() + "/Graphics")) << "the data set has not been generated"

TEST(DatasetInterface, SharedPicturesHoldWhatIsPlacedOnThem) {
  REQUIRE_DATASET();
  for (const PictureSpec& p : kPictures) {
    SCOPED_TRACE(p.name);
    bmp::RgbImage img;
    ASSERT_TRUE(Load(p.name, img)) << "not found by the game's name, or not a picture";
    EXPECT_GE(img.width, p.minWidth);
    EXPECT_GE(img.height, p.minHeight);
    EXPECT_LE(img.width, p.maxWidth);
    EXPECT_LE(img.height, p.maxHeight);
    int opaque = 0;
    for (uint32_t px : img.pixels) opaque += px != kKey;
    EXPECT_GT(opaque, img.width * img.height / 2) << "mostly picture, keyed only around it";
  }
  bmp::RgbImage name, confirm;
  ASSERT_TRUE(Load("Graphics\\Bot Manager\\UI_NewRobotName.bmp", name));
  ASSERT_TRUE(Load("Graphics\\Bot Manager\\UI_ConfirmDeleteBot.bmp", confirm));
  EXPECT_EQ(name.width, confirm.width) << "one dialog swaps the two pictures in place";
  EXPECT_EQ(name.height, confirm.height);
}

TEST(DatasetInterface, TheNameBoxesLieOnDarkWellsForTheirWhiteText) {
  REQUIRE_DATASET();
  struct Box {
    const char* picture;
    int x, y;
  };
  for (const Box& b : {Box{"Graphics\\Bot Manager\\UI_NewRobotName.bmp", 42, 44},
                       Box{"Graphics\\Bot Manager\\UI_ConfirmDeleteBot.bmp", 36, 11},
                       Box{"\\graphics\\player\\UI_NewPlayer.bmp", 48, 43}}) {
    SCOPED_TRACE(b.picture);
    bmp::RgbImage img;
    ASSERT_TRUE(Load(b.picture, img));
    const uint32_t c = img.At(b.x + 100, b.y + 9);
    const int luma = (((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10;
    EXPECT_LT(luma, 64);
  }
}

TEST(DatasetInterface, TheGlyphSheetHasEveryGlyphInItsPlace) {
  REQUIRE_DATASET();
  bmp::RgbImage sheet;
  ASSERT_TRUE(Load("Graphics\\Main Game\\Time.bmp", sheet));
  ASSERT_EQ(sheet.width, 128);
  ASSERT_EQ(sheet.height, 128);
  auto ink = [&](int left, int top, int w, int h) {
    int n = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) n += sheet.At(x, y) != kKey;
    return n;
  };
  for (int g = 0; g < 10; ++g) {
    SCOPED_TRACE(g);
    const int left = g % 5 * 25 + 3, top = g / 5 * 30;
    EXPECT_GT(ink(left, top, 17, 30), 20);
    // The clock samples 19 pixels: the two beyond the money counter's 17
    // stay clear, as does the gap before the next glyph.
    EXPECT_EQ(ink(left + 17, top, 8, 30), 0);
  }
  EXPECT_GT(ink(0, 60, 49, 30), 20) << "clock icon";
  EXPECT_GT(ink(90, 90, 18, 30), 20) << "dollar sign";
  EXPECT_GT(ink(110, 90, 10, 30), 4) << "colon";
  EXPECT_FALSE(platform::ResolveDataPath(bwtest::ProgramDir(), "Graphics\\Main Game\\Time.txt").empty())
      << "the sheet's render states (keyed)";
}

}  // namespace
