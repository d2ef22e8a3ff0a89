// Reads BMP files: the Windows and OS/2 core headers, 1-, 4-, 8-, 16-, 24- and
// 32-bit pixels, run-length coded 4- and 8-bit pictures, bit-field masks and
// top-down rows. Every size, offset and run is checked against the file.
#pragma once
#include <string>
#include <string_view>

#include "render/BitmapWriter.h"

namespace bmp {

// The largest width or height accepted from a picture file.
constexpr int kMaxPictureSide = 4096;

struct DecodedBitmap {
  RgbImage image;         // 0x00RRGGBB, top row first
  int bitsPerPixel = 0;   // of the file
};

// Decodes the bytes of a file; false (with a reason) when they are not a BMP
// this reader accepts or are damaged.
[[nodiscard]] bool Decode(std::string_view bytes, DecodedBitmap& out, std::string* error = nullptr);

// The picture resampled to width x height by nearest pixel (8.8 fixed-point
// steps, as textures are scaled).
RgbImage Resample(const RgbImage& image, int width, int height);

}  // namespace bmp
