/*
 * Paints bevelled plates with rounded corners on the colour key and sets text on them. A Plate
 * starts out filled with kKey; Paint then lays the face, and wells, triangles and text go on top,
 * so Paint has to run first because it overwrites what is there. Drawing on the plate is clipped
 * by Inside, directly or through Blend, which keeps the key colour in the corners intact. A label
 * goes from Lines to FitFont, which picks the size, and on to DrawLabel, which places each line
 * and has DrawLine blend its glyphs.
 */
#include "tools/datagen/InterfaceKit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace uikit {

// Blends each 8-bit channel separately and rounds: black and white at t = 0.5 give 127.5, so 0x80
// in each. Bits above the lower 24 are dropped.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// Hashes the position to a value from -1 to 1. Dividing y by 3 gives three rows the same value,
// which makes short vertical streaks. Nothing random enters, so repeated runs produce the same
// bytes and WriteFile can leave the pictures alone.
float Grain(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y / 3) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// A negative radius asks for one derived from the size: a 20 x 16 thumb gets 16 / 5 = 3, a 72 x 64
// button the limit of 4.
Plate::Plate(int w, int h, int radius) : img(w, h, kKey), radius_(radius >= 0 ? radius : std::min(4, std::min(w, h) / 5)) {}

// Measures the distance to the nearest corner's centre; away from the corners that centre is the
// pixel itself, so the distance is 0. With radius 4 the limit is 4.35 squared, about 18.9: (1, 1)
// gives 18 and is in, (0, 2) gives 20 and is out.
bool Plate::Inside(int x, int y) const {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
  const int r = radius_;
  const int cx = x < r ? r : (x >= img.width - r ? img.width - 1 - r : x);
  const int cy = y < r ? r : (y >= img.height - r ? img.height - 1 - r : y);
  const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
  return dx * dx + dy * dy <= (r + 0.35f) * (r + 0.35f);
}

void Plate::Paint(const Look& look, bool flat) {
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (!Inside(x, y)) continue;
      const float t = img.height > 1 ? static_cast<float>(y) / (img.height - 1) : 0;
      uint32_t c = Mix(look.faceTop, look.faceBottom, t);
      if (!flat) c = Mix(c, Grain(x, y) > 0 ? 0xFFFFFF : 0x000000, std::fabs(Grain(x, y)) * 0.05f);
      // Bevel: light along the top and left edges, dark along the bottom
      // and right, and a softer second ring inside.
      const bool outerLow = !Inside(x + 1, y) || !Inside(x, y + 1);
      const bool outerHigh = !Inside(x - 1, y) || !Inside(x, y - 1);
      const bool innerLow = !Inside(x + 2, y) || !Inside(x, y + 2);
      const bool innerHigh = !Inside(x - 2, y) || !Inside(x, y - 2);
      // The order settles pixels that lie on two edges: dark wins over light, and the outer ring
      // over the inner.
      if (outerLow) c = look.dark;
      else if (outerHigh) c = look.light;
      else if (innerLow) c = Mix(c, look.dark, 0.45f);
      else if (innerHigh) c = Mix(c, look.light, 0.45f);
      img.At(x, y) = c;
    }
  }
}

void Plate::Blend(int x, int y, uint32_t colour, float coverage) {
  if (!Inside(x, y) || coverage <= 0) return;
  img.At(x, y) = Mix(img.At(x, y), colour, coverage);
}

// Coverage comes from 4 x 4 samples per pixel. A sample counts unless the three edge tests
// disagree in sign, so the corners may be given in either winding.
void Plate::Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint32_t colour) {
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
  };
  const int x0 = static_cast<int>(std::floor(std::min({ax, bx, cx}))), x1 = static_cast<int>(std::ceil(std::max({ax, bx, cx})));
  const int y0 = static_cast<int>(std::floor(std::min({ay, by, cy}))), y1 = static_cast<int>(std::ceil(std::max({ay, by, cy})));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
          const float d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py),
                      d3 = side(cx, cy, ax, ay, px, py);
          const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
          if (!(neg && pos)) ++hits;
        }
      }
      Blend(x, y, colour, hits / 16.0f);
    }
  }
}

// The top and left rims are tested first, so the top right and bottom left corners come out dark.
void Plate::Well(int left, int top, int width, int height, uint32_t fill, uint32_t dark, uint32_t light) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      if (!Inside(x, y)) continue;
      uint32_t c = fill;
      if (y == top || x == left) c = dark;
      else if (y == top + height - 1 || x == left + width - 1) c = light;
      img.At(x, y) = c;
    }
  }
}

// The result holds at least one line, even for empty text, which FitFont's error message relies
// on. The text must not be null.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> out(1);
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out.emplace_back();
    else out.back() += *p;
  }
  return out;
}

int LineWidth(platform::SystemFont& font, const std::string& line) {
  int w = 0;
  // Cyrillic bytes are negative where char is signed, hence the cast.
  for (char c : line) w += font.Advance(static_cast<unsigned char>(c));
  return w;
}

std::unique_ptr<platform::SystemFont> OpenFace(int emPixels, bool bold) {
  platform::FontStyle style;
  style.bold = bold;
  auto font = platform::SystemFont::Open("Liberation Sans", -emPixels, style);
  if (!font) throw std::runtime_error("the Liberation Sans face cannot be opened (fonts-liberation)");
  return font;
}

// Tries sizes from 16 down to 7 and returns the first that fits. With an ascent of 14, two lines
// need 14 + 16 = 30 pixels. The line step must match DrawLabel's.
std::unique_ptr<platform::SystemFont> FitFont(const std::vector<std::string>& lines, int roomW, int roomH) {
  for (int em = 16; em >= 7; --em) {
    auto font = OpenFace(em, true);
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, LineWidth(*font, l));
    const int capital = font->Metrics().ascent;
    const int height = capital + (static_cast<int>(lines.size()) - 1) * (capital + 2);
    if (widest <= roomW && height <= roomH) return font;
  }
  throw std::runtime_error(std::string("a label does not fit its button: ") + lines[0]);
}

void DrawLine(Plate& plate, platform::SystemFont& font, const std::string& line, int pen, int baseline,
              uint32_t ink, uint32_t shadow) {
  for (char ch : line) {
    const platform::GlyphImage& g = font.Glyph(static_cast<unsigned char>(ch));
    // A shadow equal to kKey means none, so the shadow pass is skipped.
    for (int pass = shadow == kKey ? 1 : 0; pass < 2; ++pass) {
      const uint32_t colour = pass == 0 ? shadow : ink;
      const int offset = pass == 0 ? 1 : 0;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          plate.Blend(pen + g.left + x + offset, baseline - g.top + y + offset, colour,
                      g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f);
    }
    pen += g.advance;
  }
}

void DrawLabel(Plate& plate, platform::SystemFont& font, const std::vector<std::string>& lines, int left, int right,
               const Look& look) {
  const int capital = font.Metrics().ascent;  // the label is centred on its capitals
  const int lineStep = capital + 2;
  const int block = capital + (static_cast<int>(lines.size()) - 1) * lineStep;
  // Capital letters of this face reach about 72 % of the ascent.
  const int capHeight = static_cast<int>(std::lround(capital * 0.72));
  // Centres the capitals, not the full ascent: with ascent 14 and height 26, capHeight is 10 and
  // the baseline (26 - 10) / 2 + 10 = 18.
  const int firstBaseline = (plate.img.height - (block - capital + capHeight)) / 2 + capHeight;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = LineWidth(font, lines[i]);
    // A pressed look shifts the text right and down, as DrawArrow does with arrows.
    const int pen = left + (right - left - width) / 2 + look.press;
    const int baseline = firstBaseline + static_cast<int>(i) * lineStep + look.press;
    DrawLine(plate, font, lines[i], pen, baseline, look.ink, look.shadow);
  }
}

}  // namespace uikit
