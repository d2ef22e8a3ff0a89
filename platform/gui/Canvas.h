// Drawing into window pictures: rectangles, 3D edges, pictures with
// transparency, and code page 1251 text in system fonts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/GuiWindow.h"

namespace platform {
class SystemFont;
}

namespace platform::gui {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Rect Intersect(const Rect& o) const;
  Rect Inset(int d) const { return Rect{left + d, top + d, right - d, bottom - d}; }
  bool operator==(const Rect& o) const = default;
};

// Colours of the classic system look.
constexpr uint32_t kFaceColour = 0xFFD4D0C8u;
constexpr uint32_t kHighlightColour = 0xFFFFFFFFu;
constexpr uint32_t kLightColour = 0xFFE8E6E1u;
constexpr uint32_t kShadowColour = 0xFF808080u;
constexpr uint32_t kDarkShadowColour = 0xFF404040u;
constexpr uint32_t kTextColour = 0xFF000000u;
constexpr uint32_t kTooltipColour = 0xFFFFFFE1u;

// A font described by face, height, weight, style, pitch and family.
struct FontSpec {
  std::string face;     // empty: chosen by family and pitch
  int height = 16;      // cell height in pixels (heightType 1), else points
  int heightType = 1;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int pitch = 2;        // 1 fixed, 2 variable
  int family = 1;       // 1 swiss, 2 script, 3 roman, 4 modern, 5 decorative
  bool operator==(const FontSpec&) const = default;
  bool operator<(const FontSpec& o) const;
};

class Font {
 public:
  // The font of a description, shared by everything that asks for the same
  // one; a font without a system face draws nothing.
  static std::shared_ptr<Font> Get(const FontSpec& spec);
  // The plain font of buttons, tooltips, message boxes and text without a
  // font of its own.
  static std::shared_ptr<Font> Default();
  ~Font();

  int LineHeight() const { return lineHeight_; }
  int Ascent() const { return ascent_; }
  int TextWidth(std::string_view cp1251) const;
  const FontSpec& Spec() const { return spec_; }
  platform::SystemFont* System() const { return system_.get(); }

 private:
  Font() = default;
  FontSpec spec_;
  std::unique_ptr<platform::SystemFont> system_;
  int lineHeight_ = 16;
  int ascent_ = 12;
};

struct TextFormat {
  int hAlign = 0;       // 0 left, 1 centre, 2 right
  int vAlign = 0;       // 0 top, 1 centre, 2 bottom
  bool wrap = false;    // break lines at words to fit the width
  int firstLine = 0;    // lines scrolled away above the box
};

// The lines a text shows in a box of that width: split at line feeds (a
// carriage return before one is dropped), and at words when wrapping.
std::vector<std::string> LayoutText(const Font& font, std::string_view cp1251, int width, bool wrap);

class Canvas {
 public:
  explicit Canvas(Pixels& target);
  const Rect& Clip() const { return clip_; }
  // Draws only inside r (within the picture).
  void SetClip(const Rect& r);
  void Fill(const Rect& r, uint32_t argb);
  void Frame(const Rect& r, uint32_t argb);
  // A 3D edge two pixels wide (one with thin), raised or sunken.
  void Edge(const Rect& r, bool raised, bool thin = false);
  void DottedFrame(const Rect& r);
  // A filled circle with smoothed edges.
  void Disc(int centreX, int centreY, int radius, uint32_t argb);
  // Blends the picture in by its alpha, top-left at x, y.
  void Draw(const Pixels& image, int x, int y);
  // Text lines in a box; returns the number of lines the text has.
  int Text(const Font& font, std::string_view cp1251, const Rect& box, const TextFormat& format, uint32_t argb);
  void Line(const Font& font, std::string_view cp1251, int x, int y, uint32_t argb);

 private:
  void Blend(int x, int y, uint32_t argb, unsigned coverage);
  Pixels& target_;
  Rect clip_;
};

}  // namespace platform::gui
