// fuzz_picture_seeds FOLDER: writes a seed corpus of bitmaps and icons of
// every form the readers take, and damaged copies of them.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/Picture.h"

namespace {

void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

std::string Bmp(int32_t w, int32_t h, int bits, uint32_t compression, uint32_t colours, const std::string& pixels) {
  std::string s = "BM";
  const uint32_t extra = compression == 3 ? 12 : colours * 4;
  const uint32_t off = 14 + 40 + extra;
  Put32(s, off + static_cast<uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, off);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(w));
  Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bits));
  Put32(s, compression);
  Put32(s, static_cast<uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, colours);
  Put32(s, 0);
  if (compression == 3) {
    Put32(s, 0xF800);
    Put32(s, 0x07E0);
    Put32(s, 0x001F);
  }
  for (uint32_t i = 0; i < colours; ++i) Put32(s, i * 0x010203u);
  return s + pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  std::vector<std::pair<std::string, std::string>> seeds;
  launcher::Image img(7, 5);
  for (size_t i = 0; i < img.data.size(); ++i) img.data[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C);
  seeds.emplace_back("rgb24.bmp", launcher::EncodeBmp24(img));
  std::string eight;
  if (launcher::EncodeBmp8(img, eight)) seeds.emplace_back("pal8.bmp", eight);
  seeds.emplace_back("one.bmp", Bmp(9, 3, 1, 0, 2, std::string(12, '\x5A')));
  seeds.emplace_back("four.bmp", Bmp(5, -2, 4, 0, 16, std::string(8, '\x12')));
  seeds.emplace_back("rle8.bmp", Bmp(6, 3, 8, 1, 4, std::string("\x03\x01\x00\x03\x02\x03\x01\x00\x00\x00\x02\x01\x01\x02\x00\x00\x00\x01", 18)));
  seeds.emplace_back("rle4.bmp", Bmp(6, 2, 4, 2, 4, std::string("\x05\x12\x00\x00\x00\x04\x12\x30\x00\x01", 10)));
  seeds.emplace_back("bits16.bmp", Bmp(3, 2, 16, 3, 0, std::string(16, '\x3C')));
  seeds.emplace_back("bits32.bmp", Bmp(2, 2, 32, 0, 0, std::string(16, '\x7E')));
  launcher::Image icon(16, 16, 0x00000000u);
  for (int i = 0; i < 16; ++i) icon.At(i, i) = 0xFFFF8000u;
  seeds.emplace_back("icon32.ico", launcher::EncodeIco(icon));
  // Damaged copies: cut short, and one byte of each header changed.
  const size_t count = seeds.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& [name, bytes] = seeds[i];
    seeds.emplace_back("cut-" + name, bytes.substr(0, bytes.size() / 2));
    std::string flipped = bytes;
    flipped[18 % flipped.size()] = static_cast<char>(0xFF);
    seeds.emplace_back("flip-" + name, flipped);
  }
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("fuzz_picture_seeds: %zu files\n", seeds.size());
  return 0;
}
