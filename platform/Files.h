// Data-file names: backslash names resolved without regard to case.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A data name ("\Graphics\cursor.bmp", "sounds\Error.wav") as relative path
// components joined by '/'. Leading separators are dropped, "." and empty
// components skipped. Refused (nullopt): "..", drive names ("C:..."), NUL bytes,
// and a name with no component at all.
std::optional<std::string> NormalizeDataName(std::string_view name);

// The native path of a data name below root (root "" or "." is the current
// folder), each component matched without regard to case (code page 1251
// letters included). Empty when the name is refused or nothing exists there,
// or when what is there is neither a file nor a folder (a named pipe, say).
// The name is code page 1251; the result is a file-system (UTF-8) path.
std::string ResolveDataPath(std::string_view root, std::string_view nameCp1251);

// The native path to write a data name to: existing components are matched
// without regard to case, the rest is taken as given. Empty when refused.
std::string NativeWritePath(std::string_view root, std::string_view nameCp1251);

// Names (code page 1251) of the entries of a folder; empty when it cannot be
// read, and then *error (when given) is the reason's errno, otherwise 0.
std::vector<std::string> ListFolder(std::string_view nativePath, bool foldersOnly = false, int* error = nullptr);

// A native path as a message shows it to the player: absolute, in code page 1251.
std::string ShownPath(const std::string& nativePath);

// 0 when files can be made in the folder, else the errno that says why not.
int FolderWriteError(const std::string& nativePath);

// Opens a file for reading ("rb") without ever waiting: the name is opened
// non-blocking and anything but a regular file is refused, so a named pipe or
// a device can never hang the program. A file larger than maxBytes is refused
// too, before anything of it is read. nullptr on failure, with errno set
// (EISDIR for a folder, EINVAL for other kinds that are not files, EFBIG for
// one too large) and the reason in *error when given.
[[nodiscard]] std::FILE* OpenRegularFile(const std::string& nativePath, std::string* error = nullptr,
                           uint64_t maxBytes = UINT64_MAX);

// The text of a refusal for size: "it is N bytes, more than the M read".
std::string TooLargeReason(uint64_t size, uint64_t maxBytes);

// Says on standard error that a file was not read and why, for readers
// with no one else to tell: "<absolute path>: not read: <why>".
void ReportUnreadFile(const std::string& nativePath, const std::string& why);

// A whole file into memory, with OpenRegularFile's checks: a file larger than
// limit is refused by its size, and what is read never passes limit (a file
// that grows meanwhile is refused all the same). *error, when given, tells
// why a read failed.
enum class FileRead { kOk, kMissing, kUnreadable, kTooLarge };
[[nodiscard]] FileRead ReadWholeFile(const std::string& nativePath, size_t limit, std::string& bytes, std::string* error = nullptr);

// What is at a path: followLinks false looks at a link itself. kMissing
// also when the path cannot be looked at.
enum class FileKind { kMissing, kFile, kFolder, kOther };
FileKind KindOf(const std::string& nativePath, bool followLinks = true);
// The size of the regular file at the path (links followed); nullopt for
// anything else. The one test of "is it a file" the programs make.
std::optional<uint64_t> RegularFileSize(const std::string& nativePath);
inline bool IsRegularFile(const std::string& nativePath) { return RegularFileSize(nativePath).has_value(); }
// Why what is there is not read as a file: "it is a folder, not a file" or
// "it is not a regular file".
std::string NotAFileReason(FileKind kind);
// The size and the permission bits of an open file; nullopt when the system
// cannot say.
std::optional<uint64_t> SizeOf(std::FILE* file);
std::optional<uint32_t> PermissionsOf(std::FILE* file);

// The entries of a folder by their native names, each with its kind (links
// followed) and whether it is a link; empty when the folder cannot be read,
// and then *error (when given) is the reason's errno, otherwise 0.
struct FolderEntry {
  std::string name;
  FileKind kind = FileKind::kMissing;
  bool link = false;
};
std::vector<FolderEntry> ReadFolder(const std::string& nativePath, int* error = nullptr);

// Makes one folder (mode 0777 less the umask); true when it is made or a
// folder is there already.
bool MakeFolder(const std::string& nativePath);
// Makes a new empty file, never through a link or over anything there.
[[nodiscard]] bool CreateEmptyFile(const std::string& nativePath);
// Opens a file for writing from its start ("wb"): made when missing, emptied
// when there.
[[nodiscard]] std::FILE* OpenForWriting(const std::string& nativePath);
// Removes a file (or a link, not what it leads to) / an empty folder. False
// when nothing was removed; callers tidying up may let that pass.
bool RemoveFile(const std::string& nativePath);
bool RemoveEmptyFolder(const std::string& nativePath);
// Renames from to to, replacing what is there; false with the reason in *why.
[[nodiscard]] bool RenameFile(const std::string& from, const std::string& to, std::string* why = nullptr);
// Moves from to to unless something is there already; false then, or when
// the move fails.
[[nodiscard]] bool MoveIfAbsent(const std::string& from, const std::string& to);

// A native path made absolute and normal ("a/./b/" -> "/.../a/b/"); the path
// as given when that fails.
std::string AbsolutePath(const std::string& nativePath);

// Root folders (ending in '/') of mounted optical discs (iso9660, udf) in the
// order of the mount table, at most max of them.
std::vector<std::string> OpticalDriveRoots(const std::string& mountTable = "/proc/self/mounts", size_t max = 10);

// Lower case of a code page 1251 byte (ASCII and Cyrillic letters).
unsigned char Cp1251ToLower(unsigned char c);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace platform
