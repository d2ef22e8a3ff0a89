// Procedural textures for the data generator: tileable noise, a few surface
// recipes (painted and bare metal, hazard stripes, rubber, tread links,
// concrete, crowds) and their BMP and TGA files with render-state scripts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tex {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
inline Rgb Hex(uint32_t rgb) {
  return Rgb{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}
inline Rgb operator*(Rgb c, float s) { return Rgb{c.r * s, c.g * s, c.b * s}; }
inline Rgb operator+(Rgb a, Rgb b) { return Rgb{a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

float Clamp01(float v);
float Smooth(float e0, float e1, float x);

// Tileable noise in 0..1 over the unit square, `period` cells across.
float Noise(float u, float v, int period, uint32_t seed);
float Fbm(float u, float v, int period, int octaves, uint32_t seed);
// A deterministic value in 0..1 for integer coordinates.
float Hash01(int x, int y, uint32_t seed);

class Image {
 public:
  Image(int width, int height);
  int width, height;
  std::vector<Rgb> rgb;
  std::vector<float> alpha;

  // Fills every pixel from its texture coordinates (pixel centres, 0..1).
  void Paint(const std::function<Rgb(float u, float v, int x, int y)>& fn);
  void PaintAlpha(const std::function<float(float u, float v, int x, int y)>& fn);
  Rgb& At(int x, int y) { return rgb[static_cast<size_t>(y) * width + x]; }
  // Multiplies the picture by a shade per pixel.
  void Shade(const std::function<float(float u, float v)>& fn);
  // A filled convex or star-shaped polygon in texture coordinates.
  void FillPolygon(const std::vector<std::pair<float, float>>& points, Rgb colour, float opacity = 1.0f);
  void FillDisc(float cu, float cv, float r, Rgb colour, float opacity = 1.0f);

  std::string Bmp() const;
  std::string Tga(bool withAlpha) const;
};

// Render-state script of a blended texture drawn in the sorted pass.
std::string AlphaScript(bool twoSided = true, bool lit = false);
// Script of an opaque texture drawn from both sides.
std::string TwoSidedScript();

// Surface recipes (size x size, tileable).
Image PaintedPanels(int size, Rgb paint, int panels, float wear, uint32_t seed);
Image BareMetal(int size, Rgb tone, float brushed, uint32_t seed);
Image HeavyPlates(int size, Rgb tone, int plates, uint32_t seed);
Image DiamondPlate(int size, Rgb tone, uint32_t seed);
Image HazardStripes(int size, Rgb a, Rgb b, int stripes, uint32_t seed);
Image TyreTread(int size, uint32_t seed);
Image TreadLinks(int size, uint32_t seed);
Image Concrete(int size, Rgb tone, uint32_t seed);
Image Crowd(int size, Rgb backdrop, uint32_t seed);
Image Grate(int size, Rgb tone, uint32_t seed);

}  // namespace tex
