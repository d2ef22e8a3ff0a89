// Fonts of the 2D interface. Two kinds behind one class: a system font (a face
// name and a height, drawn in the font's colour) and a bitmap font (a picture
// of 16 x 16 character cells indexed by code page 1251 byte, magenta
// transparent, each glyph trimmed to its ink and drawn proportionally).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/Rect.h"
#include "render/Surface.h"

namespace platform {
class SystemFont;
}
class Font;

// Loads a bitmap font's page again after it was lost or made again.
class FontRestorer : public SurfaceRestorer {
 public:
  FontRestorer(Font* font, std::string fileName) : font_(font), fileName_(std::move(fileName)) {}
  int RestoreContents(Surface* surface) override;
  int Recreate(Surface* surface) override;
  const std::string& FileName() const { return fileName_; }

 private:
  void ApplySettings(Surface* page);

  Font* font_;
  std::string fileName_;
  bool keySet_ = true;
  uint32_t key_ = 0xFF00FF;
  int32_t level_ = 0;
  bool levelSet_ = false;
};

// One line of laid-out text: bytes [begin, end) of the text (carriage returns
// inside are not drawn) and its width in pixels.
struct TextLine {
  size_t begin = 0;
  size_t end = 0;
  int width = 0;
};

// Breaks text into lines: at each line feed, and with wordBreak also between
// words (at blanks, which are dropped at the break) where the next word would
// pass maxWidth. A word wider than maxWidth gets a line of its own. A final
// line feed adds no empty line; an empty text is one empty line.
std::vector<TextLine> BreakTextLines(std::string_view text, int maxWidth, bool wordBreak,
                                     const std::function<int(unsigned char)>& charWidth);

class Font {
 public:
  // A system font of that height (weight any, the given style), white.
  Font(const char* faceName, int height, int italic, int underline, int strikeOut);
  // A bitmap font from a page file; texturePage makes the page a texture
  // surface (for the 3D text). A page that does not load leaves the font
  // without one (its text is not drawn).
  static std::unique_ptr<Font> FromBitmap(const char* fileName, int texturePage);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Draws text into the rectangle from its top-left corner, a line per line
  // feed and, with the word-break flag, wrapped at the rectangle's width.
  // Returns the number of lines; a null surface only measures. A system font
  // is clipped to the rectangle; a bitmap font only to its clip.
  int DrawText(Surface* surface, const char* text, const Rect& rect);
  // One line at (x, y); a bitmap font advances by the cell width per
  // character. 1 when drawn.
  int DrawTextAt(Surface* surface, int x, int y, const char* text);
  // Bitmap: the sum of the trimmed glyph widths. System: the number of
  // characters (callers multiply by the average width themselves).
  int TextWidth(const char* text) const;
  // Limits where the font draws (null: no limit).
  void SetClip(const Rect* rect);
  // Loads the page again after the display was made again; 0 without a page.
  int Reload();
  int TextSurface() { return Reload(); }

  bool IsSystemFont() const { return systemKind_; }
  platform::SystemFont* SystemFontHandle() const { return system_.get(); }
  int CellWidth() const { return cellWidth_; }
  int AverageCharWidth() const { return cellWidth_; }
  int LineHeight() const { return lineHeight_; }
  int WordBreak() const { return wordBreak_; }
  void SetWordBreak(int flag) { wordBreak_ = flag; }
  // The colour of a system font (0..1 each); bitmap fonts keep their page's.
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  void SetColour(float r, float g, float b) {
    red = r;
    green = g;
    blue = b;
  }

  // Bitmap fonts: the glyph of a character on the page (right and bottom
  // inclusive), the page and whether it is a texture surface.
  const Rect& Glyph(unsigned char c) const { return glyphs_[c]; }
  const std::array<Rect, 256>& Glyphs() const { return glyphs_; }
  Surface* Page() const { return page_.get(); }
  bool HasTexturePage() const { return texturePage_; }
  // The pen movement of a character in DrawText.
  int CharWidth(unsigned char c) const;

 private:
  Font() = default;
  void TrimGlyphs();
  void DrawSystemLine(DeviceContext& dc, std::string_view line, int x, int top, const Rect& clip);
  void DrawBitmapLine(Surface* surface, std::string_view line, int x, int y);

  std::unique_ptr<Surface> page_;
  std::array<Rect, 256> glyphs_{};
  std::unique_ptr<platform::SystemFont> system_;
  bool systemKind_ = false;
  int cellWidth_ = 0;
  int lineHeight_ = 0;
  int wordBreak_ = 0;
  std::unique_ptr<FontRestorer> restorer_;
  bool texturePage_ = false;
  std::optional<Rect> clip_;
};
