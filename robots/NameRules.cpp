/*
 * Tests names without changing them: the public checks combine length limits and forbidden bytes,
 * and the sound and data name checks share the search for a ".." component.
 */
#include "robots/NameRules.h"

namespace {

bool HasControlCharacter(std::string_view s) {
  // Read as unsigned: code page 1251 letters from 0x80 up would be negative as signed char and
  // pass for control bytes.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Only a whole component counts: "a\..\b" is caught, "a..b" is not.
bool HasDotDotComponent(std::string_view name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool EndsWithWav(std::string_view name) {
  if (name.size() < 5) return false;
  std::string_view ext = name.substr(name.size() - 4);
  const char want[] = ".wav";
  for (size_t i = 0; i < 4; ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != want[i]) return false;
  }
  return true;
}

}  // namespace

bool IsPlainSoundName(std::string_view name) {
  // The ending test must stay ahead of front(): it refuses names under five bytes, so front()
  // never meets an empty name.
  if (name.size() > kMaxPlainSoundNameBytes || !EndsWithWav(name) || name.front() == '.') return false;
  if (name.find_first_of("\\/:") != std::string_view::npos || HasControlCharacter(name)) return false;
  return !HasDotDotComponent(name);
}

bool IsSafeDataName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || HasControlCharacter(name)) return false;
  if (name.front() == '\\' || name.front() == '/' || name.find(':') != std::string_view::npos) return false;
  return !HasDotDotComponent(name);
}

bool IsValidPlayerName(std::string_view name) {
  if (name.empty() || name.size() > 32 || HasControlCharacter(name)) return false;
  if (name.find_first_of("\\/:,=") != std::string_view::npos) return false;
  if (name == "." || name == "..") return false;
  return name.front() != ' ' && name.back() != ' ';
}
