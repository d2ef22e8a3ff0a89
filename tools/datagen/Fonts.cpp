// The bitmap font pages of the interface: 16 x 16 cells indexed by code page
// 1251 byte (Latin and Cyrillic), drawn from the free Liberation Sans faces on
// a magenta background. Each cell keeps its last column and last row empty, so
// that a trimmed glyph never reaches into its neighbour.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/font/SystemFont.h"
#include "render/BitmapWriter.h"
#include "tools/datagen/Generator.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;

struct PageSpec {
  const char* file;
  bool bold;
  uint32_t ink;
  int emPixels;  // the character height
  int cell;      // cell width and height
};

// One page: each glyph with its baseline at the face's ascent, starting at the
// cell's left edge (trimming finds the ink anyway).
std::string DrawPage(const PageSpec& spec) {
  platform::FontStyle style;
  style.bold = spec.bold;
  style.monochrome = true;  // hard edges: anything else would fringe against the key colour
  auto font = platform::SystemFont::Open("Liberation Sans", -spec.emPixels, style);
  if (!font) throw std::runtime_error("the Liberation Sans face cannot be opened (fonts-liberation)");
  const int cell = spec.cell;
  bmp::RgbImage page(cell * 16, cell * 16, kKey);
  const int baseline = std::min(font->Metrics().ascent, cell - 2 - font->Metrics().descent);
  for (int c = 33; c < 256; ++c) {
    const platform::GlyphImage& g = font->Glyph(static_cast<unsigned char>(c));
    if (g.width == 0) continue;
    const int cellX = (c % 16) * cell, cellY = (c / 16) * cell;
    // Glyphs wider than the cell lose their right edge; none of the faces'
    // letters are at these sizes.
    const int x0 = std::max(0, std::min(g.left, cell - 1 - g.width));
    const int y0 = baseline - g.top;
    for (int y = 0; y < g.height; ++y) {
      const int py = y0 + y;
      if (py < 0 || py >= cell - 1) continue;
      for (int x = 0; x < g.width; ++x) {
        const int px = x0 + x;
        if (px < 0 || px >= cell - 1) continue;
        if (g.coverage[static_cast<size_t>(y) * g.width + x] >= 128) page.At(cellX + px, cellY + py) = spec.ink;
      }
    }
  }
  return bmp::Encode24(page);
}

constexpr PageSpec kPages[] = {
    {"Graphics/Arial 10 Bold white.bmp", true, 0xFFFFFF, 13, 16},
    {"Graphics/Arial 10 black.bmp", false, 0x000000, 13, 16},
    {"Graphics/Arial 10 Bold black.bmp", true, 0x000000, 13, 16},
    {"Graphics/Arial 10 white.bmp", false, 0xFFFFFF, 13, 16},
    {"Graphics/Arial 12 white.bmp", false, 0xFFFFFF, 16, 20},
};

}  // namespace

DATAGEN_GENERATOR(Fonts) {
  for (const PageSpec& spec : kPages) ctx.WriteFile(spec.file, DrawPage(spec));
  // The 3D text's own texture and its render states: magenta transparent,
  // drawn over the scene, unlit, sharp.
  ctx.WriteFile("Graphics/Main Game/font.bmp", DrawPage(kPages[0]));
  ctx.WriteFile("Graphics/Main Game/font.txt",
                "ColorKeyEnable TRUE\n"
                "ColorKeyValue FF00FF\n"
                "ZFunc D3DCMP_ALWAYS\n"
                "EnableLight FALSE\n"
                "TSSMinFilter Point\n"
                "TSSMagFilter Point\n");
}
