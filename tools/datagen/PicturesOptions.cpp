// The options screen's pictures: the graphics and sound panels with the
// captions of their switches, the two tab buttons, the volume slider.
#include <cmath>
#include <string>

#include "tools/datagen/Generator.h"
#include "tools/datagen/PictureKit.h"

namespace {

using namespace pic;

const std::string kFolder = "Graphics/Options/";

// Both panels (424 x 432 at (90, 0)): a column for the tabs at the left
// (40 x 40 at (28, 90) and (28, 148)), Back (265, 402) and Apply (340, 402).
Canvas PanelBase(const char* heading) {
  Canvas c(424, 432);
  Panel(c, Rect{0, 0, 424, 432}, 12);
  Heading(c, Rect{84, 20, 316, 32}, heading, 17);
  Well(c, Rect{22, 80, 52, 128});
  return c;
}

// Graphics: hardware (105, 150) and software (105, 170) radios, full screen
// (300, 150) and window (300, 170); driver, mode and filter labels
// (150 x 22 at x 230, y 222 / 266 / 309) between arrows at 200 and 385;
// low (205, 345) and high (272, 345) detail radios.
Canvas GraphicsPanel() {
  Canvas c = PanelBase("НАСТРОЙКИ ГРАФИКИ");
  Caption(c, Rect{100, 128, 180, 16}, "Ускорение 3D", Align::Left, 12);
  Caption(c, Rect{125, 150, 150, 16}, "Аппаратное", Align::Left, 11);
  Caption(c, Rect{125, 170, 150, 16}, "Программное", Align::Left, 11);
  Caption(c, Rect{296, 128, 120, 16}, "Экран", Align::Left, 12);
  Caption(c, Rect{320, 150, 96, 16}, "Полный", Align::Left, 11);
  Caption(c, Rect{320, 170, 96, 16}, "В окне", Align::Left, 11);
  const struct {
    int y;
    const char* text;
  } rows[] = {{222, "Драйвер"}, {266, "Режим"}, {309, "Фильтрация"}};
  for (const auto& r : rows) {
    Caption(c, Rect{84, r.y, 110, 22}, r.text, Align::Right, 12);
    Well(c, Rect{228, r.y - 2, 154, 26});
  }
  Caption(c, Rect{84, 345, 116, 16}, "Детализация", Align::Right, 12);
  Caption(c, Rect{224, 345, 46, 16}, "Низкая", Align::Left, 11);
  Caption(c, Rect{291, 345, 90, 16}, "Высокая", Align::Left, 11);
  return c;
}

// Sound: effects (115, 140) and music (115, 166) boxes, the driver label
// (150 x 22 at (230, 205)) between arrows at 202 and 387, 16-bit (115, 269)
// and 8-bit (115, 294) radios, the volume slider at (110, 365).
Canvas SoundPanel() {
  Canvas c = PanelBase("НАСТРОЙКИ ЗВУКА");
  Caption(c, Rect{100, 116, 200, 16}, "Включить", Align::Left, 12);
  Caption(c, Rect{135, 140, 200, 16}, "Звуковые эффекты", Align::Left, 11);
  Caption(c, Rect{135, 166, 200, 16}, "Музыка", Align::Left, 11);
  Caption(c, Rect{84, 205, 112, 22}, "Устройство", Align::Right, 12);
  Well(c, Rect{228, 203, 154, 26});
  Caption(c, Rect{110, 246, 200, 16}, "Качество звука", Align::Left, 12);
  Caption(c, Rect{135, 269, 120, 16}, "16 бит", Align::Left, 11);
  Caption(c, Rect{135, 294, 120, 16}, "8 бит", Align::Left, 11);
  Caption(c, Rect{110, 342, 200, 16}, "Громкость", Align::Left, 12);
  Caption(c, Rect{320, 365, 80, 20}, "громче", Align::Left, 10);
  Caption(c, Rect{40, 365, 66, 20}, "тише", Align::Right, 10);
  return c;
}

// The volume bar (200 x 20, the thumb's height, since the slider stacks its
// parts from the top): a groove on a copy of the panel where it sits, so it
// matches keyed or not; the thumb (12 x 20) a small steel handle.
Canvas SliderBar(const Canvas& panel) {
  Canvas c = Cut(panel, Rect{110, 365, 200, 20});
  Well(c, Rect{2, 7, 196, 6});
  for (int k = 0; k <= 10; ++k) c.Fill(Rect{2 + k * 195 / 10, 16, 1, 3}, kCaption);
  return c;
}

Canvas SliderThumb() {
  Canvas c(12, 20);
  Plate(c, Rect{0, 0, 12, 20}, 3, 0xF4B257, 0xB8621C, 0xFFE6B4, 0x482206);
  for (int y : {7, 10, 13}) c.Fill(Rect{3, y, 6, 1}, 0x482206);
  return c;
}

void WriteTabs(datagen::Context& ctx) {
  const Mark monitor = [](Canvas& c, const Rect& face, const Look& look) {
    const int x = face.x + 4, y = face.y + 5;
    c.Fill(Rect{x, y, 24, 17}, look.ink);
    c.Fill(Rect{x + 2, y + 2, 20, 13}, look.shadow);
    c.Fill(Rect{x + 4, y + 4, 8, 4}, Mix(look.ink, look.shadow, 0.5f));
    c.Fill(Rect{x + 10, y + 17, 4, 4}, look.ink);
    c.Fill(Rect{x + 5, y + 21, 14, 3}, look.ink);
  };
  const Mark speaker = [](Canvas& c, const Rect& face, const Look& look) {
    const float x = face.x + 4.0f, y = face.y + face.h / 2.0f;
    c.Polygon({{x, y - 4}, {x + 6, y - 4}, {x + 13, y - 11}, {x + 13, y + 11}, {x + 6, y + 4}, {x, y + 4}}, look.ink);
    for (int k = 0; k < 2; ++k) {
      const float r = 6.0f + k * 5;
      for (int a = -40; a <= 40; a += 4) {
        const float t = a * 3.14159265f / 180;
        c.Disc(x + 13 + r * std::cos(t), y + r * std::sin(t), 1.1f, look.ink);
      }
    }
  };
  WriteButtonSet(ctx, kFolder + "UI_Graphicsbutton_N.bmp", 40, 40, "", monitor);
  WriteButtonSet(ctx, kFolder + "UI_Soundbutton_N.bmp", 40, 40, "", speaker);
}

}  // namespace

DATAGEN_GENERATOR(OptionsPictures) {
  WriteBmp(ctx, kFolder + "UI_Options_Graphics.bmp", GraphicsPanel());
  const Canvas sound = SoundPanel();
  WriteBmp(ctx, kFolder + "UI_Options_Sound.bmp", sound);
  WriteBmp(ctx, kFolder + "UI_SliderBarB.bmp", SliderBar(sound));
  WriteBmp(ctx, kFolder + "UI_SliderB.bmp", SliderThumb());
  WriteTabs(ctx);
}
