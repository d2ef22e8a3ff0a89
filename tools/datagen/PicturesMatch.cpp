// The match screen's pictures: the status icons with room for their
// gauges, the digit sheet of the clocks and the money counter, the result
// banners, the tie and countdown pictures, the glows of the trophy
// presentation, the camera's static, and the three end-of-match dialogs with
// their buttons. The textures carry render-state scripts beside them.
#include <cmath>
#include <string>
#include <vector>

#include "render/TgaFile.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PictureKit.h"

namespace {

using namespace pic;

const std::string kFolder = "Graphics/Main Game/";

// Keyed textures drawn over the fight: magenta transparent, sharp (a smooth
// filter would bleed the key into the edges), unlit, on top.
const char* const kKeyedScript =
    "ColorKeyEnable TRUE\n"
    "ColorKeyValue FF00FF\n"
    "EnableLight FALSE\n"
    "ZFunc D3DCMP_ALWAYS\n"
    "TSSMinFilter Point\n"
    "TSSMagFilter Point\n";

// A picture with alpha, built as colour plus coverage.
struct AlphaPicture {
  AlphaPicture(int w, int h) : colour(w, h, 0x000000), alpha(w, h, 0x000000) {}
  Canvas colour;
  Canvas alpha;  // grey: the alpha
  std::string Tga() const {
    std::vector<uint32_t> argb(static_cast<size_t>(colour.Width()) * colour.Height());
    for (int y = 0; y < colour.Height(); ++y)
      for (int x = 0; x < colour.Width(); ++x)
        argb[static_cast<size_t>(y) * colour.Width() + x] = (alpha.At(x, y) & 0xFF) << 24 | colour.At(x, y);
    return tga::Encode(colour.Width(), colour.Height(), argb, 32);
  }
  // Alpha a over the plate drawn in the area, none where nothing was drawn
  // (the ground is black).
  void SolidWhereDrawn(const Rect& r, float a) {
    for (int y = r.y; y < r.Bottom(); ++y)
      for (int x = r.x; x < r.Right(); ++x) alpha.Set(x, y, Grey(colour.At(x, y) == 0x000000 ? 0.0f : a));
  }
  // Paints both layers in one go.
  void Fill(const Rect& r, uint32_t rgb, float a) {
    colour.Fill(r, rgb);
    alpha.Fill(r, Grey(a));
  }
  static uint32_t Grey(float a) {
    const uint32_t v = static_cast<uint32_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    return v << 16 | v << 8 | v;
  }
};

// A status icon (32 x 32 on the key): a dark rounded plate with its symbol
// in the left part; the gauge slot (5 x 24 at (23, 4)) left plain.
Canvas StatusIcon(const std::function<void(Canvas&)>& symbol) {
  Canvas c(32, 32);
  Plate(c, Rect{0, 0, 32, 32}, 5, 0x3A424B, 0x1E2329, 0x8C959F, 0x050607);
  symbol(c);
  c.Fill(Rect{23, 4, 5, 24}, 0x101317);
  c.Outline(Rect{22, 3, 7, 26}, 0x000000);
  return c;
}

void WriteStatusIcons(datagen::Context& ctx) {
  const uint32_t ink = 0xE8ECF0;
  const auto wheel = [&](Canvas& c) {
    c.Disc(11, 16, 9, ink);
    c.Disc(11, 16, 6.5f, 0x1E2329);
    c.Disc(11, 16, 3, ink);
    for (int k = 0; k < 6; ++k) {
      const float a = k * 3.14159265f / 3;
      c.Line(11, 16, 11 + 6 * std::cos(a), 16 + 6 * std::sin(a), ink, 1.2f);
    }
  };
  const auto bolt = [&](Canvas& c) {
    c.Polygon({{13, 3}, {5, 17}, {10, 17}, {7, 29}, {17, 13}, {12, 13}, {16, 3}}, 0xFFD84A);
  };
  const auto shield = [&](Canvas& c) {
    c.Polygon({{3, 6}, {11, 3}, {19, 6}, {19, 15}, {11, 29}, {3, 15}}, ink);
    c.Polygon({{6, 8}, {11, 6}, {16, 8}, {16, 15}, {11, 25}, {6, 15}}, 0x6A7682);
  };
  const auto air = [&](Canvas& c) {
    c.Fill(Rect{6, 8, 10, 20}, ink);
    c.Disc(11, 8, 5, ink);
    c.Disc(11, 28, 5, ink);
    c.Fill(Rect{9, 1, 4, 4}, ink);
    c.Fill(Rect{7, 13, 8, 4}, 0x4AA8E0);
  };
  WriteBmp(ctx, kFolder + "GameIcon_Mobility.bmp", StatusIcon(wheel));
  WriteBmp(ctx, kFolder + "GameIcon_Power.bmp", StatusIcon(bolt));
  WriteBmp(ctx, kFolder + "GameIcon_Armor.bmp", StatusIcon(shield));
  WriteBmp(ctx, kFolder + "GameIcon_Air.bmp", StatusIcon(air));
  // Jammed: radio waves struck through, over the whole icon.
  Canvas jam(32, 32);
  Plate(jam, Rect{0, 0, 32, 32}, 5, 0x5A2A24, 0x2A1210, 0xC08070, 0x050607);
  jam.Fill(Rect{15, 14, 3, 14}, ink);
  jam.Disc(16.5f, 12, 2.5f, ink);
  for (int k = 1; k <= 2; ++k) {
    for (int side : {-1, 1}) {
      for (int a = -45; a <= 45; a += 5) {
        const float t = a * 3.14159265f / 180;
        jam.Disc(16.5f + side * (4.5f * k) * std::cos(t), 12 + (4.5f * k) * std::sin(t), 0.9f, ink);
      }
    }
  }
  jam.Line(5, 27, 27, 5, kRed, 3);
  WriteBmp(ctx, kFolder + "GameIcon_RadioJam.bmp", jam);
  for (const char* name : {"Mobility", "Power", "Armor", "Air", "RadioJam"})
    ctx.WriteFile(kFolder + "GameIcon_" + name + ".txt", kKeyedScript);
}

// The glyph sheet of the clocks and the money counter (128 x 128): white
// glyphs with a dark rim on the key, tinted by the quads' colours. Digit g
// at (g mod 5 x 25 + 3, g div 5 x 30), 19 x 30 with its ink in 17; the clock
// at (0, 60), 49 x 30; "$" at (90, 90), 18 x 30; ":" at (110, 90), 10 x 30.
Canvas GlyphSheet() {
  Canvas c(128, 128);
  const Font f{26, true};
  const auto glyph = [&](const Rect& cell, const std::string& text, const Font& font) {
    // The rim first: the glyph drawn around its place in dark, then white.
    const int w = TextWidth(text, font), cap = CapHeight(font);
    const int x = cell.x + (cell.w - w) / 2, baseline = cell.y + (cell.h - cap) / 2 + cap;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) c.Text(x + dx, baseline + dy, text, font, 0x181818);
    c.Text(x, baseline, text, font, 0xFFFFFF);
  };
  for (int g = 0; g < 10; ++g) {
    const Rect cell{g % 5 * 25 + 3, g / 5 * 30, 17, 30};
    glyph(cell, std::string(1, static_cast<char>('0' + g)), Fit(std::string(1, static_cast<char>('0' + g)), f, 15));
  }
  // A stopwatch.
  c.Disc(16, 76, 12, 0x181818);
  c.Disc(16, 76, 10.5f, 0xFFFFFF);
  c.Disc(16, 76, 8.5f, 0x181818);
  c.Fill(Rect{14, 61, 5, 4}, 0xFFFFFF);
  c.Line(16, 76, 16, 69.5f, 0xFFFFFF, 2);
  c.Line(16, 76, 21, 76, 0xFFFFFF, 2);
  glyph(Rect{90, 90, 18, 30}, "$", Fit("$", f, 16));
  glyph(Rect{110, 90, 10, 30}, ":", f);
  return c;
}

// A result banner band: a dark plate with a coloured rim, the result, the
// fight time's caption left of where the clock is drawn (195, 52) and, with
// a prize, its caption left of the counter (120, 89).
void Banner(AlphaPicture& p, int top, int height, const char* result, uint32_t rim, bool prize) {
  const Rect band{0, top, 384, height};
  Plate(p.colour, band, 12, 0x28303A, 0x10141A, Mix(rim, 0xFFFFFF, 0.3f), Mix(rim, 0x000000, 0.5f));
  p.SolidWhereDrawn(band, 0.88f);
  p.colour.Bevel(band.Inset(3), rim, rim, 2);
  Label(p.colour, Rect{0, top + 6, 384, 40}, result, Fit(result, Font{30, true}, 360), rim, Align::Centre, 0x000000);
  Label(p.colour, Rect{20, top + 52, 218, 30}, "Время боя", Font{15, true}, kInk, Align::Right, 0x000000);
  if (prize) Label(p.colour, Rect{20, top + 89, 94, 30}, "Приз", Font{15, true}, kInk, Align::Right, 0x000000);
}

std::string WinLose() {
  AlphaPicture p(512, 512);
  Banner(p, 0, 128, "ПОБЕДА!", 0x6CE070, true);
  Banner(p, 128, 128, "ПОРАЖЕНИЕ", 0xF05040, true);
  Banner(p, 256, 95, "ПОБЕДА!", 0x6CE070, false);
  Banner(p, 352, 95, "ПОРАЖЕНИЕ", 0xF05040, false);
  // The damage strip (384 x 46 at (0, 450)): the dealt bar at (275, 10) and
  // the taken bar at (275, 30), each 78 x 6.
  const Rect strip{0, 450, 384, 46};
  Plate(p.colour, strip, 8, 0x28303A, 0x10141A, 0x8C959F, 0x050607);
  p.SolidWhereDrawn(strip, 0.85f);
  Label(p.colour, Rect{10, 454, 256, 14}, "Нанесено урона", Font{12, true}, kInk, Align::Right, 0x000000);
  Label(p.colour, Rect{10, 474, 256, 14}, "Получено урона", Font{12, true}, kInk, Align::Right, 0x000000);
  for (int y : {459, 479}) {
    p.colour.Fill(Rect{274, y, 80, 8}, 0x05070A);
    p.colour.Outline(Rect{273, y - 1, 82, 10}, 0x5A646E);
  }
  return p.Tga();
}

std::string Tie() {
  AlphaPicture p(256, 256);
  const Rect band{8, 20, 240, 88};
  Plate(p.colour, band, 12, 0x28303A, 0x10141A, 0xFFE6B4, 0x482206);
  p.SolidWhereDrawn(band, 0.88f);
  p.colour.Bevel(band.Inset(3), kAccent, kAccent, 2);
  Label(p.colour, Rect{8, 28, 240, 44}, "НИЧЬЯ", Font{34, true}, kAccent, Align::Centre, 0x000000);
  Label(p.colour, Rect{8, 74, 240, 20}, "Силы оказались равны", Font{13, true}, kInk, Align::Centre, 0x000000);
  return p.Tga();
}

// The countdown (128 x 128): a panel (128 x 78) with two windows where the
// captions appear ((6, 11) and (6, 42), 114 x 22), and the captions below
// it: "get ready" at (6, 78) and "begin" at (6, 102).
std::string ReadyBegin() {
  AlphaPicture p(128, 128);
  Plate(p.colour, Rect{0, 0, 128, 78}, 8, 0x3A424B, 0x1E2329, 0x8C959F, 0x050607);
  p.SolidWhereDrawn(Rect{0, 0, 128, 78}, 0.9f);
  for (int y : {11, 42}) {
    p.colour.Fill(Rect{6, y, 114, 22}, 0x05070A);
    p.colour.Bevel(Rect{5, y - 1, 116, 24}, 0x000000, 0x6A747E);
  }
  const auto caption = [&](int y, const char* text, uint32_t colour) {
    p.Fill(Rect{6, y, 114, 22}, 0x05070A, 1.0f);
    Label(p.colour, Rect{6, y, 114, 22}, text, Fit(text, Font{16, true}, 108), colour, Align::Centre);
  };
  caption(78, "ГОТОВЬСЯ!", 0xFFC040);
  caption(102, "В БОЙ!", 0x6CE070);
  return p.Tga();
}

std::string Glow(uint32_t rgb) {
  AlphaPicture p(32, 32);
  p.colour.Fill(Rect{0, 0, 32, 32}, rgb);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = d >= 1 ? 0 : (1 - d) * (1 - d);
      p.alpha.Set(x, y, AlphaPicture::Grey(a * 0.9f));
    }
  }
  return p.Tga();
}

// Television static (512 x 512, tiled from random offsets).
Canvas Static() {
  Canvas c(512, 512, 0);
  c.Paint(Rect{0, 0, 512, 512}, [](int x, int y, uint32_t) {
    const float line = 0.8f + 0.2f * Hash(0, y, 41);  // rows brighter or darker
    const float v = std::clamp((Hash(x, y, 42) * 0.8f + 0.1f) * line, 0.0f, 1.0f);
    const uint32_t g = static_cast<uint32_t>(v * 255);
    return g << 16 | g << 8 | g;
  });
  return c;
}

// End of a fight (bottom right): Play Again at (20, 30), Main Menu at
// (20, 65), each 140 x 30.
Canvas EndgameDialog() {
  Canvas c(180, 104);
  Panel(c, Rect{0, 0, 180, 104}, 8, false);
  Label(c, Rect{0, 6, 180, 20}, "Бой окончен", Font{14, true}, kAccent, Align::Centre, kShadow);
  return c;
}

// Leaving the arena (centred): Yes at (60, 50), No at (148, 50).
Canvas ExitArenaDialog() {
  Canvas c(256, 90);
  Panel(c, Rect{0, 0, 256, 90}, 8);
  Label(c, Rect{0, 10, 256, 20}, "Покинуть арену?", Font{15, true}, kAccent, Align::Centre, kShadow);
  Label(c, Rect{0, 30, 256, 16}, "Бой будет окончен.", Font{11, true}, kCaption, Align::Centre, kShadow);
  return c;
}

// The champion's dialog (centred, 540 x 320): a frame round the trophy
// presentation, which shows through the keyed middle; Main Menu at
// (390, 276).
Canvas FinalWinDialog() {
  Canvas c(540, 320);
  Panel(c, Rect{0, 0, 540, 320}, 14);
  c.Fill(Rect{18, 84, 504, 172}, kKey);
  c.Bevel(Rect{16, 82, 508, 176}, 0x05070A, 0x8C959F, 2);
  Label(c, Rect{0, 12, 540, 40}, "ТЫ ЧЕМПИОН!", Font{32, true}, 0xFFD050, Align::Centre, 0x000000);
  Label(c, Rect{0, 52, 540, 20}, "Все семь соперников турнира повержены.", Font{14, true}, kInk, Align::Centre,
        kShadow);
  Paragraph(c, Rect{24, 266, 350, 46}, "Кубок твой. Новых соперников ищи в режиме вызова и в сетевой игре.",
            Font{12, true}, kCaption, kShadow);
  return c;
}

}  // namespace

DATAGEN_GENERATOR(MatchPictures) {
  WriteStatusIcons(ctx);
  WriteBmp(ctx, kFolder + "Time.bmp", GlyphSheet());
  ctx.WriteFile(kFolder + "Time.txt", kKeyedScript);
  ctx.WriteFile(kFolder + "winlose.tga", WinLose());
  ctx.WriteFile(kFolder + "tie.tga", Tie());
  ctx.WriteFile(kFolder + "ready_begin.tga", ReadyBegin());
  ctx.WriteFile(kFolder + "whiteglow.tga", Glow(0xFFFFFF));
  ctx.WriteFile(kFolder + "blackglow.tga", Glow(0x000000));
  for (const char* name : {"winlose", "tie", "ready_begin", "whiteglow", "blackglow"})
    ctx.WriteFile(kFolder + name + ".txt", kOverlayScript);
  WriteBmp(ctx, kFolder + "Static.bmp", Static());
  WriteBmp(ctx, kFolder + "UI_Endgame_Dialog.bmp", EndgameDialog());
  WriteBmp(ctx, kFolder + "UI_ExitArena_Dialog.bmp", ExitArenaDialog());
  WriteBmp(ctx, kFolder + "UI_FinalWinDialog.bmp", FinalWinDialog());
  WriteButtonSet(ctx, kFolder + "UI_PlayAgain_N.bmp", 140, 30, "Ещё раз", {}, "NC");
  WriteButtonSet(ctx, kFolder + "UI_Endgame_MainMenu_N.bmp", 140, 30, "Главное меню", {}, "NC");
}
