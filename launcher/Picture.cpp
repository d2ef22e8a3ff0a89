/*
 * Decodes bitmap and icon files into 32-bit images with alpha in the top byte, and encodes such
 * images again. LoadPictureFile reads a file and picks the decoder by its first two bytes. Both
 * decoders check sizes and offsets against the data before they call ReadRows, which makes no
 * checks of its own. Pixels go into a local image that is moved to the caller's only on success,
 * so a failure leaves the output as it was. The encoders build the whole file as a string, bottom
 * row first.
 */
#include "launcher/Picture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/Files.h"
#include "platform/LittleEndian.h"

namespace launcher {
namespace {

// Lets a decoder give its reason and return false in one statement; callers that want no reason
// pass null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

using platform::AppendLe16;
using platform::AppendLe32;
using platform::ReadLe16;
using platform::ReadLe32;
int32_t I32(std::string_view b, size_t at) { return static_cast<int32_t>(ReadLe32(b, at)); }

// Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
// 4 words, so 16 bytes with one of padding. The 64-bit result keeps the products with a height
// from overflowing.
uint64_t RowBytes(int width, int bits) { return ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4; }

// One colour channel of a bit-field mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  // The shift is the number of zero bits below the mask: 0x03E0 gives shift 5 and max 31. An empty
  // mask returns early, because the loop would never find a set bit, and its max of 0 marks the
  // channel as absent.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1u)) ++shift;
    max = m >> shift;
  }
  uint32_t Get(uint32_t px, uint32_t absent) const {
    if (!max) return absent;
    // With mask 0x03E0 the pixel 0x0200 gives v = 16 and 16 * 255 / 31 = 131. The product is 64
    // bits wide because a mask may span all 32 bits.
    const uint64_t v = (px & mask) >> shift;
    return static_cast<uint32_t>(std::min<uint64_t>(255, v * 255 / max));
  }
};

// The colour table: `count` entries of `entryBytes` (3 or 4) at `at`.
bool ReadPalette(std::string_view b, size_t at, uint32_t count, int entryBytes, std::vector<uint32_t>& palette,
                 std::string* error) {
  if (at + static_cast<uint64_t>(count) * entryBytes > b.size()) return Fail(error, "the colour table runs past the end of the file");
  // The table has 256 entries whatever the file stores, so a pixel byte can index it without a
  // check; entries the file leaves out are opaque black.
  palette.assign(256, 0xFF000000u);
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    const size_t p = at + static_cast<size_t>(i) * entryBytes;
    // The file stores blue, green, red; a fourth byte, if there is one, is ignored and the colour
    // is made opaque.
    palette[i] = 0xFF000000u | (static_cast<uint32_t>(static_cast<uint8_t>(b[p + 2])) << 16) |
                 (static_cast<uint32_t>(static_cast<uint8_t>(b[p + 1])) << 8) | static_cast<uint8_t>(b[p]);
  }
  return true;
}

// Uncompressed rows of `bits` pixels, bottom-up unless topDown.
void ReadRows(std::string_view b, size_t at, int width, int height, int bits, bool topDown,
              const std::vector<uint32_t>& palette, const Channel (&ch)[4], Image& out) {
  // The caller must have checked that height rows of this stride lie within b from `at` on.
  const size_t stride = static_cast<size_t>(RowBytes(width, bits));
  for (int row = 0; row < height; ++row) {
    // In a bottom-up picture 3 rows high, the first stored row lands at y = 2.
    const int y = topDown ? row : height - 1 - row;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data()) + at + static_cast<size_t>(row) * stride;
    uint32_t* dst = &out.At(0, y);
    for (int x = 0; x < width; ++x) {
      uint32_t c = 0xFF000000u;
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of the second byte.
        case 1: c = palette[(p[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // Even x takes the high half of the byte, odd x the low half.
        case 4: c = palette[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
        case 8: c = palette[p[x]]; break;
        // The masks say where red, green and blue lie. The fourth mask is not consulted, so the
        // result is opaque.
        case 16: {
          const uint32_t v = ReadLe16(p + x * 2);
          c = 0xFF000000u | (ch[0].Get(v, 0) << 16) | (ch[1].Get(v, 0) << 8) | ch[2].Get(v, 0);
          break;
        }
        case 24: c = 0xFF000000u | (p[x * 3 + 2] << 16) | (p[x * 3 + 1] << 8) | p[x * 3]; break;
        case 32: {
          const uint32_t v = ReadLe32(p + x * 4);
          c = 0xFF000000u | (ch[0].Get(v, 0) << 16) | (ch[1].Get(v, 0) << 8) | ch[2].Get(v, 0);
          break;
        }
        default: break;
      }
      dst[x] = c;
    }
  }
}

// Run-length coded 8- or 4-bit pixels, bottom-up; pixels the codes skip
// stay black. Runs that leave the picture are cut at its edge.
bool ReadRle(std::string_view b, size_t at, int width, int height, int bits, const std::vector<uint32_t>& palette,
             Image& out, std::string* error) {
  const size_t end = b.size();
  auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  // Coding starts at the bottom left, and y counts down as lines end.
  int x = 0, y = height - 1;
  size_t p = at;
  // x moves on even when the pixel falls outside, so the position stays in step with the codes.
  auto put = [&](uint8_t index) {
    if (x >= 0 && x < width && y >= 0 && y < height) out.At(x, y) = palette[index];
    ++x;
  };
  // Each turn uses up at least two bytes, so the loop ends at the latest when the data does.
  while (true) {
    if (p + 2 > end) return Fail(error, "the run-length data ends without its end mark");
    const uint8_t count = byte(p), value = byte(p + 1);
    p += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its byte: count 3 with value 0x12 gives 1, 2, 1.
      for (int i = 0; i < count && x < width; ++i) put(bits == 8 ? value : ((i & 1) ? (value & 0xF) : (value >> 4)));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      --y;
      if (y < 0) return true;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      // The two bytes of a move are the steps right and up; leaving the top ends the picture just
      // as an end of line there does.
      if (p + 2 > end) return Fail(error, "the run-length data ends inside a move");
      x += byte(p);
      y -= byte(p + 1);
      p += 2;
      if (y < 0) return true;
    } else {  // a literal run of `value` pixels, padded to two bytes
      // Five 4-bit pixels take 3 bytes, and the padding added below brings the step to 4.
      const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      if (p + bytes > end) return Fail(error, "a literal run passes the end of the file");
      for (int i = 0; i < value; ++i) {
        const uint8_t v = bits == 8 ? byte(p + i) : ((i & 1) ? (byte(p + i / 2) & 0xF) : (byte(p + i / 2) >> 4));
        // Pixels beyond the right edge are dropped, but p still passes over the whole run, so the
        // next code is read from the right place.
        if (x < width) put(v);
      }
      p += bytes + (bytes & 1);
    }
  }
}

bool ValidBits(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

bool DecodeBmp(std::string_view b, Image& out, std::string* error) {
  // 14 bytes of file header and the smallest picture header of 12 must be present, which covers
  // the fixed reads up to the 12-byte branch.
  if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') return Fail(error, "not a bitmap file");
  const uint32_t offBits = ReadLe32(b, 10);
  const uint32_t headerSize = ReadLe32(b, 14);
  int width = 0, height = 0, bits = 0;
  uint32_t compression = 0, colorsUsed = 0;
  bool topDown = false;
  size_t paletteAt = 0;
  int entryBytes = 4;
  uint32_t masks[4] = {0, 0, 0, 0};
  // This short header has 16-bit sizes, three-byte colour entries and no compression field, so
  // compression stays 0.
  if (headerSize == 12) {
    width = ReadLe16(b, 18);
    height = ReadLe16(b, 20);
    bits = ReadLe16(b, 24);
    paletteAt = 14 + 12;
    entryBytes = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    if (b.size() < 14 + static_cast<size_t>(headerSize)) return Fail(error, "the file ends inside its header");
    width = I32(b, 18);
    const int32_t h = I32(b, 22);
    // This value has no positive counterpart in 32 bits, so it must be refused before the negation
    // below. Other negative heights mean that the top row is stored first.
    if (h == INT32_MIN) return Fail(error, "the height is out of range");
    topDown = h < 0;
    height = topDown ? -h : h;
    bits = ReadLe16(b, 28);
    compression = ReadLe32(b, 30);
    colorsUsed = ReadLe32(b, 46);
    paletteAt = 14 + headerSize;
    // With the 40-byte header the masks follow it and push the colour table back by 12 or 16
    // bytes. Longer headers hold them inside, at offset 54, with the alpha mask at 66 from 56
    // bytes on.
    if (compression == 3 || compression == 6) {
      const int count = compression == 6 ? 4 : 3;
      if (headerSize == 40) {
        if (b.size() < paletteAt + 4u * count) return Fail(error, "the file ends inside its colour masks");
        for (int i = 0; i < count; ++i) masks[i] = ReadLe32(b, paletteAt + 4 * i);
        paletteAt += 4u * count;
      } else {
        for (int i = 0; i < 3; ++i) masks[i] = ReadLe32(b, 54 + 4 * i);
        if (headerSize >= 56) masks[3] = ReadLe32(b, 66);
      }
    }
  } else {
    return Fail(error, "the bitmap header has an unknown size");
  }
  // Checked before the sizes enter the row calculation and the allocation further down.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return Fail(error, "the picture's size is out of range");
  if (!ValidBits(bits)) return Fail(error, "the number of bits per pixel is not one of 1, 4, 8, 16, 24, 32");
  const bool rle = compression == 1 || compression == 2;
  if (compression == 1 && bits != 8) return Fail(error, "8-bit run-length coding needs 8-bit pixels");
  if (compression == 2 && bits != 4) return Fail(error, "4-bit run-length coding needs 4-bit pixels");
  if ((compression == 3 || compression == 6) && bits != 16 && bits != 32) return Fail(error, "colour masks need 16 or 32-bit pixels");
  if (compression > 3 && compression != 6) return Fail(error, "the picture's compression is not read");
  if (rle && topDown) return Fail(error, "a run-length coded picture cannot be stored top-down");

  std::vector<uint32_t> palette;
  if (bits <= 8) {
    // Zero means a full table, such as 16 entries for 4 bits; a larger number is cut to what the
    // pixels can address.
    uint32_t count = colorsUsed ? colorsUsed : (1u << bits);
    if (count > (1u << bits)) count = 1u << bits;
    if (!ReadPalette(b, paletteAt, count, entryBytes, palette, error)) return false;
  }
  // Uncompressed pixels carry no masks, so the fixed layouts apply: five bits per channel in
  // 16-bit pixels, eight in 32-bit ones.
  if (compression == 0) {
    if (bits == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    } else if (bits == 32) {
      masks[0] = 0xFF0000;
      masks[1] = 0xFF00;
      masks[2] = 0xFF;
    }
  }
  const Channel ch[4] = {Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), Channel(masks[3])};
  // Pixel data may not begin inside the headers or the colour table.
  if (offBits < paletteAt || offBits >= b.size()) return Fail(error, "the pixel data lies outside the file");
  // ReadRows relies on this check. Run-length data has no size known in advance, so ReadRle checks
  // as it goes.
  if (!rle && offBits + RowBytes(width, bits) * height > b.size()) return Fail(error, "the pixel data runs past the end of the file");

  // Opaque black is what remains where run-length codes skip pixels.
  Image img(width, height, 0xFF000000u);
  if (rle) {
    if (!ReadRle(b, offBits, width, height, bits, palette, img, error)) return false;
  } else {
    ReadRows(b, offBits, width, height, bits, topDown, palette, ch, img);
  }
  out = std::move(img);
  return true;
}

bool DecodeIco(std::string_view b, int wanted, Image& out, std::string* error) {
  if (b.size() < 6 || ReadLe16(b, 0) != 0 || ReadLe16(b, 2) != 1) return Fail(error, "not an icon file");
  const uint16_t count = ReadLe16(b, 4);
  if (count == 0) return Fail(error, "the icon file holds no image");
  if (6 + 16u * count > b.size()) return Fail(error, "the icon directory runs past the end of the file");

  struct Candidate {
    size_t at = 0, size = 0;
    int width = 0, height = 0, bits = 0;
  };
  std::vector<Candidate> usable;
  bool sawPng = false;
  for (int i = 0; i < count; ++i) {
    const size_t e = 6 + 16u * i;
    const uint32_t size = ReadLe32(b, e + 8), at = ReadLe32(b, e + 12);
    // `at` is compared first, so the subtraction cannot wrap. The 8 bytes are needed for the
    // signature test that follows.
    if (at > b.size() || size > b.size() - at || size < 8) continue;
    if (b.substr(at, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
      sawPng = true;
      continue;
    }
    if (size < 40 || ReadLe32(b, at) != 40) continue;
    Candidate c;
    c.at = at;
    c.size = size;
    c.width = I32(b, at + 4);
    // The stored height counts the colour rows and the mask rows together: 64 for an image 32
    // high. An odd value cannot be split and rules the entry out.
    const int32_t h2 = I32(b, at + 8);
    c.bits = ReadLe16(b, at + 14);
    if (c.width <= 0 || c.width > kMaxIconSide || h2 <= 0 || h2 % 2 != 0 || h2 / 2 > kMaxIconSide) continue;
    c.height = h2 / 2;
    if (ReadLe32(b, at + 16) != 0 || !ValidBits(c.bits) || c.bits == 16) continue;
    usable.push_back(c);
  }
  if (usable.empty()) return Fail(error, sawPng ? "the icon's images are PNG pictures, which are not read" : "the icon file holds no readable image");

  // The largest image not above the wanted size, else the smallest; more colours first.
  auto better = [&](const Candidate& a, const Candidate& c) {
    const int sa = std::max(a.width, a.height), sc = std::max(c.width, c.height);
    const bool fa = sa <= wanted, fc = sc <= wanted;
    if (fa != fc) return fa;
    if (sa != sc) return fa ? sa > sc : sa < sc;
    return a.bits > c.bits;
  };
  const Candidate best = *std::min_element(usable.begin(), usable.end(), [&](const Candidate& a, const Candidate& c) { return better(a, c); });

  const std::string_view dib = b.substr(best.at, best.size);
  std::vector<uint32_t> palette;
  size_t pixelsAt = 40;
  if (best.bits <= 8) {
    uint32_t colors = ReadLe32(dib, 32);
    if (colors == 0 || colors > (1u << best.bits)) colors = 1u << best.bits;
    if (!ReadPalette(dib, 40, colors, 4, palette, error)) return false;
    pixelsAt += 4u * colors;
  }
  const uint64_t xorBytes = RowBytes(best.width, best.bits) * best.height;
  const uint64_t andStride = RowBytes(best.width, 1);
  // The mask counts only when all its rows fit in the stored size. Without it the image is still
  // read, and it is opaque unless it has alpha of its own.
  const bool hasMask = pixelsAt + xorBytes + andStride * best.height <= dib.size();
  if (pixelsAt + xorBytes > dib.size()) return Fail(error, "the icon image runs past its stored size");

  Image img(best.width, best.height, 0xFF000000u);
  const Channel ch[4] = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel(0)};
  ReadRows(dib, pixelsAt, best.width, best.height, best.bits, false, palette, ch, img);
  // Alpha in a 32-bit image is used once a single pixel has a nonzero value. If all are zero, the
  // mask decides instead, as it does for the other depths.
  bool alpha = false;
  if (best.bits == 32) {
    for (int y = 0; y < best.height; ++y) {
      const size_t row = pixelsAt + static_cast<size_t>(best.height - 1 - y) * best.width * 4;
      for (int x = 0; x < best.width; ++x) {
        const uint32_t a = static_cast<uint8_t>(dib[row + x * 4 + 3]);
        img.At(x, y) = (img.At(x, y) & 0xFFFFFFu) | (a << 24);
        alpha = alpha || a != 0;
      }
    }
  }
  if (!alpha) {
    for (int y = 0; y < best.height; ++y) {
      const size_t row = pixelsAt + static_cast<size_t>(xorBytes) + static_cast<size_t>(best.height - 1 - y) * andStride;
      for (int x = 0; x < best.width; ++x) {
        // A set mask bit means transparent, and the bits run from the highest down as in 1-bit
        // pixels.
        const bool clear = hasMask && ((static_cast<uint8_t>(dib[row + (x >> 3)]) >> (7 - (x & 7))) & 1);
        img.At(x, y) = (img.At(x, y) & 0xFFFFFFu) | (clear ? 0u : 0xFF000000u);
      }
    }
  }
  out = std::move(img);
  return true;
}

bool LoadPictureFile(const std::string& nativePath, Image& out, std::string* error) {
  if (nativePath.empty()) return Fail(error, "the file is missing");
  // Room for the largest accepted picture at four bytes per pixel, plus 64 KiB for headers and
  // tables.
  const size_t limit = static_cast<size_t>(kMaxSide) * kMaxSide * 4 + (1u << 16);
  std::string bytes, why;
  if (platform::ReadWholeFile(nativePath, limit, bytes, &why) != platform::FileRead::kOk) return Fail(error, why.c_str());
  // Whatever does not begin with "BM" is tried as an icon, with 32 as the wanted size, and
  // DecodeIco gives the reason if it is none.
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, out, error);
  return DecodeIco(bytes, 32, out, error);
}

// Matching pixels lose their alpha but keep their colour; the alpha of image and key plays no part
// in the comparison.
void ApplyColourKey(Image& image, uint32_t rgb) {
  for (auto& px : image.data)
    if ((px & 0xFFFFFFu) == (rgb & 0xFFFFFFu)) px &= 0xFFFFFFu;
}

// Takes the nearest source pixel without blending: from width 4 to 8, x = 5 reads 5 * 4 / 8 = 2.
// As x stays below width, the source index stays in range. Sizes of zero or less give an empty
// image.
Image Stretch(const Image& image, int width, int height) {
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return Image();
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y) * image.height / height);
    for (int x = 0; x < width; ++x) out.At(x, y) = image.At(static_cast<int>(static_cast<int64_t>(x) * image.width / width), sy);
  }
  return out;
}

namespace {

std::string BmpHeaders(int width, int height, int bits, uint32_t paletteEntries) {
  const uint32_t dataBytes = static_cast<uint32_t>(RowBytes(width, bits) * height);
  // Pixels start after the 14-byte and 40-byte headers and the colour table, at 54 when there is
  // no table.
  const uint32_t offBits = 14 + 40 + paletteEntries * 4;
  std::string s = "BM";
  AppendLe32(s, offBits + dataBytes);
  AppendLe32(s, 0);
  AppendLe32(s, offBits);
  AppendLe32(s, 40);
  AppendLe32(s, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, which is the order both bitmap encoders write.
  AppendLe32(s, static_cast<uint32_t>(height));
  AppendLe16(s, 1);
  AppendLe16(s, static_cast<uint32_t>(bits));
  AppendLe32(s, 0);
  AppendLe32(s, dataBytes);
  AppendLe32(s, 2835);
  AppendLe32(s, 2835);
  AppendLe32(s, paletteEntries);
  AppendLe32(s, 0);
  return s;
}

}  // namespace

std::string EncodeBmp24(const Image& image) {
  std::string s = BmpHeaders(image.width, image.height, 24, 0);
  const size_t pad = static_cast<size_t>(RowBytes(image.width, 24)) - static_cast<size_t>(image.width) * 3;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t c = image.At(x, y);
      s.push_back(static_cast<char>(c & 0xFF));
      s.push_back(static_cast<char>((c >> 8) & 0xFF));
      s.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
    s.append(pad, '\0');
  }
  return s;
}

// Colours are numbered in the order they first appear and alpha is ignored. A 257th colour makes
// it return false with `out` unchanged.
bool EncodeBmp8(const Image& image, std::string& out) {
  std::map<uint32_t, uint8_t> index;
  std::vector<uint32_t> colours;
  for (uint32_t px : image.data) {
    const uint32_t c = px & 0xFFFFFFu;
    if (index.count(c)) continue;
    if (colours.size() == 256) return false;
    index[c] = static_cast<uint8_t>(colours.size());
    colours.push_back(c);
  }
  std::string s = BmpHeaders(image.width, image.height, 8, static_cast<uint32_t>(colours.size()));
  for (uint32_t c : colours) AppendLe32(s, c);
  const size_t pad = static_cast<size_t>(RowBytes(image.width, 8)) - static_cast<size_t>(image.width);
  for (int y = image.height - 1; y >= 0; --y) {
    // The first pass has entered each colour of the image, so this lookup always finds its number.
    for (int x = 0; x < image.width; ++x) s.push_back(static_cast<char>(index[image.At(x, y) & 0xFFFFFFu]));
    s.append(pad, '\0');
  }
  out = std::move(s);
  return true;
}

std::string EncodeIco(const Image& image) {
  const int w = image.width, h = image.height;
  const uint32_t andStride = static_cast<uint32_t>(RowBytes(w, 1));
  // The size covers the 40-byte header, four bytes per pixel and one mask bit per pixel in padded
  // rows.
  const uint32_t dibBytes = 40 + static_cast<uint32_t>(w) * h * 4 + andStride * h;
  std::string s;
  AppendLe16(s, 0);
  AppendLe16(s, 1);
  AppendLe16(s, 1);
  // One byte cannot hold 256, so 0 is stored for it; the picture header below has the full size.
  s.push_back(static_cast<char>(w >= 256 ? 0 : w));
  s.push_back(static_cast<char>(h >= 256 ? 0 : h));
  s.push_back(0);
  s.push_back(0);
  AppendLe16(s, 1);
  AppendLe16(s, 32);
  AppendLe32(s, dibBytes);
  AppendLe32(s, 6 + 16);
  AppendLe32(s, 40);
  AppendLe32(s, static_cast<uint32_t>(w));
  // Doubled because the mask rows count too, which DecodeIco halves again.
  AppendLe32(s, static_cast<uint32_t>(h * 2));
  AppendLe16(s, 1);
  AppendLe16(s, 32);
  for (int i = 0; i < 6; ++i) AppendLe32(s, 0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) AppendLe32(s, image.At(x, y));
  for (int y = h - 1; y >= 0; --y) {
    std::string row(andStride, '\0');
    // Pixels with alpha below 128 are marked transparent for readers that use the mask: x = 10
    // sets 0x80 >> 2 = 0x20 in the second byte.
    for (int x = 0; x < w; ++x)
      if ((image.At(x, y) >> 24) < 128) row[x >> 3] = static_cast<char>(row[x >> 3] | (0x80 >> (x & 7)));
    s += row;
  }
  return s;
}

}  // namespace launcher
