/*
 * Describes pixel formats by their channel masks and converts single pixels to and from
 * 0xAARRGGBB. Each mask is reduced to a shift and a width, which Expand uses to widen a channel to
 * 8 bits and Truncate to narrow it again; PixelLayout joins the channels.
 */
#include "render/PixelFormat.h"

#include <cmath>

PixelFormat PixelFormat::Rgb565() { return {pixfmt::kRgb, 16, 0xF800, 0x07E0, 0x001F, 0}; }
PixelFormat PixelFormat::Rgb555() { return {pixfmt::kRgb, 16, 0x7C00, 0x03E0, 0x001F, 0}; }
PixelFormat PixelFormat::Rgb888() { return {pixfmt::kRgb, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }
PixelFormat PixelFormat::Xrgb8888() { return {pixfmt::kRgb, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }
PixelFormat PixelFormat::Argb8888() {
  return {pixfmt::kRgb | pixfmt::kAlphaPixels, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
}
PixelFormat PixelFormat::Argb4444() { return {pixfmt::kRgb | pixfmt::kAlphaPixels, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}; }
PixelFormat PixelFormat::Depth(int bits) { return {pixfmt::kZBuffer, bits, 0, 0, 0, 0}; }

PixelFormat PixelFormat::ForDisplayDepth(int bits) {
  switch (bits) {
    case 15: return Rgb555();
    case 16: return Rgb565();
    case 24: return Rgb888();
    case 32: return Xrgb8888();
    default: return {};
  }
}

int LowestSetBit(uint32_t mask) {
  // Without this test the loop below would never end for 0.
  if (mask == 0) return 0;
  int n = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++n;
  }
  return n;
}

int MaskWidth(uint32_t mask) {
  // The green mask 0x07E0 shifts down to 0x3F, giving 6. A mask of 0 stays 0 and gives 0.
  mask >>= LowestSetBit(mask);
  int n = 0;
  while (mask & 1u) {
    mask >>= 1;
    ++n;
  }
  return n;
}

namespace {
std::array<uint8_t, 256> MakeChannelTable(double scale) {
  std::array<uint8_t, 256> t{};
  // Adding 0.5 before the floor rounds to nearest: at the 5-bit scale, 255 gives 30.88 and is
  // stored as 31.
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(std::floor(v * scale + 0.5));
  return t;
}
}  // namespace

const std::array<uint8_t, 256>& Channel5Table() {
  static const std::array<uint8_t, 256> table = MakeChannelTable(0.12109375);
  return table;
}

const std::array<uint8_t, 256>& Channel6Table() {
  static const std::array<uint8_t, 256> table = MakeChannelTable(0.24609375);
  return table;
}

uint32_t ChannelLayout::Expand(uint32_t pixel) const {
  if (width == 0) return 0;
  uint32_t v = (pixel & mask) >> shift;
  if (width >= 8) return v >> (width - 8);
  uint32_t out = 0;
  int filled = 0;
  while (filled < 8) {  // repeat the channel's bits until 8 are filled
    int take = 8 - filled < width ? 8 - filled : width;
    // The 5-bit value 16 first fills five bits, then its top three are appended: 16 * 8 + 4 = 132.
    // A full channel thus becomes 255, not 248.
    out = (out << take) | (v >> (width - take));
    filled += take;
  }
  return out;
}

uint32_t ChannelLayout::Truncate(uint32_t v8) const {
  if (width == 0) return 0;
  // Drops the low bits without rounding, so 132 returns to 16 in a 5-bit channel.
  uint32_t v = width >= 8 ? v8 << (width - 8) : v8 >> (8 - width);
  return (v << shift) & mask;
}

uint32_t PixelLayout::ToArgb(uint32_t pixel) const {
  uint32_t alpha = a.width ? a.Expand(pixel) : 0xFF;
  return (alpha << 24) | (r.Expand(pixel) << 16) | (g.Expand(pixel) << 8) | b.Expand(pixel);
}

uint32_t PixelLayout::FromArgb(uint32_t argb) const {
  return a.Truncate(argb >> 24) | r.Truncate((argb >> 16) & 0xFF) | g.Truncate((argb >> 8) & 0xFF) |
         b.Truncate(argb & 0xFF);
}
