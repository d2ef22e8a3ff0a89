/*
 * Draws text, frames, discs and images in software into a Pixels buffer of 0xAARRGGBB words. A
 * FontSpec becomes a shared Font through the cache in Font::Get; Text has LayoutText break a
 * string into lines, places them in the box and hands each to Line, which paints the glyphs.
 * Pixels are written in Fill and Blend alone, and both respect clip_, which is kept within the
 * target. The canvas holds a reference to the buffer, so the buffer must outlive it.
 */
#include "platform/gui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/font/SystemFont.h"

namespace platform::gui {

// Rectangles that do not overlap give an inverted result, not an empty one at zero: 0..10 with
// 20..30 yields left 20, right 10. Loops from left to right then run no times.
Rect Rect::Intersect(const Rect& o) const {
  return Rect{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
}

// Orders the keys of the font cache. A field that changes the look of a font must stand in both
// lists at the same place, or two different specs would share one font.
bool FontSpec::operator<(const FontSpec& o) const {
  return std::tie(face, height, heightType, weight, italic, underline, strikeOut, pitch, family) <
         std::tie(o.face, o.height, o.heightType, o.weight, o.italic, o.underline, o.strikeOut, o.pitch, o.family);
}

namespace {

// The face the system is asked for when the scene names none.
std::string GenericFace(const FontSpec& spec) {
  // Fixed pitch wins over the family.
  if (spec.pitch == 1) return "monospace";
  switch (spec.family) {
    case 2: return "cursive";
    case 3: return "serif";
    case 4: return "monospace";
    case 5: return "fantasy";
    default: return "sans-serif";
  }
}

}  // namespace

// Does not return null: if no face opens, the Font has no system font, measures 0 wide and draws
// nothing. That result is cached too, so the search is not repeated. The lock is held while a face
// opens, and cached fonts live until the program ends.
std::shared_ptr<Font> Font::Get(const FontSpec& spec) {
  static std::mutex mutex;
  static std::map<FontSpec, std::shared_ptr<Font>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(spec);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Font> font(new Font());
  font->spec_ = spec;
  // Unless heightType is 1 the value counts as points: the sign is dropped and adding 36, half of
  // 72, rounds to the nearest pixel. 11 points give (1056 + 36) / 72 = 15, passed on as -15.
  int height = spec.height;
  // A point height becomes the character height in pixels at 96 dots per inch.
  if (spec.heightType != 1) height = -((std::abs(spec.height) * 96 + 36) / 72);
  height = std::clamp(height, -500, 500);
  platform::FontStyle style;
  style.bold = spec.weight >= 600;
  style.italic = spec.italic;
  style.underline = spec.underline;
  style.strikeOut = spec.strikeOut;
  font->system_ = platform::SystemFont::Open(spec.face.empty() ? GenericFace(spec) : spec.face, height, style);
  if (!font->system_ && !spec.face.empty())
    font->system_ = platform::SystemFont::Open(GenericFace(spec), height, style);
  if (font->system_) {
    // At least 1, so that successive lines of text move down.
    font->lineHeight_ = std::max(1, font->system_->Metrics().height);
    font->ascent_ = font->system_->Metrics().ascent;
  }
  cache[spec] = font;
  return font;
}

std::shared_ptr<Font> Font::Default() {
  FontSpec spec;
  spec.height = 15;
  return Get(spec);
}

Font::~Font() = default;

// Must advance exactly as Line does, byte by byte with a tab as four spaces, or wrapping and
// alignment would not match what is drawn. The unsigned char keeps bytes above 127 from turning
// negative.
int Font::TextWidth(std::string_view text) const {
  if (!system_) return 0;
  int w = 0;
  for (unsigned char c : text) w += c == '\t' ? system_->Advance(' ') * 4 : system_->Advance(c);
  return w;
}

// Gives at least one line, even for empty text, and "a\n" gives "a" and an empty line. A paragraph
// that fits keeps its spaces; one that is wrapped loses leading spaces, and each run between words
// shrinks to one.
std::vector<std::string> LayoutText(const Font& font, std::string_view text, int width, bool wrap) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (true) {
    size_t end = text.find('\n', pos);
    std::string_view para = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (!wrap || font.TextWidth(para) <= width) {
      lines.emplace_back(para);
    } else {
      // Greedy: as many words as fit; a word wider than the box is cut.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        while (i < para.size() && para[i] == ' ') ++i;
        size_t j = i;
        while (j < para.size() && para[j] != ' ') ++j;
        const std::string word(para.substr(i, j - i));
        i = j;
        // Happens when only trailing spaces were left.
        if (word.empty()) break;
        std::string candidate = line.empty() ? word : line + " " + word;
        if (font.TextWidth(candidate) <= width) {
          line = std::move(candidate);
          continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (font.TextWidth(word) <= width) {
          line = word;
          continue;
        }
        // A line takes its first character whatever its width, so a box narrower than one
        // character still makes progress. The last piece stays in line, and the next word may join
        // it.
        for (char c : word) {
          if (!line.empty() && font.TextWidth(line + c) > width) {
            lines.push_back(line);
            line.clear();
          }
          line.push_back(c);
        }
      }
      lines.push_back(line);
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return lines;
}

Canvas::Canvas(Pixels& target) : target_(target), clip_{0, 0, target.width, target.height} {}

// Replaces the previous clip instead of narrowing it; a caller that wants both must intersect
// them, as Text does.
void Canvas::SetClip(const Rect& r) { clip_ = r.Intersect(Rect{0, 0, target_.width, target_.height}); }

// Overwrites pixels, alpha included, without blending. Right and bottom are exclusive.
void Canvas::Fill(const Rect& r, uint32_t argb) {
  const Rect c = r.Intersect(clip_);
  for (int y = c.top; y < c.bottom; ++y) std::fill_n(&target_.At(c.left, y), std::max(0, c.Width()), argb);
}

void Canvas::Frame(const Rect& r, uint32_t argb) {
  Fill(Rect{r.left, r.top, r.right, r.top + 1}, argb);
  Fill(Rect{r.left, r.bottom - 1, r.right, r.bottom}, argb);
  Fill(Rect{r.left, r.top, r.left + 1, r.bottom}, argb);
  Fill(Rect{r.right - 1, r.top, r.right, r.bottom}, argb);
}

// Draws one bevel inside another, or the outer one alone when thin; a sunken edge has dark colours
// at the top left. The dark sides are painted last and so own the top-right and bottom-left
// corners.
void Canvas::Edge(const Rect& r, bool raised, bool thin) {
  const uint32_t outerLight = raised ? kLightColour : kShadowColour;
  const uint32_t outerDark = raised ? kDarkShadowColour : kHighlightColour;
  auto bevel = [&](const Rect& b, uint32_t light, uint32_t dark) {
    Fill(Rect{b.left, b.top, b.right, b.top + 1}, light);
    Fill(Rect{b.left, b.top, b.left + 1, b.bottom}, light);
    Fill(Rect{b.left, b.bottom - 1, b.right, b.bottom}, dark);
    Fill(Rect{b.right - 1, b.top, b.right, b.bottom}, dark);
  };
  bevel(r, outerLight, outerDark);
  if (!thin) bevel(r.Inset(1), raised ? kHighlightColour : kDarkShadowColour, raised ? kShadowColour : kLightColour);
}

void Canvas::DottedFrame(const Rect& r) {
  for (int x = r.left; x < r.right; x += 2) {
    Blend(x, r.top, kTextColour, 255);
    Blend(x, r.bottom - 1, kTextColour, 255);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    Blend(r.left, y, kTextColour, 255);
    Blend(r.right - 1, y, kTextColour, 255);
  }
}

// The centre is a corner between pixels, not the middle of one. Coverage falls from full to
// nothing between half a pixel inside the circle and half a pixel outside: with radius 4, a pixel
// centre 3.75 away gets 0.75 * 255 = 191.
void Canvas::Disc(int centreX, int centreY, int radius, uint32_t argb) {
  for (int y = centreY - radius - 1; y <= centreY + radius; ++y)
    for (int x = centreX - radius - 1; x <= centreX + radius; ++x) {
      const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
      const double edge = radius - std::sqrt(dx * dx + dy * dy);
      Blend(x, y, argb, static_cast<unsigned>(std::clamp(edge + 0.5, 0.0, 1.0) * 255));
    }
}

// Opacity comes from coverage alone; the alpha of argb is ignored and the written pixel is opaque.
void Canvas::Blend(int x, int y, uint32_t argb, unsigned coverage) {
  if (!clip_.Contains(x, y) || coverage == 0) return;
  uint32_t& d = target_.At(x, y);
  if (coverage >= 255) {
    d = argb | 0xFF000000u;
    return;
  }
  // The two weights add up to 255, so a channel cannot overflow into its neighbour: white at
  // coverage 128 over black gives 128.
  const unsigned inv = 255 - coverage;
  const unsigned r = (((argb >> 16) & 0xFF) * coverage + ((d >> 16) & 0xFF) * inv) / 255;
  const unsigned g = (((argb >> 8) & 0xFF) * coverage + ((d >> 8) & 0xFF) * inv) / 255;
  const unsigned b = ((argb & 0xFF) * coverage + (d & 0xFF) * inv) / 255;
  d = 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Each pixel's alpha serves as its coverage, so colours are expected not to be multiplied by alpha
// beforehand.
void Canvas::Draw(const Pixels& image, int x, int y) {
  const Rect c = Rect{x, y, x + image.width, y + image.height}.Intersect(clip_);
  for (int py = c.top; py < c.bottom; ++py)
    for (int px = c.left; px < c.right; ++px) {
      const uint32_t s = image.At(px - x, py - y);
      Blend(px, py, s, s >> 24);
    }
}

// Here y is the top of the line; glyphs hang from the baseline, with their top offset counted
// upwards. The final pen position sets how far underline and strike-out reach.
void Canvas::Line(const Font& font, std::string_view text, int x, int y, uint32_t argb) {
  platform::SystemFont* sys = font.System();
  if (!sys) return;
  const int baseline = y + font.Ascent();
  int pen = x;
  for (unsigned char ch : text) {
    if (ch == '\t') {
      pen += sys->Advance(' ') * 4;
      continue;
    }
    const platform::GlyphImage& g = sys->Glyph(ch);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        Blend(pen + g.left + gx, baseline - g.top + gy, argb, g.coverage[static_cast<size_t>(gy) * g.width + gx]);
    pen += g.advance;
  }
  const auto& m = sys->Metrics();
  if (sys->Style().underline)
    Fill(Rect{x, baseline + m.underlinePosition, pen, baseline + m.underlinePosition + m.underlineThickness}, argb);
  if (sys->Style().strikeOut)
    Fill(Rect{x, baseline - m.strikeOutPosition, pen, baseline - m.strikeOutPosition + m.underlineThickness}, argb);
}

// Returns the number of all lines laid out, including those skipped by firstLine or lying below
// the box.
int Canvas::Text(const Font& font, std::string_view text, const Rect& box, const TextFormat& format, uint32_t argb) {
  const std::vector<std::string> lines = LayoutText(font, text, box.Width(), format.wrap);
  const int lh = font.LineHeight();
  // Alignment counts the lines left after scrolling: 5 lines from firstLine 2 at height 15 in a
  // box 100 high, centred, start (100 - 45) / 2 = 27 below its top.
  const int shown = static_cast<int>(lines.size()) - format.firstLine;
  int y = box.top;
  if (format.vAlign == 1) y = box.top + (box.Height() - shown * lh) / 2;
  if (format.vAlign == 2) y = box.bottom - shown * lh;
  // Narrowed to the box within the caller's clip, so a partly visible line is cut at the edge; the
  // saved clip must be restored before returning.
  const Rect saved = clip_;
  SetClip(box.Intersect(saved));
  for (size_t i = static_cast<size_t>(std::max(0, format.firstLine)); i < lines.size(); ++i, y += lh) {
    if (y >= box.bottom) break;
    const int w = font.TextWidth(lines[i]);
    int x = box.left;
    if (format.hAlign == 1) x = box.left + (box.Width() - w) / 2;
    if (format.hAlign == 2) x = box.right - w;
    Line(font, lines[i], x, y, argb);
  }
  clip_ = saved;
  return static_cast<int>(lines.size());
}

}  // namespace platform::gui
