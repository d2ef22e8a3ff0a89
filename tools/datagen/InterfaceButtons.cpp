// The interface's button sets and scroll-bar pieces: each set is four
// pictures of one size (normal, rollover, clicked, disabled) of a bevelled
// steel plate with rounded corners on the magenta colour key, carrying a
// Russian label (code page 1251, drawn with the Liberation Sans face) or an
// arrow.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/datagen/Generator.h"
#include "tools/datagen/InterfaceKit.h"

namespace {

using namespace uikit;

enum class Arrow { None, Left, Right, Up, Down };
enum class Mark { Label, Grip };

constexpr Look kLooks[4] = {
    {0xA9B1BA, 0x5A626C, 0xE2E7EC, 0x1E2228, 0xFFF6E6, 0x14171B, 0},  // normal: brushed steel
    {0xF4B257, 0xB8621C, 0xFFE6B4, 0x482206, 0xFFFFFF, 0x3A1804, 0},  // rollover: lit orange
    {0x4C535B, 0x78818B, 0x1E2228, 0xB6BEC6, 0xFFD27A, 0x0C0E10, 1},  // clicked: pressed in
    {0x8C8C8C, 0x7C7C7C, 0xA4A4A4, 0x5E5E5E, 0x5A5A5A, 0xA8A8A8, 0},  // disabled: dull and flat
};

struct ButtonSpec {
  const char* normalPath;  // the "_N" picture; the others replace the final "_N"
  int width, height;
  const char* label;  // code page 1251; '\n' breaks lines; null for none
  Arrow arrow;
  bool hasRollover = true, hasClicked = true;
  Mark mark = Mark::Label;
};

// Each set's size leaves room for the layouts of the screens that place it
// (the navigation bar, the dialogs' button rows, the main menu's panels).
const ButtonSpec kSets[] = {
    {"Graphics/Main Menu/UI_Arena_button_N.bmp", 72, 64, "В БОЙ", Arrow::None},
    {"Graphics/Main Menu/UI_BotLab_Button_N.bmp", 72, 64, "ЛАБОРА-\nТОРИЯ", Arrow::None},
    {"Graphics/Main Menu/UI_Options_N.bmp", 74, 26, "Настройки", Arrow::None},
    {"Graphics/Main Menu/UI_Help_N.bmp", 74, 26, "Помощь", Arrow::None},
    {"Graphics/Main Menu/UI_Credits_N.bmp", 74, 26, "Авторы", Arrow::None},
    {"Graphics/Main Menu/UI_Exit_N.bmp", 74, 26, "Выход", Arrow::None},
    {"Graphics/Main Menu/UI_ChangePlayerButton_N.bmp", 160, 24, "Сменить игрока", Arrow::None},
    {"Graphics/Common/UI_OKButton_N.bmp", 60, 26, "ОК", Arrow::None},
    {"Graphics/Common/UI_CancelButton_N.bmp", 60, 26, "Отмена", Arrow::None},
    {"Graphics/Common/UI_Close_N.bmp", 64, 24, "Закрыть", Arrow::None},
    {"Graphics/Common/UI_Yes_N.bmp", 60, 26, "Да", Arrow::None},
    {"Graphics/Common/UI_No_N.bmp", 60, 26, "Нет", Arrow::None},
    {"Graphics/Common/UI_ArrowLSmall_N.bmp", 24, 24, nullptr, Arrow::Left},
    {"Graphics/Common/UI_ArrowRSmall_N.bmp", 24, 24, nullptr, Arrow::Right},
    {"Graphics/Common/UI_NavBack_N.bmp", 80, 36, "Назад", Arrow::Left},
    {"Graphics/Common/UI_NavNext_N.bmp", 100, 36, "Далее", Arrow::Right},
    {"Graphics/Common/UI_NavHelp_N.bmp", 100, 36, "Помощь", Arrow::None},
    {"Graphics/Common/UI_NavBeginGame_N.bmp", 110, 36, "В бой!", Arrow::Right},
    {"Graphics/Player/UI_NewButton_N.bmp", 64, 26, "Новый", Arrow::None},
    {"Graphics/Player/UI_DeleteButton_N.bmp", 64, 26, "Удалить", Arrow::None},
    {"Graphics/Common/UI_ArrowRBig_N.bmp", 28, 28, nullptr, Arrow::Right},
    {"Graphics/Common/UI_ArrowLBig_N.bmp", 28, 28, nullptr, Arrow::Left},
    // The scroll bars' arrows and thumb (the thumb has no rollover or clicked
    // picture; the tracks have none at all).
    {"Graphics/Common/UI_ScrollUpArrow_N.bmp", 20, 17, nullptr, Arrow::Up},
    {"Graphics/Common/UI_ScrollDownArrow_N.bmp", 20, 17, nullptr, Arrow::Down},
    {"Graphics/Common/UI_ScrollSlider_N.bmp", 20, 16, nullptr, Arrow::None, false, false, Mark::Grip},
};

// An arrow pointing its way, centred on (cx, cy), about size across.
void DrawArrow(Plate& plate, Arrow arrow, float cx, float cy, float size, const Look& look) {
  const float h = size / 2, p = static_cast<float>(look.press);
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t colour = pass == 0 ? look.shadow : look.ink;
    const float o = (pass == 0 ? 1.0f : 0.0f) + p, x = cx + o, y = cy + o;
    switch (arrow) {
      case Arrow::Left: plate.Triangle(x - h, y, x + h * 0.8f, y - h, x + h * 0.8f, y + h, colour); break;
      case Arrow::Right: plate.Triangle(x + h, y, x - h * 0.8f, y - h, x - h * 0.8f, y + h, colour); break;
      case Arrow::Up: plate.Triangle(x, y - h * 0.8f, x - h, y + h * 0.6f, x + h, y + h * 0.6f, colour); break;
      case Arrow::Down: plate.Triangle(x, y + h * 0.8f, x - h, y - h * 0.6f, x + h, y - h * 0.6f, colour); break;
      case Arrow::None: break;
    }
  }
}

bmp::RgbImage DrawButton(const ButtonSpec& spec, int state) {
  const Look& look = kLooks[state];
  Plate plate(spec.width, spec.height);
  plate.Paint(look, state == 3);
  const int pad = 4;
  if (spec.mark == Mark::Grip) {
    // Three grooves across the thumb.
    for (int k = -1; k <= 1; ++k) {
      const int y = spec.height / 2 + k * 3;
      for (int x = 5; x < spec.width - 5; ++x) {
        plate.Blend(x, y, look.dark, 1.0f);
        plate.Blend(x, y + 1, look.light, 0.8f);
      }
    }
    return plate.img;
  }
  if (!spec.label) {
    const float size = std::min(spec.width, spec.height) * 0.55f;
    DrawArrow(plate, spec.arrow, spec.width / 2.0f - 0.5f, spec.height / 2.0f - 0.5f, size, look);
    return plate.img;
  }
  // A label, with a small arrow at the side it points to.
  int left = pad, right = spec.width - pad;
  const float arrowSize = spec.height * 0.38f;
  if (spec.arrow == Arrow::Left) {
    DrawArrow(plate, Arrow::Left, pad + arrowSize / 2 + 2, spec.height / 2.0f - 0.5f, arrowSize, look);
    left += static_cast<int>(arrowSize) + 4;
  } else if (spec.arrow == Arrow::Right) {
    DrawArrow(plate, Arrow::Right, spec.width - pad - arrowSize / 2 - 3, spec.height / 2.0f - 0.5f, arrowSize, look);
    right -= static_cast<int>(arrowSize) + 4;
  }
  const std::vector<std::string> lines = Lines(spec.label);
  auto font = FitFont(lines, right - left, spec.height - 6);
  DrawLabel(plate, *font, lines, left, right, look);
  return plate.img;
}

std::string StatePath(const std::string& normal, char state) {
  std::string p = normal;
  p[p.size() - 5] = state;  // "..._N.bmp"
  return p;
}

}  // namespace

DATAGEN_GENERATOR(InterfaceButtons) {
  const char states[4] = {'N', 'R', 'C', 'D'};
  for (const ButtonSpec& spec : kSets) {
    for (int s = 0; s < 4; ++s) {
      if ((s == 1 && !spec.hasRollover) || (s == 2 && !spec.hasClicked)) continue;
      ctx.WriteFile(StatePath(spec.normalPath, states[s]), bmp::Encode24(DrawButton(spec, s)));
    }
  }
}
