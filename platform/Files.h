// Data-file names: backslash names resolved without regard to case.
#pragma once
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
// letters included). Empty when the name is refused or nothing exists there.
// The name is code page 1251; the result is a file-system (UTF-8) path.
std::string ResolveDataPath(std::string_view root, std::string_view nameCp1251);

// The native path to write a data name to: existing components are matched
// without regard to case, the rest is taken as given. Empty when refused.
std::string NativeWritePath(std::string_view root, std::string_view nameCp1251);

// Names (code page 1251) of the entries of a folder; empty when it cannot be read.
std::vector<std::string> ListFolder(std::string_view nativePath, bool foldersOnly = false);

// Root folders (ending in '/') of mounted optical discs (iso9660, udf) in the
// order of the mount table, at most max of them.
std::vector<std::string> OpticalDriveRoots(const std::string& mountTable = "/proc/self/mounts", size_t max = 10);

// Lower case of a code page 1251 byte (ASCII and Cyrillic letters).
unsigned char Cp1251ToLower(unsigned char c);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace platform
