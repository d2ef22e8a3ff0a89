// A read-only stand-in for the system registry: a text file with one section
// per key path and typed values, as in
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vantorel\Brawlworks]
//   "INSTALLTYPE"=dword:00000001
//   "FULLINSTALLPATH"="/opt/brawlworks/"
//
// The file is VT_REGISTRY_FILE when that is set, else "registry.ini" beside the
// executable. Key paths and value names are matched without regard to case.
// The file is UTF-8; strings are returned in code page 1251.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// "HKEY_LOCAL_MACHINE" and its short form "HKLM", and so on.
std::optional<Root> RootFromName(std::string_view name);

bool KeyExists(Root root, std::string_view key);
std::optional<uint32_t> ReadDword(Root root, std::string_view key, std::string_view name);
std::optional<std::string> ReadString(Root root, std::string_view key, std::string_view name);

std::string FilePath();
// Tests point the stand-in at a file of their own; empty restores the default.
void SetFilePath(std::string path);

}  // namespace platform::registry
