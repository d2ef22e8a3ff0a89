// Data names, the case-insensitive resolver and the disc drives.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

namespace {

// Each name runs through the same call, and an empty optional means refused. A leading separator
// is dropped rather than refused, so "\Graphics\cursor.bmp" becomes a relative name, while a name
// with nothing left, such as "\", is refused like the empty one. Letter case stays as given;
// matching it to the disk is the resolver's work.
TEST(DataNames, AreNormalisedOrRefused) {
  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"\\Graphics\\cursor.bmp", "Graphics/cursor.bmp"},
      {"sounds\\\\power_empty.wav", "sounds/power_empty.wav"},
      {"Models/Arenas/./a.vxf", "Models/Arenas/a.vxf"},
      {"//etc//passwd", "etc/passwd"},  // never absolute: relative to the search root
      {"..\\secret", nullptr},
      {"Graphics\\..\\..\\x", nullptr},
      {"C:\\Windows\\x", nullptr},
      {"", nullptr},
      {"\\", nullptr},
  };
  for (const auto& c : cases) {
    auto r = platform::NormalizeDataName(c.name);
    if (!c.expected) {
      EXPECT_FALSE(r.has_value()) << c.name;
    } else {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(*r, c.expected);
    }
  }
  // The length 3 is given by hand because a plain literal would be measured up to its first zero
  // byte and test only "a". A zero inside a name is refused: C file calls would cut the path there
  // and open something else.
  EXPECT_FALSE(platform::NormalizeDataName(std::string_view("a\0b", 3)).has_value());
}

// Lookup goes part by part through real folders, so the answer carries the spelling on disk, not
// the one asked for. An empty string is the one sign of failure, whether the file is missing, the
// name is refused or the root does not exist.
TEST(DataNames, ResolveWithoutRegardToCase) {
  bwtest::TempDir dir;
  dir.Write("Graphics/Cursor.BMP", "x");
  dir.Write("save/\xD0\x91\xD0\xBE\xD0\xB1/player.bwp", "p");  // "Боб" on disk (UTF-8)
  EXPECT_EQ(platform::ResolveDataPath(dir.Path(), "\\graphics\\cursor.bmp"), dir.Path() + "/Graphics/Cursor.BMP");
  // Names inside the program are code page 1251: "БОБ" matches "Боб".
  EXPECT_EQ(platform::ResolveDataPath(dir.Path(), "save\\\xC1\xCE\xC1\\PLAYER.BWP"),
            dir.Path() + "/save/\xD0\x91\xD0\xBE\xD0\xB1/player.bwp");
  EXPECT_EQ(platform::ResolveDataPath(dir.Path(), "graphics\\missing.bmp"), "");
  // Cursor.BMP does exist at the end of this path, so the empty answer comes from the ".." being
  // refused and not from a failed search.
  EXPECT_EQ(platform::ResolveDataPath(dir.Path() + "/Graphics", "..\\Graphics\\cursor.bmp"), "");
  EXPECT_EQ(platform::ResolveDataPath(dir.Path() + "/nowhere", "x"), "");
  // Writing keeps existing folders' spelling and takes new parts as given.
  EXPECT_EQ(platform::NativeWritePath(dir.Path(), "GRAPHICS\\New.bmp"), dir.Path() + "/Graphics/New.bmp");
}

// Only regular files are opened, and nothing is waited for: a named pipe
// without a writer would block a plain open for ever.
TEST(ReadingFiles, OnlyRegularFilesOpenAndNothingWaits) {
  // SIGALRM ends the process by default, so an open that blocks on the pipe fails the run after 20
  // seconds instead of hanging it. The alarm is cancelled at the end, or it would strike a later
  // test.
  alarm(20);
  bwtest::TempDir dir;
  dir.Write("file.txt", "abc");
  dir.Write("folder/x", "");
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  struct Case {
    const char* name;
    int error;  // 0: opens
    const char* why;
  } cases[] = {
      {"file.txt", 0, ""},
      {"pipe", EINVAL, "it is not a regular file"},
      {"folder", EISDIR, "it is a folder, not a file"},
      {"missing", ENOENT, "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string why;
    std::FILE* f = platform::OpenRegularFile(dir.File(c.name), &why);
    // errno is copied straight after the call, since the assertions and stream output below may
    // change it.
    const int error = errno;
    if (c.error == 0) {
      ASSERT_NE(f, nullptr) << why;
      char buf[8] = {};
      // Eight bytes are asked for and three come back, the whole of "abc": the opened file gives
      // its data and then its end.
      EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);  // reads like any file once open
      std::fclose(f);
    } else {
      EXPECT_EQ(f, nullptr) << c.name;
      EXPECT_EQ(error, c.error) << c.name;
      EXPECT_EQ(why, c.why) << c.name;
    }
  }
  // The locator's resolver finds files and folders, never a pipe.
  EXPECT_EQ(platform::ResolveDataPath(dir.Path(), "PIPE"), "");
  // A folder is a valid answer for the resolver, though OpenRegularFile refuses the same folder
  // with EISDIR.
  EXPECT_EQ(platform::ResolveDataPath(dir.Path(), "Folder"), dir.File("folder"));
  alarm(0);
}

// A whole file is read only up to its limit: a larger one is refused by its
// size, before anything of it is read, so neither time nor memory follows
// the file's size.
TEST(ReadingFiles, WholeFilesStopAtTheirLimit) {
  alarm(20);
  bwtest::TempDir dir;
  dir.Write("ten", "0123456789");
  dir.Write("folder/x", "");
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  // 1 GiB of nothing on disk: a sparse file.
  const std::string huge = dir.Write("huge", "");
  // Extending with truncate sets the length to 1 << 30 = 1073741824 bytes without writing them,
  // the number the refusal message must show.
  ASSERT_EQ(::truncate(huge.c_str(), 1L << 30), 0);
  struct rusage before;
  ::getrusage(RUSAGE_SELF, &before);
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9. A missing file has
  // a status of its own, apart from one that is there but cannot be read.
  struct Case {
    const char* name;
    size_t limit;
    platform::FileRead status;
    const char* why;
  } cases[] = {
      {"ten", 10, platform::FileRead::kOk, ""},
      {"ten", 9, platform::FileRead::kTooLarge, "it is 10 bytes, more than the 9 read"},
      {"huge", 1 << 20, platform::FileRead::kTooLarge, "it is 1073741824 bytes, more than the 1048576 read"},
      {"pipe", 10, platform::FileRead::kUnreadable, "it is not a regular file"},
      {"folder", 10, platform::FileRead::kUnreadable, "it is a folder, not a file"},
      {"missing", 10, platform::FileRead::kMissing, "No such file or directory"},
  };
  for (const Case& c : cases) {
    // The buffer starts with old content so that a failed read is seen to clear it; a caller never
    // finds stale bytes after a refusal.
    std::string bytes = "old", why;
    EXPECT_EQ(platform::ReadWholeFile(dir.File(c.name), c.limit, bytes, &why), c.status) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_EQ(bytes, c.status == platform::FileRead::kOk ? "0123456789" : "") << c.name;
  }
  struct rusage after;
  ::getrusage(RUSAGE_SELF, &after);
  // On Linux ru_maxrss is the peak in kilobytes and does not fall, so the difference is how far
  // these reads raised it. The bound is 64 MiB, far below the 1 GiB that loading the sparse file
  // would take.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
  alarm(0);
}

TEST(Folders, ListingTellsWhyItFailed) {
  bwtest::TempDir dir;
  dir.Write("a/b/x", "");
  dir.Write("file", "");
  // Starting from -1 shows that success writes 0 as well. The caller needs the error, because an
  // empty list alone could equally mean an empty folder.
  int error = -1;
  // Just the direct child "b" is listed; the "x" below it is not.
  EXPECT_EQ(platform::ListFolder(dir.File("a"), true, &error), std::vector<std::string>{"b"});
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(platform::ListFolder(dir.File("file"), false, &error).empty());
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_TRUE(platform::ListFolder(dir.File("none"), false, &error).empty());
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(platform::FolderWriteError(dir.Path()), 0);
  EXPECT_EQ(platform::FolderWriteError(dir.File("none")), ENOENT);
  // The "." part and the closing slash are dropped, so one folder is shown in one way.
  EXPECT_EQ(platform::ShownPath(dir.Path() + "/a/./b/"), dir.Path() + "/a/b");
}

// What stands at a name, seen through links or not; making and moving files
// never goes through a link or over what is there.
TEST(Folders, KindsAndMovesNeverGoThroughWhatIsThere) {
  bwtest::TempDir dir;
  dir.Write("sub/file", "12345");
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  // A relative link target is looked up from the link's own folder, so this one leads to the "sub"
  // made above, while "gone" is never made and leaves the next link dangling.
  ASSERT_EQ(::symlink("sub", dir.File("to-sub").c_str()), 0);
  ASSERT_EQ(::symlink("gone", dir.File("dangling").c_str()), 0);
  using platform::FileKind;
  const struct {
    const char* name;
    FileKind followed, itself;
  } cases[] = {{"sub/file", FileKind::kFile, FileKind::kFile},   {"sub", FileKind::kFolder, FileKind::kFolder},
               {"pipe", FileKind::kOther, FileKind::kOther},      {"to-sub", FileKind::kFolder, FileKind::kOther},
               {"dangling", FileKind::kMissing, FileKind::kOther}, {"none", FileKind::kMissing, FileKind::kMissing}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::KindOf(dir.File(c.name)), c.followed) << c.name;
    // With false the link itself is judged and comes out as kOther, whatever it leads to. That is
    // how a dangling link, kMissing when followed, is told from a name with nothing at it.
    EXPECT_EQ(platform::KindOf(dir.File(c.name), false), c.itself) << c.name;
    EXPECT_EQ(platform::IsRegularFile(dir.File(c.name)), c.followed == FileKind::kFile) << c.name;
  }
  EXPECT_EQ(platform::RegularFileSize(dir.File("sub/file")), 5u);
  EXPECT_EQ(platform::NotAFileReason(FileKind::kFolder), "it is a folder, not a file");

  int links = 0;
  // Entries carry the followed kind, so "to-sub" is listed as a folder and "dangling" as missing;
  // the link flag alone shows that they are links. The sum counts those two.
  for (const platform::FolderEntry& e : platform::ReadFolder(dir.Path())) {
    EXPECT_EQ(e.kind, platform::KindOf(dir.File(e.name))) << e.name;
    links += e.link;
  }
  EXPECT_EQ(links, 2);

  // An ordinary creating open would follow the dangling link and make "gone", so both the failure
  // and the absence of "gone" are checked.
  EXPECT_FALSE(platform::CreateEmptyFile(dir.File("dangling")));
  EXPECT_EQ(platform::KindOf(dir.File("gone")), FileKind::kMissing) << "made through the link";
  EXPECT_TRUE(platform::CreateEmptyFile(dir.File("new")));
  // A plain rename would replace the target. "new" is empty, so a size still at 5 proves the old
  // file survived, and the source is left in place for the next move.
  EXPECT_FALSE(platform::MoveIfAbsent(dir.File("new"), dir.File("sub/file")));
  EXPECT_EQ(platform::RegularFileSize(dir.File("sub/file")), 5u);
  EXPECT_TRUE(platform::MoveIfAbsent(dir.File("new"), dir.File("moved")));
  EXPECT_EQ(platform::KindOf(dir.File("new")), FileKind::kMissing);
  std::string why;
  EXPECT_FALSE(platform::RenameFile(dir.File("none"), dir.File("x"), &why));
  EXPECT_EQ(why, "No such file or directory");
  // Making a folder that already exists counts as success, while removing it fails because it
  // still holds "file".
  EXPECT_TRUE(platform::MakeFolder(dir.File("sub")));
  EXPECT_FALSE(platform::RemoveEmptyFolder(dir.File("sub")));
}

TEST(DiscDrives, AreTheOpticalMountsInOrderAtMostTen) {
  bwtest::TempDir dir;
  // The mount table writes a space in a path as the octal escape \040, which has to be decoded:
  // "cd\040one" comes back as "cd one". The ext4 and tmpfs lines must not count as drives.
  std::string table = "/dev/sda1 / ext4 rw 0 0\n"
                      "/dev/sr0 /media/cd\\040one iso9660 ro 0 0\n"
                      "tmpfs /tmp tmpfs rw 0 0\n";
  // With the iso9660 line these eleven make twelve optical mounts. The first ten are kept in table
  // order, so index 0 is the CD, index 9 is d8, and d9 and d10 fall away.
  for (int i = 0; i < 11; ++i) table += "/dev/sr" + std::to_string(i + 1) + " /mnt/d" + std::to_string(i) + " udf ro 0 0\n";
  std::string path = dir.Write("mounts", table);
  auto roots = platform::OpticalDriveRoots(path);
  ASSERT_EQ(roots.size(), 10u);
  EXPECT_EQ(roots[0], "/media/cd one/");
  EXPECT_EQ(roots[1], "/mnt/d0/");
  EXPECT_EQ(roots[9], "/mnt/d8/");
  EXPECT_TRUE(platform::OpticalDriveRoots(dir.File("none")).empty());
}

}  // namespace
