// Flat drawing over the view: bitmap text (layout, wrapping, the glyph cap,
// pixels), head-up display quads and rectangle outlines.
#include <gtest/gtest.h>

#include <string>

#include "render/Font.h"
#include "tests/render/SceneTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bwtest {
namespace {

// Pen positions of a text laid out in glyphs gw x gh within the bounds.
struct Layout {
  std::vector<std::pair<int, int>> pens;  // where each character was placed
  int calls = 0;
};

Layout LayOut(TestRenderer& r, const std::string& text, int gw, int gh, const Rect& bounds) {
  Layout out;
  int x = 0, y = 0;
  EXPECT_EQ(r.BeginText(nullptr, textflags::kLayOutOnly, 0xFFFFFFFF), 1);
  const Rect glyph{0, 0, gw, gh};
  out.pens.assign(text.size(), {-1, -1});
  for (int count = 0; count < static_cast<int>(text.size()) && out.calls < 10000; ++out.calls) {
    const bool isBreak = text[count] == ' ';
    const int before = count;
    count = r.AddTextGlyph(x, y, 0xFFFFFFFF, bounds, glyph, 64, 64, isBreak, textflags::kLayOutOnly);
    // Where the glyph went: the pen less its step.
    if (count == before + 1) out.pens[before] = {x - gw - 1, y};
  }
  r.EndText(textflags::kLayOutOnly);
  return out;
}

TEST(BitmapText, GlyphsStepByTheirWidthAndWordsThatCrossTheEdgeMoveWhole) {
  TestRenderer r;
  // Glyphs 5 x 8: a pen step of 6, a line step of 9; 40 pixels hold 6 glyphs.
  int x = 0, y = 0;
  ASSERT_EQ(r.BeginText(nullptr, textflags::kLayOutOnly, 0xFFFFFFFF), 1);
  const Rect bounds{10, 20, 50, 200}, glyph{0, 0, 5, 8};
  const std::string text = "ab cdef";
  std::vector<std::pair<int, int>> placed;  // pen before each glyph that moved it on
  int calls = 0;
  for (int count = 0; count < static_cast<int>(text.size()); ++calls) {
    ASSERT_LT(calls, 100);
    const int before = count;
    const int penX = x, penY = y;
    count = r.AddTextGlyph(x, y, 0xFFFFFFFF, bounds, glyph, 64, 64, text[before] == ' ', textflags::kLayOutOnly);
    if (count == before + 1) placed.push_back({penX, penY});
    if (count <= before) placed.resize(static_cast<size_t>(count));  // laid out again from the word's start
  }
  r.EndText(textflags::kLayOutOnly);
  // "ab " on the first line; "cdef" does not fit after it and moves whole.
  ASSERT_EQ(placed.size(), text.size());
  EXPECT_EQ(placed[0], (std::pair{0, 0}));
  EXPECT_EQ(placed[1], (std::pair{6, 0}));
  EXPECT_EQ(placed[3], (std::pair{0, 9}));
  EXPECT_EQ(placed[6], (std::pair{18, 9}));
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, 9);
}

TEST(BitmapText, AWordWiderThanTheLineIsBrokenAndLayingOutAlwaysEnds) {
  TestRenderer r;
  const Layout word = LayOut(r, "abcdefghijklmnopqrstuvwxyz", 5, 8, Rect{0, 0, 20, 500});
  EXPECT_LT(word.calls, 200);
  // Three glyphs a line (a step of 6 in 20 pixels).
  EXPECT_EQ(word.pens[2], (std::pair{12, 0}));
  EXPECT_EQ(word.pens[3], (std::pair{0, 9}));
  EXPECT_EQ(word.pens[25], (std::pair{6, 8 * 9}));
  const Layout huge = LayOut(r, "a b", 50, 8, Rect{0, 0, 20, 500});
  EXPECT_LT(huge.calls, 20) << "a glyph wider than the line stands alone on one";
  const Layout spaces = LayOut(r, "aaa bbb", 5, 8, Rect{0, 0, 24, 500});
  EXPECT_EQ(spaces.pens[4], (std::pair{0, 9})) << "the break at the edge ends the line";
}

class FlatPictures : public VideoTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.SetUpWindow(640, 480)) << r.LastError();
    r.BackBuffer()->Fill(0, nullptr);
  }
  uint32_t At(int x, int y) { return PixelAt(*r.BackBuffer(), x, y); }
  TempDir dir;
  ScopedChdir cd{dir.Path()};
  TestRenderer r;
};

TEST_F(FlatPictures, TextDrawsItsGlyphsKeyedAndTintedAndNoMoreThan200) {
  // A font page of 16 x 16 cells of 8 pixels: "A" is white ink 4 x 6 in its
  // cell, the rest magenta, which the font's script keys.
  bmp::RgbImage page(128, 128, 0xFF00FF);
  for (int y = 33; y < 39; ++y)
    for (int x = 9; x < 13; ++x) page.At(x, y) = 0xFFFFFF;
  dir.Write("Graphics/Main Game/font.bmp", bmp::Encode24(page));
  dir.Write("Graphics/Main Game/font.txt", "ColorKeyEnable TRUE\nColorKeyValue FF00FF\nZFunc D3DCMP_ALWAYS\n"
                                           "EnableLight FALSE\nTSSMinFilter Point\nTSSMagFilter Point\n");
  std::unique_ptr<Font> font = Font::FromBitmap("Graphics\\Main Game\\font.bmp", 1);
  ASSERT_NE(font, nullptr);
  int x = 0, y = 0;
  EXPECT_EQ(DrawBitmapText(r, "AA", 0xFFFF0000, x, y, Rect{20, 30, 300, 100}, *font, 0), 8);
  EXPECT_EQ(x, 10);
  EXPECT_TRUE(NearRgb(At(21, 33), 0xFF0000, 8)) << "ink, tinted";
  EXPECT_TRUE(NearRgb(At(26, 33), 0xFF0000, 8)) << "the second glyph, 5 pixels on";
  EXPECT_EQ(At(21, 30), 0x000000u) << "the key is not drawn";
  EXPECT_EQ(At(24, 33), 0x000000u) << "the gap between glyphs";
  int mx = 0, my = 0;
  EXPECT_EQ(DrawBitmapText(r, "A", 0xFF00FF00, mx, my, Rect{400, 30, 600, 100}, *font, textflags::kLayOutOnly), 8);
  EXPECT_EQ(mx, 5);
  EXPECT_EQ(At(401, 33), 0x000000u) << "laid out, not drawn";
  int ex = 0, ey = 0;
  EXPECT_EQ(DrawBitmapText(r, "", 0xFFFFFFFF, ex, ey, Rect{0, 0, 100, 100}, *font, 0), 0);

  // 201 glyphs of 2 x 4 from a plain white page: the 201st is not drawn.
  Surface white;
  ASSERT_EQ(white.CreateOffscreen(SharedSurfaceDevice(), 8, 8, surfcaps::kOffscreenPlain, 0), 1);
  white.Fill(0xFFFFFF, nullptr);
  ASSERT_EQ(r.BeginText(&white, 0, 0xFFFFFFFF), 1);
  int px = 0, py = 0;
  for (int count = 0; count < 201;)
    count = r.AddTextGlyph(px, py, 0xFFFFFFFF, Rect{10, 200, 640, 300}, Rect{0, 0, 2, 4}, 8, 8, false, 0);
  r.EndText(0);
  EXPECT_EQ(px, 201 * 3);
  EXPECT_EQ(At(10 + 199 * 3, 201), 0xFFFFFFu);
  EXPECT_EQ(At(10 + 200 * 3, 201), 0x000000u);
}

TEST_F(FlatPictures, QuadsAreOpaqueOrBlendedByTheirColourAndTakeTheirTexture) {
  dir.Write("blue.bmp", BmpOf(4, 4, 0x0000FF));
  const int blue = r.FindOrLoadTexture("blue.bmp", 0);
  r.BackBuffer()->Fill(0xFFFFFF, nullptr);
  auto quad = [&](float l, float t, float rt, float b, uint32_t colour, int texture) {
    const ScreenCorner strip[4] = {{l, t, 0, 0}, {rt, t, 1, 0}, {l, b, 0, 1}, {rt, b, 1, 1}};
    r.DrawScreenQuad(strip, colour, texture);
  };
  ASSERT_EQ(r.BeginScreenQuads(), 1);
  quad(10, 10, 30, 30, 0xFF00FF00, -1);
  quad(40, 10, 60, 30, 0x80000000, -1);
  quad(70, 10, 90, 30, 0xFFFFFFFF, blue);
  r.EndScreenQuads();
  EXPECT_EQ(At(20, 20), 0x00FF00u);
  EXPECT_TRUE(NearRgb(At(50, 20), 0x7F7F7F, 2)) << "half black over white";
  EXPECT_EQ(At(80, 20), 0x0000FFu);
  EXPECT_EQ(At(35, 20), 0xFFFFFFu);
}

TEST_F(FlatPictures, OutlinesDrawTheirRectanglesEdgesOnly) {
  RectOutlineList list;
  list.count = 2;
  list.rects[0] = Rect{100, 100, 150, 140};
  list.rects[1] = Rect{200, 100, 220, 120};
  list.colours[0] = 0xFFFF0000;
  list.colours[1] = 0xFF00FF00;
  EXPECT_EQ(r.DrawRectOutlines(&list), 0) << "hidden";
  EXPECT_EQ(r.DrawRectOutlines(nullptr), 0);
  list.visible = true;
  EXPECT_EQ(r.DrawRectOutlines(&list), 1);
  EXPECT_EQ(At(125, 100), 0xFF0000u);
  EXPECT_EQ(At(100, 120), 0xFF0000u);
  EXPECT_EQ(At(125, 120), 0x000000u);
  EXPECT_EQ(At(210, 100), 0x00FF00u);
}

TEST(FlatDrawing, NothingIsDrawnWithoutADisplay) {
  TestRenderer r;
  EXPECT_EQ(r.BeginText(nullptr, 0, 0xFFFFFFFF), 0);
  EXPECT_EQ(r.BeginScreenQuads(), 0);
  RectOutlineList list;
  list.visible = true;
  EXPECT_EQ(r.DrawRectOutlines(&list), 0);
}

}  // namespace
}  // namespace bwtest
