/*
 * Loads, measures and draws both kinds of font. FromBitmap cuts a page into 256 cells and
 * TrimGlyphs narrows them; the system constructor opens a face and takes its metrics. DrawText has
 * BreakTextLines split the text using CharWidth, then passes each line to DrawBitmapLine, which
 * copies page rectangles, or DrawSystemLine, which blends coverage pixel by pixel. FontRestorer
 * refills or reloads the page through a raw pointer to its font, while the glyph rectangles found
 * at first load stay in use, so the picture's layout must not change between loads.
 */
#include "render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/font/SystemFont.h"
#include "render/Texture.h"
#include "render/TextureSurface.h"

namespace {
// Must equal the initial key_ of FontRestorer, or a reloaded page would become transparent in
// another colour.
constexpr uint32_t kMagenta = 0xFF00FF;

// Rectangles that do not overlap give left >= right or top >= bottom; the half-open test in
// DrawSystemLine then accepts no pixel.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Truncates, so 0.5 gives 127, and clamps so that a component above 1 cannot spill into the
// neighbouring colour byte.
int ColourByte(float v) {
  int b = static_cast<int>(v * 255.0f);
  return std::clamp(b, 0, 255);
}
}  // namespace

// ---------------------------------------------------------------------------
// Line breaking

std::vector<TextLine> BreakTextLines(std::string_view text, int maxWidth, bool wordBreak,
                                     const std::function<int(unsigned char)>& charWidth) {
  // A carriage return stays inside its line's byte range but adds no width, matching the drawing
  // loops that skip it.
  auto width = [&](char c) { return c == '\r' ? 0 : charWidth(static_cast<unsigned char>(c)); };
  std::vector<TextLine> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!wordBreak) {
      TextLine line{start, end, 0};
      for (size_t i = start; i < end; ++i) line.width += width(text[i]);
      lines.push_back(line);
    } else {
      TextLine line{start, start, 0};
      // Until the line holds a word nothing may break, so a first word that is too wide is
      // accepted instead of leaving a line of blanks only before it.
      bool hasWord = false;
      size_t pos = start;
      while (pos < end) {
        const size_t blanksAt = pos;
        int blanks = 0;
        while (pos < end && text[pos] == ' ') blanks += width(text[pos++]);
        const size_t wordAt = pos;
        int word = 0;
        while (pos < end && text[pos] != ' ') word += width(text[pos++]);
        // With 10-pixel characters and maxWidth 50, "abc de f" starts with 30; " de" would make
        // 60, so the first line is bytes [0, 3) and the next starts at byte 4 with width 20. Then
        // " f" brings it to 40 and fits.
        if (hasWord && pos > wordAt && line.width + blanks + word > maxWidth) {
          line.end = blanksAt;
          lines.push_back(line);
          line = TextLine{wordAt, wordAt, word};
        } else {
          line.width += blanks + word;
        }
        if (pos > wordAt) hasWord = true;
      }
      line.end = end;
      lines.push_back(line);
    }
    // The second test stops after a final line feed: "a\n" gives one line, while "a\n\nb" gives
    // three.
    if (end >= text.size() || end + 1 == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// ---------------------------------------------------------------------------
// Construction

Font::Font(const char* faceName, int height, int italic, int underline, int strikeOut) : systemKind_(true) {
  platform::FontStyle style;
  style.italic = italic != 0;
  style.underline = underline != 0;
  style.strikeOut = strikeOut != 0;
  system_ = platform::SystemFont::Open(faceName ? faceName : "", height, style);
  if (system_) {
    cellWidth_ = system_->Metrics().averageCharWidth;
    lineHeight_ = system_->Metrics().height;
  } else {
    // Without a face the lines still need a spacing; the height may be negative, hence its
    // absolute value.
    lineHeight_ = height ? std::abs(height) : 16;
  }
}

std::unique_ptr<Font> Font::FromBitmap(const char* fileName, int texturePage) {
  std::unique_ptr<Font> font(new Font());
  font->texturePage_ = texturePage != 0;
  if (texturePage) {
    font->page_ = std::make_unique<TextureSurface>();
  } else {
    font->page_ = std::make_unique<Surface>();
  }
  if (!fileName || !font->page_->CreateFromFile(SharedSurfaceDevice(), fileName, 0, 1)) {
    font->page_.reset();
    return font;
  }
  // The restorer keeps the font's address, which holds because the font lives on the heap and
  // cannot be copied.
  font->restorer_ = std::make_unique<FontRestorer>(font.get(), fileName);
  font->page_->SetRestorer(font->restorer_.get());
  font->page_->SetColorKey(kMagenta);
  font->cellWidth_ = font->page_->ImageWidth() / 16;
  font->lineHeight_ = font->page_->ImageHeight() / 16;
  // Row-major cells with inclusive edges: with 8 x 8 cells, character 65 is column 1, row 4, so
  // left 8, top 32, right 15, bottom 39.
  for (int n = 0; n < 256; ++n) {
    Rect& g = font->glyphs_[n];
    g.left = (n % 16) * font->cellWidth_;
    g.top = (n / 16) * font->lineHeight_;
    g.right = g.left + font->cellWidth_ - 1;
    g.bottom = g.top + font->lineHeight_ - 1;
  }
  font->TrimGlyphs();
  return font;
}

// The page was given a plain pointer to the restorer, so it goes first; default member destruction
// would run the other way round.
Font::~Font() {
  page_.reset();
  restorer_.reset();
}

// Each glyph is trimmed to its ink, against the page's first pixel as the
// background; blank glyphs become 40 % of a cell wide.
void Font::TrimGlyphs() {
  LockedSurface l;
  if (!page_ || page_->Lock(l) != kSurfaceOk) return;
  const int bytes = l.format.BytesPerPixel();
  // Leaves the top byte of wider pixels out of the comparison, so that only colour decides what is
  // background.
  const uint32_t compare = bytes == 2 ? 0xFFFFu : 0xFFFFFFu;
  const uint32_t background = ReadPixel(l.bits, bytes) & compare;
  auto isBackground = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) return true;
    return (ReadPixel(l.bits + static_cast<size_t>(y) * l.pitch + x * bytes, bytes) & compare) == background;
  };
  for (Rect& g : glyphs_) {
    const int w = g.right - g.left, h = g.bottom - g.top;
    if (h < 1) {
      g.right = g.left + static_cast<int>(w * 0.4);
      continue;
    }
    // Each side keeps the smallest blank run over the scanned rows, which is where the outermost
    // ink lies. A value still at w means no ink was met from that side.
    int leftBlank = w, rightBlank = w;
    for (int y = g.top; y < g.top + h; ++y) {
      int n = 0;
      while (n < w && isBackground(g.left + n, y)) ++n;
      leftBlank = std::min(leftBlank, n);
      n = 0;
      while (n < w && isBackground(g.right - n, y)) ++n;
      rightBlank = std::min(rightBlank, n);
    }
    if (leftBlank == w && rightBlank == w) {
      g.right = g.left + static_cast<int>(w * 0.4);
      continue;
    }
    if (leftBlank < w) g.left += leftBlank;
    // Keeps one column after the ink as spacing. In a cell from 8 to 15 with ink in columns 10 to
    // 12, the blanks are 2 and 3, so the glyph becomes 10 to 13 and CharWidth gives 4.
    if (rightBlank < w) g.right = g.right - rightBlank + 1;
  }
  page_->Unlock(false);
}

// ---------------------------------------------------------------------------
// Drawing

int Font::CharWidth(unsigned char c) const {
  if (systemKind_) return system_ ? system_->Advance(c) : 0;
  return glyphs_[c].right - glyphs_[c].left + 1;
}

int Font::TextWidth(const char* text) const {
  if (!text) return 0;
  if (systemKind_) return static_cast<int>(std::strlen(text));
  int width = 0;
  for (const char* p = text; *p; ++p) width += CharWidth(static_cast<unsigned char>(*p));
  return width;
}

// The page gets the limit for bitmap text; clip_ is what the system font's drawing intersects
// with.
void Font::SetClip(const Rect* rect) {
  if (page_) page_->SetClip(rect);
  if (rect) {
    clip_ = *rect;
  } else {
    clip_.reset();
  }
}

void Font::DrawBitmapLine(Surface* surface, std::string_view line, int x, int y) {
  for (char ch : line) {
    if (ch == '\r') continue;
    const Rect& g = glyphs_[static_cast<unsigned char>(ch)];
    if (page_) {
      // Glyph edges are inclusive but the source rectangle's right and bottom are exclusive, hence
      // the added 1.
      const Rect source{g.left, g.top, g.right + 1, g.bottom + 1};
      surface->BltFast(x, y, page_.get(), &source);
    }
    x += g.right - g.left + 1;
  }
}

// Needs an open system_, which both callers check first. The clip must already lie within the
// surface, as plot tests pixels against nothing else.
void Font::DrawSystemLine(DeviceContext& dc, std::string_view line, int x, int top, const Rect& clip) {
  const platform::FontMetrics& m = system_->Metrics();
  const uint32_t colour = (static_cast<uint32_t>(ColourByte(red)) << 16) |
                          (static_cast<uint32_t>(ColourByte(green)) << 8) | static_cast<uint32_t>(ColourByte(blue));
  auto plot = [&](int px, int py, int coverage) {
    if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom) dc.BlendRgb(px, py, colour, coverage);
  };
  const int baseline = top + m.ascent;
  int pen = x;
  for (char ch : line) {
    if (ch == '\r') continue;
    const platform::GlyphImage& g = system_->Glyph(static_cast<unsigned char>(ch));
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        int c = g.coverage[static_cast<size_t>(gy) * g.width + gx];
        // Glyphs hang from a common baseline: with top 10 and ascent 12 it is row 22, and a glyph
        // whose top is 9 starts at row 13.
        if (c) plot(pen + g.left + gx, baseline - g.top + gy, c);
      }
    }
    pen += g.advance;
  }
  // Runs after the glyphs because the rule reaches from x to the final pen position, blanks
  // included. Strike-out shares the underline's thickness.
  auto rule = [&](int firstRow) {
    for (int t = 0; t < m.underlineThickness; ++t)
      for (int px = x; px < pen; ++px) plot(px, firstRow + t, 255);
  };
  if (system_->Style().underline) rule(baseline + m.underlinePosition - m.underlineThickness / 2);
  if (system_->Style().strikeOut) rule(baseline - m.strikeOutPosition);
}

// Null text counts as empty and so gives one line. Lines beyond the rectangle are still counted,
// but a failed GetDC returns 0.
int Font::DrawText(Surface* surface, const char* text, const Rect& rect) {
  const std::string_view s = text ? text : "";
  const std::vector<TextLine> lines =
      BreakTextLines(s, rect.Width(), wordBreak_ != 0, [this](unsigned char c) { return CharWidth(c); });
  const int count = static_cast<int>(lines.size());
  if (!surface) return count;
  if (!systemKind_) {
    for (int i = 0; i < count; ++i)
      DrawBitmapLine(surface, s.substr(lines[i].begin, lines[i].end - lines[i].begin), rect.left,
                     rect.top + i * lineHeight_);
    return count;
  }
  if (!system_) return count;
  Rect clip = Intersect(rect, Rect{0, 0, surface->Width(), surface->Height()});
  if (clip_) clip = Intersect(clip, *clip_);
  DeviceContext* dc = surface->GetDC();
  if (!dc) return 0;
  for (int i = 0; i < count; ++i)
    DrawSystemLine(*dc, s.substr(lines[i].begin, lines[i].end - lines[i].begin), rect.left, rect.top + i * lineHeight_,
                   clip);
  surface->ReleaseDC();
  return count;
}

// Does no line breaking. Bitmap characters step by the full cell, so columns line up whatever the
// trimmed widths.
int Font::DrawTextAt(Surface* surface, int x, int y, const char* text) {
  const std::string_view s = text ? text : "";
  if (!systemKind_) {
    for (char ch : s) {
      const Rect& g = glyphs_[static_cast<unsigned char>(ch)];
      if (surface && page_) {
        const Rect source{g.left, g.top, g.right + 1, g.bottom + 1};
        surface->BltFast(x, y, page_.get(), &source);
      }
      x += cellWidth_;
    }
    return 1;
  }
  if (!surface || !system_) return 0;
  Rect clip{0, 0, surface->Width(), surface->Height()};
  if (clip_) clip = Intersect(clip, *clip_);
  DeviceContext* dc = surface->GetDC();
  if (!dc) return 0;
  DrawSystemLine(*dc, s, x, y, clip);
  surface->ReleaseDC();
  return 1;
}

// Only a bitmap font whose page loaded has a restorer, so system fonts return 0.
int Font::Reload() {
  if (!restorer_ || !page_) return 0;
  return restorer_->Recreate(page_.get());
}

// ---------------------------------------------------------------------------

void FontRestorer::ApplySettings(Surface* page) {
  if (keySet_) page->SetColorKey(key_);
  if (levelSet_) page->SetBlendLevel(level_);
}

// Keeps the surface object and refills its pixels; the buffer is restored before the picture is
// copied into it. Surfaces other than the font's own page are refused.
int FontRestorer::RestoreContents(Surface* surface) {
  if (!font_ || !surface || surface != font_->Page()) return 0;
  if (surface->Buffer()) SurfaceDevice::RestoreSurface(*surface->Buffer());
  if (std::unique_ptr<Texture> picture = CreateTextureFromFile(fileName_.c_str(), 1, nullptr, 0, 0))
    picture->CopyToSurface(surface, 0, 0, 0);
  ApplySettings(surface);
  return 1;
}

// Drops the old surface and loads the file anew, then puts the colour key back. If loading fails
// the page stays released and the result is 0.
int FontRestorer::Recreate(Surface* surface) {
  if (!font_ || !surface || surface != font_->Page()) return 0;
  surface->ReleaseSurface();
  if (!surface->CreateFromFile(SharedSurfaceDevice(), fileName_.c_str(), 0, 0)) return 0;
  ApplySettings(surface);
  return 1;
}
