// System fonts: a face name and a height resolved to an installed font file
// and rendered glyph by glyph. Characters are code page 1251 bytes, as the
// program's texts are; glyphs are 8-bit coverage masks.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool monochrome = false;  // hard-edged glyphs (coverage 0 or 255) for bitmap font pages
};

struct FontMetrics {
  int height = 0;   // ascent + descent: the line height
  int ascent = 0;   // baseline below the line's top
  int descent = 0;
  int averageCharWidth = 0;
  int maxCharWidth = 0;
  int underlinePosition = 0;  // rows below the baseline
  int underlineThickness = 1;
  int strikeOutPosition = 0;  // rows above the baseline
};

struct GlyphImage {
  int width = 0;
  int height = 0;
  int left = 0;     // first column, from the pen position
  int top = 0;      // first row, above the baseline
  int advance = 0;  // pen movement in pixels
  std::vector<uint8_t> coverage;  // width x height, top row first
};

class SystemFont {
 public:
  // A face such as "Times New Roman" or "Arial" (resolved by the system's font
  // configuration to an installed face, the metric-compatible substitutes
  // included). height > 0: the cell height (ascent + descent) in pixels;
  // height < 0: the character (em) height; 0: 16-pixel cells. Null when no
  // font can be found or opened.
  static std::unique_ptr<SystemFont> Open(const std::string& face, int height, const FontStyle& style = {});
  ~SystemFont();
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;

  const FontMetrics& Metrics() const { return metrics_; }
  const FontStyle& Style() const { return style_; }
  // The glyph of a code page 1251 character; an empty glyph for characters
  // the code page or the font lacks (control characters have no advance).
  const GlyphImage& Glyph(unsigned char c);
  int Advance(unsigned char c) { return Glyph(c).advance; }
  // The font file and the family it resolved to.
  const std::string& FilePath() const { return path_; }
  const std::string& FamilyName() const { return family_; }

 private:
  struct Impl;
  SystemFont(std::unique_ptr<Impl> impl, const FontStyle& style);
  std::unique_ptr<Impl> impl_;
  FontStyle style_;
  FontMetrics metrics_;
  std::string path_;
  std::string family_;
  std::array<std::unique_ptr<GlyphImage>, 256> glyphs_;
};

}  // namespace platform
