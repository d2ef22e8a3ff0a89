// fuzz_game_picture_seeds DIR: bitmaps and TGA pictures of the forms the
// game's data folders hold, written by the game's own writers.
#include <cstdio>
#include <string>
#include <vector>

#include "render/BitmapWriter.h"
#include "render/TgaFile.h"
#include "tests/fuzz/FuzzFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_game_picture_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<uint32_t> argb(6 * 5);
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0x80000000u | static_cast<uint32_t>(i * 0x0B0D11);
  bmp::RgbImage rgb(6, 5);
  for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = argb[i] & 0xFFFFFF;
  bool ok = fuzzfile::WriteSeed(dir, "rgb24.bmp", bmp::Encode24(rgb));
  ok = ok && fuzzfile::WriteSeed(dir, "plain32.tga", tga::Encode(6, 5, argb, 32, false));
  ok = ok && fuzzfile::WriteSeed(dir, "rle24.tga", tga::Encode(6, 5, argb, 24, true));
  if (!ok) return 1;
  std::printf("fuzz_game_picture_seeds: 3 seeds in %s\n", dir.c_str());
  return 0;
}
