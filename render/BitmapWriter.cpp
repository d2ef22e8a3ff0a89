/*
 * Builds a 24-bit BMP in memory and writes it to disk in one go. Encode24 lays out the 14-byte
 * file header, the 40-byte information header and the padded rows; Write24 hands those bytes to
 * the file.
 */
#include "render/BitmapWriter.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/LittleEndian.h"

namespace bmp {
namespace {
using platform::AppendLe16;
using platform::AppendLe32;
}  // namespace

std::string Encode24(const RgbImage& image) {
  // Rounds the row up to a multiple of four bytes: width 5 is 15 bytes and becomes 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * static_cast<uint32_t>(image.height);
  std::string s;
  s.reserve(54 + dataSize);
  s += "BM";
  AppendLe32(s, 54 + dataSize);
  AppendLe32(s, 0);
  AppendLe32(s, 54);
  AppendLe32(s, 40);
  AppendLe32(s, static_cast<uint32_t>(image.width));
  AppendLe32(s, static_cast<uint32_t>(image.height));
  AppendLe16(s, 1);
  AppendLe16(s, 24);
  AppendLe32(s, 0);  // uncompressed
  AppendLe32(s, dataSize);
  AppendLe32(s, 2835);  // 72 dpi
  AppendLe32(s, 2835);
  AppendLe32(s, 0);
  AppendLe32(s, 0);
  // The positive height in the header means bottom-up, so the last image row goes first.
  for (int y = image.height - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.At(x, y);
      s.push_back(static_cast<char>(p & 0xFF));
      s.push_back(static_cast<char>((p >> 8) & 0xFF));
      s.push_back(static_cast<char>((p >> 16) & 0xFF));
      written += 3;
    }
    for (; written < rowBytes; ++written) s.push_back(0);
  }
  return s;
}

bool Write24(const std::string& nativePath, const RgbImage& image) {
  std::string bytes = Encode24(image);
  FILE* f = platform::OpenForWriting(nativePath);
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes before && so that it runs even after a short write. Its result counts because
  // buffered bytes may fail to reach the disk only then.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace bmp
