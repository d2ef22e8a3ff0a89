/*
 * Builds pictures from integer hashes and packs them as BMP or TGA file bytes. Each surface recipe
 * makes an Image and fills it through a callback run once per pixel, or starts from brushed metal
 * and multiplies a pattern over it. The patterns come from lattice noise whose cell numbers wrap
 * at the period, so opposite edges of the noise meet. All variation comes from the seed and the
 * coordinates, so equal arguments give equal pictures. Colours may leave 0..1 while shades pile
 * up, and are clamped only when they are turned into bytes.
 */
#include "tools/datagen/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "render/BitmapWriter.h"
#include "render/TgaFile.h"

namespace tex {
namespace {

// Each step can be undone (xor-shifts and odd multipliers), so different inputs never collide
// here. Zero stays zero.
uint32_t Mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// The remainder of a negative number is negative in C++, hence the second addition: -1 with period
// 4 gives -1, then 3. The period must be positive.
int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Value noise with separate periods across and down.
float Noise2(float u, float v, int pu, int pv, uint32_t seed) {
  // The cell's four corners are hashed and blended. With pu = 4 and u = 0.9, x is 3.6, so the
  // corners are columns 3 and 4, and 4 wraps to 0, the column the left edge starts from.
  const float x = u * pu, y = v * pv;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // The eased weights have zero slope at both ends of a cell; plain linear weights would show
  // creases along the lattice.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Hash01(Wrap(x0, pu), Wrap(y0, pv), seed), b = Hash01(Wrap(x0 + 1, pu), Wrap(y0, pv), seed);
  const float c = Hash01(Wrap(x0, pu), Wrap(y0 + 1, pv), seed), d = Hash01(Wrap(x0 + 1, pu), Wrap(y0 + 1, pv), seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float Frac(float x) { return x - std::floor(x); }

// Distance in cells from a point to the nearest edge of its grid cell.
float EdgeDistance(float u, float v, float cells) {
  const float fu = Frac(u * cells), fv = Frac(v * cells);
  return std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
}

// A round rivet head: shade factor at a pixel, 1 outside.
float Rivet(float du, float dv, float r) {
  const float d = std::sqrt(du * du + dv * dv);
  // A dark ring surrounds the head out to 1.35 r. Callers take exactly 1 as "no rivet here" and go
  // on with the surface below.
  if (d > r) return d < r * 1.35f ? 0.75f : 1.0f;
  // Lit from the upper left.
  return 1.05f + 0.35f * (-(du + dv) / (r * 1.4142f));
}

}  // namespace

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Eases from 0 at e0 to 1 at e1 and stays flat beyond them. The edges must differ, since their gap
// is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// The row is mixed with the seed before the column joins, so swapping x and y gives another value.
// Negative coordinates are fine because the arithmetic is unsigned. The result can be exactly 1,
// as the largest hashes round up in a float.
float Hash01(int x, int y, uint32_t seed) {
  const uint32_t h =
      Mix32(static_cast<uint32_t>(x) * 0x9E3779B1u ^ Mix32(static_cast<uint32_t>(y) + seed * 0x85EBCA77u));
  return static_cast<float>(h) / 4294967295.0f;
}

float Noise(float u, float v, int period, uint32_t seed) { return Noise2(u, v, period, period, seed); }

// Each octave doubles the period and halves the weight. Four octaves from period 4 use 4, 8, 16
// and 32 cells with weights summing to 1.875, and dividing by that sum keeps the result in 0..1.
// At least one octave is needed, or this divides zero by zero.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(u, v, period << o, seed + 101u * o);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Starts black and fully opaque, so a recipe that never sets alpha gives a solid picture.
Image::Image(int w, int h)
    : width(w), height(h), rgb(static_cast<size_t>(w) * h), alpha(static_cast<size_t>(w) * h, 1.0f) {}

void Image::Paint(const std::function<Rgb(float u, float v, int x, int y)>& fn) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) At(x, y) = fn((x + 0.5f) / width, (y + 0.5f) / height, x, y);
  }
}

// Unlike colours, alpha is clamped as it is stored.
void Image::PaintAlpha(const std::function<float(float u, float v, int x, int y)>& fn) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      alpha[static_cast<size_t>(y) * width + x] = Clamp01(fn((x + 0.5f) / width, (y + 0.5f) / height, x, y));
    }
  }
}

// Works on the picture in place, so repeated calls multiply together, and a factor above 1
// brightens.
void Image::Shade(const std::function<float(float u, float v)>& fn) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) At(x, y) = At(x, y) * fn((x + 0.5f) / width, (y + 0.5f) / height);
  }
}

void Image::FillPolygon(const std::vector<std::pair<float, float>>& pts, Rgb colour, float opacity) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
      bool inside = false;
      // Counts the edges crossed by a ray to the right; an odd count means inside. j trails i and
      // starts at the last point, which closes the outline. With no points the loop body never
      // runs.
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto& a = pts[i];
        const auto& b = pts[j];
        // Only edges with ends on opposite sides of v count. This also drops level edges, whose
        // height would make the division below fail.
        if ((a.second > v) != (b.second > v) &&
            u < (b.first - a.first) * (v - a.second) / (b.second - a.second) + a.first) {
          inside = !inside;
        }
      }
      if (inside) At(x, y) = Mix(At(x, y), colour, opacity);
    }
  }
}

// Centre and radius are fractions of the picture, so a picture that isn't square gets an ellipse.
// Alpha is left as it was.
void Image::FillDisc(float cu, float cv, float r, Rgb colour, float opacity) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float du = (x + 0.5f) / width - cu, dv = (y + 0.5f) / height - cv;
      if (du * du + dv * dv <= r * r) At(x, y) = Mix(At(x, y), colour, opacity);
    }
  }
}

namespace {
// Adding a half rounds to the nearest step: 0.5 becomes 128 rather than 127.
uint32_t Byte(float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

std::string Image::Bmp() const {
  bmp::RgbImage img(width, height);
  for (size_t i = 0; i < rgb.size(); ++i) {
    img.pixels[i] = (Byte(rgb[i].r) << 16) | (Byte(rgb[i].g) << 8) | Byte(rgb[i].b);
  }
  return bmp::Encode24(img);
}

// Without alpha the top byte is filled with 255 and the encoder is asked for 24 bits a pixel.
std::string Image::Tga(bool withAlpha) const {
  std::vector<uint32_t> argb(rgb.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    argb[i] =
        (Byte(withAlpha ? alpha[i] : 1.0f) << 24) | (Byte(rgb[i].r) << 16) | (Byte(rgb[i].g) << 8) | Byte(rgb[i].b);
  }
  return tga::Encode(width, height, argb, withAlpha ? 32 : 24);
}

// Depth writes are off because a see-through surface that wrote depth would hide whatever is drawn
// behind it later.
std::string AlphaScript(bool twoSided, bool lit) {
  std::string s =
      "SortType ALPHA\n"
      "EnableAlpha TRUE\n"
      "SrcBlend D3DBLEND_SRCALPHA\n"
      "DstBlend D3DBLEND_INVSRCALPHA\n"
      "ZWrite FALSE\n";
  s += lit ? "EnableLight TRUE\n" : "EnableLight FALSE\n";
  if (twoSided) s += "CullMode D3DCULL_NONE\n";
  return s;
}

std::string TwoSidedScript() { return "CullMode D3DCULL_NONE\n"; }

Image PaintedPanels(int size, Rgb paint, int panels, float wear, uint32_t seed) {
  Image img(size, size);
  const float px = 1.0f / size;
  img.Paint([&](float u, float v, int, int) {
    const int cu = static_cast<int>(u * panels), cv = static_cast<int>(v * panels);
    const float tint = 0.92f + 0.12f * Hash01(cu, cv, seed);
    Rgb c = paint * (tint * (0.9f + 0.18f * Fbm(u, v, 4, 4, seed + 1)));
    // Bare metal where the paint has worn through, mostly near the seams.
    const float seam = EdgeDistance(u, v, panels) / panels / px;  // pixels to the seam
    // The penalty grows from 0 at a seam to 0.25 six pixels away. With wear 0.5 the noise must
    // pass 0.555 at the seam but 0.805 in the middle of a panel.
    const float w = Fbm(u, v, 8, 4, seed + 2) + wear * 0.45f - Smooth(0, 6, seam) * 0.25f;
    if (w > 0.78f) c = Mix(c, Hex(0x9A9EA2) * (0.8f + 0.3f * Noise(u, v, 64, seed + 3)), Smooth(0.78f, 0.84f, w));
    // Seams and their bevel.
    if (seam < 1.0f) return c * 0.35f;
    if (seam < 2.0f) return c * 1.12f;
    // Rivets near the panel corners.
    const float fu = u * panels - std::floor(u * panels), fv = v * panels - std::floor(v * panels);
    // A radius of 1.6 pixels turned into panel widths, the unit of fu and fv: 0.025 for 4 panels
    // on 256 pixels.
    const float r = 1.6f * px * panels;
    for (float ru : {0.1f, 0.9f}) {
      for (float rv : {0.1f, 0.9f}) {
        const float s = Rivet(fu - ru, fv - rv, r);
        if (s != 1.0f) return c * s;
      }
    }
    return c;
  });
  return img;
}

Image BareMetal(int size, Rgb tone, float brushed, uint32_t seed) {
  Image img(size, size);
  img.Paint([&](float u, float v, int, int) {
    // Few cells across and many down stretch the noise into long horizontal streaks. The weights
    // add up to 1, which keeps the sum in 0..1.
    const float streak = Noise2(u, v, 2, 96, seed) * 0.6f + Noise2(u, v, 4, 48, seed + 7) * 0.4f;
    const float blotch = Fbm(u, v, 4, 3, seed + 11);
    // Both noises are centred on zero, so brushed changes the contrast of the streaks and not the
    // average brightness.
    const float s = 0.82f + brushed * 0.2f * (streak - 0.5f) * 2 + 0.16f * (blotch - 0.5f);
    return tone * s;
  });
  return img;
}

Image HeavyPlates(int size, Rgb tone, int plates, uint32_t seed) {
  Image img(size, size);
  const float px = 1.0f / size;
  img.Paint([&](float u, float v, int, int) {
    const float fu = u * plates - std::floor(u * plates), fv = v * plates - std::floor(v * plates);
    const int cu = static_cast<int>(u * plates), cv = static_cast<int>(v * plates);
    Rgb c = tone * (0.85f + 0.2f * Hash01(cu, cv, seed)) * (0.88f + 0.2f * Fbm(u, v, 8, 3, seed + 5));
    const float edge = 3.0f * px * plates;
    // These three factors multiply where they overlap: a gap pixel on the left edge ends at 1.25 *
    // 0.4 = 0.5 of its tone.
    if (fu < edge || fv < edge) c = c * 1.25f;               // lit bevel
    if (fu > 1 - edge || fv > 1 - edge) c = c * 0.55f;       // shadowed bevel
    if (fu < px * plates || fv < px * plates) c = c * 0.4f;  // the gap
    const float r = 2.4f * px * plates;
    for (float ru : {0.14f, 0.5f, 0.86f}) {
      for (float rv : {0.14f, 0.86f}) {
        const float s = Rivet(fu - ru, fv - rv, r);
        if (s != 1.0f) return c * s;
      }
    }
    return c;
  });
  return img;
}

Image DiamondPlate(int size, Rgb tone, uint32_t seed) {
  Image img = BareMetal(size, tone, 0.6f, seed);
  const int n = std::max(4, size / 16);
  img.Shade([&](float u, float v) {
    // Raised diamonds on alternating diagonals.
    const float x = u * n, y = v * n;
    const int row = static_cast<int>(std::floor(y));
    const float fx = x - std::floor(x) - 0.5f, fy = y - std::floor(y) - 0.5f;
    const bool odd = row % 2 != 0;
    // a runs across the diamond and b along it. Odd rows swap the two, which turns the diamond to
    // the other diagonal; the sign of a then picks the lit or the shadowed flank.
    const float a = odd ? fx + fy : fx - fy, b = odd ? fx - fy : fx + fy;
    if (std::fabs(a) < 0.12f && std::fabs(b) < 0.42f) return a < 0 ? 1.3f : 0.7f;
    return 1.0f;
  });
  return img;
}

Image HazardStripes(int size, Rgb a, Rgb b, int stripes, uint32_t seed) {
  Image img(size, size);
  img.Paint([&](float u, float v, int, int) {
    // One period holds a stripe of each colour. An even stripe count is needed to tile: 8 stripes
    // advance 4 whole pairs across the picture, while an odd count would end half a pair off.
    const float t = Frac((u + v) * stripes * 0.5f);
    Rgb c = t < 0.5f ? a : b;
    const float grime = Fbm(u, v, 8, 4, seed);
    c = c * (0.8f + 0.3f * grime);
    // The blend starts from 0 at the threshold, so dirt patches have no hard outline.
    if (grime > 0.72f) c = Mix(c, Hex(0x303030), Smooth(0.72f, 0.85f, grime) * 0.7f);
    return c;
  });
  return img;
}

Image TyreTread(int size, uint32_t seed) {
  Image img(size, size);
  img.Paint([&](float u, float v, int, int) {
    const float base = 0.09f + 0.04f * Noise(u, v, 32, seed);
    // Chevron blocks around the tyre (u), across its width (v).
    const float shift = std::fabs(v - 0.5f) * 0.9f;
    const float t = Frac(u * 16 + shift);
    float s = t < 0.55f ? 1.0f : 0.45f;
    // Replaces the block shade instead of multiplying it, so the grooves stop short of the tyre's
    // sides.
    if (std::fabs(v - 0.5f) > 0.44f) s = 0.8f;  // the shoulders
    const Rgb c{base * s * 1.05f, base * s, base * s * 0.95f};
    return c;
  });
  return img;
}

Image TreadLinks(int size, uint32_t seed) {
  Image img(size, size);
  const int links = 8;
  img.Paint([&](float u, float v, int, int) {
    const float fv = Frac(v * links);
    const int link = static_cast<int>(v * links);
    Rgb c = Hex(0x3A3C3E) * (0.85f + 0.3f * Noise(u, v, 16, seed)) * (0.92f + 0.1f * Hash01(0, link, seed));
    // Leaves before the bar and edge shading. The two strips meet across neighbouring links, and
    // across the tile's border, as one gap 0.16 of a link wide.
    if (fv < 0.08f || fv > 0.92f) return c * 0.25f;                      // gap between links
    if (fv > 0.38f && fv < 0.58f) c = c * (fv < 0.48f ? 1.45f : 0.75f);  // the grouser bar
    if (u < 0.06f || u > 0.94f) c = c * 0.6f;                            // edges
    if (std::fabs(u - 0.5f) < 0.03f) c = c * 0.5f;                       // centre guide
    return c;
  });
  return img;
}

Image Concrete(int size, Rgb tone, uint32_t seed) {
  Image img(size, size);
  img.Paint([&](float u, float v, int, int) {
    const float blotch = Fbm(u, v, 4, 5, seed);
    // Multiplying by the size and truncating gives back the pixel's own column and row, so the
    // grain is one pixel fine.
    const float speck = Hash01(static_cast<int>(u * size), static_cast<int>(v * size), seed + 9);
    Rgb c = tone * (0.78f + 0.35f * blotch + 0.08f * (speck - 0.5f));
    // Thin cracks along ridges of a second noise.
    const float ridge = std::fabs(Fbm(u, v, 6, 3, seed + 17) - 0.5f);
    // Keeps only the narrow band where the noise passes through 0.5, which draws thin winding
    // contour lines.
    if (ridge < 0.008f) c = c * 0.6f;
    return c;
  });
  return img;
}

Image Crowd(int size, Rgb backdrop, uint32_t seed) {
  Image img(size, size);
  const int rows = 8, perRow = 16;
  const Rgb shirts[] = {Hex(0xC03020), Hex(0x2050B0), Hex(0xE0C020), Hex(0x30A040),
                        Hex(0xE0E0E0), Hex(0x8040A0), Hex(0xE07020), Hex(0x202020)};
  img.Paint([&](float u, float v, int, int) {
    const float fr = v * rows;
    const int row = static_cast<int>(fr);
    const float fv = fr - row;
    // Each tier: a step edge, then seated people.
    Rgb c = backdrop * (0.6f + 0.4f * fv);
    const float shift = Hash01(row, 0, seed) * 0.5f;
    const float fs = u * perRow + shift;
    const int seat = static_cast<int>(std::floor(fs));
    const float fu = fs - seat;
    const float present = Hash01(seat & (perRow - 1), row, seed + 3);
    if (present < 0.82f) {
      // The hash can reach 1, which would index entry 8; the mask folds that back to 0.
      const Rgb shirt = shirts[static_cast<int>(Hash01(seat, row, seed + 5) * 8) & 7];
      const Rgb skin = Mix(Hex(0xF0C8A0), Hex(0x6A4028), Hash01(seat, row, seed + 7));
      const float du = fu - 0.5f;
      // The shirt is tested before the head, so it covers the head's lower end, which reaches down
      // to about 0.56 of the tier.
      if (fv > 0.5f && std::fabs(du) < 0.38f) return shirt * (0.7f + 0.3f * (1 - fv));
      const float hv = fv - 0.32f;
      if (du * du + hv * hv * 0.8f < 0.045f) return skin;
    }
    // Reached only where no person was drawn, so the step edge shows between people and in empty
    // seats.
    if (fv > 0.92f) return backdrop * 0.3f;
    return c;
  });
  return img;
}

Image Grate(int size, Rgb tone, uint32_t seed) {
  Image img = BareMetal(size, tone, 0.4f, seed);
  const int cells = std::max(4, size / 16);
  img.Shade([&](float u, float v) {
    const float fu = Frac(u * cells), fv = Frac(v * cells);
    const bool bar = fu < 0.18f || fv < 0.18f;
    // Openings are darkened, not cut out: alpha stays at 1.
    if (!bar) return 0.12f;
    return (fu < 0.06f || fv < 0.06f) ? 1.25f : 0.95f;
  });
  return img;
}

}  // namespace tex
