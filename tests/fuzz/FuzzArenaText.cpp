// An arena's text file and its hazard layout file, from arena folders anyone
// may add: both readers take any bytes, stop at the end of the file and keep
// within their limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/vxf/Model.h"
#include "match/HazardConfigFile.h"
#include "robots/ArenaDescription.h"
#include "tests/fuzz/FuzzFile.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzzfile::Write(data, size, ".txt");
  ArenaDescription d;
  Require(ReadArenaDescription(path, d));
  Require(d.mapText.size() <= ArenaDescription::kMaxMapText);
  Require(d.displayName.size() <= size && d.description.size() <= size);

  HazardConfigFile layouts(path);
  if (layouts.ParseResult() == 0) Require(layouts.BlockCount() == 0);
  size_t entries = 0;
  for (int i = 0; i < layouts.BlockCount(); ++i) {
    const HazardLayoutBlock& block = layouts.Blocks()[i];
    Require(block.id == i);
    for (const HazardLayoutEntry& e : block.entries) {
      Require(e.typeBit == -1 || (e.typeBit > 0 && (static_cast<uint32_t>(e.typeBit) & kHazardTypeMask) == static_cast<uint32_t>(e.typeBit)));
      ++entries;
    }
  }
  // Every entry and every layout takes at least a line of the file.
  Require(entries + static_cast<size_t>(layouts.BlockCount()) <= size);
  return 0;
}
