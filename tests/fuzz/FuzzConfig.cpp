// "Brawlworks.cfg" as anyone may have left it: reading a section takes any
// bytes, and a rewritten section reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> Section(const std::string& path, const char* name) {
  std::vector<std::string> lines;
  config::ReadSection(path, name, [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzzfile::Write(data, size, ".cfg");
  Section(path, "Sound");
  const std::vector<std::string> keys = {"Volume=7", "Music=1"};
  if (config::RewriteSection(path, "Display", keys) == 1) {
    const std::vector<std::string> display = Section(path, "Display");
    Require(display == keys);
  }
  return 0;
}
