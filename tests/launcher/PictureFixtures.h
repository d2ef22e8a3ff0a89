// Hand-made picture files for the reader tests and the fuzzer's seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"

namespace picturefix {

using platform::AppendLe16;
using platform::AppendLe32;

// A BMP file with a 40-byte header followed by `table` (colour entries, or
// the three masks of bit-field pictures) and then `pixels`.
inline std::string Bmp(int32_t w, int32_t h, int bits, uint32_t compression, const std::vector<uint32_t>& table,
                       const std::string& pixels, uint32_t colorsUsed = 0) {
  std::string s = "BM";
  const uint32_t off = 14 + 40 + static_cast<uint32_t>(table.size()) * 4;
  AppendLe32(s, off + static_cast<uint32_t>(pixels.size()));
  AppendLe32(s, 0);
  AppendLe32(s, off);
  AppendLe32(s, 40);
  AppendLe32(s, static_cast<uint32_t>(w));
  AppendLe32(s, static_cast<uint32_t>(h));
  AppendLe16(s, 1);
  AppendLe16(s, static_cast<uint32_t>(bits));
  AppendLe32(s, compression);
  AppendLe32(s, static_cast<uint32_t>(pixels.size()));
  AppendLe32(s, 0);
  AppendLe32(s, 0);
  AppendLe32(s, colorsUsed);
  AppendLe32(s, 0);
  for (uint32_t c : table) AppendLe32(s, c);
  return s + pixels;
}

// A palette of n entries.
inline std::vector<uint32_t> Palette(uint32_t n) {
  std::vector<uint32_t> p;
  for (uint32_t i = 0; i < n; ++i) p.push_back(i * 0x010203u);
  return p;
}

}  // namespace picturefix
