// The Bot Manager's pictures: the garage behind it, the robot list panel,
// the robot view panel, the help bar, its buttons and the "destroyed in
// combat" stamp laid over a wrecked robot.
#include <cmath>
#include <string>
#include <vector>

#include "render/TgaFile.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PictureKit.h"

namespace {

using namespace pic;

const std::string kFolder = "Graphics/Bot Manager/";

// The garage (640 x 480): a wall of plates, tool boards, a striped floor.
Canvas Background() {
  Canvas c(640, 480, 0);
  PlateWall(c, Rect{0, 0, 640, 420}, 0x363C35, 0x202520, 160, 70, 31);
  // Pegboards with tool outlines above the panels.
  for (int bx : {24, 440}) {
    const Rect board{bx, 8, 176, 56};
    c.Fill(board, 0x4A4236);
    c.Bevel(board, 0x6A5E4C, 0x221E18);
    for (int y = board.y + 6; y < board.Bottom() - 3; y += 8)
      for (int x = board.x + 6; x < board.Right() - 3; x += 8) c.Disc(x + 0.5f, y + 0.5f, 1.1f, 0x221E18);
    c.Line(bx + 20.0f, 20, bx + 60.0f, 50, 0xA0A8B0, 4);       // a spanner
    c.Ring(bx + 20.0f, 20, 3, 7, 0xA0A8B0);
    c.Fill(Rect{bx + 80, 16, 6, 36}, 0xC04030);                 // a screwdriver
    c.Fill(Rect{bx + 82, 40, 2, 14}, 0xA0A8B0);
    c.Fill(Rect{bx + 110, 18, 40, 10}, 0x707880);               // a hammer head
    c.Fill(Rect{bx + 126, 28, 7, 26}, 0x8A5A30);
  }
  HazardStripes(c, Rect{0, 406, 640, 10}, 16);
  PlateWall(c, Rect{0, 416, 640, 64}, 0x3A3F44, 0x24282C, 96, 32, 37);
  return c;
}

// The left panel (344 x 320 at (0, 70)): money (90 x 15 at (187, 68)) and
// winnings (at (187, 93)); the robot list (208 x 76 at (76, 166)); New
// (80, 285), Delete (147, 285), Reset (260, 285).
Canvas LeftPanel() {
  Canvas c(344, 320);
  Panel(c, Rect{0, 0, 344, 320}, 12);
  Heading(c, Rect{24, 14, 296, 30}, "ТВОЯ КОМАНДА", 16);
  Caption(c, Rect{40, 68, 138, 15}, "Деньги", Align::Right, 12);
  Well(c, Rect{185, 66, 94, 19});
  Caption(c, Rect{40, 93, 138, 15}, "Всего выиграно", Align::Right, 12);
  Well(c, Rect{185, 91, 94, 19});
  Caption(c, Rect{76, 144, 208, 16}, "Роботы", Align::Left, 12);
  Well(c, Rect{74, 164, 212, 80});
  HazardStripes(c, Rect{24, 262, 296, 6}, 10);
  return c;
}

// The right panel (312 x 328 at (330, 72)): the robot's view (208 x 152 at
// (40, 15)), its details (205 x 44 at (46, 197)), Edit (208, 288).
Canvas RightPanel() {
  Canvas c(312, 328);
  Panel(c, Rect{0, 0, 312, 328}, 12);
  Bezel(c, Rect{40, 15, 208, 152}, 4);
  Stage(c, Rect{40, 15, 208, 152});
  Caption(c, Rect{46, 176, 205, 16}, "Характеристики", Align::Left, 12);
  Well(c, Rect{44, 195, 209, 48});
  HazardStripes(c, Rect{24, 262, 264, 6}, 10);
  return c;
}

// The help bar (224 x 64 at (400, 415)): Help at (45, 12), Main Menu at
// (130, 12).
Canvas HelpBar() {
  Canvas c(224, 64);
  Panel(c, Rect{0, 0, 224, 64}, 10, false);
  for (int y : {10, 46}) Rivet(c, 20, y);
  return c;
}

// The stamp over a robot destroyed in combat (128 x 128, alpha): a red
// frame and words, turned, worn through in places.
std::string DestroyedStamp() {
  Canvas c(128, 128, 0x000000);
  Canvas mask(128, 128, 0x000000);
  const float a = -0.42f, ca = std::cos(a), sa = std::sin(a);
  const auto turned = [&](float x, float y) {
    const float dx = x - 64, dy = y - 64;
    return std::pair<float, float>{64 + dx * ca - dy * sa, 64 + dx * sa + dy * ca};
  };
  const auto box = [&](float x0, float y0, float x1, float y1) {
    return std::vector<std::pair<float, float>>{turned(x0, y0), turned(x1, y0), turned(x1, y1), turned(x0, y1)};
  };
  // The frame as four bars, white on the mask.
  mask.Polygon(box(8, 36, 120, 42), 0xFFFFFF);
  mask.Polygon(box(8, 86, 120, 92), 0xFFFFFF);
  mask.Polygon(box(8, 36, 14, 92), 0xFFFFFF);
  mask.Polygon(box(114, 36, 120, 92), 0xFFFFFF);
  // The words, drawn straight and turned with the frame.
  Canvas words(128, 128, 0x000000);
  Label(words, Rect{10, 44, 108, 20}, "УНИЧТОЖЕН", Fit("УНИЧТОЖЕН", Font{17, true}, 104), 0xFFFFFF);
  Label(words, Rect{10, 64, 108, 20}, "В БОЮ", Font{17, true}, 0xFFFFFF);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Sample the straight words at the point the turn brings here.
      const float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
      const int sx = static_cast<int>(std::floor(64 + dx * ca + dy * sa));
      const int sy = static_cast<int>(std::floor(64 - dx * sa + dy * ca));
      if (sx < 0 || sy < 0 || sx >= 128 || sy >= 128) continue;
      const float ink = Luma(words.At(sx, sy));
      if (ink > 0) mask.Set(x, y, Mix(mask.At(x, y), 0xFFFFFF, ink));
    }
  }
  std::vector<uint32_t> argb(128 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Worn: blotches where the ink did not take.
      const float wear = Hash(x / 3, y / 3, 5) * 0.6f + Hash(x, y, 6) * 0.4f;
      const float alpha = Luma(mask.At(x, y)) * (wear > 0.82f ? 0.25f : 0.85f);
      argb[static_cast<size_t>(y) * 128 + x] = static_cast<uint32_t>(std::lround(alpha * 255)) << 24 | 0xD02018;
    }
  }
  return tga::Encode(128, 128, argb, 32);
}

}  // namespace

DATAGEN_GENERATOR(BotManagerPictures) {
  WriteBmp(ctx, kFolder + "UI_BotManager_background.bmp", Background());
  WriteBmp(ctx, kFolder + "UI_BotManager_Left.bmp", LeftPanel());
  WriteBmp(ctx, kFolder + "UI_BotManager_Right.bmp", RightPanel());
  WriteBmp(ctx, kFolder + "UI_BM_HelpBar.bmp", HelpBar());
  WriteBmp(ctx, kFolder + "UI_Title_BotManager.bmp", TitlePicture("МОИ РОБОТЫ"));
  WriteButtonSet(ctx, kFolder + "UI_BM_Helpbutton_N.bmp", 80, 36, "Помощь");
  WriteButtonSet(ctx, kFolder + "UI_BM_Mainbutton_N.bmp", 80, 36, "Меню");
  WriteButtonSet(ctx, kFolder + "UI_EditBot_N.bmp", 96, 32, "В лабораторию");
  // Narrow enough to end before the right panel, which covers the left one from x 330.
  WriteButtonSet(ctx, kFolder + "UI_ResetButton_N.bmp", 68, 28, "Сбросить");
  ctx.WriteFile(kFolder + "destroyedincombat.tga", DestroyedStamp());
  ctx.WriteFile(kFolder + "destroyedincombat.txt", kOverlayScript);
}
