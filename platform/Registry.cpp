#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/Files.h"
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

std::string NormKey(std::string_view k) {
  std::string s(k);
  for (auto& c : s)
    if (c == '/') c = '\\';
  while (!s.empty() && s.back() == '\\') s.pop_back();
  while (!s.empty() && s.front() == '\\') s.erase(0, 1);
  return s;
}

// The section header names the full key path with its root.
bool SectionMatches(const std::string& header, Root root, std::string_view key) {
  std::string h = NormKey(header);
  size_t slash = h.find('\\');
  std::string rootPart = h.substr(0, slash);
  auto r = RootFromName(rootPart);
  if (!r || *r != root) return false;
  std::string rest = slash == std::string::npos ? std::string() : h.substr(slash + 1);
  return EqualsNoCase(rest, NormKey(key));
}

std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      if (s[i] == '\\' && i + 2 < s.size()) ++i;
      out += s[i];
    }
    return out;
  }
  return s;
}

// Finds the raw text of a value; with an empty name, tells whether the key exists.
std::optional<std::string> Lookup(Root root, std::string_view key, std::string_view name, bool* keyFound) {
  std::FILE* f = OpenRegularFile(FilePath());
  if (!f) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  std::istringstream in(text);
  std::string line;
  bool inKey = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      inKey = SectionMatches(line.substr(1, line.size() - 2), root, key);
      if (inKey && keyFound) *keyFound = true;
      continue;
    }
    if (!inKey) continue;
    size_t eq;
    std::string valueName;
    if (line[0] == '"') {
      size_t close = line.find('"', 1);
      if (close == std::string::npos) continue;
      valueName = line.substr(1, close - 1);
      eq = line.find('=', close);
    } else {
      eq = line.find('=');
      valueName = Trim(line.substr(0, eq));
    }
    if (eq == std::string::npos) continue;
    if (valueName == "@") valueName.clear();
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
  Lookup(root, key, "\x01", &found);
  return found;
}

std::optional<uint32_t> ReadDword(Root root, std::string_view key, std::string_view name) {
  auto raw = Lookup(root, key, name, nullptr);
  if (!raw) return std::nullopt;
  std::string v = *raw;
  if (v.rfind("dword:", 0) != 0) return std::nullopt;
  v = v.substr(6);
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

std::string FilePath() {
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("VT_REGISTRY_FILE"); env && *env) return env;
  return ExecutableFolder() + "registry.ini";
}

void SetFilePath(std::string path) { Override() = std::move(path); }

}  // namespace platform::registry
