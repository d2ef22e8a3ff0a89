// Helpers of scene values and the integrity check's CRC.
#include <gtest/gtest.h>

#include <string>

#include "launcher/SceneCheck.h"
#include "launcher/SceneValues.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SceneValues, UnfoldEscapes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"one\\ntwo", "one\r\ntwo"}, {"a\\\\b", "a\\b"}, {"\\q", "q"}, {"end\\", "end"},
      {"\\\\n", "\\n"},  // the doubled backslash gives one, which is not looked at again
      {"", ""},          {"\\", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    launcher::UnfoldEscapes(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(SceneValues, ParseColor) {
  struct Case {
    const char* in;
    int32_t out;
  } cases[] = {
      {"", -1},
      {"255, 128,0", 255 | 128 << 8},
      {" 255 ,128 , 0 ", 255 | 128 << 8},
      {"300,0,0", 255},
      {"12", 12},
      {"x", 0},  // no digits: black, not "no colour"
      {"999999999999999999999,1,1", 255 | 1 << 8 | 1 << 16},
      {"1;2;3", 1 | 2 << 8 | 3 << 16},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::ParseColor(c.in), c.out) << c.in;
}

TEST(SceneValues, PictureKindComesFromTheFirstTwoBytes) {
  bwtest::TempDir dir;
  EXPECT_EQ(launcher::GetPictureKind(""), 0);
  EXPECT_EQ(launcher::GetPictureKind(dir.File("missing.bmp")), 0);
  EXPECT_EQ(launcher::GetPictureKind(dir.Path()), 0);
  EXPECT_EQ(launcher::GetPictureKind(dir.Write("bitmap.ico", "BM....")), 1);
  EXPECT_EQ(launcher::GetPictureKind(dir.Write("other.bmp", "\0\0\1\0")), 2);
  EXPECT_EQ(launcher::GetPictureKind(dir.Write("empty.bmp", "")), 2);
}

TEST(SceneCheck, CrcKnownAnswers) {
  const std::array<uint8_t, 8> zero{};
  // No final complement: the complement of the common CRC-32.
  EXPECT_EQ(launcher::SceneCheckNumber("", zero), 0xFFFFFFFFu);
  EXPECT_EQ(launcher::SceneCheckNumber("123456789", zero), ~0xCBF43926u);
  EXPECT_EQ(launcher::SceneCheckNumber(""), 0xFFFFFFFFu);
  // The launcher's mask changes the number, and every byte counts.
  EXPECT_NE(launcher::SceneCheckNumber("123456789"), ~0xCBF43926u);
  EXPECT_NE(launcher::SceneCheckNumber("[A]\r\n;x"), launcher::SceneCheckNumber("[A]\r\n;y"));
  // Long input crosses the reader's blocks the same as byte by byte.
  std::string longText(10000, 'a');
  uint32_t v = 0xFFFFFFFFu;
  const std::array<uint8_t, 8> mask = {1, 2, 3, 4, 5, 6, 7, 8};
  for (size_t i = 0; i < longText.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(longText[i]) ^ mask[i % 8];
    v = launcher::Crc32Update(&b, 1, v);
  }
  EXPECT_EQ(launcher::SceneCheckNumber(longText, mask), v);
  EXPECT_EQ(launcher::Crc32Update(nullptr, 0, 1234u), 1234u);
}

TEST(SceneCheck, CheckFileListsUnsignedNumbers) {
  const std::string check = launcher::MakeCheckFile({{"root.ini", ""}, {"scenes\\media.ini", "x"}});
  EXPECT_EQ(check.rfind("[Check]\r\nroot.ini=4294967295\r\nscenes\\media.ini=", 0), 0u) << check;
}

}  // namespace
