// Writes 24-bit uncompressed BMP files (screenshots, the generated data set).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bmp {

// An image of 0xRRGGBB pixels, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  RgbImage() = default;
  RgbImage(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The bytes of a bottom-up 24-bit BMP file of the image.
std::string Encode24(const RgbImage& image);
// Writes the file; false when it cannot be written completely.
[[nodiscard]] bool Write24(const std::string& nativePath, const RgbImage& image);

}  // namespace bmp
