// The interface's button sets and scroll-bar pieces: each set is four
// pictures of one size (normal, rollover, clicked, disabled) of a bevelled
// steel plate with rounded corners on the magenta colour key, carrying a
// Russian label (code page 1251, drawn with the Liberation Sans face) or an
// arrow.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/font/SystemFont.h"
#include "render/BitmapWriter.h"
#include "tools/datagen/Generator.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;

enum class Arrow { None, Left, Right, Up, Down };
enum class Mark { Label, Grip };

// The colours of one state.
struct Look {
  uint32_t faceTop, faceBottom;  // the plate's vertical gradient
  uint32_t light, dark;          // bevel: top-left and bottom-right edges
  uint32_t ink, shadow;          // label and its drop shadow
  int press;                     // the label moves this far down and right
};

constexpr Look kLooks[4] = {
    {0xA9B1BA, 0x5A626C, 0xE2E7EC, 0x1E2228, 0xFFF6E6, 0x14171B, 0},  // normal: brushed steel
    {0xF4B257, 0xB8621C, 0xFFE6B4, 0x482206, 0xFFFFFF, 0x3A1804, 0},  // rollover: lit orange
    {0x4C535B, 0x78818B, 0x1E2228, 0xB6BEC6, 0xFFD27A, 0x0C0E10, 1},  // clicked: pressed in
    {0x8C8C8C, 0x7C7C7C, 0xA4A4A4, 0x5E5E5E, 0x5A5A5A, 0xA8A8A8, 0},  // disabled: dull and flat
};

struct ButtonSpec {
  const char* normalPath;  // the "_N" picture; the others replace the final "_N"
  int width, height;
  const char* label;  // code page 1251; '\n' breaks lines; null for none
  Arrow arrow;
  bool hasRollover = true, hasClicked = true;
  Mark mark = Mark::Label;
};

// Each set's size leaves room for the layouts of the screens that place it
// (the navigation bar, the dialogs' button rows, the main menu's panels).
const ButtonSpec kSets[] = {
    {"Graphics/Main Menu/UI_Arena_button_N.bmp", 72, 64, "В БОЙ", Arrow::None},
    {"Graphics/Main Menu/UI_BotLab_Button_N.bmp", 72, 64, "ЛАБОРА-\nТОРИЯ", Arrow::None},
    {"Graphics/Main Menu/UI_Options_N.bmp", 74, 26, "Настройки", Arrow::None},
    {"Graphics/Main Menu/UI_Help_N.bmp", 74, 26, "Помощь", Arrow::None},
    {"Graphics/Main Menu/UI_Credits_N.bmp", 74, 26, "Авторы", Arrow::None},
    {"Graphics/Main Menu/UI_Exit_N.bmp", 74, 26, "Выход", Arrow::None},
    {"Graphics/Main Menu/UI_ChangePlayerButton_N.bmp", 160, 24, "Сменить игрока", Arrow::None},
    {"Graphics/Common/UI_OKButton_N.bmp", 60, 26, "ОК", Arrow::None},
    {"Graphics/Common/UI_CancelButton_N.bmp", 60, 26, "Отмена", Arrow::None},
    {"Graphics/Common/UI_Close_N.bmp", 64, 24, "Закрыть", Arrow::None},
    {"Graphics/Common/UI_Yes_N.bmp", 48, 26, "Да", Arrow::None},
    {"Graphics/Common/UI_No_N.bmp", 48, 26, "Нет", Arrow::None},
    {"Graphics/Common/UI_ArrowLSmall_N.bmp", 24, 24, nullptr, Arrow::Left},
    {"Graphics/Common/UI_ArrowRSmall_N.bmp", 24, 24, nullptr, Arrow::Right},
    {"Graphics/Common/UI_NavBack_N.bmp", 80, 36, "Назад", Arrow::Left},
    {"Graphics/Common/UI_NavNext_N.bmp", 100, 36, "Далее", Arrow::Right},
    {"Graphics/Common/UI_NavHelp_N.bmp", 100, 36, "Помощь", Arrow::None},
    {"Graphics/Common/UI_NavBeginGame_N.bmp", 110, 36, "В бой!", Arrow::Right},
    {"Graphics/Player/UI_NewButton_N.bmp", 64, 26, "Новый", Arrow::None},
    {"Graphics/Player/UI_DeleteButton_N.bmp", 64, 26, "Удалить", Arrow::None},
    {"Graphics/Common/UI_ArrowRBig_N.bmp", 28, 28, nullptr, Arrow::Right},
    {"Graphics/Common/UI_ArrowLBig_N.bmp", 28, 28, nullptr, Arrow::Left},
    // The scroll bars' arrows and thumb (the thumb has no rollover or clicked
    // picture; the tracks have none at all).
    {"Graphics/Common/UI_ScrollUpArrow_N.bmp", 20, 17, nullptr, Arrow::Up},
    {"Graphics/Common/UI_ScrollDownArrow_N.bmp", 20, 17, nullptr, Arrow::Down},
    {"Graphics/Common/UI_ScrollSlider_N.bmp", 20, 16, nullptr, Arrow::None, false, false, Mark::Grip},
};

uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// A deterministic value in -1..1 per pixel row and column (brushed grain).
float Grain(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y / 3) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

class Plate {
 public:
  Plate(int w, int h) : img(w, h, kKey), radius_(std::min(4, std::min(w, h) / 5)) {}

  // Inside the rounded rectangle.
  bool Inside(int x, int y) const {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
    const int r = radius_;
    const int cx = x < r ? r : (x >= img.width - r ? img.width - 1 - r : x);
    const int cy = y < r ? r : (y >= img.height - r ? img.height - 1 - r : y);
    const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
    return dx * dx + dy * dy <= (r + 0.35f) * (r + 0.35f);
  }

  void Paint(const Look& look, bool disabled) {
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        if (!Inside(x, y)) continue;
        const float t = img.height > 1 ? static_cast<float>(y) / (img.height - 1) : 0;
        uint32_t c = Mix(look.faceTop, look.faceBottom, t);
        if (!disabled) c = Mix(c, Grain(x, y) > 0 ? 0xFFFFFF : 0x000000, std::fabs(Grain(x, y)) * 0.05f);
        // Bevel: light along the top and left edges, dark along the bottom
        // and right, and a softer second ring inside.
        const bool outerLow = !Inside(x + 1, y) || !Inside(x, y + 1);
        const bool outerHigh = !Inside(x - 1, y) || !Inside(x, y - 1);
        const bool innerLow = !Inside(x + 2, y) || !Inside(x, y + 2);
        const bool innerHigh = !Inside(x - 2, y) || !Inside(x, y - 2);
        if (outerLow) c = look.dark;
        else if (outerHigh) c = look.light;
        else if (innerLow) c = Mix(c, look.dark, 0.45f);
        else if (innerHigh) c = Mix(c, look.light, 0.45f);
        img.At(x, y) = c;
      }
    }
  }

  // Blends a colour over the plate by coverage (0..1); never onto the key.
  void Blend(int x, int y, uint32_t colour, float coverage) {
    if (!Inside(x, y) || coverage <= 0) return;
    img.At(x, y) = Mix(img.At(x, y), colour, coverage);
  }

  // A filled triangle, 4 x 4 samples a pixel.
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint32_t colour) {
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

  bmp::RgbImage img;

 private:
  int radius_;
};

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
  for (char c : line) w += font.Advance(static_cast<unsigned char>(c));
  return w;
}

// The largest bold face whose lines fit in the room.
std::unique_ptr<platform::SystemFont> FitFont(const std::vector<std::string>& lines, int roomW, int roomH) {
  platform::FontStyle style;
  style.bold = true;
  for (int em = 16; em >= 7; --em) {
    auto font = platform::SystemFont::Open("Liberation Sans", -em, style);
    if (!font) throw std::runtime_error("the Liberation Sans face cannot be opened (fonts-liberation)");
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, LineWidth(*font, l));
    const int capital = font->Metrics().ascent;
    const int height = capital + (static_cast<int>(lines.size()) - 1) * (capital + 2);
    if (widest <= roomW && height <= roomH) return font;
  }
  throw std::runtime_error(std::string("a label does not fit its button: ") + lines[0]);
}

void DrawLabel(Plate& plate, platform::SystemFont& font, const std::vector<std::string>& lines, int left, int right,
               const Look& look) {
  const int capital = font.Metrics().ascent;  // the label is centred on its capitals
  const int lineStep = capital + 2;
  const int block = capital + (static_cast<int>(lines.size()) - 1) * lineStep;
  // Capital letters of this face reach about 72 % of the ascent.
  const int capHeight = static_cast<int>(std::lround(capital * 0.72));
  const int firstBaseline = (plate.img.height - (block - capital + capHeight)) / 2 + capHeight;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = LineWidth(font, lines[i]);
    int pen = left + (right - left - width) / 2 + look.press;
    const int baseline = firstBaseline + static_cast<int>(i) * lineStep + look.press;
    for (char ch : lines[i]) {
      const platform::GlyphImage& g = font.Glyph(static_cast<unsigned char>(ch));
      for (int pass = 0; pass < 2; ++pass) {
        const uint32_t colour = pass == 0 ? look.shadow : look.ink;
        const int offset = pass == 0 ? 1 : 0;
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x)
            plate.Blend(pen + g.left + x + offset, baseline - g.top + y + offset, colour,
                        g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f);
      }
      pen += g.advance;
    }
  }
}

// An arrow pointing its way, centred on (cx, cy), about size across.
void DrawArrow(Plate& plate, Arrow arrow, float cx, float cy, float size, const Look& look) {
  const float h = size / 2, p = static_cast<float>(look.press);
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t colour = pass == 0 ? look.shadow : look.ink;
    const float o = (pass == 0 ? 1.0f : 0.0f) + p, x = cx + o, y = cy + o;
    switch (arrow) {
      case Arrow::Left: plate.Triangle(x - h, y, x + h * 0.8f, y - h, x + h * 0.8f, y + h, colour); break;
      case Arrow::Right: plate.Triangle(x + h, y, x - h * 0.8f, y - h, x - h * 0.8f, y + h, colour); break;
      case Arrow::Up: plate.Triangle(x, y - h * 0.8f, x - h, y + h * 0.6f, x + h, y + h * 0.6f, colour); break;
      case Arrow::Down: plate.Triangle(x, y + h * 0.8f, x - h, y - h * 0.6f, x + h, y - h * 0.6f, colour); break;
      case Arrow::None: break;
    }
  }
}

bmp::RgbImage DrawButton(const ButtonSpec& spec, int state) {
  const Look& look = kLooks[state];
  Plate plate(spec.width, spec.height);
  plate.Paint(look, state == 3);
  const int pad = 4;
  if (spec.mark == Mark::Grip) {
    // Three grooves across the thumb.
    for (int k = -1; k <= 1; ++k) {
      const int y = spec.height / 2 + k * 3;
      for (int x = 5; x < spec.width - 5; ++x) {
        plate.Blend(x, y, look.dark, 1.0f);
        plate.Blend(x, y + 1, look.light, 0.8f);
      }
    }
    return plate.img;
  }
  if (!spec.label) {
    const float size = std::min(spec.width, spec.height) * 0.55f;
    DrawArrow(plate, spec.arrow, spec.width / 2.0f - 0.5f, spec.height / 2.0f - 0.5f, size, look);
    return plate.img;
  }
  // A label, with a small arrow at the side it points to.
  int left = pad, right = spec.width - pad;
  const float arrowSize = spec.height * 0.38f;
  if (spec.arrow == Arrow::Left) {
    DrawArrow(plate, Arrow::Left, pad + arrowSize / 2 + 2, spec.height / 2.0f - 0.5f, arrowSize, look);
    left += static_cast<int>(arrowSize) + 4;
  } else if (spec.arrow == Arrow::Right) {
    DrawArrow(plate, Arrow::Right, spec.width - pad - arrowSize / 2 - 3, spec.height / 2.0f - 0.5f, arrowSize, look);
    right -= static_cast<int>(arrowSize) + 4;
  }
  const std::vector<std::string> lines = Lines(spec.label);
  auto font = FitFont(lines, right - left, spec.height - 6);
  DrawLabel(plate, *font, lines, left, right, look);
  return plate.img;
}

std::string StatePath(const std::string& normal, char state) {
  std::string p = normal;
  p[p.size() - 5] = state;  // "..._N.bmp"
  return p;
}

}  // namespace

DATAGEN_GENERATOR(InterfaceButtons) {
  const char states[4] = {'N', 'R', 'C', 'D'};
  for (const ButtonSpec& spec : kSets) {
    for (int s = 0; s < 4; ++s) {
      if ((s == 1 && !spec.hasRollover) || (s == 2 && !spec.hasClicked)) continue;
      ctx.WriteFile(StatePath(spec.normalPath, states[s]), bmp::Encode24(DrawButton(spec, s)));
    }
  }
}
