#include "robots/ArenaInfo.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace {

constexpr std::string_view kKeyDelimiters = " ,=\n";
constexpr std::string_view kTextDelimiters = "=\n";
// At most this many map lines are taken, whatever the file says.
constexpr int kMaxMapLines = 4096;

// The next token and the position after the delimiter that ended it, as
// strtok leaves them.
std::string_view NextToken(std::string_view s, size_t& pos, std::string_view delimiters) {
  const size_t start = s.find_first_not_of(delimiters, pos);
  if (start == std::string_view::npos) {
    pos = s.size();
    return {};
  }
  const size_t end = s.find_first_of(delimiters, start);
  if (end == std::string_view::npos) {
    pos = s.size();
    return s.substr(start);
  }
  pos = end + 1;
  return s.substr(start, end - start);
}

// A number as the C library reads it in the C locale (leading blanks, then
// as many digits as make one); 0 when none.
float ParseFloat(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0.0f;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

int ParseInt(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

bool ArenaInfo::ParseText(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t pos = 0;
    const std::string_view key = NextToken(line, pos, kKeyDelimiters);
    const std::string_view value = NextToken(line, pos, kTextDelimiters);
    if (key == "map") {
      if (!value.empty()) mapLineCount = ParseInt(value);
      const int lines = mapLineCount < kMaxMapLines ? mapLineCount : kMaxMapLines;
      std::string mapLine;
      for (int i = 0; i < lines && std::getline(in, mapLine); ++i) {
        if (!mapLine.empty() && mapLine.back() == '\r') mapLine.pop_back();
        size_t p = 0;
        mapText += NextToken(mapLine, p, kKeyDelimiters);
      }
      continue;
    }
    if (value.empty()) continue;
    if (key == "name") {
      displayName_ = value;
    } else if (key == "desc") {
      description_ = value;
    } else if (key == "extent") {
      extent = ParseFloat(value);
    }
  }
  return true;
}

bool ArenaNameLess(const ArenaInfo* a, const ArenaInfo* b) {
  const std::string& x = a->Name();
  const std::string& y = b->Name();
  const size_t n = x.size() < y.size() ? x.size() : y.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
    if (cx >= 'A' && cx <= 'Z') cx = static_cast<unsigned char>(cx - 'A' + 'a');
    if (cy >= 'A' && cy <= 'Z') cy = static_cast<unsigned char>(cy - 'A' + 'a');
    if (cx != cy) return cx < cy;
  }
  return x.size() < y.size();
}
