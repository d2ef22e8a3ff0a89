/*
 * Turns a requested face, style and height into one installed font and renders its characters on
 * demand as coverage masks. Open asks fontconfig for a matching file, opens it with FreeType, sets
 * the pixel size and then builds the object and its scaled metrics. Glyph maps a code page 1251
 * byte to a Unicode code point through a table filled in the constructor, renders it once and
 * keeps the image in a per-byte cache, which Advance reads as well. All rendering goes through the
 * one face the object owns, so the size chosen in Open holds for every glyph.
 */
#include "platform/font/SystemFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/Text.h"

namespace platform {

struct SystemFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::array<char32_t, 256> codePoints{};
  // The face belongs to the library, so it is released first. The null checks let an Open that
  // failed half-way clean up through this destructor too.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// The code point of each code page 1251 byte; 0 where the code page has none.
std::array<char32_t, 256> Cp1251CodePoints() {
  std::array<char32_t, 256> cps{};
  // Converts the 255 non-zero bytes in one call and reads the UTF-8 back in the same order, which
  // relies on the converter giving one character for each byte.
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string utf8 = Cp1251ToUtf8(all);
  size_t i = 0;
  for (int c = 1; c < 256 && i < utf8.size(); ++c) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // The lead byte tells how many continuation bytes follow, and each of those adds six bits.
    // Byte 0xC0 comes back as D0 90: 0xD0 & 0x1F is 0x10, shifted it is 0x400, and 0x90 & 0x3F
    // adds 0x10, giving U+0410.
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    // An unconvertible byte comes back as '?'.
    cps[c] = (cp == U'?' && c != '?') ? 0 : cp;
  }
  return cps;
}

// Pixels of a 26.6 value, rounded.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// The file (and face index) the system's font configuration picks.
bool MatchFont(const std::string& face, const FontStyle& style, std::string& file, int& index, std::string& family) {
  // Any program using fonts links the platform core, whose sanitizer settings
  // list the font configuration library's own leaks.
  (void)IsInitialised();
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects a completed pattern, so the configuration's rules and then the defaults
  // are filled in before it.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  FcChar8* fam = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    // The string belongs to the match pattern and dies with it, so it is copied before
    // FcPatternDestroy.
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam) family = reinterpret_cast<const char*>(fam);
  }
  FcPatternDestroy(match);
  return ok;
}

}  // namespace

std::unique_ptr<SystemFont> SystemFont::Open(const std::string& faceName, int height, const FontStyle& style) {
  std::string file, family;
  int index = 0;
  if (!MatchFont(faceName.empty() ? std::string("sans-serif") : faceName, style, file, index, family)) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  if (FT_New_Face(impl->library, file.c_str(), index, &impl->face) != 0) return nullptr;
  FT_Face f = impl->face;
  if (!FT_IS_SCALABLE(f)) return nullptr;
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);

  // Positive heights are whole cells (ascent + descent), negative ones the em.
  if (height == 0) height = 16;
  if (std::abs(height) > 1000) return nullptr;
  FT_Size_RequestRec req{};
  req.type = height > 0 ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
  // FreeType takes this size in 1/64 pixel: 16 becomes 1024.
  req.height = static_cast<FT_Long>(std::abs(height)) << 6;
  if (FT_Request_Size(f, &req) != 0) return nullptr;

  // The constructor fills the code point table, which has to exist before the average width can
  // fall back on Advance('x').
  std::unique_ptr<SystemFont> font(new SystemFont(std::move(impl), style));
  font->path_ = file;
  font->family_ = family;
  FontMetrics& m = font->metrics_;
  const FT_Fixed ys = f->size->metrics.y_scale, xs = f->size->metrics.x_scale;
  m.ascent = Round26(FT_MulFix(f->ascender, ys));
  // FreeType measures upwards from the baseline, so the descender is normally negative and is
  // turned round to count rows downwards.
  m.descent = Round26(FT_MulFix(-f->descender, ys));
  m.height = m.ascent + m.descent;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  m.averageCharWidth = os2 && os2->xAvgCharWidth > 0 ? Round26(FT_MulFix(os2->xAvgCharWidth, xs)) : font->Advance('x');
  m.maxCharWidth = Round26(FT_MulFix(f->max_advance_width, xs));
  m.underlinePosition = std::max(1, Round26(FT_MulFix(-f->underline_position, ys)));
  m.underlineThickness = std::max(1, Round26(FT_MulFix(f->underline_thickness, ys)));
  m.strikeOutPosition = os2 && os2->yStrikeoutPosition > 0 ? Round26(FT_MulFix(os2->yStrikeoutPosition, ys))
                                                            : m.ascent * 3 / 10;
  return font;
}

SystemFont::SystemFont(std::unique_ptr<Impl> impl, const FontStyle& style) : impl_(std::move(impl)), style_(style) {
  impl_->codePoints = Cp1251CodePoints();
}

SystemFont::~SystemFont() = default;

const GlyphImage& SystemFont::Glyph(unsigned char c) {
  // Images sit behind pointers, so a returned reference stays valid while the font lives.
  // Characters without a glyph are cached as well.
  if (glyphs_[c]) return *glyphs_[c];
  auto g = std::make_unique<GlyphImage>();
  const char32_t cp = impl_->codePoints[c];
  FT_Face f = impl_->face;
  const FT_Int32 load = FT_LOAD_RENDER | (style_.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  // Unmapped bytes (code point 0), control characters and glyph index 0 leave the image empty, so
  // the font's missing-glyph shape is not drawn.
  if (cp >= 32 && FT_Get_Char_Index(f, cp) != 0 && FT_Load_Char(f, cp, load) == 0) {
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g->advance = Round26(slot->advance.x);
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->width = static_cast<int>(bm.width);
    g->height = static_cast<int>(bm.rows);
    g->coverage.assign(static_cast<size_t>(g->width) * g->height, 0);
    const int pitch = std::abs(bm.pitch);
    for (int y = 0; y < g->height; ++y) {
      const unsigned char* row = bm.buffer + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < g->width; ++x) {
        uint8_t v = 0;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          // One bit a pixel, leftmost in the high bit: x = 10 reads byte 1 with mask 0x20.
          v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          v = bm.num_grays == 256 ? row[x] : static_cast<uint8_t>(row[x] * 255 / std::max(1, bm.num_grays - 1));
        }
        g->coverage[static_cast<size_t>(y) * g->width + x] = v;
      }
    }
  } else if (cp == 0xA0) {
    g->advance = Advance(' ');  // no-break space
  }
  glyphs_[c] = std::move(g);
  return *glyphs_[c];
}

}  // namespace platform
