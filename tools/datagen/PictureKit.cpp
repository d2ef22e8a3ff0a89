/*
 * Draws the building blocks of generated pictures in software: shapes, text, metal plates, wells,
 * rivets and whole buttons, on a canvas of 0xRRGGBB pixels. Soft-edged shapes and glyphs work out
 * a coverage for each pixel and pass it to Canvas::Blend, which alone decides how an edge meets
 * the key colour; flat fills and bevels set pixels directly. The larger pieces are layered from
 * these, so call order is paint order and later calls cover earlier ones. Noise comes from hashes
 * of the position, which makes repeated runs draw the same picture. Text that cannot fit throws
 * instead of being clipped.
 */
#include "tools/datagen/PictureKit.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/font/SystemFont.h"
#include "tools/datagen/Generator.h"

namespace pic {
namespace {

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// One opened face is kept for each pair of size and weight, because measuring and drawing ask for
// the same few again and again. The returned reference stays good for the run. When opening fails
// the slot stays empty, so a later call tries again.
platform::SystemFont& FontFor(const Font& font) {
  static std::map<std::pair<int, bool>, std::unique_ptr<platform::SystemFont>> cache;
  auto& slot = cache[{font.size, font.bold}];
  if (!slot) {
    platform::FontStyle style;
    style.bold = font.bold;
    slot = platform::SystemFont::Open("Liberation Sans", -font.size, style);
    if (!slot) throw std::runtime_error("the Liberation Sans face cannot be opened (fonts-liberation)");
  }
  return *slot;
}

// Inside a rounded rectangle (corner radius r).
bool InRounded(const Rect& box, int radius, int x, int y) {
  if (!box.Contains(x, y)) return false;
  const int r = radius;
  const int cx = x < box.x + r ? box.x + r : (x >= box.Right() - r ? box.Right() - 1 - r : x);
  const int cy = y < box.y + r ? box.y + r : (y >= box.Bottom() - r ? box.Bottom() - 1 - r : y);
  const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
  return dx * dx + dy * dy <= (r + 0.35f) * (r + 0.35f);
}

// Brushed grain in -1..1, streaks along the rows.
float Grain(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y / 3) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

}  // namespace

// t = 0 gives a and t = 1 gives b; values outside are clamped so that a channel cannot spill into
// its neighbour. Halfway from black to white is 127.5 and rounds to 0x80. Bits above the 24 colour
// bits are dropped.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = static_cast<float>(Channel(a, shift)), cb = static_cast<float>(Channel(b, shift));
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

uint32_t Scale(uint32_t c, float factor) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float v = std::clamp(static_cast<float>(Channel(c, shift)) * factor, 0.0f, 255.0f);
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white.
float Luma(uint32_t c) {
  return (Channel(c, 16) * 0.3f + Channel(c, 8) * 0.59f + Channel(c, 0) * 0.11f) / 255.0f;
}

// Repeatable noise from 0 to 1, both ends possible. A different seed gives an independent pattern
// over the same positions, which is how PlateWall keeps plate tone and grime apart.
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ (static_cast<uint32_t>(y) * 0x85EBCA77u + seed * 0xC2B2AE3Du);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h) / 4294967295.0f;
}

Canvas::Canvas(int width, int height, uint32_t fill) : img_(width, height, fill) {}

// Positions off the canvas are ignored, so callers may draw shapes that overhang its edge.
// Coverage is the share of the pixel that c takes.
void Canvas::Blend(int x, int y, uint32_t c, float coverage) {
  if (!In(x, y) || coverage <= 0.0f) return;
  uint32_t& p = img_.At(x, y);
  if (p == kKey) {
    // Over the key an edge is either in or out: a blend would fringe.
    if (coverage >= 0.5f) p = c;
    return;
  }
  // Full coverage skips Mix and stores c unchanged.
  p = coverage >= 1.0f ? c : Mix(p, c, coverage);
  if (p == kKey) p = 0xFE00FE;  // never the key by accident
}

void Canvas::Fill(const Rect& r, uint32_t c) {
  for (int y = r.y; y < r.Bottom(); ++y)
    for (int x = r.x; x < r.Right(); ++x) Set(x, y, c);
}

void Canvas::Gradient(const Rect& r, uint32_t top, uint32_t bottom) {
  for (int y = r.y; y < r.Bottom(); ++y) {
    // Dividing by h - 1 makes the last row reach the bottom colour exactly: five rows get 0, 0.25,
    // 0.5, 0.75 and 1. A single row has nothing to divide by and takes the top colour.
    const uint32_t c = Mix(top, bottom, r.h > 1 ? static_cast<float>(y - r.y) / (r.h - 1) : 0.0f);
    for (int x = r.x; x < r.Right(); ++x) Set(x, y, c);
  }
}

void Canvas::Outline(const Rect& r, uint32_t c) {
  for (int x = r.x; x < r.Right(); ++x) {
    Set(x, r.y, c);
    Set(x, r.Bottom() - 1, c);
  }
  for (int y = r.y; y < r.Bottom(); ++y) {
    Set(r.x, y, c);
    Set(r.Right() - 1, y, c);
  }
}

// Light goes on the top and left, dark on the bottom and right, which reads as raised; swapping
// the two colours reads as sunk. The columns are set after the rows, so the top right corner ends
// dark and the bottom left one light.
void Canvas::Bevel(const Rect& r, uint32_t light, uint32_t dark, int width) {
  for (int i = 0; i < width; ++i) {
    const Rect q = r.Inset(i);
    for (int x = q.x; x < q.Right(); ++x) {
      Set(x, q.y, light);
      Set(x, q.Bottom() - 1, dark);
    }
    for (int y = q.y; y < q.Bottom(); ++y) {
      Set(q.x, y, light);
      Set(q.Right() - 1, y, dark);
    }
  }
}

// Clipped here because the pixels are reached directly, without a bounds test. The function
// receives canvas coordinates, not ones relative to r, and its result is stored as it is, key
// colour included.
void Canvas::Paint(const Rect& r, const std::function<uint32_t(int x, int y, uint32_t old)>& fn) {
  for (int y = std::max(0, r.y); y < std::min(Height(), r.Bottom()); ++y)
    for (int x = std::max(0, r.x); x < std::min(Width(), r.Right()); ++x) img_.At(x, y) = fn(x, y, img_.At(x, y));
}

// A line is a four-cornered polygon reaching half the width to each side, with flat ends at the
// two points. From (0, 0) to (10, 0) with width 2 it spans y from -1 to 1. Two equal points have
// no direction and draw nothing.
void Canvas::Line(float x0, float y0, float x1, float y1, uint32_t c, float width) {
  const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0.0f) return;
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

// The last point joins back to the first, and the points may run either way round. Parts where the
// outline overlaps itself in the same direction stay filled, since any winding other than 0 counts
// as inside.
void Canvas::Polygon(const std::vector<std::pair<float, float>>& pts, uint32_t c, float opacity) {
  if (pts.size() < 3) return;
  float minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
  for (const auto& p : pts) {
    minX = std::min(minX, p.first), maxX = std::max(maxX, p.first);
    minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
  }
  const auto inside = [&](float px, float py) {
    int winding = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto& a = pts[j];
      const auto& b = pts[i];
      // An end exactly at the height of py counts as above for one edge and below for the other,
      // so a ray through a corner is not counted twice. The cross product keeps just the crossings
      // to the right of the point.
      if ((a.second <= py) != (b.second <= py)) {
        const float cross = (b.first - a.first) * (py - a.second) - (px - a.first) * (b.second - a.second);
        if (b.second > a.second && cross > 0) ++winding;
        if (b.second <= a.second && cross < 0) --winding;
      }
    }
    return winding != 0;
  };
  // Squared distance from a point to the nearest edge: a pixel whose centre
  // lies further than its half diagonal from every edge is wholly in or out.
  const auto nearEdge = [&](float px, float py) {
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const float ax = pts[j].first, ay = pts[j].second, dx = pts[i].first - ax, dy = pts[i].second - ay;
      const float len2 = dx * dx + dy * dy;
      // Clamping t holds the nearest point within the edge. A repeated point makes an edge of
      // length 0 and is measured as a point.
      const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float ex = ax + t * dx - px, ey = ay + t * dy - py;
      // Half the diagonal of a pixel is 0.707, and its square is 0.5.
      if (ex * ex + ey * ey < 0.5f) return true;
    }
    return false;
  };
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(Height() - 1, static_cast<int>(std::ceil(maxY)));
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(Width() - 1, static_cast<int>(std::ceil(maxX)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      // Pixels away from the outline need a single test; the 16 samples are spent where the edge
      // may cross. Four hits give a coverage of 0.25.
      if (!nearEdge(x + 0.5f, y + 0.5f)) {
        hits = inside(x + 0.5f, y + 0.5f) ? 16 : 0;
      } else {
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
      }
      Blend(x, y, c, hits / 16.0f * opacity);
    }
  }
}

// A negative inner radius tells Ring to leave out the hole test; 0 would still drop a sample lying
// exactly at the centre only if it were below 0, so -1 states a full disc plainly.
void Canvas::Disc(float cx, float cy, float r, uint32_t c, float opacity) { Ring(cx, cy, -1.0f, r, c, opacity); }

void Canvas::Ring(float cx, float cy, float inner, float outer, uint32_t c, float opacity) {
  for (int y = static_cast<int>(std::floor(cy - outer - 1)); y <= static_cast<int>(std::ceil(cy + outer + 1)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - outer - 1)); x <= static_cast<int>(std::ceil(cx + outer + 1)); ++x) {
      if (!In(x, y)) continue;
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = x + (sx + 0.5f) / 4 - cx, py = y + (sy + 0.5f) / 4 - cy;
          const float d2 = px * px + py * py;
          // The comparison adds 1 for a sample between the two radii, both included.
          hits += d2 <= outer * outer && (inner < 0 || d2 >= inner * inner);
        }
      }
      Blend(x, y, c, hits / 16.0f * opacity);
    }
  }
}

// Key-coloured pixels of the source are skipped and leave the target as it was; the others replace
// it without blending.
void Canvas::Blit(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.Height(); ++sy)
    for (int sx = 0; sx < src.Width(); ++sx)
      if (src.At(sx, sy) != kKey) Set(x + sx, y + sy, src.At(sx, sy));
}

// The shadow pass runs first, one pixel right and down, so that the ink covers it. Without a
// shadow the loop starts at the second pass. Each byte of the text is one glyph, placed by its
// offset from the pen and the baseline. The result is the width by advances, without the shadow's
// extra pixel.
int Canvas::Text(int x, int baseline, const std::string& text, const Font& font, uint32_t ink, uint32_t shadow) {
  platform::SystemFont& face = FontFor(font);
  for (int pass = shadow == kNoShadow ? 1 : 0; pass < 2; ++pass) {
    const uint32_t colour = pass == 0 ? shadow : ink;
    const int offset = pass == 0 ? 1 : 0;
    int pen = x;
    for (char ch : text) {
      const platform::GlyphImage& g = face.Glyph(static_cast<unsigned char>(ch));
      for (int gy = 0; gy < g.height; ++gy)
        for (int gx = 0; gx < g.width; ++gx)
          Blend(pen + g.left + gx + offset, baseline - g.top + gy + offset, colour,
                g.coverage[static_cast<size_t>(gy) * g.width + gx] / 255.0f);
      pen += g.advance;
    }
  }
  return TextWidth(text, font);
}

std::string Canvas::Bmp() const { return bmp::Encode24(img_); }

int TextWidth(const std::string& text, const Font& font) {
  platform::SystemFont& face = FontFor(font);
  int w = 0;
  for (char c : text) w += face.Advance(static_cast<unsigned char>(c));
  return w;
}

// The height of a capital above the baseline, used to centre text by eye. If the glyph reports
// none, seven tenths of the size stand in: 15 gives 10.
int CapHeight(const Font& font) {
  const platform::GlyphImage& g = FontFor(font).Glyph('H');
  return g.top > 0 ? g.top : font.size * 7 / 10;
}

// Shrinks a copy of the font one step at a time down to minSize and returns the first size that
// fits. A text still too wide at the end throws, so a bad layout stops the run.
Font Fit(const std::string& text, Font font, int width, int minSize) {
  while (font.size > minSize && TextWidth(text, font) > width) --font.size;
  if (TextWidth(text, font) > width) throw std::runtime_error("a text does not fit its picture: " + text);
  return font;
}

void Label(Canvas& c, const Rect& box, const std::string& text, const Font& font, uint32_t ink, Align align,
           uint32_t shadow) {
  const int width = TextWidth(text, font);
  int x = box.x;
  if (align == Align::Centre) x = box.x + (box.w - width) / 2;
  if (align == Align::Right) x = box.Right() - width;
  const int cap = CapHeight(font);
  // Centres the capitals and leaves descenders out of the sum. In a box 20 high with capitals of
  // 10 the baseline lies 5 + 10 = 15 below the top.
  c.Text(x, box.y + (box.h - cap) / 2 + cap, text, font, ink, shadow);
}

// Breaks at spaces and at '\n'. Leading spaces of a paragraph vanish, while double spaces inside a
// line stay, because an empty word is joined like any other.
std::vector<std::string> WrapLines(const std::string& text, const Font& font, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test includes start == size so that an empty last paragraph still yields a line: "a\n"
  // gives "a" and "", and an empty text gives one empty line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string para = text.substr(start, end - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t j = para.find(' ', i);
      if (j == std::string::npos) j = para.size();
      const std::string word = para.substr(i, j - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word that opens a line is accepted whatever its width, or the loop would push empty
      // lines; the check after the loop catches one that is too wide.
      if (!line.empty() && TextWidth(candidate, font) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = j + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  for (const std::string& l : lines)
    if (TextWidth(l, font) > width) throw std::runtime_error("a word does not fit its picture: " + l);
  return lines;
}

int Paragraph(Canvas& c, const Rect& box, const std::string& text, const Font& font, uint32_t ink, uint32_t shadow,
              int lineGap) {
  const int cap = CapHeight(font);
  const int step = font.size + lineGap;
  int baseline = box.y + cap + 1;
  for (const std::string& line : WrapLines(text, font, box.w)) {
    if (baseline > box.Bottom()) throw std::runtime_error("a text runs past its box: " + line);
    c.Text(box.x, baseline, line, font, ink, shadow);
    baseline += step;
  }
  // The loop has stepped once past the last line, and WrapLines returns at least one. With size
  // 12, capitals of 9, a gap of 2 and box.y = 0, two lines sit at 10 and 24; 38 - 14 + 3 + 2 = 29
  // is where the next item may start.
  return baseline - step + (font.size - cap) + 2;
}

// Pixels outside the rounded corners keep what the canvas held, so a plate can sit on any ground.
void Plate(Canvas& c, const Rect& r, int radius, uint32_t top, uint32_t bottom, uint32_t light, uint32_t dark,
           bool grain) {
  const auto in = [&](int x, int y) { return InRounded(r, radius, x, y); };
  for (int y = r.y; y < r.Bottom(); ++y) {
    for (int x = r.x; x < r.Right(); ++x) {
      if (!in(x, y) || !c.In(x, y)) continue;
      uint32_t p = Mix(top, bottom, r.h > 1 ? static_cast<float>(y - r.y) / (r.h - 1) : 0.0f);
      if (grain) p = Mix(p, Grain(x, y) > 0 ? 0xFFFFFF : 0x000000, std::fabs(Grain(x, y)) * 0.05f);
      // Edges are found by asking whether a neighbour leaves the rounded shape, which lets the
      // bevel follow the corners. The shape is asked and not the canvas, so a plate running off
      // the canvas gets no edge there. Low sides are tested first, so dark wins where both apply.
      const bool outerLow = !in(x + 1, y) || !in(x, y + 1);
      const bool outerHigh = !in(x - 1, y) || !in(x, y - 1);
      const bool innerLow = !in(x + 2, y) || !in(x, y + 2);
      const bool innerHigh = !in(x - 2, y) || !in(x, y - 2);
      if (outerLow) p = dark;
      else if (outerHigh) p = light;
      else if (innerLow) p = Mix(p, dark, 0.45f);
      else if (innerHigh) p = Mix(p, light, 0.45f);
      c.Set(x, y, p);
    }
  }
}

void LightPool(Canvas& c, const Rect& area, float cx, float cy, float rx, float ry, uint32_t colour,
               float strength) {
  c.Paint(area, [&](int x, int y, uint32_t old) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    const float d = dx * dx + dy * dy;
    // d is the squared distance from the centre in units of the radii. Halfway out it is 0.25 and
    // leaves three quarters of the strength; at the rim the light fades to nothing, so no edge
    // shows.
    return d < 1 ? Mix(old, colour, strength * (1 - d)) : old;
  });
}

// The ellipse is wide, flat and centred three quarters of the way down, so it reads as light on a
// floor.
void Stage(Canvas& c, const Rect& r) {
  c.Gradient(r, 0x1A2028, 0x2E3640);
  LightPool(c, r, r.x + r.w / 2.0f, r.y + r.h * 0.75f, r.w * 0.48f, r.h * 0.2f, 0x6A7A8A, 0.35f);
}

// Unlike Blit this copies key-coloured pixels too, so cut-outs survive in the piece.
Canvas Cut(const Canvas& from, const Rect& r) {
  Canvas c(r.w, r.h, 0);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) c.Set(x, y, from.At(r.x + x, r.y + y));
  return c;
}

void Panel(Canvas& c, const Rect& r, int radius, bool rivets) {
  Plate(c, r, radius, kPanelTop, kPanelBottom, 0x7C8690, kBevelDark);
  if (!rivets) return;
  // Rivets stay clear of the curve of large corners and at least 7 pixels in for small ones:
  // radius 4 gives 7, radius 10 gives 11. The further 1 on the right and bottom makes the margins
  // equal, as Right and Bottom lie one past the last pixel.
  const int in = std::max(radius, 6) + 1;
  for (auto [x, y] : {std::pair{r.x + in, r.y + in}, {r.Right() - 1 - in, r.y + in}, {r.x + in, r.Bottom() - 1 - in},
                      {r.Right() - 1 - in, r.Bottom() - 1 - in}})
    Rivet(c, x, y);
}

// The outer bevel lies one pixel outside r, so neighbours need to leave that much room.
void Well(Canvas& c, const Rect& r, bool light) {
  if (light) {
    c.Gradient(r, 0xC4C9B8, kWellLight);
  } else {
    c.Gradient(r, 0x080A0C, kWellDark);
  }
  // Sunk: the shadow falls on the top and left edges.
  c.Bevel(Rect{r.x - 1, r.y - 1, r.w + 2, r.h + 2}, 0x07090B, 0x8C959F);
  c.Bevel(r, light ? 0x8E9484 : 0x000000, light ? 0xE4E7DA : 0x1E2329);
}

// Centred on the middle of pixel (cx, cy). The radius must be above 0, as the lighting divides by
// it. The shadow is drawn first so that the head covers most of it.
void Rivet(Canvas& c, int cx, int cy, int radius) {
  const float r = static_cast<float>(radius);
  c.Disc(cx + 0.9f, cy + 0.9f, r, 0x000000, 0.6f);
  for (int y = cy - radius - 1; y <= cy + radius + 1; ++y) {
    for (int x = cx - radius - 1; x <= cx + radius + 1; ++x) {
      const float dx = x + 0.5f - (cx + 0.5f), dy = y + 0.5f - (cy + 0.5f);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > r + 0.5f) continue;
      // Lit from the upper left.
      const float lit = std::clamp(0.55f - (dx + dy) / (r * 2.8f), 0.0f, 1.0f);
      // Coverage falls from 1 to 0 across the last pixel, being one half at distance r, which
      // smooths the rim.
      c.Blend(x, y, Mix(0x30353B, 0xD0D6DC, lit), std::clamp(r + 0.5f - d, 0.0f, 1.0f));
    }
  }
}

void HazardStripes(Canvas& c, const Rect& r, int period) {
  c.Paint(r, [&](int x, int y, uint32_t old) {
    // Key pixels are passed through, so the stripes follow a shape already cut out.
    if (old == kKey) return old;
    // The second remainder keeps the result in 0..period - 1 for negative sums: -3 with period 8
    // gives 5. Pixels with equal x + y share a stripe, hence the diagonals.
    const int t = ((x + y) % period + period) % period;
    const uint32_t base = t < period / 2 ? kHazardYellow : kHazardBlack;
    return Mix(base, 0x000000, 0.12f * Hash(x / 3, y / 3, 11));
  });
  c.Bevel(r, 0x000000, 0x6A6A6A);
}

void PlateWall(Canvas& c, const Rect& r, uint32_t top, uint32_t bottom, int plateWidth, int plateHeight,
               uint32_t seed) {
  c.Paint(r, [&](int x, int y, uint32_t) {
    const int lx = x - r.x, ly = y - r.y;
    const int row = ly / plateHeight;
    // Alternate rows are offset by half a plate, as a wall is laid.
    const int shifted = lx + (row % 2) * plateWidth / 2;
    const int col = shifted / plateWidth;
    const int px = shifted % plateWidth, py = ly % plateHeight;
    uint32_t p = Mix(top, bottom, static_cast<float>(ly) / std::max(1, r.h - 1));
    // Hashing by column and row gives all pixels of one plate the same tone, between 0.90 and
    // 1.06.
    p = Scale(p, 0.9f + 0.16f * Hash(col, row, seed));
    // Grime: soft blotches that darken towards the plate's lower edge.
    const float grime = Hash(x / 7, y / 7, seed + 1) * 0.5f + Hash(x / 23, y / 23, seed + 2) * 0.5f;
    p = Scale(p, 0.93f + 0.1f * grime - 0.08f * static_cast<float>(py) / plateHeight);
    // A dark seam with a bright line just inside it makes each plate look raised. The seam is
    // tested first, so it stays unbroken where the two lines cross.
    if (px == 0 || py == 0) return Scale(p, 0.45f);
    if (px == 1 || py == 1) return Scale(p, 1.35f);
    return p;
  });
  for (int y = r.y; y < r.Bottom(); y += plateHeight) {
    const int row = (y - r.y) / plateHeight;
    // Starts half a plate to the left on odd rows, the same shift the painting used, so rivets
    // land in the corners of the plates. Those whose centre falls outside r are left out.
    for (int x = r.x - (row % 2) * plateWidth / 2; x < r.Right(); x += plateWidth) {
      for (auto [dx, dy] : {std::pair{6, 6}, {plateWidth - 6, 6}, {6, plateHeight - 6}, {plateWidth - 6, plateHeight - 6}}) {
        if (r.Contains(x + dx, y + dy)) Rivet(c, x + dx, y + dy, 2);
      }
    }
  }
}

// The plate also covers the inner area, so the contents have to be drawn afterwards.
void Bezel(Canvas& c, const Rect& inner, int border) {
  Plate(c, Rect{inner.x - border, inner.y - border, inner.w + 2 * border, inner.h + 2 * border}, border + 2, kPanelTop,
        kPanelBottom, 0x7C8690, kBevelDark);
  c.Bevel(Rect{inner.x - 1, inner.y - 1, inner.w + 2, inner.h + 2}, 0x07090B, 0x8C959F);
}

void Heading(Canvas& c, const Rect& box, const std::string& text, int size) {
  const Font f = Fit(text, Font{size, true}, box.w - 4);
  Label(c, Rect{box.x, box.y, box.w, box.h - 4}, text, f, kAccent, Align::Left, kShadow);
  // Two rows form an engraved rule, dark above and light below. For a box from 0 with height 20
  // they are rows 17 and 18, below the 16 rows given to the text.
  const int y = box.Bottom() - 3;
  for (int x = box.x; x < box.Right(); ++x) {
    c.Set(x, y, Mix(c.At(x, y), 0x000000, 0.6f));
    c.Set(x, y + 1, Mix(c.At(x, y + 1), 0xFFFFFF, 0.25f));
  }
}

// The size is an upper limit; Fit lowers it for long texts.
void Caption(Canvas& c, const Rect& box, const std::string& text, Align align, int size) {
  const Font f = Fit(text, Font{size, true}, box.w);
  Label(c, box, text, f, kCaption, align, kShadow);
}

Canvas TitlePicture(const std::string& text, int width, int height) {
  Canvas c(width, height);
  Plate(c, Rect{0, 0, width, height}, 5, 0x2E343B, 0x1A1E23, 0x6E7882, 0x050607);
  // Orange stripes at both ends frame the words.
  for (int x0 : {5, width - 11}) {
    for (int k = 0; k < 2; ++k) c.Fill(Rect{x0 + k * 3, 5, 2, height - 10}, Mix(kAccent, kAccentDark, 0.3f * k));
  }
  // Leaves 17 pixels at each end, clear of the stripes: a picture 200 wide has 166 for its words.
  const Font f = Fit(text, Font{15, true}, width - 34);
  Label(c, Rect{0, 0, width, height}, text, f, kInk, Align::Centre, 0x000000);
  return c;
}

// The order of the table is the order of the letters in WriteButtonSet. States outside 0..3 take
// the nearest entry.
const Look& ButtonLook(int state) {
  static const Look looks[4] = {
      {kSteelTop, kSteelBottom, 0xE2E7EC, 0x1E2228, kInk, 0x14171B, 0},    // brushed steel
      {0xF4B257, 0xB8621C, 0xFFE6B4, 0x482206, 0xFFFFFF, 0x3A1804, 0},    // lit orange
      {0x4C535B, 0x78818B, 0x1E2228, 0xB6BEC6, 0xFFD27A, 0x0C0E10, 1},    // pressed in
      {0x8C8C8C, 0x7C7C7C, 0xA4A4A4, 0x5E5E5E, 0x5A5A5A, 0xA8A8A8, 0},    // dull and flat
  };
  return looks[std::clamp(state, 0, 3)];
}

// The shadow is the same triangle one pixel right and down, drawn first. With size 10 a left arrow
// has its tip 5 pixels left of cx and its base 4 to the right.
void DrawArrow(Canvas& c, Arrow arrow, float cx, float cy, float size, uint32_t ink, uint32_t shadow) {
  const float h = size / 2;
  for (int pass = shadow == kNoShadow ? 1 : 0; pass < 2; ++pass) {
    const uint32_t colour = pass == 0 ? shadow : ink;
    const float x = cx + (pass == 0 ? 1.0f : 0.0f), y = cy + (pass == 0 ? 1.0f : 0.0f);
    switch (arrow) {
      case Arrow::Left: c.Polygon({{x - h, y}, {x + h * 0.8f, y - h}, {x + h * 0.8f, y + h}}, colour); break;
      case Arrow::Right: c.Polygon({{x + h, y}, {x - h * 0.8f, y - h}, {x - h * 0.8f, y + h}}, colour); break;
      case Arrow::Up: c.Polygon({{x, y - h * 0.8f}, {x + h, y + h * 0.6f}, {x - h, y + h * 0.6f}}, colour); break;
      case Arrow::Down: c.Polygon({{x, y + h * 0.8f}, {x - h, y - h * 0.6f}, {x + h, y - h * 0.6f}}, colour); break;
    }
  }
}

Canvas Button(int width, int height, int state, const std::string& label, const Mark& mark, int radius) {
  const Look& look = ButtonLook(state);
  Canvas c(width, height);
  // A negative radius asks for one derived from the size, a fifth of the shorter side but at most
  // 4: 60 x 15 gives 3.
  const int r = radius >= 0 ? radius : std::min(4, std::min(width, height) / 5);
  Plate(c, Rect{0, 0, width, height}, r, look.faceTop, look.faceBottom, look.light, look.dark, state != kDisabled);
  // A pressed look moves the face by one pixel without shrinking it, so mark and label shift
  // together.
  Rect face{4 + look.press, 3 + look.press, width - 8, height - 6};
  if (mark) mark(c, face, look);
  if (!label.empty()) {
    // Lines split at '\n', the largest bold size that fits.
    std::vector<std::string> lines(1);
    for (char ch : label) {
      if (ch == '\n') lines.emplace_back();
      else lines.back() += ch;
    }
    Font f{std::min(16, face.h), true};
    // Holds f by reference, so each smaller size tried by the loop is measured anew. Both the
    // widest line and the height of the whole block must fit.
    const auto fits = [&] {
      int widest = 0;
      for (const std::string& l : lines) widest = std::max(widest, TextWidth(l, f));
      const int block = CapHeight(f) + (static_cast<int>(lines.size()) - 1) * (f.size + 1);
      return widest <= face.w && block <= face.h;
    };
    while (f.size > 7 && !fits()) --f.size;
    if (!fits()) throw std::runtime_error("a label does not fit its button: " + label);
    const int cap = CapHeight(f), step = f.size + 1;
    // The first line counts with its capitals and each further one with a full step, the same sum
    // that was tested for fitting.
    const int block = cap + (static_cast<int>(lines.size()) - 1) * step;
    int baseline = face.y + (face.h - block) / 2 + cap;
    for (const std::string& l : lines) {
      c.Text(face.x + (face.w - TextWidth(l, f)) / 2, baseline, l, f, look.ink, look.shadow);
      baseline += step;
    }
  }
  return c;
}

void WriteButtonSet(datagen::Context& ctx, const std::string& normalPath, int width, int height,
                    const std::string& label, const Mark& mark, const char* states, int radius) {
  const std::string stateLetters = "NRCD";
  for (const char* s = states; *s; ++s) {
    std::string path = normalPath;
    // The letter stands just before a four-character ending: in "go_N.bmp", 8 long, index 3 is the
    // N.
    path[path.size() - 5] = *s;  // only the final "_N"
    // The position of the letter in stateLetters is the state number, so 'C' gives 2, the pressed
    // look.
    ctx.WriteFile(path, Button(width, height, static_cast<int>(stateLetters.find(*s)), label, mark, radius).Bmp());
  }
}

void WriteBmp(datagen::Context& ctx, const std::string& path, const Canvas& canvas) {
  ctx.WriteFile(path, canvas.Bmp());
}

// The states blend the picture over the scene by its own alpha, unlit, drawn whatever the depth
// buffer holds and without changing it.
const char* const kOverlayScript =
    "EnableAlpha TRUE\n"
    "SrcBlend D3DBLEND_SRCALPHA\n"
    "DstBlend D3DBLEND_INVSRCALPHA\n"
    "EnableLight FALSE\n"
    "ZFunc D3DCMP_ALWAYS\n"
    "ZWrite FALSE\n";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadFileBytes(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a generator on demand, so one that needs another's output does not depend on the order they
// were started in. A file already present ends the call at once, and then the generator's name is
// not looked up.
void Require(datagen::Context& ctx, const std::string& file, const char* generator) {
  if (!platform::ResolveDataPath(ctx.OutDir(), file).empty()) return;
  for (const datagen::Entry& e : datagen::Generators()) {
    if (std::string(e.name) == generator) {
      ctx.Run(e.name, e.fn);
      return;
    }
  }
  throw std::runtime_error(std::string("no generator named ") + generator);
}

}  // namespace pic
