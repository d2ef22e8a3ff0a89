// The interface's button sets and scroll-bar pieces in the generated data
// set: found by the names the game uses, four pictures of one size per set,
// keyed magenta around the plate, each state its own picture, and a label or
// arrow that stands out from the plate and fits inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;

struct SetSpec {
  const char* normal;    // as the game names it
  const char* states;    // the pictures the set has
  int maxWidth, maxHeight;  // what the screens' layouts leave room for
};

const SetSpec kSets[] = {
    {"\\Graphics\\main menu\\UI_Arena_button_N.bmp", "NRCD", 80, 70},
    {"\\Graphics\\main menu\\UI_BotLab_Button_N.bmp", "NRCD", 80, 70},
    {"\\Graphics\\main menu\\UI_Options_N.bmp", "NRCD", 80, 30},
    {"\\Graphics\\main menu\\UI_Help_N.bmp", "NRCD", 80, 30},
    {"\\Graphics\\main menu\\UI_Credits_N.bmp", "NRCD", 80, 30},
    {"\\Graphics\\main menu\\UI_Exit_N.bmp", "NRCD", 80, 30},
    {"\\Graphics\\main menu\\UI_ChangePlayerButton_N.bmp", "NRCD", 180, 30},
    {"\\Graphics\\common\\UI_OKButton_N.bmp", "NRCD", 65, 30},
    {"\\Graphics\\common\\UI_CancelButton_N.bmp", "NRCD", 65, 30},
    {"\\Graphics\\common\\UI_Close_N.bmp", "NRCD", 70, 30},
    {"\\Graphics\\common\\UI_Yes_N.bmp", "NRCD", 65, 30},
    {"\\Graphics\\common\\UI_No_N.bmp", "NRCD", 65, 30},
    {"\\Graphics\\common\\UI_ArrowLSmall_N.bmp", "NRCD", 30, 30},
    {"\\Graphics\\common\\UI_ArrowRSmall_N.bmp", "NRCD", 30, 30},
    // The navigation bar (350 x 60) holds Help at x 13, Back at 124 and Next
    // or Begin Game at 212.
    {"\\Graphics\\common\\UI_NavBack_N.bmp", "NRCD", 85, 45},
    {"\\Graphics\\common\\UI_NavNext_N.bmp", "NRCD", 135, 45},
    {"\\Graphics\\common\\UI_NavHelp_N.bmp", "NRCD", 110, 45},
    {"\\graphics\\Common\\UI_NavBeginGame_N.bmp", "NRCD", 135, 45},
    {"\\Graphics\\Player\\UI_NewButton_N.bmp", "NRCD", 66, 30},
    {"\\Graphics\\Player\\UI_DeleteButton_N.bmp", "NRCD", 66, 30},
    {"\\graphics\\Common\\UI_ArrowRBig_N.bmp", "NRCD", 30, 30},
    {"\\graphics\\Common\\UI_ArrowLBig_N.bmp", "NRCD", 30, 30},
    {"\\graphics\\common\\UI_ScrollUpArrow_N.bmp", "NRCD", 24, 20},
    {"\\graphics\\common\\UI_ScrollDownArrow_N.bmp", "NRCD", 24, 20},
    {"\\graphics\\common\\UI_ScrollSlider_N.bmp", "ND", 24, 40},
};

int Luma(uint32_t c) { return (((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10; }

// The bounding box of the pixels that stand out from their row's plate
// colour (the median of the row), three pixels in from the edges; the count
// of such pixels goes to `count`.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box MarkBox(const bmp::RgbImage& img, int& count) {
  Box box;
  count = 0;
  const int inset = 3;
  for (int y = inset; y < img.height - inset; ++y) {
    std::vector<int> row;
    for (int x = inset; x < img.width - inset; ++x) row.push_back(Luma(img.At(x, y)));
    std::vector<int> sorted = row;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int plate = sorted[sorted.size() / 2];
    for (int x = inset; x < img.width - inset; ++x) {
      if (std::abs(row[static_cast<size_t>(x - inset)] - plate) < 30) continue;
      ++count;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST(DatasetInterface, ButtonSetsAreFourKeyedPicturesOfOneSizeWithAMark) {
  const std::string root = bwtest::ProgramDir();
  ASSERT_TRUE(std::filesystem::exists(root + "/Graphics")) << "the data set has not been generated";
  for (const SetSpec& set : kSets) {
    SCOPED_TRACE(set.normal);
    std::vector<bmp::RgbImage> pictures;
    for (const char* s = set.states; *s; ++s) {
      std::string name = set.normal;
      name[name.size() - 5] = *s;  // only the final "_N"
      SCOPED_TRACE(name);
      const std::string path = platform::ResolveDataPath(root, name);
      ASSERT_FALSE(path.empty()) << "not found by the game's name";
      bmp::DecodedBitmap decoded;
      std::string error;
      ASSERT_TRUE(bmp::Decode(bwtest::ReadFileBytes(path), decoded, &error)) << error;
      const bmp::RgbImage& img = decoded.image;
      if (!pictures.empty()) {
        EXPECT_EQ(img.width, pictures[0].width) << "a strip needs bands of one size";
        EXPECT_EQ(img.height, pictures[0].height);
      }
      EXPECT_LE(img.width, set.maxWidth);
      EXPECT_LE(img.height, set.maxHeight);
      EXPECT_GE(img.width, 16);
      EXPECT_GE(img.height, 16);
      // Rounded corners on the key; the plate itself never the key colour.
      for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
        EXPECT_EQ(img.At(x, y), kKey) << x << "," << y;
      int keyedInside = 0;
      for (int y = 3; y < img.height - 3; ++y)
        for (int x = 3; x < img.width - 3; ++x) keyedInside += img.At(x, y) == kKey;
      EXPECT_EQ(keyedInside, 0);
      int count = 0;
      const Box box = MarkBox(img, count);
      EXPECT_GE(count, 12) << "a label or an arrow on the plate";
      EXPECT_GE(box.left, 3);
      EXPECT_LE(box.right, img.width - 4) << "the mark fits inside the plate";
      pictures.push_back(img);
    }
    for (size_t i = 1; i < pictures.size(); ++i) {
      if (pictures[i].width == pictures[0].width && pictures[i].height == pictures[0].height) {
        EXPECT_NE(pictures[i].pixels, pictures[0].pixels) << "state " << set.states[i] << " looks like the normal one";
      }
    }
  }
}

TEST(DatasetInterface, EachFolderHasOneSpelling) {
  // The game finds names without regard to case, so two folders whose names
  // differ only in case would hide one another.
  const std::string root = bwtest::ProgramDir();
  ASSERT_TRUE(std::filesystem::exists(root + "/Graphics")) << "the data set has not been generated";
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    if (!it->is_directory()) continue;
    const std::vector<std::string> names = platform::ListFolder(it->path().string(), true);
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t j = i + 1; j < names.size(); ++j)
        EXPECT_FALSE(platform::EqualsNoCase(names[i], names[j])) << it->path() << ": " << names[i] << " " << names[j];
  }
}

}  // namespace
