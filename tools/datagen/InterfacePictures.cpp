// The interface's shared pictures: the seven common pictures of the screens
// (metal bar, title, saw blade, the main menu's panels, title box, navigation
// bar), the dialogs' backgrounds with their Russian captions (code page
// 1251), and the head-up display's glyph sheet of digits, clock, colon and
// dollar sign. Plates are bevelled steel on the magenta colour key; text
// that black fonts write on lies on a light face, text in white fonts on a
// dark well.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datagen/Generator.h"
#include "tools/datagen/InterfaceKit.h"

namespace {

using namespace uikit;

constexpr Look kDarkSteel = {0x5A626C, 0x2E343B, 0x9AA3AD, 0x101316, 0xFFF6E6, 0x0A0C0E, 0};
constexpr Look kLightSteel = {0xD3D8DD, 0xA3ABB4, 0xF4F6F8, 0x2A2F35, 0x14171B, kKey, 0};
constexpr uint32_t kOrange = 0xF4A23C;
constexpr uint32_t kWellDark = 0x15191D;
constexpr uint32_t kWellLight = 0xE6E9EC;

void Write(datagen::Context& ctx, const std::string& name, const Plate& plate) {
  ctx.WriteFile(name, bmp::Encode24(plate.img));
}

// A line centred between left and right.
void Centred(Plate& plate, platform::SystemFont& font, const std::string& text, int left, int right, int baseline,
             uint32_t ink, uint32_t shadow) {
  DrawLine(plate, font, text, left + (right - left - LineWidth(font, text)) / 2, baseline, ink, shadow);
}

// Rivets in the four corners of a plate.
void Rivets(Plate& plate, int inset) {
  const int w = plate.img.width, h = plate.img.height;
  for (auto [cx, cy] : {std::pair{inset, inset}, {w - 1 - inset, inset}, {inset, h - 1 - inset},
                        {w - 1 - inset, h - 1 - inset}}) {
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x)
        if (x * x + y * y <= 4) plate.Blend(cx + x, cy + y, (x + y < 0) ? 0xC8CED4 : 0x22272C, 1.0f);
  }
}

Plate Panel(int w, int h, const Look& look, int radius = -1) {
  Plate plate(w, h, radius);
  plate.Paint(look, false);
  return plate;
}

// ---------------------------------------------------------------------------
// Common pictures

void MetalBar(datagen::Context& ctx) {
  Plate plate = Panel(640, 10, kDarkSteel, 0);
  // Hazard marks along the bar.
  for (int x = 0; x < 640; ++x)
    for (int y = 3; y < 7; ++y)
      if (((x + y) / 6) % 4 == 0) plate.Blend(x, y, kOrange, 0.55f);
  Write(ctx, "Graphics/Common/UI_MetalBar.bmp", plate);
}

void MainTitle(datagen::Context& ctx) {
  Plate plate = Panel(384, 96, kDarkSteel);
  Rivets(plate, 6);
  auto big = OpenFace(44, true);
  Centred(plate, *big, "BRAWLWORKS", 0, 384, 58, kOrange, 0x000000);
  auto small = OpenFace(15, true);
  Centred(plate, *small, "БИТВЫ РОБОТОВ", 0, 384, 82, 0xE2E7EC, 0x000000);
  Write(ctx, "Graphics/Main Menu/UI_MainTitle.bmp", plate);
}

// A saw blade seen from above: a toothed disc with a hub, hard-edged on the key.
void BladeStill(datagen::Context& ctx) {
  const int n = 96;
  bmp::RgbImage img(n, n, kKey);
  const float c = (n - 1) / 2.0f, outer = n / 2.0f - 1, root = outer - 7;
  const int teeth = 18;
  const float pi = 3.14159265f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
      float a = std::atan2(dy, dx);
      if (a < 0) a += 2 * pi;
      // Each tooth rises along the turn and drops at once.
      const float phase = a * teeth / (2 * pi) - std::floor(a * teeth / (2 * pi));
      const float edge = root + (outer - root) * phase;
      if (r > edge) continue;
      uint32_t colour = Mix(0xC6CCD2, 0x6C747C, std::clamp((dx + dy) / (2 * outer) + 0.5f, 0.0f, 1.0f));
      colour = Mix(colour, Grain(x + y, static_cast<int>(r) * 3) > 0 ? 0xFFFFFF : 0x000000, 0.06f);
      if (r > edge - 1.5f) colour = 0x2A2F35;           // the teeth's rim
      if (r < 16) colour = Mix(0x3A4047, 0x202428, r / 16);  // hub
      if (r < 5) colour = 0x0E1012;                      // arbor hole
      if (std::fabs(r - 28) < 0.8f) colour = 0x4C535B;   // a turned groove
      img.At(x, y) = colour;
    }
  }
  ctx.WriteFile("Graphics/Main Menu/UI_BladeStill.bmp", bmp::Encode24(img));
}

void MainGadget(datagen::Context& ctx) {
  // The play and Bot Lab buttons sit at (200, 20) and (280, 20), the
  // change-player button at (10, 54) and the player's name at (18, 35).
  Plate plate = Panel(368, 96, kDarkSteel);
  Rivets(plate, 6);
  auto small = OpenFace(12, true);
  DrawLine(plate, *small, "ИГРОК", 18, 28, 0xC8CED4, 0x000000);
  plate.Well(16, 33, 160, 20, kWellDark, 0x0A0C0E, 0x8A939C);
  Write(ctx, "Graphics/Main Menu/UI_MainGadget.bmp", plate);
}

void MainSideBox(datagen::Context& ctx) {
  // Four buttons at x 15 and y 12, 42, 80 and 110.
  Plate plate = Panel(104, 146, kDarkSteel);
  Rivets(plate, 5);
  Write(ctx, "Graphics/Main Menu/UI_Main_SideBox.bmp", plate);
}

void TitleBox(datagen::Context& ctx) {
  Plate plate = Panel(240, 64, kDarkSteel);
  Rivets(plate, 6);
  plate.Well(14, 12, 212, 40, 0x20252A, 0x0A0C0E, 0x8A939C);
  Write(ctx, "Graphics/Common/UI_TitleBox.bmp", plate);
}

void NavBar(datagen::Context& ctx) {
  // Help at x 13, Back at 124, Next or Begin Game at 212, all at y 10.
  Plate plate = Panel(340, 56, kDarkSteel);
  Rivets(plate, 5);
  Write(ctx, "Graphics/Common/UI_NavBar.bmp", plate);
}

// ---------------------------------------------------------------------------
// Dialogs

void DialogSmall(datagen::Context& ctx) {
  // The message (bold black) at (40, 40), 256 x 60; buttons at y 110.
  Plate plate = Panel(344, 150, kLightSteel);
  for (int y = 4; y < 28; ++y)
    for (int x = 0; x < 344; ++x) plate.Blend(x, y, Mix(0x3A4047, 0x23282D, (y - 4) / 24.0f), 1.0f);
  auto title = OpenFace(13, true);
  Centred(plate, *title, "СООБЩЕНИЕ", 0, 344, 21, 0xFFF6E6, 0x000000);
  plate.Well(32, 36, 280, 68, kWellLight, 0x6C747C, 0xFFFFFF);
  Write(ctx, "Graphics/Common/UI_Dialog_small.bmp", plate);
}

// A name dialog: a caption, a dark well for the name (bold white) and room
// for OK and Cancel at y 70.
Plate NameDialog(int width, const char* caption, int wellX, int wellY) {
  Plate plate = Panel(width, 106, kLightSteel);
  auto font = OpenFace(13, true);
  DrawLine(plate, *font, caption, wellX, wellY - 8, 0x14171B, kKey);
  plate.Well(wellX - 2, wellY - 2, 204, 22, kWellDark, 0x0A0C0E, 0xFFFFFF);
  return plate;
}

// A question under a dark well that shows a name.
Plate ConfirmDialogPlate(int width, const char* question, int wellX, int wellY, int baseline) {
  Plate plate = Panel(width, 106, kLightSteel);
  if (wellX >= 0) plate.Well(wellX, wellY, 200, 18, kWellDark, 0x0A0C0E, 0xFFFFFF);
  auto font = OpenFace(13, true);
  Centred(plate, *font, question, 0, width, baseline, 0x14171B, kKey);
  return plate;
}

void Dialogs(datagen::Context& ctx) {
  // The two robot dialogs swap pictures in one window: one size for both.
  Write(ctx, "Graphics/Bot Manager/UI_NewRobotName.bmp", NameDialog(290, "Имя нового робота:", 42, 44));
  Write(ctx, "Graphics/Bot Manager/UI_ConfirmDeleteBot.bmp",
        ConfirmDialogPlate(290, "Удалить этого робота?", 36, 11, 52));
  Write(ctx, "Graphics/Player/UI_NewPlayer.bmp", NameDialog(296, "Имя нового игрока:", 48, 43));
  Write(ctx, "Graphics/Player/UI_ConfirmDeletePlayer.bmp",
        ConfirmDialogPlate(296, "Удалить этого игрока?", -1, 0, 40));

  // The key bindings: the actions (white) in a dark column, the keys (bold
  // black) in a light one, the scroll bar at the list's right edge; OK at
  // (402, 276) and Cancel at (327, 276).
  Plate controls = Panel(480, 310, kDarkSteel);
  Rivets(controls, 6);
  auto title = OpenFace(18, true);
  Centred(controls, *title, "УПРАВЛЕНИЕ", 0, 480, 36, kOrange, 0x000000);
  auto heading = OpenFace(12, true);
  DrawLine(controls, *heading, "Действие", 50, 68, 0xE2E7EC, 0x000000);
  DrawLine(controls, *heading, "Клавиша", 291, 68, 0xE2E7EC, 0x000000);
  controls.Well(36, 74, 239, 190, kWellDark, 0x0A0C0E, 0x8A939C);
  controls.Well(275, 74, 173, 190, 0xC8CDD2, 0x0A0C0E, 0x8A939C);
  Write(ctx, "Graphics/BotLab/UI_ControlsDialog.bmp", controls);
}

}  // namespace

DATAGEN_GENERATOR(InterfacePictures) {
  MetalBar(ctx);
  MainTitle(ctx);
  BladeStill(ctx);
  MainGadget(ctx);
  MainSideBox(ctx);
  TitleBox(ctx);
  NavBar(ctx);
  DialogSmall(ctx);
  Dialogs(ctx);
}
