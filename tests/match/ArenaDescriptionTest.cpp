/*
 * Writes short arena texts to a temporary file, has ReadArenaDescription parse them and compares
 * the five values it fills in. The table covers how a line splits into key and value and how a map
 * line takes the rows after it; the later tests cover line ends, size limits and which values
 * survive. Read starts from a fresh description, so its results show what the text alone sets.
 * Tests about surviving values fill a description by hand first.
 */
#include <gtest/gtest.h>

#include <string>

#include "robots/ArenaDescription.h"
#include "tests/match/TextFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Lists the values in the order Read returns them. Empty text and 0 are what a fresh description
// holds, so in the table they also mean that the file set nothing.
struct Expected {
  std::string displayName, description;
  float extent;
  int mapLineCount;
  std::string mapText;
};

Expected Read(const std::string& text) {
  bwtest::TempDir tmp;
  ArenaDescription d;
  // A non-fatal check, since this function returns a value and a fatal one needs a void function.
  EXPECT_TRUE(ReadArenaDescription(tmp.Write("a.txt", text), d));
  return {d.displayName, d.description, d.extent, d.mapLineCount, d.mapText};
}

// Blanks, commas and equals signs before a key are skipped, and one of them ends it. The value
// then starts after any further equals signs and runs to the next one, so "name = The Pit" keeps
// the blank after the sign and "desc a, b=c" stops at "a, b".
TEST(ArenaDescription, TextFileTable) {
  const struct {
    const char* what;
    // A std::string, because one row contains a NUL and needs its length of 20 given; a plain
    // literal would end there.
    std::string text;
    // The line count is the number the file asked for, not the rows found: "map 5" with two rows
    // left still gives 5. A map line without a number uses the count already stored, and its rows
    // replace the earlier text.
    Expected expected;
  } cases[] = {
      {"key and blank", "name The Pit\n", {"The Pit", "", 0, 0, ""}},
      {"equals sign", "name=The Pit, Deluxe\n", {"The Pit, Deluxe", "", 0, 0, ""}},
      {"blank, equals, blank keeps one blank", "name = The Pit\n", {" The Pit", "", 0, 0, ""}},
      {"two blanks keep one", "name  X\n", {" X", "", 0, 0, ""}},
      {"leading delimiters before the key", "  ,=desc=a b\n", {"", "a b", 0, 0, ""}},
      {"comma kept, equals cuts", "desc a, b=c\n", {"", "a, b", 0, 0, ""}},
      {"no value changes nothing", "name X\nname\nname =\ndesc D\ndesc==\n", {"X", "D", 0, 0, ""}},
      {"blank value is a value", "name X\nname  \n", {" ", "", 0, 0, ""}},
      {"capitals are other keys", "NAME X\nMAP 1\nxx\nExtent 5\n", {"", "", 0, 0, ""}},
      {"later line wins", "extent 100\nextent=300.5\n", {"", "", 300.5f, 0, ""}},
      {"not a number", "extent wide\nmap many\nab\n", {"", "", 0, 0, ""}},
      {"number prefix", "extent 12abc\nmap 2 rows\nab\ncd\n", {"", "", 12, 2, "abcd"}},
      {"first word of each row", "map 3\nab\ncd ef\ngh\n", {"", "", 0, 3, "abcdgh"}},
      {"rows split at commas and equals", "map 3\n,ab=c\n\n=\nname N\n", {"N", "", 0, 3, "ab"}},
      {"rows are read whatever they hold", "map 2\nname X\nextent 7\n", {"", "", 0, 2, "nameextent"}},
      {"a later map replaces", "map 1\nab\nmap 1\ncd\n", {"", "", 0, 1, "cd"}},
      {"map without value reads the last count", "map 1\nab\nmap\ncd\nname X\n", {"X", "", 0, 1, "cd"}},
      {"map without value at first reads none", "map\nname X\n", {"X", "", 0, 0, ""}},
      {"negative count reads no rows", "map -4\nname X\n", {"X", "", 0, -4, ""}},
      {"count beyond the file stops there", "map 5\nab\ncd", {"", "", 0, 5, "abcd"}},
      {"huge count at the end of the file", "name A\nmap 2147483647\nx\n", {"A", "", 0, INT32_MAX, "x"}},
      {"count past the int range held", "map 99999999999\nx\n", {"", "", 0, INT32_MAX, "x"}},
      {"last line without line end", "desc last", {"", "last", 0, 0, ""}},
      {"NUL ends the line", std::string("name ab\0cd\nextent 5\n", 20), {"ab", "", 5, 0, ""}},
      {"empty file", "", {"", "", 0, 0, ""}},
  };
  for (const auto& c : cases) {
    // Both kinds of line end must give the same values.
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (crlf ? " (CR LF)" : ""));
      const Expected got = Read(crlf ? matchtest::WithCrLf(c.text) : c.text);
      EXPECT_EQ(got.displayName, c.expected.displayName);
      EXPECT_EQ(got.description, c.expected.description);
      EXPECT_EQ(got.extent, c.expected.extent);
      EXPECT_EQ(got.mapLineCount, c.expected.mapLineCount);
      EXPECT_EQ(got.mapText, c.expected.mapText);
    }
  }
}

TEST(ArenaDescription, CarriageReturnsOnlyEndLinesBeforeTheirLineFeed) {
  // A CR inside a line is text; only the one before LF (or the file's end) goes.
  const Expected got = Read("name a\rb\r\ndesc c\r\r\nmap 1\r\nx.\r");
  EXPECT_EQ(got.displayName, "a\rb");
  // Two CRs stand before the LF and just one belongs to the line end.
  EXPECT_EQ(got.description, "c\r");
  EXPECT_EQ(got.mapText, "x.");
}

TEST(ArenaDescription, LongLinesStayWhole) {
  // Longer than any fixed line buffer: the text after it is not read as lines of its own.
  const std::string longName(5000, 'n');
  const Expected got = Read("name " + longName + "extent 9\ndesc " + std::string(70000, 'd') + "\r\n");
  EXPECT_EQ(got.displayName, longName + "extent 9");
  // "extent 9" follows the long name without a line end, so it is part of the name and sets
  // nothing.
  EXPECT_EQ(got.extent, 0);
  // A line is held to 65536 characters, five of which are "desc ".
  EXPECT_EQ(got.description.size(), 65536u - 5);
}

TEST(ArenaDescription, MapTextHeldToTheLargestGrid) {
  std::string text = "map 400\n";
  // 400 rows of 300 characters make 120000, more than the map text may hold. The text is cut, but
  // the count stays 400 and all rows are consumed; otherwise the name after them would be lost.
  for (int i = 0; i < 400; ++i) text += std::string(300, 'x') + "\n";
  text += "name after\n";
  const Expected got = Read(text);
  EXPECT_EQ(got.mapText.size(), ArenaDescription::kMaxMapText);
  EXPECT_EQ(got.mapLineCount, 400);
  EXPECT_EQ(got.displayName, "after") << "the rows beyond the grid are still the map's";
}

TEST(ArenaDescription, UnreadableFileKeepsWhatWasThere) {
  bwtest::TempDir tmp;
  ArenaDescription d{"kept", "", 3, 2, "x."};
  // A missing file, a directory and an empty path all fail, and a failed read must leave the
  // description untouched.
  for (const std::string& path : {tmp.File("missing.txt"), tmp.Path(), std::string()}) {
    EXPECT_FALSE(ReadArenaDescription(path, d)) << path;
  }
  EXPECT_EQ(d.displayName, "kept");
  EXPECT_EQ(d.extent, 3);
  EXPECT_EQ(d.mapLineCount, 2);
  EXPECT_EQ(d.mapText, "x.");
}

TEST(ArenaDescription, ValuesTheFileDoesNotSetStay) {
  bwtest::TempDir tmp;
  ArenaDescription d{"old name", "old text", 250, 3, "xx"};
  // The map line has no count, so the 3 already in the description decides that three rows are
  // read, and they replace "xx".
  ASSERT_TRUE(ReadArenaDescription(tmp.Write("a.txt", "desc new\nmap\nab\ncd\nef\n"), d));
  EXPECT_EQ(d.displayName, "old name");
  EXPECT_EQ(d.description, "new");
  EXPECT_EQ(d.extent, 250);
  EXPECT_EQ(d.mapText, "abcdef") << "a map without a count reads the last one";
}

}  // namespace
