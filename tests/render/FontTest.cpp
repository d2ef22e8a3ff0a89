// Fonts: bitmap pages trimmed and drawn glyph by glyph, line breaking, system
// fonts, and the generated pages of the data set.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/font/SystemFont.h"
#include "render/BitmapReader.h"
#include "render/BitmapWriter.h"
#include "render/Font.h"
#include "render/Image2D.h"
#include "render/TextureSurface.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/support/TestSupport.h"

using namespace rendertest;

namespace {

// Checks fonts from three sources: a bitmap page written for the tests, system fonts, and the
// generated pages of the data set. The fixture paints three inked characters on a keyed page and
// saves it, and most tests load that file, draw with it and read raw pixels back. Measuring, line
// breaking and drawing share the same trimmed glyph widths, so the expected positions follow from
// the ink columns given to the page. Later tests change the display format or lose the surfaces
// and expect page and key to return.
constexpr uint32_t kKey = 0xFF00FF;
// Surfaces in 5-6-5 are compared by their raw 16-bit value, without conversion: blue fills the low
// five bits, white all sixteen.
constexpr uint32_t kBlue565 = 0x001F;
constexpr uint32_t kWhite565 = 0xFFFF;

// Ink (white) in a cell of a 256 x 256 page: columns [x0, x1], rows [y0, y1].
void Ink(bmp::RgbImage& page, int glyph, int x0, int x1, int y0, int y1) {
  // Both bounds are inclusive. The character code picks the cell: 'A' is 65, so column 65 % 16 = 1
  // and row 65 / 16 = 4, and its cell starts at (16, 64).
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) page.At((glyph % 16) * 16 + x, (glyph / 16) * 16 + y) = 0xFFFFFF;
}

// A new fixture is built for each test, so a test may change surfaces or keys without touching the
// page file another test reads.
class FontTest : public SharedDeviceTest {
 protected:
  FontTest() {
    // The page starts as pure key colour, so a cell that Ink does not paint counts as blank.
    bmp::RgbImage page(256, 256, kKey);
    Ink(page, 'A', 3, 9, 2, 10);
    Ink(page, 'B', 0, 4, 0, 5);
    Ink(page, 0xE0, 2, 6, 4, 12);  // the Cyrillic small a
    path = dir.Write("font.bmp", bmp::Encode24(page));
  }
  bwtest::TempDir dir;
  std::string path;
};

}  // namespace

TEST_F(FontTest, GlyphsAreTrimmedToTheirInk) {
  for (int texture : {0, 1}) {
    SCOPED_TRACE(texture ? "texture page" : "plain page");
    auto font = Font::FromBitmap(path.c_str(), texture);
    ASSERT_NE(font->Page(), nullptr);
    EXPECT_EQ(dynamic_cast<TextureSurface*>(font->Page()) != nullptr, texture == 1);
    EXPECT_FALSE(font->IsSystemFont());
    EXPECT_EQ(font->CellWidth(), 16);
    EXPECT_EQ(font->LineHeight(), 16);
    // The sides are trimmed but the height is not. Ink columns 3 to 9 give left 16 + 3 and an
    // exclusive right of 16 + 10, while the rows run from 64 to 79, one short of the 16-pixel
    // cell.
    EXPECT_EQ(font->Glyph('A'), (Rect{16 + 3, 64, 16 + 10, 79}));
    EXPECT_EQ(font->Glyph('B'), (Rect{32, 64, 32 + 5, 79}));
    // A cell without ink has nothing to trim to, so its width comes from the cell size: 40 % of 16
    // is 6.4, cut to 6. The blank is code 32, hence column 0 and row 2.
    EXPECT_EQ(font->Glyph(' '), (Rect{0, 32, 6, 47})) << "blanks are 40 % of a cell";
    EXPECT_EQ(font->Glyph(0xE0).left, 2);
    EXPECT_TRUE(font->Page()->IsKeyed());
    EXPECT_EQ(font->TextWidth(""), 0);
    // A glyph advances by its trimmed width plus one blank column: 7 + 1 for A and 5 + 1 for B.
    EXPECT_EQ(font->TextWidth("AB"), 8 + 6);
    EXPECT_EQ(font->TextWidth("а"), 6) << "code page 1251 bytes index the glyphs";
  }
}

TEST_F(FontTest, TextLandsGlyphByGlyph) {
  auto font = Font::FromBitmap(path.c_str(), 0);
  auto s = MakeSurface(device, PixelFormat::Rgb565(), 64, 40);
  FillRaw(*s, kBlue565);
  // The rectangle's corner is added to the cell's coordinates: A's first ink row, 2, lands at y =
  // 2 + 2 = 4. The result is the number of lines.
  EXPECT_EQ(font->DrawText(s.get(), "AB", Rect{1, 2, 64, 40}), 1);
  // A: ink columns 0..6 from x = 1, rows 2..10 of the cell; then one blank column.
  EXPECT_EQ(Get(*s, 1, 4), kWhite565);
  EXPECT_EQ(Get(*s, 7, 12), kWhite565);
  EXPECT_EQ(Get(*s, 8, 4), kBlue565) << "the key colour stays transparent";
  // Row 1 of A's cell lies inside the glyph rectangle but holds only key pixels, so the blue
  // showing here proves that the key is honoured.
  EXPECT_EQ(Get(*s, 1, 3), kBlue565);
  // B follows after A's trimmed width (8).
  EXPECT_EQ(Get(*s, 9, 2), kWhite565);
  EXPECT_EQ(Get(*s, 13, 7), kWhite565);
  EXPECT_EQ(Get(*s, 14, 2), kBlue565);

  // Fixed pitch: each character one cell further.
  FillRaw(*s, kBlue565);
  EXPECT_EQ(font->DrawTextAt(s.get(), 0, 0, "BB"), 1);
  EXPECT_EQ(Get(*s, 0, 0), kWhite565);
  EXPECT_EQ(Get(*s, 16, 0), kWhite565);
  // Column 6 is where the second B would start with trimmed widths (5 + 1). Blue here shows that
  // the pitch is the whole cell.
  EXPECT_EQ(Get(*s, 6, 0), kBlue565);

  // Lines: one per line feed and, with word break, where a word would pass
  // the rectangle; a null surface only counts them.
  font->SetWordBreak(1);
  // A and B take 8 + 6 = 14 pixels and the blank at least 6 more, which passes 16, so B moves to a
  // second line. In 64 pixels they fit on one.
  EXPECT_EQ(font->DrawText(nullptr, "A B", Rect{0, 0, 16, 40}), 2);
  EXPECT_EQ(font->DrawText(nullptr, "A B", Rect{0, 0, 64, 40}), 1);
  FillRaw(*s, kBlue565);
  EXPECT_EQ(font->DrawText(s.get(), "A\r\nB", Rect{0, 0, 64, 40}), 2);
  EXPECT_EQ(Get(*s, 0, 16), kWhite565) << "B one line lower";
  EXPECT_EQ(Get(*s, 8, 0), kBlue565) << "no glyph for the carriage return";

  // The font's clip limits it.
  FillRaw(*s, kBlue565);
  // The clip is in the target's coordinates and its right edge is exclusive: A's ink covers
  // columns 0 to 6, but column 2 is the last one drawn.
  const Rect clip{0, 0, 3, 40};
  font->SetClip(&clip);
  font->DrawText(s.get(), "A", Rect{0, 0, 64, 40});
  font->SetClip(nullptr);
  EXPECT_EQ(Get(*s, 2, 4), kWhite565);
  EXPECT_EQ(Get(*s, 3, 4), kBlue565);
}

TEST_F(FontTest, LineBreaking) {
  struct Case {
    const char* text;
    int width;
    bool wrap;
    std::vector<std::string> lines;
  };
  // The rules covered: empty text is still one line, a final line feed adds none, and a doubled
  // one keeps its empty line. A line may fill the width exactly ("aaa bbb" in 7), a word wider
  // than the line stays whole, and blanks are dropped at a break but kept at the start of the
  // text.
  const Case cases[] = {
      {"", 10, true, {""}},
      {"a\nb", 10, false, {"a", "b"}},
      {"a\n", 10, false, {"a"}},
      {"a\n\nb", 10, false, {"a", "", "b"}},
      {"aaa bbb ccc", 7, true, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 7, false, {"aaa bbb ccc"}},
      {"abcdefghij", 3, true, {"abcdefghij"}},
      {"aa  bb", 3, true, {"aa", "bb"}},
      {"  aa bb", 5, true, {"  aa", "bb"}},
      {"a\r\nbb cc", 3, true, {"a\r", "bb", "cc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view t = c.text;
    // Each character measures 1, so the widths in the table are counts of characters. The lines
    // come back as begin and end offsets into the text.
    auto lines = BreakTextLines(t, c.width, c.wrap, [](unsigned char) { return 1; });
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(t.substr(lines[i].begin, lines[i].end - lines[i].begin), c.lines[i]);
  }
  auto lines = BreakTextLines("a\r\nbb", 10, false, [](unsigned char) { return 1; });
  EXPECT_EQ(lines[0].width, 1) << "carriage returns take no room";
}

TEST_F(FontTest, PagesComeBackKeyedAfterTheDisplayChanged) {
  auto font = Font::FromBitmap(path.c_str(), 0);
  // The pointer is kept over the format change on purpose: the surface object is rebuilt in place,
  // so it must still be usable afterwards.
  Surface* page = font->Page();
  device.SetDisplayFormat(PixelFormat::Xrgb8888());
  RecreateAllSurfaces();
  EXPECT_EQ(page->BitCount(), 32);
  EXPECT_TRUE(page->IsKeyed());
  // The key has to be converted again for the new format. In 5-6-5 magenta is 0xF81F, which would
  // match nothing on a 32-bit page. The mask drops the unused top byte.
  EXPECT_EQ(page->NativeColorKey() & 0xFFFFFF, kKey);
  EXPECT_EQ(Get(*page, 16 + 3, 64 + 2) & 0xFFFFFF, 0xFFFFFFu);

  page->ClearColorKey();
  EXPECT_EQ(font->Reload(), 1);
  EXPECT_TRUE(page->IsKeyed());

  // The texture page too (its surface forgets the file; the font does not).
  auto textured = Font::FromBitmap(path.c_str(), 1);
  device.LoseAllSurfaces(false);
  ASSERT_EQ(textured->Page()->Restore(), 1);
  EXPECT_EQ(textured->Page()->Width(), 256);
  EXPECT_EQ(Get(*textured->Page(), 16 + 3, 64 + 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(textured->Page()->IsKeyed());

  // A missing file still gives a font object, but one without a page. Reload reports failure,
  // while DrawText goes on counting lines.
  auto none = Font::FromBitmap(dir.File("missing.bmp").c_str(), 0);
  EXPECT_EQ(none->Page(), nullptr);
  EXPECT_EQ(none->Reload(), 0);
  auto s = MakeSurface(device, PixelFormat::Rgb565(), 8, 8);
  EXPECT_EQ(none->DrawText(s.get(), "AB", Rect{0, 0, 8, 8}), 1);
}

TEST_F(FontTest, ImagesWriteWithTheirFont) {
  auto font = Font::FromBitmap(path.c_str(), 0);
  SurfaceImage image;
  ASSERT_EQ(image.Create(SurfaceSpec(1, 32, 32)), 1);
  EXPECT_EQ(image.DrawText("A", Rect{0, 0, 32, 32}), 0) << "no font yet";
  // The image is given a plain pointer to the font. The font is declared first, so it is destroyed
  // after the image.
  image.SetFont(font.get());
  EXPECT_EQ(image.DrawText("A", Rect{0, 0, 32, 32}), 1);
  EXPECT_EQ(Get(*image.GetSurface(), 0, 2), kWhite565);
  EXPECT_EQ(image.DrawTextAt(0, 16, "A"), 1);
  EXPECT_EQ(Get(*image.GetSurface(), 0, 18), kWhite565);
}

TEST_F(FontTest, SystemFontsDrawInTheirColourInsideTheRectangle) {
  Font font("Times New Roman", 16, 0, 0, 0);
  ASSERT_NE(font.SystemFontHandle(), nullptr) << "no system font could be opened";
  EXPECT_TRUE(font.IsSystemFont());
  // The requested family is replaced by an installed one. The face is pinned here because the
  // width bounds below depend on it.
  ASSERT_EQ(font.SystemFontHandle()->FamilyName(), "Liberation Serif") << "fonts-liberation (scripts/install-deps.sh)";
  EXPECT_EQ(font.LineHeight(), 16);
  EXPECT_GT(font.AverageCharWidth(), 4);
  EXPECT_LT(font.AverageCharWidth(), 12);
  EXPECT_EQ(font.TextWidth("abc"), 3) << "system fonts count characters";
  EXPECT_EQ(Font("Arial", 16, 0, 0, 0).SystemFontHandle()->FamilyName(), "Liberation Sans");

  font.SetColour(1.0f, 0.0f, 0.0f);
  auto s = MakeSurface(device, PixelFormat::Xrgb8888(), 80, 40);
  const Rect r{5, 5, 45, 30};
  // Ten wide letters overrun the 40-pixel rectangle, and without word break they stay on one line.
  // The scan covers the whole surface, so ink outside the rectangle is caught.
  EXPECT_EQ(font.DrawText(s.get(), "WWWWWWWWWW Привет", r), 1);
  int ink = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      const uint32_t p = Get(*s, x, y) & 0xFFFFFF;
      if (!p) continue;
      ++ink;
      EXPECT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom) << x << "," << y;
      EXPECT_EQ(p & 0x00FFFF, 0u) << "only red";
    }
  }
  // Without this the loop above would also pass when nothing was drawn at all.
  EXPECT_GT(ink, 20);

  // Cyrillic (code page 1251) text has glyphs; word break gives the lines.
  FillRaw(*s, 0);
  font.SetWordBreak(1);
  EXPECT_EQ(font.DrawText(s.get(), "Привет мир", Rect{0, 0, 60, 40}), 2);
  int cyrillicInk = 0;
  // Rows 16 to 31 are the second line, as the line height is 16.
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 60; ++x) cyrillicInk += (Get(*s, x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(cyrillicInk, 10) << "the second line is drawn a line lower";
  EXPECT_EQ(font.DrawText(nullptr, "Привет мир", Rect{0, 0, 200, 40}), 1);
}

TEST(GeneratedFontPages, EveryLetterHasInkInsideItsCell) {
  const std::string folder = bwtest::ProgramDir() + "/Graphics/";
  const char* pages[] = {"Arial 10 Bold white.bmp", "Arial 10 black.bmp", "Arial 10 Bold black.bmp",
                         "Arial 10 white.bmp", "Arial 12 white.bmp"};
  ASSERT_TRUE(std::filesystem::exists(folder + pages[0])) << "the data set has not been generated";
  for (const char* name : pages) {
    SCOPED_TRACE(name);
    bmp::DecodedBitmap page;
    ASSERT_TRUE(bmp::Decode(bwtest::ReadFileBytes(folder + name), page));
    ASSERT_EQ(page.image.width % 16, 0);
    ASSERT_EQ(page.image.width, page.image.height);
    const int cell = page.image.width / 16;
    EXPECT_EQ(page.image.At(0, 0), kKey);
    for (int c = 0; c < 256; ++c) {
      int ink = 0;
      for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
          // Ink is whatever differs from the key, so white and black pages go through the same
          // check.
          if (page.image.At((c % 16) * cell + x, (c / 16) * cell + y) == kKey) continue;
          ++ink;
          // Glyph rectangles stop one row short of the cell, as the trimming test shows, so ink in
          // the last row would be cut off.
          ASSERT_TRUE(x < cell - 1 && y < cell - 1) << "glyph " << c << " touches its last column or row";
        }
      }
      // In code page 1251 the codes from 0xC0 up are the Russian letters, except for the two forms
      // of yo at 0xA8 and 0xB8. Other codes may be inked or empty.
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0xC0 ||
                          c == 0xA8 || c == 0xB8;
      if (letter) {
        EXPECT_GT(ink, 0) << "glyph " << c;
      }
      if (c <= ' ') {
        EXPECT_EQ(ink, 0) << "glyph " << c;
      }
    }
  }
}
