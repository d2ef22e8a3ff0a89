// Drawing kit of the interface pictures: a canvas of 0xRRGGBB pixels on the
// magenta colour key, shapes with smoothed edges, text in code page 1251 from
// the Liberation Sans faces, and the building blocks every screen shares
// (gunmetal panels, recessed fields, rivets, captions, button sets), so the
// screens look like one machine.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/BitmapWriter.h"

namespace datagen {
class Context;
}

namespace pic {

constexpr uint32_t kKey = 0xFF00FF;
constexpr uint32_t kNoShadow = 0xFFFFFFFF;

// The palette.
constexpr uint32_t kSteelTop = 0xA9B1BA, kSteelBottom = 0x5A626C;  // bright steel (buttons)
constexpr uint32_t kPanelTop = 0x4A525B, kPanelBottom = 0x2A2F36;  // gunmetal (panels)
constexpr uint32_t kBevelLight = 0x98A2AC, kBevelDark = 0x0C0E11;
constexpr uint32_t kWellDark = 0x101317, kWellLight = 0xD3D7C8;
constexpr uint32_t kInk = 0xFFF6E6, kCaption = 0xD8D0BC, kShadow = 0x0A0C0E;
constexpr uint32_t kAccent = 0xF4A640, kAccentDark = 0xB8621C;
constexpr uint32_t kHazardYellow = 0xE8B420, kHazardBlack = 0x1C1C1C;
constexpr uint32_t kGreen = 0x6CE070, kRed = 0xF05040;

uint32_t Mix(uint32_t a, uint32_t b, float t);
uint32_t Scale(uint32_t c, float factor);
float Luma(uint32_t c);
// A deterministic value in 0..1 for integer coordinates.
float Hash(int x, int y, uint32_t seed);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  Rect Inset(int d) const { return Rect{x + d, y + d, w - 2 * d, h - 2 * d}; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

enum class Align { Left, Centre, Right };

struct Font {
  int size = 12;  // character height in pixels
  bool bold = true;
};

class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill = kKey);
  int Width() const { return img_.width; }
  int Height() const { return img_.height; }
  const bmp::RgbImage& Image() const { return img_; }
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < img_.width && y < img_.height; }
  uint32_t At(int x, int y) const { return img_.At(x, y); }
  void Set(int x, int y, uint32_t c) {
    if (In(x, y)) img_.At(x, y) = c;
  }
  // Blends over what is there; over the key a pixel is set when at least
  // half covered, so smoothed edges never fringe against the transparent
  // colour.
  void Blend(int x, int y, uint32_t c, float coverage);
  void Fill(const Rect& r, uint32_t c);
  void Gradient(const Rect& r, uint32_t top, uint32_t bottom);
  void Outline(const Rect& r, uint32_t c);
  // Light along the top and left edges, dark along the bottom and right.
  void Bevel(const Rect& r, uint32_t light, uint32_t dark, int width = 1);
  void Paint(const Rect& r, const std::function<uint32_t(int x, int y, uint32_t old)>& fn);
  void Line(float x0, float y0, float x1, float y1, uint32_t c, float width = 1.0f);
  // A polygon (any winding, non-zero rule), 4 x 4 samples a pixel.
  void Polygon(const std::vector<std::pair<float, float>>& points, uint32_t c, float opacity = 1.0f);
  void Disc(float cx, float cy, float r, uint32_t c, float opacity = 1.0f);
  void Ring(float cx, float cy, float inner, float outer, uint32_t c, float opacity = 1.0f);
  // Copies every pixel of src that is not the key.
  void Blit(const Canvas& src, int x, int y);
  // Text on a baseline; returns its advance.
  int Text(int x, int baseline, const std::string& text, const Font& font, uint32_t ink,
           uint32_t shadow = kNoShadow);
  std::string Bmp() const;

 private:
  bmp::RgbImage img_;
};

int TextWidth(const std::string& text, const Font& font);
// Height of a capital letter above the baseline.
int CapHeight(const Font& font);
// The largest size up to font.size (and not below minSize) at which the text
// fits the width.
Font Fit(const std::string& text, Font font, int width, int minSize = 7);
// One line in a box, centred vertically on its capitals.
void Label(Canvas& c, const Rect& box, const std::string& text, const Font& font, uint32_t ink,
           Align align = Align::Left, uint32_t shadow = kNoShadow);
// Text broken at blanks (and at '\n') to the box's width, from its top; the
// y below the last line.
int Paragraph(Canvas& c, const Rect& box, const std::string& text, const Font& font, uint32_t ink,
              uint32_t shadow = kNoShadow, int lineGap = 3);
std::vector<std::string> WrapLines(const std::string& text, const Font& font, int width);

// A rounded plate with a hard outer edge, a vertical gradient, brushed grain
// and a two-ring bevel.
void Plate(Canvas& c, const Rect& r, int radius, uint32_t top, uint32_t bottom, uint32_t light = kBevelLight,
           uint32_t dark = kBevelDark, bool grain = true);
// A soft elliptical light (centre, radii) laid over what is in the area.
void LightPool(Canvas& c, const Rect& area, float cx, float cy, float rx, float ry, uint32_t colour,
               float strength);
// The backdrop of a window a robot turns in: dark, lit from below.
void Stage(Canvas& c, const Rect& r);
// A copy of a part of another picture (pictures laid over it then match it).
Canvas Cut(const Canvas& from, const Rect& r);
// A gunmetal panel with rivets in its corners.
void Panel(Canvas& c, const Rect& r, int radius = 8, bool rivets = true);
// A field sunk into the panel: dark (for white text) or light (black text).
void Well(Canvas& c, const Rect& r, bool light = false);
void Rivet(Canvas& c, int cx, int cy, int radius = 3);
void HazardStripes(Canvas& c, const Rect& r, int period = 12);
// A wall of large riveted plates with seams and some grime (backgrounds).
void PlateWall(Canvas& c, const Rect& r, uint32_t top, uint32_t bottom, int plateWidth, int plateHeight,
               uint32_t seed);
// A frame of gunmetal around a rectangle that something else fills (a
// viewport, a picture): the panel with the rectangle sunk into it.
void Bezel(Canvas& c, const Rect& inner, int border = 4);
// A panel's heading: accent text with a groove under it across the box.
void Heading(Canvas& c, const Rect& box, const std::string& text, int size = 15);
// A caption of the panel's fields (bold cream with a shadow).
void Caption(Canvas& c, const Rect& box, const std::string& text, Align align = Align::Left, int size = 11);
// A title picture of a screen (208 x 24 in the title box).
Canvas TitlePicture(const std::string& text, int width = 208, int height = 24);

// Button sets: normal, rollover, clicked, disabled pictures of one size.
enum State { kNormal = 0, kRollover = 1, kClicked = 2, kDisabled = 3 };
struct Look {
  uint32_t faceTop, faceBottom, light, dark, ink, shadow;
  int press;
};
const Look& ButtonLook(int state);
// Draws a mark (an icon) in the button's face; ink and shadow come from the look.
using Mark = std::function<void(Canvas& c, const Rect& face, const Look& look)>;
Canvas Button(int width, int height, int state, const std::string& label, const Mark& mark = {},
              int radius = -1);
// Writes "..._N.bmp" and its "_R", "_C", "_D" siblings (the states listed).
void WriteButtonSet(datagen::Context& ctx, const std::string& normalPath, int width, int height,
                    const std::string& label, const Mark& mark = {}, const char* states = "NRCD",
                    int radius = -1);
// Arrows as marks (a filled triangle pointing that way).
enum class Arrow { Left, Right, Up, Down };
void DrawArrow(Canvas& c, Arrow arrow, float cx, float cy, float size, uint32_t ink, uint32_t shadow);

void WriteBmp(datagen::Context& ctx, const std::string& path, const Canvas& canvas);
// Render states of a picture drawn over the 3D view with its alpha: blended,
// unlit, never hidden by the scene.
extern const char* const kOverlayScript;
// The bytes of a file (a native path); empty when it cannot be read.
std::string ReadFileBytes(const std::string& nativePath);
// Pictures made from other generated data run that data's generator first
// when the file they read is not there yet.
void Require(datagen::Context& ctx, const std::string& file, const char* generator);

}  // namespace pic
