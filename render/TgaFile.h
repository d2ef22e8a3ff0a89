// TGA files: uncompressed and run-length coded true-colour pictures of 24 or
// 32 bits (the reader), and the writer the data tools and tests use.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tga {

constexpr int kHeaderSize = 18;
// The largest width or height accepted from a file.
constexpr int kMaxSide = 4096;

struct Header {
  uint8_t idLength = 0;
  uint8_t colorMapType = 0;
  uint8_t imageType = 0;  // 2 true colour, 10 run-length true colour
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 0;  // 24 or 32
  uint8_t descriptor = 0;
  std::array<uint8_t, kHeaderSize> raw{};
};

struct Image {
  Header header;
  // width x height pixels of B, G, R (and A) bytes, in the order the file
  // stores them (the first row stored is the picture's bottom row, unless the
  // descriptor says otherwise; that bit is not acted on).
  std::vector<uint8_t> pixels;
};

// False (with a reason) for a file this reader refuses: colour-mapped or
// other image types, other depths, an empty or too large picture, or pixel
// data that ends early.
[[nodiscard]] bool Decode(std::string_view bytes, Image& out, std::string* error = nullptr);

// A file of the picture (0xAARRGGBB pixels, top row first) with the bottom row
// stored first; depth 24 drops alpha; rle codes runs (image type 10).
std::string Encode(int width, int height, const std::vector<uint32_t>& argb, int depth = 32, bool rle = false);

}  // namespace tga
