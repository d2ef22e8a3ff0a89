// Pixel formats of surfaces and the conversions between them.
#pragma once
#include <array>
#include <cstdint>

#include "platform/LittleEndian.h"

// Pixel-format flags (the values the surface descriptions carry).
namespace pixfmt {
constexpr uint32_t kAlphaPixels = 0x1;   // the alpha mask is valid
constexpr uint32_t kRgb = 0x40;          // an RGB format (the only kind colours are converted for)
constexpr uint32_t kZBuffer = 0x400;     // a depth-buffer format
}  // namespace pixfmt

struct PixelFormat {
  uint32_t flags = 0;
  int32_t bitCount = 0;  // 16, 24 or 32 (8-bit and below are not stored)
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;

  int BytesPerPixel() const { return (bitCount + 7) / 8; }
  bool HasAlpha() const { return (flags & pixfmt::kAlphaPixels) != 0 && alphaMask != 0; }
  uint32_t RgbMask() const { return redMask | greenMask | blueMask; }
  bool operator==(const PixelFormat&) const = default;

  // The display formats: 16-bit 5-6-5 and 5-5-5, 24-bit, 32-bit without alpha;
  // and the 32-bit format with alpha of textures and alpha images.
  static PixelFormat Rgb565();
  static PixelFormat Rgb555();
  static PixelFormat Rgb888();
  static PixelFormat Xrgb8888();
  static PixelFormat Argb8888();
  static PixelFormat Argb4444();
  // A depth buffer of the given depth (no colour channels).
  static PixelFormat Depth(int bits);
  // The display format for a colour depth (15 and 16 -> 5-6-5 / 5-5-5, 24, 32);
  // an unknown depth gives bitCount 0.
  static PixelFormat ForDisplayDepth(int bits);
};

// The number of zero bits below the lowest set bit; 0 for 0.
int LowestSetBit(uint32_t mask);
// The number of consecutive set bits from the lowest set bit.
int MaskWidth(uint32_t mask);

// v * 31 / 256 and v * 63 / 256 rounded to nearest (fills).
const std::array<uint8_t, 256>& Channel5Table();
const std::array<uint8_t, 256>& Channel6Table();

// One channel's place in a pixel.
struct ChannelLayout {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  static ChannelLayout FromMask(uint32_t mask) { return {mask, LowestSetBit(mask), MaskWidth(mask)}; }
  // The channel's value of a pixel, widened to 8 bits by repeating its top bits.
  uint32_t Expand(uint32_t pixel) const;
  // An 8-bit value reduced to the channel by dropping its low bits, in place.
  uint32_t Truncate(uint32_t v8) const;
};

// The layouts of a format's four channels, computed once for a conversion loop.
struct PixelLayout {
  ChannelLayout r, g, b, a;
  int bytes = 0;
  explicit PixelLayout(const PixelFormat& f)
      : r(ChannelLayout::FromMask(f.redMask)),
        g(ChannelLayout::FromMask(f.greenMask)),
        b(ChannelLayout::FromMask(f.blueMask)),
        a(ChannelLayout::FromMask(f.HasAlpha() ? f.alphaMask : 0)),
        bytes(f.BytesPerPixel()) {}
  // A pixel as 0xAARRGGBB (alpha 0xFF when the format has none).
  uint32_t ToArgb(uint32_t pixel) const;
  // 0xAARRGGBB as a pixel, each channel truncated to its width (the way
  // pictures are drawn into a surface).
  uint32_t FromArgb(uint32_t argb) const;
};

// Raw pixel access for 16-, 24- and 32-bit rows.
inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 2: return platform::ReadLe16(p);
    case 3: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    case 4: return platform::ReadLe32(p);
    default: return 0;
  }
}
inline void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  for (int i = 0; i < bytes && i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
