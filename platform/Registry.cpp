/*
 * Looks up typed values in a text file made of sections with name=data lines. The functions that
 * read keys and values all go through Lookup, which reads the file anew on each call and returns
 * the raw text after the equals sign. Its callers then decode that text by its prefix. Nothing is
 * cached, so a change to the file or to the path FilePath gives shows at the next call.
 */
#include "platform/Registry.h"
#include "platform/RegistryTesting.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/Files.h"
#include "platform/LittleEndian.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace platform::registry {
namespace {

std::string& Override() {
  static std::string path;
  return path;
}

std::string Trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Gives both sides of a comparison one form: /SOFTWARE/A/ becomes SOFTWARE\A. Doubled separators
// inside the path are kept.
std::string NormKey(std::string_view k) {
  std::string s(k);
  for (auto& c : s)
    if (c == '/') c = '\\';
  while (!s.empty() && s.back() == '\\') s.pop_back();
  while (!s.empty() && s.front() == '\\') s.erase(0, 1);
  return s;
}

// Below means a section deeper than the key asked for. It proves that the key exists, but its
// values belong to another key.
enum class Match { None, Key, Below };

// The section header names the full key path with its root.
Match SectionMatches(const std::string& header, Root root, std::string_view key) {
  std::string h = NormKey(header);
  size_t slash = h.find('\\');
  std::string rootPart = h.substr(0, slash);
  auto r = RootFromName(rootPart);
  if (!r || *r != root) return Match::None;
  std::string rest = slash == std::string::npos ? std::string() : h.substr(slash + 1);
  const std::string k = NormKey(key);
  if (EqualsNoCase(rest, k)) return Match::Key;
  if (k.empty() && !rest.empty()) return Match::Below;
  // The separator right after the prefix is required: for the key SOFT, a section SOFT\A is below
  // it, while SOFTWARE is unrelated.
  if (rest.size() > k.size() && rest[k.size()] == '\\' && EqualsNoCase(std::string_view(rest).substr(0, k.size()), k))
    return Match::Below;
  return Match::None;
}

std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      // A backslash makes the next character literal, so "C:\\x" reads as C:\x. One directly
      // before the closing quote has nothing to escape and is kept: "C:\" reads as C:\.
      if (s[i] == '\\' && i + 2 < s.size()) ++i;
      out += s[i];
    }
    return out;
  }
  return s;
}

// A stand-in too large to be one is said once for each file, not at every
// look-up.
void ReportRefusal(const std::string& path, const std::string& why) {
  static std::string reported;
  if (reported == path) return;
  reported = path;
  ReportUnreadFile(path, why);
}

// Finds the raw text of a value; with an empty name, tells whether the key exists.
std::optional<std::string> Lookup(Root root, std::string_view key, std::string_view name, bool* keyFound) {
  const std::string path = FilePath();
  std::string text, why;
  switch (ReadWholeFile(path, kMaxFileBytes, text, &why)) {
    case FileRead::kOk:
      break;
    case FileRead::kTooLarge:
      ReportRefusal(path, why);
      return std::nullopt;
    default:
      return std::nullopt;
  }
  std::istringstream in(text);
  std::string line;
  bool inKey = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      const Match m = SectionMatches(line.substr(1, line.size() - 2), root, key);
      inKey = m == Match::Key;
      // Set once and never cleared. The scan goes on after a match, since the same key may have
      // another section further down that holds the value.
      if (m != Match::None && keyFound) *keyFound = true;
      continue;
    }
    if (!inKey) continue;
    size_t eq;
    std::string valueName;
    if (line[0] == '"') {
      size_t close = line.find('"', 1);
      if (close == std::string::npos) continue;
      valueName = line.substr(1, close - 1);
      // The search starts at the closing quote, so a quoted name may contain an equals sign:
      // "a=b"=dword:1 has the name a=b.
      eq = line.find('=', close);
    } else {
      eq = line.find('=');
      valueName = Trim(line.substr(0, eq));
    }
    if (eq == std::string::npos) continue;
    // @ marks the key's unnamed value, which callers ask for with an empty name.
    if (valueName == "@") valueName.clear();
    // The first match in file order wins. Names are compared in code page 1251, so callers must
    // pass theirs in that encoding.
    if (EqualsNoCase(Utf8ToCp1251(valueName), name)) return Trim(line.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Root> RootFromName(std::string_view name) {
  static const struct {
    const char* longName;
    const char* shortName;
    Root root;
  } table[] = {{"HKEY_CLASSES_ROOT", "HKCR", Root::ClassesRoot},
               {"HKEY_CURRENT_USER", "HKCU", Root::CurrentUser},
               {"HKEY_LOCAL_MACHINE", "HKLM", Root::LocalMachine},
               {"HKEY_USERS", "HKU", Root::Users},
               {"HKEY_CURRENT_CONFIG", "HKCC", Root::CurrentConfig}};
  for (auto& t : table)
    if (EqualsNoCase(name, t.longName) || EqualsNoCase(name, t.shortName)) return t.root;
  return std::nullopt;
}

bool KeyExists(Root root, std::string_view key) {
  bool found = false;
  // Section headers alone set the flag, so the name passed here does not matter and the result is
  // ignored. A file that cannot be read leaves found false.
  Lookup(root, key, "\x01", &found);
  return found;
}

std::optional<uint32_t> ReadDword(Root root, std::string_view key, std::string_view name) {
  auto raw = Lookup(root, key, name, nullptr);
  if (!raw) return std::nullopt;
  std::string v = *raw;
  if (v.rfind("dword:", 0) != 0) return std::nullopt;
  v = v.substr(6);
  // Eight hex digits at most, so the number fits 32 bits; 00000010 gives 16.
  if (v.empty() || v.size() > 8) return std::nullopt;
  char* end = nullptr;
  unsigned long n = std::strtoul(v.c_str(), &end, 16);
  if (*end) return std::nullopt;
  return static_cast<uint32_t>(n);
}

std::optional<std::string> ReadString(Root root, std::string_view key, std::string_view name) {
  auto raw = Lookup(root, key, name, nullptr);
  if (!raw || raw->rfind("dword:", 0) == 0) return std::nullopt;
  return Utf8ToCp1251(Unquote(*raw));
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "01,02,..." byte lists; blanks and the line-continuation backslash are skipped.
std::optional<std::string> HexBytes(std::string_view list) {
  std::string out;
  int value = 0, digits = 0;
  auto flush = [&]() {
    if (digits > 0) out.push_back(static_cast<char>(value));
    value = digits = 0;
  };
  for (char c : list) {
    if (c == ',') {
      // An empty item is refused, so 01,,02 fails. A trailing comma is accepted, because the last
      // flush adds nothing when there are no digits.
      if (digits == 0) return std::nullopt;
      flush();
    } else if (c == ' ' || c == '\t' || c == '\\') {
      continue;
    } else {
      const int d = HexDigit(c);
      if (d < 0 || ++digits > 2) return std::nullopt;
      value = value * 16 + d;
    }
  }
  flush();
  return out;
}

// UTF-16LE bytes up to the first terminator, as UTF-8.
std::string Utf16LeToUtf8(const std::string& bytes) {
  std::string out;
  // An odd byte at the end is ignored. Code units stop at 0xFFFF, so three UTF-8 bytes are enough;
  // the bytes 16 04 are 0x416 and become D0 96.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t cp = ReadLe16(bytes, i);
    if (cp == 0) break;
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = '?';  // no code page 1251 form anyway
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

std::optional<Value> QueryValue(Root root, std::string_view key, std::string_view name) {
  auto raw = Lookup(root, key, name, nullptr);
  if (!raw) return std::nullopt;
  const std::string& v = *raw;
  Value out;
  if (v.rfind("dword:", 0) == 0) {
    auto n = ReadDword(root, key, name);
    if (!n) return std::nullopt;
    out.type = ValueType::Dword;
    out.dword = *n;
    out.size = 4;
  } else if (v.rfind("hex(2):", 0) == 0) {
    // This prefix is tested before plain hex, which would otherwise take the value as Binary.
    // 41,00,00,00 gives the text A with size 4, since size counts the stored bytes and not the
    // characters.
    auto bytes = HexBytes(std::string_view(v).substr(7));
    if (!bytes) return std::nullopt;
    out.type = ValueType::ExpandString;
    out.size = bytes->size();
    out.text = Utf8ToCp1251(Utf16LeToUtf8(*bytes));
  } else if (v.rfind("expand:", 0) == 0) {
    out.type = ValueType::ExpandString;
    out.text = Utf8ToCp1251(Unquote(Trim(v.substr(7))));
    out.size = out.text.size() + 1;
  } else if (v.rfind("hex", 0) == 0) {
    // Other typed forms such as hex(7): land here too, as Binary with only the size filled in.
    const size_t colon = v.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto bytes = HexBytes(std::string_view(v).substr(colon + 1));
    if (!bytes) return std::nullopt;
    out.type = ValueType::Binary;
    out.size = bytes->size();
  } else {
    out.type = ValueType::String;
    out.text = Utf8ToCp1251(Unquote(v));
    // One more than the text, for the terminator: "abc" has size 4.
    out.size = out.text.size() + 1;
  }
  return out;
}

std::string FilePath() {
  // A path set through SetFilePath comes first; an environment variable that is set but empty
  // counts as unset.
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("VT_REGISTRY_FILE"); env && *env) return env;
  return ExecutableFolder() + "registry.ini";
}

void SetFilePath(std::string path) { Override() = std::move(path); }

}  // namespace platform::registry
