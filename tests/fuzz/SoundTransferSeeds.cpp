// fuzz_sound_transfer_seeds DIR: a whole transfer of a 1,000-byte file with
// its blocks in order, and one with its blocks reversed and the peer leaving.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzFile.h"

namespace {

// One step: what (0 expect, 1 header, 2 block, 3 the peer leaves), name and
// peer selectors, a 32-bit value, the data length selector (below 200: whole).
std::string Step(uint8_t what, int32_t value) {
  std::string s(8, '\0');
  s[0] = static_cast<char>(what);
  for (int i = 0; i < 4; ++i) s[3 + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string start = Step(0, 0) + Step(1, 1000);
  const std::string inOrder = start + Step(2, 1) + Step(2, 2) + Step(2, 3);
  const std::string reversed = start + Step(2, 3) + Step(2, 2) + Step(3, 0) + Step(2, 1);
  return fuzzfile::WriteSeed(argv[1], "in_order", inOrder) && fuzzfile::WriteSeed(argv[1], "cut_off", reversed) ? 0 : 1;
}
