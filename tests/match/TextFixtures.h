// Text files of the arena readers' tests, each also tried with CR LF line ends.
#pragma once
#include <string>

namespace matchtest {

inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace matchtest
