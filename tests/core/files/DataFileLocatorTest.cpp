/*
 * Checks in which order the data-file search tries its folders, how it matches names and which
 * names it refuses. The fixture builds a folder tree and points the registry and the mount table
 * at files inside it, which has to happen before a locator is configured, since configuring reads
 * both. A search then returns the path under the first folder that holds the name, or an empty
 * string, and sets a flag to match. The last test takes the same path through the global
 * functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/DataFileLocator.h"
#include "core/DataFileLocatorTesting.h"
#include "platform/Registry.h"
#include "platform/RegistryTesting.h"
#include "tests/support/TestSupport.h"

namespace {

// u8 literals have the type char8_t in C++20 and do not convert to std::string by themselves. The
// cast keeps the UTF-8 bytes as they are.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Given without the root key, which WriteRegistry puts in front for the section line of the
// registry file.
const char* kKey = "SOFTWARE\\Vantorel\\Brawlworks";

// A tree with the current folder, two install folders (one without its
// trailing separator, one with a Cyrillic name), two mounted discs and an
// extra folder; a registry file and a mount table that name them.
class LocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string r = tmp.Path();
    cwd = r + "/game";
    full = r + "/full";
    minimal = r + "/" + Utf8(u8"Игры") + "/minimal";
    disc1 = r + "/disc one";
    disc2 = r + "/disc2";
    extra = r + "/extra";
    // tmp.Write takes paths relative to the temporary folder, so its path and the slash after it
    // are cut off. Writing a small file is what creates the folder.
    for (const std::string& d : {cwd, full, minimal, disc1, disc2, extra}) tmp.Write(d.substr(r.size() + 1) + "/.keep", "");
    WriteRegistry("\"INSTALLTYPE\"=dword:00000002\n\"FULLINSTALLPATH\"=\"" + full + "\"\n\"MINIMALINSTALLPATH\"=\"" +
                  minimal + "/\"\n");
    // The mount table escapes blanks; the ext4 entry is no disc.
    tmp.Write("mounts",
              "/dev/sda1 / ext4 rw 0 0\n"
              "/dev/sr0 " + r + "/disc\\040one iso9660 ro 0 0\n"
              "/dev/sr1 " + disc2 + " udf ro 0 0\n");
    SetMountTableForTest(tmp.File("mounts"));
  }
  // Both settings were made through free functions, not on an object of the fixture, and would
  // otherwise go on naming files of a finished test.
  void TearDown() override {
    SetMountTableForTest("");
    platform::registry::SetFilePath("");
  }

  // Replaces the whole registry file, so a value left out of the argument is missing afterwards,
  // which the test of registry gaps relies on.
  void WriteRegistry(const std::string& values) {
    platform::registry::SetFilePath(tmp.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\" + std::string(kKey) + "]\n" + values));
  }

  void Configure(DataFileLocator& locator, const std::string& extraPath, int extraFlag) {
    locator.Configure(kKey, "INSTALLTYPE", "FULLINSTALLPATH", "MINIMALINSTALLPATH", extraPath, extraFlag);
  }

  bwtest::TempDir tmp;
  std::string cwd, full, minimal, disc1, disc2, extra;
};

TEST_F(LocatorTest, SearchesEachPlaceInOrder) {
  // The current folder is the first place searched, and a file found there is returned without a
  // root in front.
  bwtest::ScopedChdir chdir(cwd);
  DataFileLocator locator;
  // Program strings are code page 1251: this folder name is the extra path.
  Configure(locator, "../extra", 1);
  EXPECT_EQ(2u, locator.InstallType());
  ASSERT_EQ(2, locator.CdDriveCount());
  // The mount table's \040 has been turned back into a blank and a separator added at the end.
  EXPECT_EQ(disc1 + "/", locator.CdDrive(0));

  // Case i: the file lies in place i and every later place; the first wins.
  const std::string places[] = {cwd, full, minimal, disc1, disc2, extra};
  // Roots get a trailing separator where they lack one, and the extra path stays relative as it
  // was given.
  const std::string expectedRoot[] = {"", full + "/", minimal + "/", disc1 + "/", disc2 + "/", "../extra/"};
  for (size_t i = 0; i < std::size(places); ++i) {
    const std::string file = "graphics/Case" + std::to_string(i) + ".BMP";
    // For i = 2 the file lies in minimal, both discs and extra, so minimal must win. The search
    // asks for "\Graphics\case2.bmp" and gets "graphics/Case2.BMP", the spelling on disk.
    for (size_t j = i; j < std::size(places); ++j) tmp.Write(places[j].substr(tmp.Path().size() + 1) + "/" + file, "x");
    int found = 7;
    EXPECT_EQ(expectedRoot[i] + file, locator.Find("\\Graphics\\case" + std::to_string(i) + ".bmp", &found)) << i;
    EXPECT_EQ(1, found);
  }
  // A folder counts as found, as a file does.
  EXPECT_EQ("graphics", locator.Find("GRAPHICS"));
}

// The path is given both times and just the flag differs. The second Configure call replaces the
// settings of the first on the same locator.
TEST_F(LocatorTest, ExtraPathOnlyWithItsFlag) {
  tmp.Write("extra/only.txt", "x");
  bwtest::ScopedChdir chdir(cwd);
  DataFileLocator locator;
  Configure(locator, extra, 0);
  int found = 7;
  EXPECT_EQ("", locator.Find("only.txt", &found));
  EXPECT_EQ(0, found);
  Configure(locator, extra, 1);
  EXPECT_EQ(extra + "/only.txt", locator.Find("only.txt", &found));
  EXPECT_EQ(1, found);
}

// secret.txt lies one level above the current folder, within reach of "..", while game/etc/passwd
// shows that a leading slash is dropped and the rest searched below the roots. Wildcards find
// nothing even though cursor.bmp would match the pattern.
TEST_F(LocatorTest, NamesNeverLeaveTheirSearchRoots) {
  tmp.Write("secret.txt", "x");
  tmp.Write("game/Graphics/cursor.bmp", "x");
  tmp.Write("game/etc/passwd", "x");
  bwtest::ScopedChdir chdir(cwd);
  DataFileLocator locator;
  Configure(locator, "", 0);
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"..\\secret.txt", ""},
      {"Graphics\\..\\..\\secret.txt", ""},
      {tmp.Path() + "/secret.txt", ""},  // an absolute name is taken as relative
      {"C:\\secret.txt", ""},
      {"Graphics\\*.bmp", ""},
      {"Graphics\\cursor.bm?", ""},
      {"\\Graphics\\cursor.bmp", "Graphics/cursor.bmp"},
      {"graphics\\\\CURSOR.BMP", "Graphics/cursor.bmp"},
      {"/etc/passwd", "etc/passwd"},
      {"Graphics\\missing.bmp", ""},
  };
  for (const auto& c : cases) {
    int found = 7;
    EXPECT_EQ(c.expected, locator.Find(c.name, &found)) << c.name;
    EXPECT_EQ(c.expected.empty() ? 0 : 1, found) << c.name;
  }
}

TEST_F(LocatorTest, RegistryGapsAndDriveLimit) {
  // Without the key: install type 0 and the ".\" defaults.
  platform::registry::SetFilePath(tmp.Write("empty.ini", ""));
  DataFileLocator locator;
  Configure(locator, "", 0);
  EXPECT_EQ(0u, locator.InstallType());
  EXPECT_EQ(".\\", locator.FullInstallPath());
  EXPECT_EQ(".\\", locator.MinimalInstallPath());
  // A missing registry key does not count as a failure: the locator is configured and works with
  // its defaults.
  EXPECT_EQ(1, locator.IsConfigured());

  // A missing value keeps the path it had.
  WriteRegistry("\"FULLINSTALLPATH\"=\"/opt/bw/\"\n");
  // Reads the registry and the mounts again without a new Configure call, so the paths from before
  // are still there to be kept.
  locator.ReadInstallLocations();
  EXPECT_EQ("/opt/bw/", locator.FullInstallPath());
  EXPECT_EQ(".\\", locator.MinimalInstallPath());

  std::string mounts;
  // Eleven discs, one more than the locator keeps. cd0 to cd9 stay in table order, and an index
  // outside 0 to 9 gives a null pointer.
  for (int i = 0; i < 11; ++i) mounts += "/dev/sr" + std::to_string(i) + " /media/cd" + std::to_string(i) + " iso9660 ro 0 0\n";
  SetMountTableForTest(tmp.Write("mounts11", mounts));
  locator.ReadInstallLocations();
  ASSERT_EQ(10, locator.CdDriveCount());
  EXPECT_STREQ("/media/cd9/", locator.CdDrive(9));
  EXPECT_EQ(nullptr, locator.CdDrive(10));
  EXPECT_EQ(nullptr, locator.CdDrive(-1));
}

TEST_F(LocatorTest, GlobalLocator) {
  tmp.Write("full/sounds/Error.wav", "x");
  ConfigureDataFileLocator(kKey, "INSTALLTYPE", "FULLINSTALLPATH", "MINIMALINSTALLPATH", "", 0);
  int found = 0;
  EXPECT_EQ(full + "/sounds/Error.wav", FindDataFile("sounds\\error.WAV", &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(full + "/sounds/Error.wav", FindDataFilePath("sounds\\error.WAV"));
  EXPECT_EQ(disc2 + "/", std::string(GetCdDrive(1)));
  EXPECT_EQ(nullptr, GetCdDrive(2));
  // The global locator outlives the test unless it is deleted here.
  DeleteDataFileLocator();
}

}  // namespace
