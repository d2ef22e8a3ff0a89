// A read-only stand-in for the system registry: a text file with one section
// per key path and typed values, as in
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vantorel\Brawlworks]
//   "INSTALLTYPE"=dword:00000001
//   "FULLINSTALLPATH"="/opt/brawlworks/"
//
// The file is VT_REGISTRY_FILE when that is set, else "registry.ini" beside the
// executable. Key paths and value names are matched without regard to case.
// The file is UTF-8; strings are returned in code page 1251. A file larger
// than kMaxFileBytes is not read (said once on standard error): it holds no
// keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

inline constexpr size_t kMaxFileBytes = 1 << 20;

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// "HKEY_LOCAL_MACHINE" and its short form "HKLM", and so on.
std::optional<Root> RootFromName(std::string_view name);

// A key exists when its section is in the file or a section of a key below it.
bool KeyExists(Root root, std::string_view key);
std::optional<uint32_t> ReadDword(Root root, std::string_view key, std::string_view name);
std::optional<std::string> ReadString(Root root, std::string_view key, std::string_view name);

// One value with its type, as a program asking for type and data sees it.
// Strings are written "text"; expandable strings hex(2): with UTF-16LE bytes
// as the system's export files write them, or expand:"text"; numbers
// dword:hex; other data hex: bytes (binary).
enum class ValueType { String, ExpandString, Dword, Binary };
struct Value {
  ValueType type = ValueType::String;
  std::string text;    // String, ExpandString: code page 1251
  uint32_t dword = 0;  // Dword
  size_t size = 0;     // bytes of the data as stored (strings with their terminator)
};
// Empty when the key or the value is missing or its data cannot be read.
std::optional<Value> QueryValue(Root root, std::string_view key, std::string_view name);

std::string FilePath();

}  // namespace platform::registry
