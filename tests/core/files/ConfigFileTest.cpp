/*
 * Checks how a settings file shared by several owners is read and rewritten one section at a time.
 * Rewrites are compared byte for byte with an expected file, because lines outside the rewritten
 * section must come through unchanged. The line parsers are tested on their own and also through a
 * helper that gathers a section into a map. A fixture with a known old file then provokes
 * failures, such as a write limit or a stop just before the rename, after which the old file must
 * still be whole.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <string>

#include "core/ConfigFile.h"
#include "core/ConfigFileTesting.h"
#include "tests/support/TestSupport.h"

namespace {

using bwtest::ReadFileBytes;

// kSoundSection is the exact text that a rewrite with these keys must produce, so the two have to
// be changed together.
const std::vector<std::string> kSoundKeys = {"EnableSound=1", "SoundOn=0", "SoundDriver=Foo Bar (x)"};
const std::string kSoundSection =
    "[Begin Sound Config]\nEnableSound=1\nSoundOn=0\nSoundDriver=Foo Bar (x)\n[End Sound Config]\n";
const std::string kGraphics = "[Begin Graphics Config]\nWidth=640\n[End Graphics Config]\n";
// SoundOn is 1 here but 0 in kSoundSection, so the value read back tells whether the old or the
// new section is in the file.
const std::string kOldSound = "[Begin Sound Config]\nSoundOn=1\n[End Sound Config]\n";
// Longer than the 255-character limit, so a line holding it counts as over-long.
const std::string kLong(300, 'a');

// Key, number and text of every line of a section.
std::map<std::string, std::string> ReadTexts(const std::string& path, std::string_view section, int* result = nullptr) {
  // Lines without a key, such as blank ones, are dropped, and a repeated key keeps its last value.
  // The section reader's own result goes out through the optional pointer.
  std::map<std::string, std::string> values;
  int r = config::ReadSection(path, section, [&](const std::string& line) {
    if (!config::Key(line).empty()) values[config::Key(line)] = config::TextValue(line);
  });
  if (result) *result = r;
  return values;
}

// The new section takes the place of the old one, or goes to the end when there was none. An old
// section without its closing line ends at the next opening line or at the end of the file. A last
// line without a line end gets one first, so "x=1" does not run into the new opening line. Foreign
// lines keep their CR LF although the new section is written with plain LF.
TEST(ConfigFileTest, RewriteKeepsEveryOtherLine) {
  const struct {
    const char* what;
    std::string before;  // nullopt-like: "<missing>" means no file
    std::string after;
  } cases[] = {
      {"missing file", "<missing>", kSoundSection},
      {"other owner only", kGraphics, kGraphics + kSoundSection},
      {"first", kOldSound + "junk line\n" + kGraphics, kSoundSection + "junk line\n" + kGraphics},
      {"middle", kGraphics + kOldSound + "  tail  \n", kGraphics + kSoundSection + "  tail  \n"},
      {"last, no final line end", kGraphics + "[Begin Sound Config]\nVolume=5", kGraphics + kSoundSection},
      {"last line lacks its end", "x=1", "x=1\n" + kSoundSection},
      {"no closing line", "a\n[Begin Sound Config]\nVolume=5\n" + kGraphics + "z\n", "a\n" + kSoundSection + kGraphics + "z\n"},
      {"crlf", "a\r\n[Begin Sound Config]\r\nSoundOn=1\r\n[End Sound Config]\r\nb\r\n", "a\r\n" + kSoundSection + "b\r\n"},
      {"opening with trailing blank is not one", "[Begin Sound Config] \n", "[Begin Sound Config] \n" + kSoundSection},
      // Read in 255-character pieces, the tail of this line would look like
      // an opening line; it is a foreign line and stays whole.
      {"over-long line", std::string(255, 'a') + "[Begin Sound Config]\n" + kLong + "\n",
       std::string(255, 'a') + "[Begin Sound Config]\n" + kLong + "\n" + kSoundSection},
      {"over-long line inside the old section", "[Begin Sound Config]\n" + kLong + "\n[End Sound Config]\nq\n",
       kSoundSection + "q\n"},
  };
  for (const auto& c : cases) {
    // A fresh folder per case, so a file left by one case cannot serve as the input of the next.
    bwtest::TempDir tmp;
    const std::string path = tmp.File("Brawlworks.cfg");
    if (c.before != "<missing>") tmp.Write("Brawlworks.cfg", c.before);
    EXPECT_EQ(1, config::RewriteSection(path, "Sound", kSoundKeys)) << c.what;
    EXPECT_EQ(c.after, ReadFileBytes(path)) << c.what;
    struct stat st;
    // stat fails for a path that does not exist, so a non-zero result means that no scratch file
    // was left beside the settings file.
    EXPECT_NE(0, ::stat(tmp.File("temp.cfg").c_str(), &st)) << c.what;
  }
  EXPECT_EQ(0, config::RewriteSection("", "Sound", kSoundKeys));
}

// A key line is cut at its first CR or LF. Without the cut, the first string would close the
// section early and put X=1 outside it, where later rewrites of Sound would keep it as a foreign
// line.
TEST(ConfigFileTest, KeyLinesCannotAddLines) {
  bwtest::TempDir tmp;
  const std::string path = tmp.File("Brawlworks.cfg");
  ASSERT_EQ(1, config::RewriteSection(path, "Sound", {"SoundDriver=Evil\n[End Sound Config]\nX=1", "Volume=2\r"}));
  EXPECT_EQ("[Begin Sound Config]\nSoundDriver=Evil\nVolume=2\n[End Sound Config]\n", ReadFileBytes(path));
}

// SoundOn=5 before the section and MusicOn=1 after it are decoys that must not reach the map. The
// blank before the 1 in "SoundOn = 1" stays in the text, and a line without an equals sign is
// split at its first blank.
TEST(ConfigFileTest, ReadSection) {
  bwtest::TempDir tmp;
  const std::string path = tmp.Write(
      "Brawlworks.cfg",
      "SoundOn=5\r\n"
      "[Begin Sound Config]\r\n"
      "SoundOn = 1\r\n"
      "\r\n"
      "SoundDriver=Foo Bar (x)\r\n" +
          std::string(250, 'b') + "Volume=7\r\n"  // over-long: ignored, not read in pieces
          "junk without value\r\n"
          "[End Sound Config]\r\n"
          "MusicOn=1\r\n");
  int result = 0;
  auto values = ReadTexts(path, "Sound", &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ((std::map<std::string, std::string>{
                {"SoundOn", " 1"}, {"SoundDriver", "Foo Bar (x)"}, {"junk", "without value"}}),
            values);

  // A section without its closing line ends at the next section.
  tmp.Write("open.cfg", "[Begin Graphics Config]\nWidth=800\n[Begin Sound Config]\nSoundOn=0\n[End Sound Config]\n");
  EXPECT_EQ((std::map<std::string, std::string>{{"Width", "800"}}), ReadTexts(tmp.File("open.cfg"), "Graphics"));

  // Three ways to have no section: an empty path, a file that does not exist, and a file that
  // holds other sections. The 7 is neither result value, so the 0 must come from the reader.
  for (const std::string& missing : {std::string(), tmp.File("none.cfg"), tmp.File("open.cfg")}) {
    int r = 7;
    EXPECT_TRUE(ReadTexts(missing, "Game Parameter", &r).empty());
    EXPECT_EQ(0, r) << missing;
  }
  // The rewriter does not take an opening line with a trailing blank either. The two must agree,
  // or a section could be read that a rewrite would then duplicate instead of replace.
  tmp.Write("blank.cfg", "[Begin Sound Config] \nSoundOn=0\n");
  int r = 7;
  ReadTexts(tmp.File("blank.cfg"), "Sound", &r);
  EXPECT_EQ(0, r);
}

// A key ends at a blank, comma, equals sign or zero byte. The number ignores leading blanks, stops
// at the first non-digit (12abc gives 12) and is held to the int range, so 99999999999 gives
// 2147483647. The text ends at a comma but keeps inner blanks, so "Card, Second" gives "Card" and
// "None Selected" stays whole. The string with a zero byte needs its explicit length of 9, or the
// literal would end after "Vol".
TEST(ConfigFileTest, KeyAndValueParsing) {
  const struct {
    std::string line, key;
    int number;
    std::string text;
  } cases[] = {
      {"SoundOn=1", "SoundOn", 1, "1"},
      {"SoundOn = 1", "SoundOn", 1, " 1"},
      {"Volume=-2500", "Volume", -2500, "-2500"},
      {"Volume=abc", "Volume", 0, "abc"},
      {"Volume=12abc", "Volume", 12, "12abc"},
      {"Volume=99999999999", "Volume", 2147483647, "99999999999"},
      {"Volume=-99999999999", "Volume", -2147483647 - 1, "-99999999999"},
      {"SoundDriver=None Selected", "SoundDriver", 0, "None Selected"},
      {"SoundDriver=Card, Second", "SoundDriver", 0, "Card"},
      {"Key,,=,7", "Key", 7, "7"},
      {"", "", 0, ""},
      {"===", "", 0, ""},
      {"OnlyKey", "OnlyKey", 0, ""},
      {std::string("Vol\0ume=3", 9), "Vol", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.key, config::Key(c.line)) << c.line;
    EXPECT_EQ(c.number, config::IntValue(c.line)) << c.line;
    EXPECT_EQ(c.text, config::TextValue(c.line)) << c.line;
  }
}

TEST(ConfigFileTest, ThreeOwnersInShutdownOrder) {
  bwtest::TempDir tmp;
  // The file is named without a folder below, so it has to resolve in the current one. Declared
  // after tmp, this object ends first, while tmp is still alive.
  bwtest::ScopedChdir chdir(tmp.Path());
  const std::string before = "; kept\r\n[Begin Graphics Config]\nWidth=1024\n[End Graphics Config]\nfoot\n";
  tmp.Write("Brawlworks.cfg", before);
  // Graphics already has a section and is replaced where it stands, between the kept lines. The
  // other two have none and are appended in the order of the calls. Each call works on the result
  // of the one before, hence the asserts.
  ASSERT_EQ(1, config::RewriteSection("Brawlworks.cfg", "Game Parameter", {"MRU=Pat", "Forces=on"}));
  ASSERT_EQ(1, config::RewriteSection("Brawlworks.cfg", "Graphics", {"Width=640", "Filter=Linear"}));
  ASSERT_EQ(1, config::RewriteSection("Brawlworks.cfg", "Sound", {"SoundOn=1"}));
  EXPECT_EQ(
      "; kept\r\n[Begin Graphics Config]\nWidth=640\nFilter=Linear\n[End Graphics Config]\nfoot\n"
      "[Begin Game Parameter Config]\nMRU=Pat\nForces=on\n[End Game Parameter Config]\n"
      "[Begin Sound Config]\nSoundOn=1\n[End Sound Config]\n",
      ReadFileBytes("Brawlworks.cfg"));
  EXPECT_EQ("Pat", ReadTexts("Brawlworks.cfg", "Game Parameter")["MRU"]);
  EXPECT_EQ("Linear", ReadTexts("Brawlworks.cfg", "Graphics")["Filter"]);
}

// The old file must come through every failure byte for byte.
class ConfigFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { path = tmp.Write("Brawlworks.cfg", before); }
  bwtest::TempDir tmp;
  // The Sound section lies between a foreign line and another owner's section, so damage on either
  // side of it would show.
  const std::string before = "top\r\n" + kOldSound + kGraphics;
  std::string path;
};

TEST_F(ConfigFailureTest, ScratchFileNotCreatable) {
  tmp.Write("temp.cfg/blocker", "");  // a folder where the scratch file would go
  // Capturing starts before the call and ends when the text is fetched, so the text holds what the
  // rewrite reported.
  testing::internal::CaptureStderr();
  EXPECT_EQ(0, config::RewriteSection(path, "Sound", kSoundKeys));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(before, ReadFileBytes(path));
  // The lost settings are reported, naming the file and the reason.
  EXPECT_NE(said.find(path + ": the Sound settings could not be saved: "), std::string::npos) << said;
  // The check stops at the opening bracket because the reason after it depends on the system's
  // wording.
  EXPECT_NE(said.find("temp.cfg cannot be created ("), std::string::npos) << said;
}

// A named pipe or a folder in the file's place is neither waited for nor
// replaced by a file holding one section.
TEST(ConfigNotAFile, NamedPipeAndFolderAreLeftAlone) {
  // The default action of SIGALRM ends the process after 20 seconds; alarm(0) at the end of the
  // test cancels it.
  alarm(20);  // a read that waits for a writer would otherwise hang the tests
  bwtest::TempDir tmp;
  const std::string pipe = tmp.File("Brawlworks.cfg");
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0644));
  const std::string folder = tmp.File("folder.cfg");
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  for (const std::string& path : {pipe, folder}) {
    SCOPED_TRACE(path);
    int read = -1;
    EXPECT_TRUE(ReadTexts(path, "Sound", &read).empty());
    EXPECT_EQ(0, read);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, config::RewriteSection(path, "Sound", kSoundKeys));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
  }
  // The file types are checked because a rename onto the pipe's name would have succeeded and left
  // a regular file there.
  struct stat st;
  ASSERT_EQ(0, ::stat(pipe.c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(0, ::stat(folder.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_NE(0, ::stat(tmp.File("temp.cfg").c_str(), &st));
  alarm(0);
}

TEST_F(ConfigFailureTest, FailedWriteKeepsOldFile) {
  // A file-size limit makes the kernel refuse the scratch file's writes.
  struct rlimit saved;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write fails with an error that the rewriter can handle.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Just the soft limit is lowered, so the process may raise it again. 16 bytes cannot hold even
  // "top" and the new opening line, which take 26 together.
  small.rlim_cur = 16;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  // The result is kept and checked after the limit is restored, because the limit holds for the
  // whole process and could also stop the test's own output to a file.
  const int result = config::RewriteSection(path, "Sound", kSoundKeys);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(0, result);
  EXPECT_EQ(before, ReadFileBytes(path));
  struct stat st;
  EXPECT_NE(0, ::stat(tmp.File("temp.cfg").c_str(), &st));
}

TEST_F(ConfigFailureTest, InterruptedBeforeRename) {
  // Stops the next rewrite once the scratch file is complete but has not yet replaced the old
  // file. It works for one call, so the second rewrite below runs to its end.
  config::FailNextRewriteBeforeRenameForTest();
  EXPECT_EQ(0, config::RewriteSection(path, "Sound", kSoundKeys));
  // The old file is whole and readable; the finished copy is left over.
  EXPECT_EQ(before, ReadFileBytes(path));
  EXPECT_EQ("1", ReadTexts(path, "Sound")["SoundOn"]);
  EXPECT_EQ("top\r\n" + kSoundSection + kGraphics, ReadFileBytes(tmp.File("temp.cfg")));

  // A leftover scratch file (here a stale one) does not disturb the next rewrite.
  tmp.Write("temp.cfg", "stale");
  // The scratch file must be started afresh: had the new text been appended to it, "stale" would
  // show up in the result.
  ASSERT_EQ(1, config::RewriteSection(path, "Sound", {"SoundOn=0"}));
  EXPECT_EQ("top\r\n[Begin Sound Config]\nSoundOn=0\n[End Sound Config]\n" + kGraphics, ReadFileBytes(path));
  struct stat st;
  EXPECT_NE(0, ::stat(tmp.File("temp.cfg").c_str(), &st));
}

}  // namespace
