#include "platform/Report.h"

#include <cstdio>
#include <string>

namespace platform {

void Report(std::string_view who, std::string_view text) {
  std::string line;
  line.reserve(who.size() + text.size() + 3);
  if (!who.empty()) {
    line.append(who);
    line += ": ";
  }
  line.append(text);
  if (line.empty() || line.back() != '\n') line += '\n';
  // One call: the stream is locked for it, so lines of several threads do
  // not mix.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform
