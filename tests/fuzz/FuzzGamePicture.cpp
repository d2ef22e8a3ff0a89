// Textures and pictures of the game from its data folders: the BMP and TGA
// readers refuse what is bad with a reason and give back only pictures whose
// size holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/BitmapReader.h"
#include "render/TgaFile.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bmp::DecodedBitmap bitmap;
  std::string error;
  if (bmp::Decode(bytes, bitmap, &error)) {
    const bmp::RgbImage& img = bitmap.image;
    Require(img.width > 0 && img.height > 0 && img.width <= bmp::kMaxPictureSide && img.height <= bmp::kMaxPictureSide);
    Require(img.pixels.size() == static_cast<size_t>(img.width) * img.height);
    const bmp::RgbImage small = bmp::Resample(img, 8, 8);
    Require(small.pixels.size() == 64);
  } else {
    Require(!error.empty());
  }
  tga::Image tgaImage;
  error.clear();
  if (tga::Decode(bytes, tgaImage, &error)) {
    const tga::Header& h = tgaImage.header;
    Require(h.width > 0 && h.height > 0 && h.width <= tga::kMaxSide && h.height <= tga::kMaxSide);
    Require(tgaImage.pixels.size() == static_cast<size_t>(h.width) * h.height * (h.pixelDepth / 8));
  } else {
    Require(!error.empty());
  }
  return 0;
}
