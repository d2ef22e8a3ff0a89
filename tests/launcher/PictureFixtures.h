// Hand-made picture files for the reader tests and the fuzzer's seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace picturefix {

inline void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A BMP file with a 40-byte header followed by `table` (colour entries, or
// the three masks of bit-field pictures) and then `pixels`.
inline std::string Bmp(int32_t w, int32_t h, int bits, uint32_t compression, const std::vector<uint32_t>& table,
                       const std::string& pixels, uint32_t colorsUsed = 0) {
  std::string s = "BM";
  const uint32_t off = 14 + 40 + static_cast<uint32_t>(table.size()) * 4;
  Put32(s, off + static_cast<uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, off);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(w));
  Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bits));
  Put32(s, compression);
  Put32(s, static_cast<uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, colorsUsed);
  Put32(s, 0);
  for (uint32_t c : table) Put32(s, c);
  return s + pixels;
}

// A palette of n entries.
inline std::vector<uint32_t> Palette(uint32_t n) {
  std::vector<uint32_t> p;
  for (uint32_t i = 0; i < n; ++i) p.push_back(i * 0x010203u);
  return p;
}

}  // namespace picturefix
