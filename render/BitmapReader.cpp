/*
 * Decodes a BMP held in memory into 0x00RRGGBB pixels, top row first, and scales such pictures.
 * Decode runs the steps in a fixed order: ReadHeader fills a Header, Decode checks size, depth,
 * compression and pixel offset, ReadPalette fills the colour table, and DecodeRle or DecodeRows
 * writes the picture. The later steps rely on the earlier checks without repeating them, for
 * instance that the depth is one of six values. A failing step stores its reason through Fail, and
 * the caller then gets an empty picture.
 */
#include "render/BitmapReader.h"

#include <array>
#include <cstdint>

#include "platform/LittleEndian.h"
#include "render/PixelFormat.h"

namespace bmp {
namespace {

using platform::ReadLe16;
using platform::ReadLe32;

// Returns false in every case, so a caller can store the reason and leave in one statement; error
// may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// What a 12-byte header does not hold keeps these defaults: uncompressed, bottom-up, and
// colorsUsed 0, which stands for the full palette of the depth.
struct Header {
  int width = 0;
  int height = 0;  // rows, always positive
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  size_t paletteAt = 0;
  int paletteEntrySize = 4;
};

// Reads the information header and the masks; the palette position follows.
bool ReadHeader(std::string_view b, Header& h, std::string* error) {
  // The 14-byte file header plus the smallest information header. This also covers the size field
  // read next, at bytes 14 to 17.
  if (b.size() < 14 + 12) return Fail(error, "file too short for a bitmap header");
  const uint32_t infoSize = ReadLe32(b, 14);
  if (infoSize == 12) {
    h.width = static_cast<int>(ReadLe16(b, 18));
    h.height = static_cast<int>(ReadLe16(b, 20));
    if (ReadLe16(b, 22) != 1) return Fail(error, "bitmap planes not 1");
    h.bits = static_cast<int>(ReadLe16(b, 24));
    h.paletteEntrySize = 3;
    h.paletteAt = 14 + 12;
    return true;
  }
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
    return Fail(error, "unknown bitmap header size");
  if (b.size() < 14 + static_cast<size_t>(infoSize)) return Fail(error, "file too short for its header");
  const int32_t w = static_cast<int32_t>(ReadLe32(b, 18));
  const int32_t hgt = static_cast<int32_t>(ReadLe32(b, 22));
  // INT32_MIN is refused because negating it below would overflow. Other negative heights mean
  // rows stored from the top: -200 becomes 200 rows with topDown set.
  if (w <= 0 || hgt == 0 || hgt == INT32_MIN) return Fail(error, "bad bitmap size");
  h.width = w;
  h.topDown = hgt < 0;
  h.height = hgt < 0 ? -hgt : hgt;
  if (ReadLe16(b, 26) != 1) return Fail(error, "bitmap planes not 1");
  h.bits = static_cast<int>(ReadLe16(b, 28));
  h.compression = ReadLe32(b, 30);
  h.colorsUsed = ReadLe32(b, 46);
  size_t after = 14 + infoSize;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    if (infoSize == 40) {
      // The masks follow a short header.
      size_t n = h.compression == kAlphaBitFields ? 16 : 12;
      if (b.size() < after + n) return Fail(error, "file too short for its colour masks");
      for (int i = 0; i < 3; ++i) h.masks[i] = ReadLe32(b, after + 4 * i);
      // The 16-byte form carries a fourth mask that is stepped over but not read, so the palette
      // position still comes out right.
      after += n;
    } else {
      // Longer headers hold the masks inside themselves, at the same place 54 = 14 + 40. The size
      // test above covers them, as even a 52-byte header ends at 66.
      for (int i = 0; i < 3; ++i) h.masks[i] = ReadLe32(b, 54 + 4 * i);
    }
  }
  h.paletteAt = after;
  return true;
}

// A palette index's colour; indices beyond the palette are black.
struct Palette {
  std::array<uint32_t, 256> colours{};
  uint32_t At(uint32_t i) const { return i < colours.size() ? colours[i] : 0; }
};

// Entries are stored blue, green, red, which loads directly as 0x00RRGGBB. A colorsUsed of 0 or
// above the depth's limit becomes the full table, 16 entries for 4 bits, so i stays within the 256
// slots. Depths above 8 bits use no palette here and pass at once.
bool ReadPalette(std::string_view b, const Header& h, size_t pixelsAt, Palette& pal, std::string* error) {
  if (h.bits > 8) return true;
  size_t entries = h.colorsUsed ? h.colorsUsed : (1u << h.bits);
  if (entries > (1u << h.bits)) entries = 1u << h.bits;
  const size_t bytes = entries * h.paletteEntrySize;
  // The palette has to end before the pixel data begins, not only before the end of the file.
  if (h.paletteAt + bytes > b.size() || h.paletteAt + bytes > pixelsAt) return Fail(error, "bitmap palette outside the file");
  for (size_t i = 0; i < entries; ++i) {
    size_t at = h.paletteAt + i * h.paletteEntrySize;
    pal.colours[i] = static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
                     (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
                     (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16);
  }
  return true;
}

// Rows of uncompressed pixels, stored bottom-up unless the height was negative.
bool DecodeRows(std::string_view b, const Header& h, size_t at, const Palette& pal, RgbImage& img,
                std::string* error) {
  // Rows are padded to four bytes, but the last one needs only its own pixels. Width 5 at 24 bits
  // is 120 bits: rowBytes is 16 and lastRow 15, so a file without the final padding byte is still
  // accepted.
  const uint64_t rowBytes = ((static_cast<uint64_t>(h.width) * h.bits + 31) / 32) * 4;
  const uint64_t lastRow = (static_cast<uint64_t>(h.width) * h.bits + 7) / 8;
  if (at + rowBytes * (h.height - 1) + lastRow > b.size()) return Fail(error, "bitmap pixels outside the file");

  uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
  // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8 with the top byte
  // ignored; no masks are read from the file then.
  if (h.compression == kRgb && h.bits == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (h.compression == kRgb && h.bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  const ChannelLayout r = ChannelLayout::FromMask(masks[0]), g = ChannelLayout::FromMask(masks[1]),
                      bl = ChannelLayout::FromMask(masks[2]);
  for (int row = 0; row < h.height; ++row) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data()) + at + rowBytes * row;
    // With 10 rows, stored row 0 lands at y = 9 unless the file is top-down.
    const int y = h.topDown ? row : h.height - 1 - row;
    for (int x = 0; x < h.width; ++x) {
      uint32_t c = 0;
      switch (h.bits) {
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5. The
        // 4-bit case likewise takes the high half first.
        case 1: c = pal.At((p[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: c = pal.At((p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
        case 8: c = pal.At(p[x]); break;
        case 24: c = static_cast<uint32_t>(p[3 * x] | (p[3 * x + 1] << 8) | (p[3 * x + 2] << 16)); break;
        case 16:
        case 32: {
          uint32_t v = ReadPixel(p + x * (h.bits / 8), h.bits / 8);
          c = (r.Expand(v) << 16) | (g.Expand(v) << 8) | bl.Expand(v);
          break;
        }
      }
      img.At(x, y) = c;
    }
  }
  return true;
}

// Run-length coded 8- or 4-bit pixels (always bottom-up). Pixels the runs
// skip keep palette colour 0; runs beyond the picture are dropped.
bool DecodeRle(std::string_view b, const Header& h, size_t at, const Palette& pal, RgbImage& img, std::string* error) {
  const bool four = h.compression == kRle4;
  for (auto& px : img.pixels) px = pal.At(0);
  int x = 0, row = 0;  // row counted from the bottom
  // x moves on even when the pixel is dropped, so the rest of an overlong run misses the picture
  // too instead of wrapping into another row.
  auto put = [&](uint32_t index) {
    if (x < h.width && row < h.height) img.At(x, h.height - 1 - row) = pal.At(index);
    ++x;
  };
  size_t i = at;
  // Each pass uses up at least two bytes, so the loop ends at the latest when the data runs out.
  // That counts as damage unless the end marker or a row past the top came first.
  while (true) {
    if (i + 2 > b.size()) return Fail(error, "run-length data ends early");
    const uint8_t count = static_cast<uint8_t>(b[i]);
    const uint8_t value = static_cast<uint8_t>(b[i + 1]);
    i += 2;
    if (count > 0) {
      // In 4-bit data the value byte holds two indices used in turn: count 5 with value 0x12 gives
      // 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      if (i + 2 > b.size()) return Fail(error, "run-length data ends early");
      x += static_cast<uint8_t>(b[i]);
      row += static_cast<uint8_t>(b[i + 1]);
      i += 2;
    } else {  // a run of literal pixels, padded to a whole word
      // Three 4-bit literals take 2 bytes; five 8-bit ones take 5 and are followed by a pad byte.
      // Only the literals are checked here: if the pad byte is absent, i ends up past the data and
      // the test at the top of the loop reports it.
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (i + bytes > b.size()) return Fail(error, "run-length data ends early");
      for (int k = 0; k < value; ++k) {
        uint8_t v = static_cast<uint8_t>(b[i + (four ? k / 2 : k)]);
        put(four ? ((k & 1) ? v & 0xF : v >> 4) : v);
      }
      i += (bytes + 1) & ~size_t{1};
    }
    if (row >= h.height) return true;  // nothing more can land in the picture
  }
}

}  // namespace

bool Decode(std::string_view b, DecodedBitmap& out, std::string* error) {
  out = DecodedBitmap{};
  if (b.size() < 14 || b[0] != 'B' || b[1] != 'M') return Fail(error, "not a bitmap file");
  Header h;
  if (!ReadHeader(b, h, error)) return false;
  // A 12-byte header can still bring a zero side this far. The upper limit is tested before the
  // picture is allocated and keeps it to 4096 x 4096 pixels of four bytes, 64 MiB.
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxPictureSide || h.height > kMaxPictureSide)
    return Fail(error, "bitmap size out of range");
  const bool bitsOk = h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
  if (!bitsOk) return Fail(error, "unsupported bitmap depth");
  switch (h.compression) {
    case kRgb: break;
    case kRle8:
      // DecodeRle counts its rows from the bottom, so a top-down picture cannot be passed to it.
      if (h.bits != 8 || h.topDown) return Fail(error, "bad run-length bitmap");
      break;
    case kRle4:
      if (h.bits != 4 || h.topDown) return Fail(error, "bad run-length bitmap");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.bits != 16 && h.bits != 32) return Fail(error, "bit fields need 16 or 32 bits");
      for (uint32_t m : h.masks) {
        if (m == 0) return Fail(error, "empty colour mask");
        if (h.bits == 16 && m > 0xFFFF) return Fail(error, "colour mask wider than the pixel");
      }
      break;
    default: return Fail(error, "unsupported bitmap compression");
  }
  const uint32_t pixelsAt = ReadLe32(b, 10);
  // Keeps the pixels from overlapping the headers and masks; ReadPalette tests the palette against
  // the same offset.
  if (pixelsAt < h.paletteAt || pixelsAt >= b.size()) return Fail(error, "bitmap pixel offset out of range");
  Palette pal;
  if (!ReadPalette(b, h, pixelsAt, pal, error)) return false;

  out.image = RgbImage(h.width, h.height, 0);
  out.bitsPerPixel = h.bits;
  const bool ok = (h.compression == kRle8 || h.compression == kRle4) ? DecodeRle(b, h, pixelsAt, pal, out.image, error)
                                                                      : DecodeRows(b, h, pixelsAt, pal, out.image, error);
  // A decoder may fail with part of the picture written; that part is dropped.
  if (!ok) out = DecodedBitmap{};
  return ok;
}

// The steps are rounded down, so the last source index stays inside the picture: 100 to 300 pixels
// gives a step of 85, and x = 299 reads 25415 >> 8 = 99. An empty source or target gives an empty
// image.
RgbImage Resample(const RgbImage& image, int width, int height) {
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return RgbImage();
  RgbImage out(width, height, 0);
  const int64_t stepX = static_cast<int64_t>(image.width) * 256 / width;
  const int64_t stepY = static_cast<int64_t>(image.height) * 256 / height;
  for (int y = 0; y < height; ++y) {
    int sy = static_cast<int>((y * stepY) >> 8);
    for (int x = 0; x < width; ++x) out.At(x, y) = image.At(static_cast<int>((x * stepX) >> 8), sy);
  }
  return out;
}

}  // namespace bmp
