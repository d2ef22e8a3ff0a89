/*
 * Turns case-blind code page 1251 names into UTF-8 paths on a case-sensitive file system, and
 * wraps the system calls that list, open, read, make and move files. A name is first reduced to
 * plain components, then walked down from the root, each one looked up in the folder found so far,
 * so the growing path must end in '/' before the next lookup. Reading a whole file opens it first,
 * checks kind and size on the open descriptor, and uses the errno left behind to tell the outcomes
 * apart. No state is kept between calls.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Report.h"
#include "platform/Text.h"

namespace platform {

// Both ranges lie 32 below their small letters: 0x41 gives 0x61 and 0xC0 gives 0xE0. Ё stands
// outside the alphabet's block, 16 below its small letter, so it needs its own case. Any other
// byte comes back unchanged.
unsigned char Cp1251ToLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);  // А..Я
  if (c == 0xA8) return 0xB8;                                             // Ё
  return c;
}

// Folding maps one byte to one byte, so unequal lengths settle it at once. Both sides must be code
// page 1251, since folding the bytes of UTF-8 letters would garble them.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp1251ToLower(static_cast<unsigned char>(a[i])) != Cp1251ToLower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::optional<std::string> NormalizeDataName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;
  std::string out;
  size_t i = 0;
  // The bound is <= so that a trailing separator or an empty name ends in an empty piece, which
  // substr allows at exactly size(). "\Graphics\.\cursor.bmp" splits into "", "Graphics", "." and
  // "cursor.bmp" and comes out as "Graphics/cursor.bmp".
  while (i <= name.size()) {
    size_t j = i;
    while (j < name.size() && name[j] != '\\' && name[j] != '/') ++j;
    std::string_view comp = name.substr(i, j - i);
    // Refused rather than folded away, so no component of the result steps up out of the root it
    // is joined to.
    if (comp == "..") return std::nullopt;
    if (!comp.empty() && comp != ".") {
      if (!out.empty()) out += '/';
      out.append(comp);
    }
    i = j + 1;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

namespace {

// An empty prefix stands for the current folder, so a component can be appended to it directly.
// Otherwise "data\maps" becomes "data/maps/". The root's own spelling is not matched against the
// disk, only what lies below it.
std::string RootPrefix(std::string_view root) {
  if (root.empty() || root == "." || root == "./") return std::string();
  std::string r(root);
  for (auto& c : r)
    if (c == '\\') c = '/';
  if (r.back() != '/') r += '/';
  return r;
}

FileKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return FileKind::kFile;
  return S_ISDIR(st.st_mode) ? FileKind::kFolder : FileKind::kOther;
}

bool PathExists(const std::string& p) {
  struct stat st;
  return ::stat(p.empty() ? "." : p.c_str(), &st) == 0;
}

// The entry of folder `dir` (native, may be empty for the current folder)
// whose name equals `compCp1251` without regard to case; exact match first.
std::optional<std::string> MatchComponent(const std::string& dir, const std::string& compCp1251) {
  // The exact spelling costs one stat and wins where entries differ by case alone. Otherwise the
  // folder is scanned and the first match in readdir order is taken, returned in the spelling it
  // has on disk.
  std::string exact = Cp1251ToUtf8(compCp1251);
  if (PathExists(dir + exact)) return exact;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (EqualsNoCase(Utf8ToCp1251(n), compCp1251)) {
      found = n;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  std::stringstream ss(s);
  std::string p;
  while (std::getline(ss, p, '/')) parts.push_back(p);
  return parts;
}

}  // namespace

std::string ResolveDataPath(std::string_view root, std::string_view nameCp1251) {
  auto norm = NormalizeDataName(nameCp1251);
  if (!norm) return std::string();
  std::string path = RootPrefix(root);
  if (!path.empty() && !PathExists(path)) return std::string();
  auto parts = Split(*norm);
  // With root "data" the path may grow from "data/" to "data/graphics/" to
  // "data/graphics/CURSOR.BMP", following the spellings on disk. A file in the middle of the name
  // ends the search, because nothing can be looked up below it.
  for (size_t i = 0; i < parts.size(); ++i) {
    auto m = MatchComponent(path, parts[i]);
    if (!m) return std::string();
    path += *m;
    if (i + 1 < parts.size()) path += '/';
  }
  const FileKind kind = KindOf(path);
  if (kind != FileKind::kFile && kind != FileKind::kFolder) return std::string();
  return path;
}

std::string NativeWritePath(std::string_view root, std::string_view nameCp1251) {
  auto norm = NormalizeDataName(nameCp1251);
  if (!norm) return std::string();
  std::string path = RootPrefix(root);
  auto parts = Split(*norm);
  // Below a missing component nothing can exist, so the lookups stop there and the rest is only
  // converted to UTF-8. With just "save" on disk, "Save\Slot1\a.dat" gives "save/Slot1/a.dat". No
  // folder is made here; missing ones have to exist before the path can be opened.
  bool matching = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::string> m;
    if (matching) m = MatchComponent(path, parts[i]);
    if (!m) {
      matching = false;
      m = Cp1251ToUtf8(parts[i]);
    }
    path += *m;
    if (i + 1 < parts.size()) path += '/';
  }
  return path;
}

std::vector<std::string> ListFolder(std::string_view nativePath, bool foldersOnly, int* error) {
  std::vector<std::string> names;
  for (const FolderEntry& e : ReadFolder(std::string(nativePath), error)) {
    if (!foldersOnly || e.kind == FileKind::kFolder) names.push_back(Utf8ToCp1251(e.name));
  }
  return names;
}

std::vector<FolderEntry> ReadFolder(const std::string& nativePath, int* error) {
  std::vector<FolderEntry> entries;
  const std::string dir = nativePath.empty() ? "." : nativePath;
  if (error) *error = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    if (error) *error = errno;
    return entries;
  }
  const std::string prefix = dir.back() == '/' ? dir : dir + "/";
  while (dirent* e = ::readdir(d)) {
    FolderEntry entry;
    entry.name = e->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    const std::string path = prefix + entry.name;
    struct stat st;
    entry.link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // Only a link needs the second lookup, which goes to its target. A link that leads nowhere is
    // therefore still listed, as kMissing with link set.
    entry.kind = entry.link ? KindOf(path) : KindOf(st);
    entries.push_back(std::move(entry));
  }
  ::closedir(d);
  return entries;
}

std::string AbsolutePath(const std::string& nativePath) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(nativePath, ec).lexically_normal().string();
  return ec ? nativePath : absolute;
}

std::string ShownPath(const std::string& nativePath) {
  std::string shown = AbsolutePath(nativePath);
  // Normalising keeps a trailing slash; it is dropped for display unless the whole path is "/".
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return Utf8ToCp1251(shown);
}

int FolderWriteError(const std::string& nativePath) {
  // Adding an entry to a folder takes both write and search permission, so both are asked for.
  // Nothing is created as a trial.
  return ::access(nativePath.empty() ? "." : nativePath.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::string TooLargeReason(uint64_t size, uint64_t maxBytes) {
  return "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " read";
}

std::FILE* OpenRegularFile(const std::string& nativePath, std::string* error, uint64_t maxBytes) {
  auto fail = [&](int err, const std::string& why) -> std::FILE* {
    if (error) *error = why.empty() ? std::strerror(err) : why;
    // Set last, because building the message may change errno, and ReadWholeFile reads it after
    // getting nullptr.
    errno = err;
    return nullptr;
  };
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno, {});
  struct stat st;
  // The checks ask the open descriptor, not the name, so they describe the very file that will be
  // read even if the name is replaced meanwhile. Where errno is the reason, it is saved before
  // close can overwrite it.
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err, {});
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    const FileKind kind = KindOf(st);
    return fail(kind == FileKind::kFolder ? EISDIR : EINVAL, NotAFileReason(kind));
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(EFBIG, TooLargeReason(static_cast<uint64_t>(st.st_size), maxBytes));
  }
  // Reads of a regular file never wait anyway; the flag goes so that nothing
  // downstream sees EAGAIN.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor and fclose closes both. On failure the descriptor
  // still belongs here.
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    return fail(err, {});
  }
  return f;
}

void ReportUnreadFile(const std::string& nativePath, const std::string& why) {
  Report(AbsolutePath(nativePath), "not read: " + why);
}

FileRead ReadWholeFile(const std::string& nativePath, size_t limit, std::string& bytes, std::string* error) {
  bytes.clear();
  if (nativePath.empty()) {
    if (error) *error = std::strerror(ENOENT);
    return FileRead::kMissing;
  }
  std::FILE* f = OpenRegularFile(nativePath, error, limit);
  if (!f) {
    if (errno == ENOENT) return FileRead::kMissing;
    return errno == EFBIG ? FileRead::kTooLarge : FileRead::kUnreadable;
  }
  const size_t size = static_cast<size_t>(SizeOf(f).value_or(0));
  // One byte more than the file had, to see it did not grow past the limit.
  bytes.resize(size + 1);
  size_t got = 0;
  // A 10-byte file gets an 11-byte buffer: the first read takes 10 bytes and the next finds the
  // end. If the file grew, the full buffer doubles to 22, but never beyond limit + 1, as one byte
  // too many already proves the limit was passed. A file that reports size 0 yet has content is
  // read the same way, starting from one byte.
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min(limit + 1, bytes.size() * 2));
    }
    const size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, f);
    got += n;
    if (n == 0) break;
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  bytes.resize(std::min(got, bytes.size()));
  if (failed) {
    bytes.clear();
    if (error) *error = "it cannot be read whole";
    return FileRead::kUnreadable;
  }
  if (bytes.size() > limit) {
    bytes.clear();
    if (error) *error = "it grew past the " + std::to_string(limit) + " bytes read";
    return FileRead::kTooLarge;
  }
  return FileRead::kOk;
}

FileKind KindOf(const std::string& nativePath, bool followLinks) {
  struct stat st;
  const int r = followLinks ? ::stat(nativePath.c_str(), &st) : ::lstat(nativePath.c_str(), &st);
  return r == 0 ? KindOf(st) : FileKind::kMissing;
}

std::optional<uint64_t> RegularFileSize(const std::string& nativePath) {
  struct stat st;
  if (nativePath.empty() || ::stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::string NotAFileReason(FileKind kind) {
  return kind == FileKind::kFolder ? "it is a folder, not a file" : "it is not a regular file";
}

std::optional<uint64_t> SizeOf(std::FILE* file) {
  struct stat st;
  if (!file || ::fstat(::fileno(file), &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<uint32_t> PermissionsOf(std::FILE* file) {
  struct stat st;
  if (!file || ::fstat(::fileno(file), &st) != 0) return std::nullopt;
  // The mask drops the file type and the set-id and sticky bits: 0100644 gives 0644.
  return static_cast<uint32_t>(st.st_mode & 0777);
}

bool MakeFolder(const std::string& nativePath) {
  if (nativePath.empty()) return false;
  // A failed mkdir still counts when a folder, or a link to one, is there, so two callers making
  // it at once both succeed. Parent folders are not made.
  return ::mkdir(nativePath.c_str(), 0777) == 0 || KindOf(nativePath) == FileKind::kFolder;
}

bool CreateEmptyFile(const std::string& nativePath) {
  if (nativePath.empty()) return false;
  // O_EXCL joins the existence test and the creation in one step, so of two callers trying the
  // same name only one gets true.
  const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::FILE* OpenForWriting(const std::string& nativePath) {
  return nativePath.empty() ? nullptr : std::fopen(nativePath.c_str(), "wb");
}

bool RemoveFile(const std::string& nativePath) { return !nativePath.empty() && ::unlink(nativePath.c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& nativePath) {
  return !nativePath.empty() && ::rmdir(nativePath.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to, std::string* why) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (why) *why = std::strerror(errno);
  return false;
}

bool MoveIfAbsent(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean that the flag or the call is not supported. Any other, such as EEXIST
  // for a taken name, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a link cannot replace either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

namespace {
// The mount table writes blanks and the like as octal escapes (\040).
std::string DecodeMountField(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // "\040" is 0*64 + 4*8 + 0 = 32, a blank. Skipping 3 on top of the loop's own step passes all
    // four characters. A backslash without three octal digits after it is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' &&
        s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}
}  // namespace

std::vector<std::string> OpticalDriveRoots(const std::string& mountTable, size_t max) {
  std::vector<std::string> roots;
  std::ifstream in(mountTable);
  std::string line;
  while (roots.size() < max && std::getline(in, line)) {
    std::istringstream ls(line);
    std::string dev, mnt, type;
    // Splitting at blanks works only while those inside a field are still escaped, so decoding
    // comes afterwards: "/media/My\040Disc" stays one field and becomes "/media/My Disc/".
    if (!(ls >> dev >> mnt >> type)) continue;
    if (type != "iso9660" && type != "udf") continue;
    std::string root = DecodeMountField(mnt);
    if (root.empty() || root.back() != '/') root += '/';
    roots.push_back(root);
  }
  return roots;
}

}  // namespace platform
