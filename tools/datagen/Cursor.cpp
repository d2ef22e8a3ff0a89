// The interface cursor: an arrow with its tip on the top-left pixel, on the
// magenta colour key.
#include <cmath>

#include "render/BitmapWriter.h"
#include "tools/datagen/Generator.h"

DATAGEN_GENERATOR(Cursor) {
  const int n = 32;
  const uint32_t key = 0xFF00FF;
  bmp::RgbImage img(n, n, key);
  // The arrow: a triangle from the tip down and right, with a short tail.
  auto inArrow = [](int x, int y) {
    if (y < 0 || x < 0) return false;
    if (y <= 18 && x <= y * 0.62) return true;                            // head
    if (y > 18 && y <= 27 && x >= y * 0.38 - 1 && x <= y * 0.38 + 4) return true;  // tail
    return false;
  };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (!inArrow(x, y)) continue;
      bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) || !inArrow(x, y + 1);
      if (edge) {
        img.At(x, y) = 0x101010;
      } else {
        // Brushed orange steel, lighter towards the tip.
        int shade = 255 - (x + y) * 3;
        if (shade < 120) shade = 120;
        uint32_t r = static_cast<uint32_t>(shade);
        uint32_t g = static_cast<uint32_t>(shade * 0.55);
        uint32_t b = 24;
        img.At(x, y) = (r << 16) | (g << 8) | b;
      }
    }
  }
  img.At(0, 0) = 0x101010;
  ctx.WriteFile("Graphics/cursor.bmp", bmp::Encode24(img));
}
