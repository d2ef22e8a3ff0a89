// The message buffer's encoding and its reads of hostile bytes; the
// exception's texts and the session description's words.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/net/NetMessage.h"
#include "core/net/NetSessionInfo.h"
#include "core/net/VtNetException.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes all Size() bytes from Bytes(), so a leftover tail shows up as extra elements in a
// comparison.
Bytes Of(const NetMessage& m) { return Bytes(m.Bytes(), m.Bytes() + m.Size()); }

TEST(NetMessageTest, WritesEncodeLittleEndianWithoutPadding) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain pointer, so a case can only act on the
    // message it is given.
    void (*write)(NetMessage&);
    Bytes expected;
  };
  // Numbers go low byte first: -2 is 0xFFFFFFFE and 1.0f is 0x3F800000. A string is a four-byte
  // count and then its characters, with no terminator, so the chained case takes 4 + 1 + 4 + 1 =
  // 10 bytes.
  const Case cases[] = {
      {"fresh message", [](NetMessage&) {}, {}},
      {"int 7", [](NetMessage& m) { m.WriteInt(7); }, {7, 0, 0, 0}},
      {"negative int", [](NetMessage& m) { m.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"string abc", [](NetMessage& m) { m.WriteString("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
      {"empty string", [](NetMessage& m) { m.WriteString(""); }, {0, 0, 0, 0}},
      {"one byte", [](NetMessage& m) { m.WriteByte(0x9A); }, {0x9A}},
      {"float 1.0", [](NetMessage& m) { m.WriteFloat(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"chained", [](NetMessage& m) { m.WriteInt(1).WriteByte(2).WriteString("x"); },
       {1, 0, 0, 0, 2, 1, 0, 0, 0, 'x'}},
      // A write after a rewind ends the message there: no stale tail.
      {"rewind then shorter write",
       [](NetMessage& m) {
         // This leaves 4 + 4 + 11 = 19 bytes, of which only the four of the later int may remain.
         m.WriteInt(5).WriteString("longer text");
         m.Rewind();
         m.WriteInt(9);
       },
       {9, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    NetMessage m;
    c.write(m);
    EXPECT_EQ(c.expected, Of(m)) << c.what;
  }
}

TEST(NetMessageTest, ReadsBackInWriteOrder) {
  NetMessage m;
  // The values have their top bits set, which would expose a sign or character conversion on the
  // way. The message is 4 + 1 + 8 + 4 + 4 = 21 bytes long.
  m.WriteInt(-123456).WriteByte(200).WriteString("\xC1\xEE\xF2\xFF").WriteString("").WriteFloat(-2.5f);
  m.Rewind();
  int32_t i = 0;
  uint8_t b = 0;
  // The old text shows that reading an empty string clears its target.
  std::string s1, s2 = "stale";
  float f = 0;
  m.ReadInt(i).ReadByte(b).ReadString(s1).ReadString(s2).ReadFloat(f);
  EXPECT_EQ(-123456, i);
  EXPECT_EQ(200, b);
  EXPECT_EQ("\xC1\xEE\xF2\xFF", s1);
  EXPECT_EQ("", s2);
  EXPECT_EQ(-2.5f, f);
  EXPECT_FALSE(m.Failed());
  // The reads must use up exactly what was written, 21 bytes.
  EXPECT_EQ(m.Size(), m.Position());
}

// Received bytes that lie: every read stays inside them, yields 0 or an
// empty text, and the message is marked failed with the position at its end.
TEST(NetMessageTest, HostileBytesFailWithoutReadingPastTheEnd) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // 0xFFFFFFFF and 0x80000000 are negative as signed counts, and adding the four count bytes to
  // 0x7FFFFFFF would overflow an int32_t. The count of 4 is just one more than the three
  // characters present.
  const Case cases[] = {
      {"empty", {}},
      {"truncated count", {5, 0}},
      {"count -1", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"count 0x7FFFFFFF", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}},
      {"count past the end", {4, 0, 0, 0, 'a', 'b', 'c'}},
      {"count 0x80000000", {0, 0, 0, 0x80}},
  };
  for (const Case& c : cases) {
    // A copy on the heap of exactly the bytes, so that the sanitizer sees
    // any read beyond them.
    auto* heap = new uint8_t[c.bytes.size() + 1];
    std::copy(c.bytes.begin(), c.bytes.end(), heap);
    NetMessage m(heap, c.bytes.size());
    // The source is freed before the first read, so the reads below depend on the message holding
    // its own copy.
    delete[] heap;
    std::string text = "stale";
    m.ReadString(text);
    EXPECT_TRUE(m.Failed()) << c.what;
    EXPECT_EQ("", text) << c.what;
    EXPECT_EQ(m.Size(), m.Position()) << c.what;
    // Nonzero starting values prove that a read after the failure still writes its target.
    int32_t after = 77;
    uint8_t byte = 77;
    m.ReadInt(after).ReadByte(byte);
    EXPECT_EQ(0, after) << c.what;
    EXPECT_EQ(0, byte) << c.what;
  }
}

TEST(NetMessageTest, ShortIntFailsAndRewindReadsAgain) {
  // The first int takes four of the six bytes, and the two left are too few for another.
  const uint8_t bytes[] = {1, 0, 0, 0, 2, 0};
  NetMessage m(bytes, sizeof bytes);
  int32_t a = 0, b = 9;
  m.ReadInt(a).ReadInt(b);
  EXPECT_EQ(1, a);
  EXPECT_EQ(0, b);
  EXPECT_TRUE(m.Failed());
  // Rewinding clears the failure as well as the position, and the bytes stay readable.
  m.Rewind();
  EXPECT_FALSE(m.Failed());
  m.ReadInt(a);
  EXPECT_EQ(1, a);
}

TEST(VtNetExceptionTest, TextsOfTheFailureCodes) {
  // Codes without a text of their own, zero included, appear in lower-case hex without prefix or
  // padding.
  const std::pair<uint32_t, const char*> cases[] = {
      {0x80004001, "Not implemented"},      {0x80004005, "Generic fail"},
      {0x80070057, "Invalid parameters"},   {0x88770005, "Already initialized"},
      {0x8877000A, "Access denied"},        {0x8877001E, "Buffer too small"},
      {0x88770078, "Invalid flags"},        {0x88770082, "Bad DirectPlay Pointer"},
      {0x88770096, "Invalid player"},       {0x887700AA, "No connection"},
      {0x887700DC, "No sessions available"}, {0x887700F0, "Timed out"},
      {0x887700FA, "Unavailable"},          {0x88770140, "No session"},
      {0x887700BE, "Unknown error: 887700be"}, {0x1, "Unknown error: 1"},
      {0x0, "Unknown error: 0"},
  };
  for (const auto& [code, text] : cases) {
    // Made on the heap and deleted by its user, as where sessions throw it by pointer.
    VtNetException* e = new VtNetException(static_cast<int32_t>(code));
    EXPECT_EQ(text, e->Text()) << std::hex << code;
    delete e;
  }
}

TEST(NetSessionInfoTest, UserWordsAndName) {
  NetSessionInfo info;
  EXPECT_EQ("", info.Name());
  // Each slot gets its own value, 0x100 to 0x103, so a mixed-up index would show.
  for (int i = 0; i < 4; ++i) info.SetUserWord(i, 0x100u + i);
  EXPECT_EQ(0x100u, info.UserWord(0));
  EXPECT_EQ(0x100u, info.userWords[0]);
  EXPECT_EQ(0x103u, info.UserWord(3));
  // Valid indexes are 0 to 3, and both sides of that range must throw.
  EXPECT_THROW(info.UserWord(4), std::out_of_range);
  EXPECT_THROW(info.SetUserWord(-1, 1), std::out_of_range);
  // The literal is split because the A of Arena is a hex digit and would otherwise join the \xFF
  // escape.
  info.SetName("Game\xFF" "Arena");
  EXPECT_EQ("Game\xFF" "Arena", info.Name());
}

}  // namespace
