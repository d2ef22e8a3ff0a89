/*
 * Exercises VxfStream on byte strings built with Bytes, and on temporary files where the path or
 * the open mode matters. Open, Read, Seek and Printf report success as 1 and refusal as 0, while
 * ReadInt and ReadString return a bool. The tests share no streams, so they can run in any order.
 * Where a report is expected, a ReportLog is created before the failing call, because it sees only
 * what is reported during its lifetime.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/assets/vxf/VxfTestSupport.h"
#include "assets/vxf/VxfStream.h"
#include "tests/support/TestSupport.h"

using namespace vxftest;

namespace {

struct HeaderCase {
  const char* what;
  std::string bytes;
  bool accepted;
  uint64_t firstChunkAt;  // where the stream stands after an accepted header
};

TEST(VxfStreamTest, BinaryHeaderAcceptedOrRefused) {
  // One more word follows the header, so a reader that runs past the header ends at a different
  // position.
  const std::string chunk = Bytes().Int(18).out;
  // The accepted offsets are sums of field sizes: 3 letters plus four words of 4 bytes give 19,
  // versions 0 and 1 lack the option word and give 15, and a 5 byte blob moves 19 to 24.
  const HeaderCase cases[] = {
      {"version 3 with option word", Bytes().Raw("VXI").Int(3).Int(1).Int(0).Int(0).out + chunk, true, 19},
      {"version 2 with option word", Bytes().Raw("VXI").Int(2).Int(9).Int(0).Int(0).out + chunk, true, 19},
      {"version 1 without option word", Bytes().Raw("VXI").Int(1).Int(0).Int(0).out + chunk, true, 15},
      {"version 0 without option word", Bytes().Raw("VXI").Int(0).Int(0).Int(0).out + chunk, true, 15},
      {"blob of 5 bytes", Bytes().Raw("VXI").Int(3).Int(1).Int(5).Raw("abcde").Int(0).out + chunk, true, 24},
      {"version 4", Bytes().Raw("VXI").Int(4).Int(1).Int(0).Int(0).out + chunk, false, 0},
      {"text storage letter", Bytes().Raw("VXA").Int(3).Int(1).Int(0).Int(0).out, false, 0},
      {"wrong magic", Bytes().Raw("VYI").Int(3).Int(1).Int(0).Int(0).out, false, 0},
      {"two bytes", "VX", false, 0},
      {"empty file", "", false, 0},
      {"blob longer than the file", Bytes().Raw("VXI").Int(3).Int(1).Int(100).Raw("abc").out, false, 0},
      {"blob length 0xFFFFFFFF", Bytes().Raw("VXI").Int(3).Int(1).Int(-1).Int(0).out, false, 0},
      {"no tail word", Bytes().Raw("VXI").Int(3).Int(1).Int(0).out, false, 0},
      {"no option word", Bytes().Raw("VXI").Int(2).out, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportLog log;
    VxfStream stream;
    ASSERT_EQ(stream.OpenMemory(c.bytes), 1);
    EXPECT_EQ(stream.ReadBinaryHeader(), c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_EQ(stream.Position(), c.firstChunkAt);
      EXPECT_TRUE(log.entries.empty()) << log.Dump();
    } else {
      EXPECT_TRUE(log.HasLine("Error Reading Binary Header")) << log.Dump();
    }
  }
}

TEST(VxfStreamTest, HeaderFieldsAreKept) {
  VxfStream stream;
  // Each field has a different value, so two swapped fields would show; -7 also checks that the
  // sign survives.
  stream.OpenMemory(Bytes().Raw("VXI").Int(2).Int(-7).Int(3).Raw("xyz").Int(42).out);
  ASSERT_EQ(stream.ReadBinaryHeader(), 1);
  EXPECT_EQ(stream.Header().version, 2u);
  EXPECT_EQ(stream.Header().optionWord, -7);
  EXPECT_EQ(stream.Header().blob, "xyz");
  EXPECT_EQ(stream.Header().tailWord, 42);
}

TEST(VxfStreamTest, OpenRefusesBadArguments) {
  bwtest::TempDir dir;
  const std::string file = dir.Write("m.vxf", HeaderBytes());
  VxfStream stream;
  EXPECT_EQ(stream.Open(nullptr, VxfStream::kBinary), 0);
  EXPECT_EQ(stream.Open("", VxfStream::kBinary), 0);
  EXPECT_EQ(stream.Open(file.c_str(), 2), 0);
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(stream.Open(dir.File("missing.vxf").c_str(), VxfStream::kBinary), 0);
  EXPECT_EQ(stream.Open(dir.Path().c_str(), VxfStream::kBinary), 0) << "a folder is not a model file";
  // The same object is used again, so the refused opens must not leave it unable to open a good
  // file.
  ASSERT_EQ(stream.Open(file.c_str(), VxfStream::kBinary), 1);
  EXPECT_EQ(stream.ReadBinaryHeader(), 1);
}

TEST(VxfStreamTest, ReadAtEndIsNoFailureButSetsAtEnd) {
  VxfStream stream;
  stream.OpenMemory("ab");
  char buffer[4] = {};
  EXPECT_FALSE(stream.AtEnd());
  EXPECT_EQ(stream.Read(buffer, 1, 2), 1);
  EXPECT_FALSE(stream.AtEnd()) << "only a read past the end sets it";
  // Nothing is left to read, yet the result is still 1, so callers have to ask AtEnd whether data
  // arrived.
  EXPECT_EQ(stream.Read(buffer, 4, 1), 1);
  EXPECT_TRUE(stream.AtEnd());
  VxfStream closed;
  EXPECT_EQ(closed.Read(buffer, 1, 1), 0);
  EXPECT_FALSE(closed.AtEnd());
}

TEST(VxfStreamTest, TextModeReadsLineEndsAsLineFeeds) {
  bwtest::TempDir dir;
  const std::string file = dir.Write("s.txt", "A 1\r\nB 2\n");
  VxfStream stream;
  ASSERT_EQ(stream.Open(file.c_str(), VxfStream::kText), 1);
  // AtEnd is tested after each read and before the append, since a read at the end also returns 1
  // and would add a stale character.
  std::string text;
  char c;
  while (stream.Read(&c, 1, 1) && !stream.AtEnd()) text.push_back(c);
  EXPECT_EQ(text, "A 1\nB 2\n");
}

TEST(VxfStreamTest, SeekOutsideTheDataFailsWithABox) {
  ReportLog log;
  VxfStream stream;
  stream.OpenMemory("abcd");
  EXPECT_EQ(stream.Seek(2, SEEK_SET), 1);
  // From position 2 this would land on -1, before the first byte.
  EXPECT_EQ(stream.Seek(-3, SEEK_CUR), 0);
  EXPECT_TRUE(log.HasBox("Error Seeking to Position", "Error"));
}

TEST(VxfStreamTest, IndentationStaysBetween0And255Tabs) {
  VxfStream stream;
  stream.IndentLess();
  EXPECT_STREQ(stream.IndentText(), "");
  for (int i = 0; i < 300; ++i) stream.IndentMore();
  EXPECT_EQ(stream.IndentLevel(), 255);
  EXPECT_EQ(std::string(stream.IndentText()), std::string(255, '\t'));
}

TEST(VxfStreamTest, PrintfCutsAt511Characters) {
  VxfStream stream;
  EXPECT_EQ(stream.Printf("%s", "x"), 0) << "no stream";
  stream.CreateMemory();
  // The full text is 601 characters; the cut drops the 7 and is not visible in the result.
  EXPECT_EQ(stream.Printf("%s%d", std::string(600, 'a').c_str(), 7), 1);
  EXPECT_EQ(stream.Output(), std::string(511, 'a'));
}

TEST(VxfStreamTest, ChunkReadsStayInsideTheirChunk) {
  VxfStream stream;
  stream.OpenMemory(Bytes().Int(1).Int(2).Int(3).Str("abc").out);
  int32_t v = 0;
  // With a limit of 6 the first word ends at 4 and fits, while the second would end at 8 and is
  // refused without moving the position.
  stream.PushLimit(6);
  EXPECT_TRUE(stream.ReadInt(v));
  EXPECT_FALSE(stream.ReadInt(v)) << "crosses the chunk end";
  EXPECT_EQ(stream.Position(), 4u);
  stream.PushLimit(100);
  EXPECT_EQ(stream.Limit(), 6u) << "an inner chunk never reaches past the outer one";
  stream.PopLimit();
  stream.PopLimit();
  EXPECT_TRUE(stream.ReadInt(v));
  EXPECT_TRUE(stream.ReadInt(v));
  std::string text;
  EXPECT_TRUE(stream.ReadString(text));
  EXPECT_EQ(text, "abc");

  // A negative count, one that could overflow when added to a position, and one larger than the 3
  // bytes present.
  for (int32_t count : {-1, 0x7FFFFFFF, 9}) {
    VxfStream bad;
    bad.OpenMemory(Bytes().Int(count).Raw("abc").out);
    EXPECT_FALSE(bad.ReadString(text)) << count;
  }
  // The count covers no closing zero here, so the last character must not be dropped as if it were
  // one.
  VxfStream unterminated;
  unterminated.OpenMemory(Bytes().Int(3).Raw("xyz").out);
  EXPECT_TRUE(unterminated.ReadString(text));
  EXPECT_EQ(text, "xyz");
}

}  // namespace
