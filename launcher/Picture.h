// The launcher's pictures: Windows bitmap (BMP) and icon (ICO) files read
// into 32-bit pixels, and written by the data generator and the tests.
// Every size, offset and count in a file is checked against the file's
// length and against kMaxSide before anything is read or allocated.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/GuiWindow.h"

namespace launcher {

using Image = platform::gui::Pixels;

// The largest width or height taken from a picture file.
constexpr int kMaxSide = 4096;
// Icons: the largest side an icon image may have.
constexpr int kMaxIconSide = 256;

// A BMP file: the core (OS/2) and Windows headers (40, 52, 56, 108 and 124
// bytes), 1-, 4-, 8-, 16-, 24- and 32-bit pixels, bit-field masks, 4- and
// 8-bit run-length coding, bottom-up and top-down rows. Every pixel comes
// out opaque. False, with the reason, for anything else or anything damaged.
[[nodiscard]] bool DecodeBmp(std::string_view bytes, Image& out, std::string* error);

// An ICO file: the image closest to wanted x wanted (the largest not above
// it, else the smallest), of the uncompressed (bitmap) kind; 32-bit images
// keep their alpha, others take the transparency of their mask.
[[nodiscard]] bool DecodeIco(std::string_view bytes, int wanted, Image& out, std::string* error);

// Reads a file of either kind, chosen by its first two bytes ("BM" a bitmap,
// anything else an icon, as the launcher takes picture files).
[[nodiscard]] bool LoadPictureFile(const std::string& nativePath, Image& out, std::string* error);

// Pixels of the colour key (0xRRGGBB) become transparent.
void ApplyColourKey(Image& image, uint32_t rgb);
// The picture resampled to width x height by nearest pixel.
Image Stretch(const Image& image, int width, int height);

// Writers: a bottom-up BMP of 24 bits, or of 8 bits with a palette of the
// image's colours (at most 256, else false); an ICO holding one 32-bit image
// with its mask (side at most 256).
std::string EncodeBmp24(const Image& image);
[[nodiscard]] bool EncodeBmp8(const Image& image, std::string& out);
std::string EncodeIco(const Image& image);

}  // namespace launcher
