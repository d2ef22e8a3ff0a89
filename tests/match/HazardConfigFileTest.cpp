/*
 * Writes short texts to temporary files, loads each with HazardConfigFile, and compares the parse
 * result and the blocks of name and type-bit pairs with the expected ones. Read does the loading
 * and flattens the blocks into plain vectors, so that a whole result can be compared at once. A
 * table covers the header, the opening and closing of blocks and the splitting of entries, and
 * separate tests cover long lines, paths that lead to no readable file, and the layout name made
 * from a model name.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "match/HazardConfigFile.h"
#include "tests/match/TextFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

struct Parsed {
  int result;
  std::vector<Entries> blocks;
};

Parsed Read(const std::string& text) {
  bwtest::TempDir tmp;
  HazardConfigFile file(tmp.Write("arena.adf", text));
  Parsed out{file.ParseResult(), {}};
  for (int i = 0; i < file.BlockCount(); ++i) {
    // Ids follow file order from 0, so a block's id is also its index; this is checked for
    // whatever text a test reads.
    EXPECT_EQ(file.Blocks()[i].id, i);
    Entries entries;
    for (const HazardLayoutEntry& e : file.Blocks()[i].entries) entries.emplace_back(e.name, e.typeBit);
    out.blocks.push_back(entries);
  }
  return out;
}

// Ends with its own newline, so what a row appends next is the line the parser skips, normally the
// opening brace.
const std::string kBlock = "[Hazard Configuration]\n";

// A result of 1 tells that the header was accepted, even with no blocks; -1 as a type bit marks a
// code that is missing or unknown. Spaces, commas and equals signs separate words in runs, and
// words after the second are ignored, so "D = = WF extra" gives D with 0x4000.
TEST(HazardConfigFile, LayoutFileTable) {
  const struct {
    const char* what;
    std::string text;
    Parsed expected;
  } cases[] = {
      {"one block", "ADF\n" + kBlock + "{\nHazardPoint01 = WF\nHazardPoint02,SB\n}\n",
       {1, {{{"HazardPoint01", 0x4000}, {"HazardPoint02", 0x400}}}}},
      {"header in small letters", "adf\n" + kBlock + "{\nP=OS\n}\n", {1, {{{"P", 0x80}}}}},
      {"header of another file", "XDF\n" + kBlock + "{\nP=OS\n}\n", {0, {}}},
      {"no header at all", kBlock + "{\nP=OS\n}\n", {0, {}}},
      {"header shorter than three", "AD", {0, {}}},
      {"header only", "ADF", {1, {}}},
      {"three blocks in order",
       "ADF\n" + kBlock + "{\nA WS\n}\n" + kBlock + "{\nB SP\nC HP\n}\n" + kBlock + "{\nD WH\n}\n",
       {1, {{{"A", 0x100}}, {{"B", 0x200}, {"C", 0x800}}, {{"D", 0x1000}}}}},
      {"every code", "ADF\n" + kBlock + "{\na OS\nb WS\nc SP\nd SB\ne HP\nf WH\ng WA\nh WF\n}\n",
       {1,
        {{{"a", 0x80}, {"b", 0x100}, {"c", 0x200}, {"d", 0x400}, {"e", 0x800}, {"f", 0x1000}, {"g", 0x2000},
          {"h", 0x4000}}}}},
      {"codes are case-sensitive and exact", "ADF\n" + kBlock + "{\nA wf\nB WFX\nC\nD = = WF extra\n}\n",
       {1, {{{"A", -1}, {"B", -1}, {"C", -1}, {"D", 0x4000}}}}},
      {"an empty line is an entry", "ADF\n" + kBlock + "{\n\n  ,=\nA OS\n}\n",
       {1, {{{"", -1}, {"", -1}, {"A", 0x80}}}}},
      {"the line after the opening is skipped whatever it holds", "ADF\n" + kBlock + "A OS\nB WS\n}\n",
       {1, {{{"B", 0x100}}}}},
      {"a skipped closing brace does not end the block", "ADF\n" + kBlock + "}\nA OS\n}\nB WS\n",
       {1, {{{"A", 0x80}}}}},
      {"any line holding a brace ends the block", "ADF\n" + kBlock + "{\nA OS\n  }  \nB WS\n" + kBlock + "{\nC x}y\n",
       {1, {{{"A", 0x80}}, {}}}},
      {"opening line must be exact", "ADF\n[Hazard Configuration] \n{\nA OS\n}\n[hazard configuration]\n{\nB OS\n}\n",
       {1, {}}},
      {"lines outside blocks are ignored", "ADF junk\nA OS\n{\n" + kBlock + "{\nB SP\n}\nC WH\n}\n",
       {1, {{{"B", 0x200}}}}},
      {"an opening line inside a block is an entry", "ADF\n" + kBlock + "{\n" + kBlock + "A OS\n}\n",
       {1, {{{"[Hazard", -1}, {"A", 0x80}}}}},
      {"the rest of the first line is a line", "ADF[Hazard Configuration]\n{\nA SB\n}\n", {1, {{{"A", 0x400}}}}},
      {"end of file inside a block keeps its entries", "ADF\n" + kBlock + "{\nA HP\nB WH", {1, {{{"A", 0x800}, {"B", 0x1000}}}}},
      {"end of file right after the opening", "ADF\n" + kBlock, {1, {{}}}},
      {"tabs are not delimiters", "ADF\n" + kBlock + "{\nA\tOS\n}\n", {1, {{{"A\tOS", -1}}}}},
  };
  for (const auto& c : cases) {
    // Both line endings share one expected value, so a carriage return must not stay on the last
    // word: "WF" with one attached would no longer match and would give -1.
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (crlf ? " (CR LF)" : ""));
      const Parsed got = Read(crlf ? matchtest::WithCrLf(c.text) : c.text);
      EXPECT_EQ(got.result, c.expected.result);
      EXPECT_EQ(got.blocks, c.expected.blocks);
    }
  }
}

TEST(HazardConfigFile, LongLinesAreNeverSplit) {
  // Cut into 255-character pieces, the end of the first entry would read as
  // an entry of its own, and the second line as a closing one.
  const std::string pad(300, 'p');
  const Parsed got = Read("ADF\n" + kBlock + "{\nA " + pad + "HazardPoint02 WF\n" + std::string(260, ' ') + "B SB\n}\n");
  ASSERT_EQ(got.blocks.size(), 1u);
  // The second word of the first line is the padding joined to "HazardPoint02", which is no code,
  // hence -1. The 260 leading spaces of the second line are skipped as delimiters, leaving B and
  // SB.
  EXPECT_EQ(got.blocks[0], (Entries{{"A", -1}, {"B", 0x400}}));
}

TEST(HazardConfigFile, MissingFileHasNoLayouts) {
  bwtest::TempDir tmp;
  HazardConfigFile missing(tmp.File("none.adf"));
  EXPECT_EQ(missing.ParseResult(), 0);
  EXPECT_EQ(missing.BlockCount(), 0);
  // A path that names a directory has to end like an absent file, with result 0 and no blocks.
  HazardConfigFile folder(tmp.Path());
  EXPECT_EQ(folder.ParseResult(), 0);
  EXPECT_EQ(folder.BlockCount(), 0);
}

TEST(HazardConfigFile, LayoutFileNameFollowsTheModel) {
  // The rows agree with replacing the last four characters, not with looking for a dot: "vxf" is
  // shorter than that, so nothing of it remains before ".adf".
  const std::pair<const char*, const char*> cases[] = {
      {"th1L1.vxf", "th1L1.adf"}, {"arena.VXF", "arena.adf"}, {"a.b.vxf", "a.b.adf"}, {"vxf", ".adf"}, {"", ".adf"},
  };
  for (const auto& [model, layout] : cases) EXPECT_EQ(HazardLayoutFileName(model), layout) << model;
}

}  // namespace
