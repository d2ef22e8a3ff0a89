// The front end's pictures: the main menu's arena backdrop and its sweeping
// spotlights, the player panel, the game-mode carousel, the robot and arena
// choice, the tournament ladder, the wager, the network game panels, the
// screens' title pictures and the radio buttons and check boxes they share.
// Every panel leaves its fields where the screens put their labels, lists,
// arrows and buttons.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PartCatalogue.h"
#include "tools/datagen/PartRender.h"
#include "tools/datagen/PictureKit.h"

namespace {

using namespace pic;

constexpr float kPi = 3.14159265f;

// The arena under the main menu (640 x 480): a roof truss with two lamps at
// the top corners, a riveted back wall, a striped floor edge. The menu's
// title, blade and panels stand on it; the other screens show it behind
// their panels.
Canvas MainBackground() {
  Canvas c(640, 480, 0);
  PlateWall(c, Rect{0, 0, 640, 400}, 0x2E353E, 0x1C2127, 128, 80, 17);
  // Darker towards the roof.
  c.Paint(Rect{0, 0, 640, 400}, [](int, int y, uint32_t old) {
    return Scale(old, 0.55f + 0.45f * std::min(1.0f, y / 220.0f));
  });
  // The roof truss.
  c.Gradient(Rect{0, 0, 640, 12}, 0x3A414A, 0x15191D);
  for (int x = -20; x < 660; x += 40) {
    c.Line(static_cast<float>(x), 12, static_cast<float>(x + 20), 30, 0x262C33, 3);
    c.Line(static_cast<float>(x + 40), 12, static_cast<float>(x + 20), 30, 0x262C33, 3);
  }
  c.Gradient(Rect{0, 28, 640, 5}, 0x4A525B, 0x1A1E23);
  // The two lamps the spotlights shine from.
  for (float lx : {52.0f, 560.0f}) {
    c.Fill(Rect{static_cast<int>(lx) - 3, 26, 6, 8}, 0x1A1E23);
    c.Disc(lx, 40, 11, 0x2A3038);
    c.Disc(lx, 40, 8, 0x12161A);
    c.Disc(lx, 44, 5, 0xFFF2C8);
    c.Disc(lx, 44, 9, 0xFFE8A8, 0.25f);
  }
  // Floor: a striped edge, then scuffed plates.
  HazardStripes(c, Rect{0, 396, 640, 10}, 16);
  PlateWall(c, Rect{0, 406, 640, 74}, 0x3A3F44, 0x24282C, 96, 37, 23);
  return c;
}

// A spotlight frame: the lamp's beam over the backdrop where it falls (so it
// lights the wall behind it), the key everywhere else.
Canvas Spotlight(const Canvas& backdrop, int left, int top, int width, int height, float lampX, float lampY,
                 float angle) {
  Canvas c(width, height);
  const float spread = 0.3f;  // half the beam's angle
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = x + 0.5f - lampX, dy = y + 0.5f - lampY;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < 1.0f) continue;
      float off = std::atan2(dy, dx) - angle;
      while (off > kPi) off -= 2 * kPi;
      while (off < -kPi) off += 2 * kPi;
      const float cone = std::max(0.0f, 1.0f - std::fabs(off) / spread);
      // Fades along the beam and towards the frame's edges, which the
      // beam never reaches.
      const float edge = std::min({x + 0.5f, width - x - 0.5f, height - y - 0.5f}) / 24.0f;
      const float intensity = cone * std::sqrt(cone) * std::max(0.0f, 1.0f - d / 220.0f) * std::min(1.0f, edge);
      if (intensity < 0.04f) continue;
      const uint32_t under = backdrop.At(left + x, top + y);
      c.Set(x, y, Mix(under, 0xFFF0C0, std::min(0.75f, intensity * 0.9f)));
    }
  }
  return c;
}

void WriteMainMenu(datagen::Context& ctx) {
  const Canvas backdrop = MainBackground();
  WriteBmp(ctx, "Graphics/Main Menu/UI_MainBackground.bmp", backdrop);
  // The placeholder of the control options shows the same arena.
  WriteBmp(ctx, "Main Menu.bmp", backdrop);
  // Frame n of 30 (left) and of 24 (right); the menu plays them there and
  // back, so each lamp sweeps to and fro.
  char name[96];
  for (int n = 0; n < 30; ++n) {
    const float t = 0.5f - 0.5f * std::cos(kPi * n / 29);
    std::snprintf(name, sizeof name, "Graphics/Main Menu/spotlights/left/UI_SpotLight1_%03d.bmp", n);
    WriteBmp(ctx, name, Spotlight(backdrop, 0, 16, 128, 128, 52, 28, 0.55f + 0.85f * t));
  }
  for (int n = 0; n < 24; ++n) {
    const float t = 0.5f - 0.5f * std::cos(kPi * n / 23);
    std::snprintf(name, sizeof name, "Graphics/Main Menu/spotlights/right/UI_SpotLight2_%03d.bmp", n);
    WriteBmp(ctx, name, Spotlight(backdrop, 475, 16, 136, 128, 85, 28, 2.6f - 0.85f * t));
  }
}

// Radio buttons and check boxes (16 x 16 on the key).
void WriteToggles(datagen::Context& ctx) {
  for (int kind = 0; kind < 3; ++kind) {  // deselected, selected, disabled
    Canvas radio(16, 16);
    radio.Disc(8, 8, 7.6f, kind == 2 ? 0x8A8A8A : 0x8C959F);
    radio.Disc(8, 8, 6.2f, kind == 2 ? 0x404040 : 0x0C0E11);
    radio.Ring(8, 8, 5.0f, 6.2f, kind == 2 ? 0x555555 : 0x000000);
    if (kind == 1) {
      radio.Disc(8, 8, 4.0f, kAccent);
      radio.Disc(7, 7, 1.6f, 0xFFE6B4);
    }
    Canvas box(16, 16);
    box.Fill(Rect{0, 0, 16, 16}, kind == 2 ? 0x8A8A8A : 0x8C959F);
    box.Fill(Rect{2, 2, 12, 12}, kind == 2 ? 0x404040 : 0x0C0E11);
    box.Bevel(Rect{1, 1, 14, 14}, 0x000000, kind == 2 ? 0x777777 : 0x4A525B);
    if (kind == 1) {
      box.Line(3.5f, 8, 6.5f, 11.5f, kAccent, 2.4f);
      box.Line(6.5f, 11.5f, 12.5f, 3.5f, kAccent, 2.4f);
    }
    const char* word = kind == 0 ? "Deselect" : kind == 1 ? "Select" : "Disabled";
    WriteBmp(ctx, std::string("Graphics/Common/UI_RadioButton_") + word + ".bmp", radio);
    WriteBmp(ctx, std::string("Graphics/Common/UI_Checkbox_") + word + ".bmp", box);
  }
  const Mark back = [](Canvas& c, const Rect& face, const Look& look) {
    DrawArrow(c, Arrow::Left, face.x + 6.0f, face.y + face.h / 2.0f, 9, look.ink, look.shadow);
  };
  // One picture for all four states of the placeholders' Back.
  WriteBmp(ctx, "Graphics/Common/UI_Back_Hilite.bmp", Button(80, 24, kNormal, "   Назад", back));
  WriteButtonSet(ctx, "Graphics/Common/UI_apply_N.bmp", 70, 26, "Применить");
  WriteButtonSet(ctx, "Graphics/Common/UI_smallback_N.bmp", 70, 26, "Назад");
}

void WriteTitles(datagen::Context& ctx) {
  struct Title {
    const char* path;
    const char* text;
  };
  const Title titles[] = {
      {"Graphics/Select Game/UI_Title_SelectGame.bmp", "ВЫБОР РЕЖИМА"},
      {"Graphics/Select Bots/UI_Title_SelectBots.bmp", "ВЫБОР РОБОТА"},
      {"Graphics/Challenge/UI_Title_ChallengeBots.bmp", "ВЫЗОВ: СОПЕРНИК"},
      {"Graphics/Select Bots/UI_Title_TSelectBot.bmp", "ТУРНИР"},
      {"Graphics/Select Arena/UI_Title_SelectArena.bmp", "ВЫБОР АРЕНЫ"},
      {"Graphics/Challenge/UI_Title_ChallengeArena.bmp", "ВЫЗОВ: АРЕНА"},
      {"Graphics/Multiplayer/UI_Title_MultiplayerArena.bmp", "СЕТЬ: АРЕНА"},
      {"Graphics/Challenge/UI_Title_Wager.bmp", "СТАВКА"},
      {"Graphics/Multiplayer/UI_Title_Multiplayer.bmp", "СЕТЕВАЯ ИГРА"},
      {"Graphics/Multiplayer/UI_Title_MultiplayerHost.bmp", "СОЗДАНИЕ ИГРЫ"},
      {"Graphics/Multiplayer/UI_Title_MultiplayerJoin.bmp", "ПОДКЛЮЧЕНИЕ"},
  };
  for (const Title& t : titles) WriteBmp(ctx, t.path, TitlePicture(t.text));
}

// The player panel (408 x 248 at (116, 116)): the list at (41, 64), 228 wide
// and as tall as its scroll bar (112); New (280, 60), Delete (280, 90);
// Cancel (246, 200), OK (316, 200).
Canvas SelectPlayer() {
  Canvas c(408, 248);
  Panel(c, Rect{0, 0, 408, 248}, 10);
  Heading(c, Rect{24, 10, 360, 28}, "ИГРОКИ", 15);
  Caption(c, Rect{41, 42, 300, 16}, "Выбери игрока или создай нового", Align::Left, 11);
  Well(c, Rect{39, 62, 232, 114});
  HazardStripes(c, Rect{39, 186, 190, 6}, 10);
  return c;
}

// Text in a dark strip across the bottom of a picture.
void Strapline(Canvas& c, const std::string& text) {
  const int h = 22;
  c.Paint(Rect{0, c.Height() - h, c.Width(), h}, [](int, int, uint32_t old) { return Mix(old, 0x000000, 0.6f); });
  Label(c, Rect{6, c.Height() - h, c.Width() - 12, h}, text, Fit(text, Font{11, true}, c.Width() - 12), kInk,
        Align::Centre, kShadow);
}

// A game mode's preview (224 x 144): its name, a scene of its robots or its
// prize, a line of what it is.
Canvas ModePreview(const std::string& programDir, int mode) {
  Canvas c(224, 144, 0);
  c.Gradient(Rect{0, 0, 224, 144}, 0x28313B, 0x0E1216);
  LightPool(c, Rect{0, 0, 224, 144}, 112, 80, 110, 60, 0x5A6A7A, 0.4f);  // a glow behind the scene
  const std::string bots = "Models/Bots/";
  const View left{-0.7f, 0.35f, 0.0f, 0.9f}, right{0.7f + kPi, 0.35f, 0.0f, 0.9f};
  const char* name = "";
  const char* line = "";
  switch (mode) {
    case 0:
      name = "ТРЕНИРОВКА";
      line = "Бой без ставок с учебным роботом";
      DrawModel(c, Rect{8, 34, 100, 78}, programDir, bots + "ch_type01_bin.vxf", left);
      DrawModel(c, Rect{116, 34, 100, 78}, programDir, bots + "ch_type05_bin.vxf", right);
      break;
    case 1:
      name = "ВЫЗОВ";
      line = "Бой на деньги: сделай ставку";
      DrawModel(c, Rect{8, 34, 110, 80}, programDir, bots + "ch_type04_bin.vxf", left);
      for (int k = 0; k < 5; ++k) {
        const float y = 100.0f - k * 7;
        c.Disc(170, y, 20, 0x7A5A10);
        c.Disc(170, y - 2, 20, 0xE8B830);
        c.Ring(170, y - 2, 15, 16.5f, 0xB08020);
      }
      Label(c, Rect{150, 58, 40, 30}, "$", Font{22, true}, 0x7A5A10);
      break;
    case 2:
      name = "ТУРНИР";
      line = "Семь соперников на пути к кубку";
      DrawModel(c, Rect{62, 30, 100, 86}, programDir, "Models/Other/trophy.vxf", View{0.4f, 0.25f, 0.0f, 0.95f});
      break;
    default:
      name = "СЕТЕВАЯ ИГРА";
      line = "Бой с друзьями по сети";
      for (int k = 0; k < 3; ++k) {
        const float cx = 40.0f + k * 72, cy = k == 1 ? 60.0f : 88.0f;
        if (k > 0) c.Line(cx - 72, k == 2 ? 60.0f : 88.0f, cx, cy, kAccent, 2);
      }
      DrawModel(c, Rect{4, 62, 72, 52}, programDir, bots + "ch_type02_bin.vxf", left);
      DrawModel(c, Rect{76, 32, 72, 52}, programDir, bots + "ch_type06_bin.vxf", View{0.0f, 0.5f, 0.0f, 0.9f});
      DrawModel(c, Rect{148, 62, 72, 52}, programDir, bots + "ch_type03_bin.vxf", right);
      break;
  }
  Label(c, Rect{8, 4, 208, 24}, name, Font{17, true}, kAccent, Align::Left, 0x000000);
  Strapline(c, line);
  c.Bevel(Rect{0, 0, 224, 144}, 0x000000, 0x5A646E);
  return c;
}

// The carousel panel (328 x 344 at (156, 70)): the preview at (56, 77),
// 224 x 144; the big arrows at (205, 225) and (240, 225).
Canvas SelectGame() {
  Canvas c(328, 344);
  Panel(c, Rect{0, 0, 328, 344}, 12);
  Heading(c, Rect{28, 14, 272, 30}, "РЕЖИМ ИГРЫ", 16);
  Bezel(c, Rect{56, 77, 224, 144}, 5);
  Caption(c, Rect{56, 230, 140, 18}, "Другой режим:", Align::Right, 11);
  Paragraph(c, Rect{40, 270, 248, 50}, "Выбери режим стрелками, затем нажми «Далее».", Font{11, true}, kCaption,
            kShadow);
  HazardStripes(c, Rect{40, 318, 248, 6}, 10);
  return c;
}

// A robot panel (256 x 344): the 3D view at (22, 37), 208 x 152; the name
// (160 x 22 at nameX, 196) between the arrows; the status text (187 x 78 at
// textX, 218) with its scroll bar at barX, 219.
Canvas RobotPanel(const char* heading, int nameX, int textX, int barX) {
  Canvas c(256, 344);
  Panel(c, Rect{0, 0, 256, 344}, 10);
  Heading(c, Rect{18, 6, 220, 28}, heading, 15);
  Bezel(c, Rect{22, 37, 208, 152}, 4);
  Stage(c, Rect{22, 37, 208, 152});
  Well(c, Rect{nameX - 2, 194, 164, 26});
  Well(c, Rect{textX - 2, 216, 190, 82});
  Well(c, Rect{barX, 219, 20, 79});
  HazardStripes(c, Rect{22, 312, 212, 8}, 10);
  return c;
}

// The tournament frame (288 x 344 at (310, 69)): the ladder picture at
// (22, 49), 248 x 248.
Canvas TournamentFrame() {
  Canvas c(288, 344);
  Panel(c, Rect{0, 0, 288, 344}, 10);
  Heading(c, Rect{22, 10, 244, 30}, "ЛЕСТНИЦА ТУРНИРА", 15);
  Bezel(c, Rect{22, 49, 248, 248}, 4);
  Paragraph(c, Rect{22, 304, 248, 36}, "Победи семерых соперников подряд и стань чемпионом.", Font{11, true},
            kCaption, kShadow);
  return c;
}

// The ladder's steps: the robot files' names, their chassis, the arena key
// and its name, and the prize (the opponent table of the tournament).
struct Step {
  const char* robot;
  const char* chassis;
  const char* arenaKey;
  const char* arenaName;
  const char* prize;
};
const Step kLadder[7] = {
    {"Аквариус", "Box1Chassis", "th1L1", "Гараж", "$1,000"},
    {"Патриот", "ShovelnoseChassis", "th1L2", "Литейный цех", "$1,500"},
    {"Зомби", "CircularChassis", "th2L1", "Свалка", "$2,200"},
    {"Городская угроза", "Box1Chassis", "th2L2", "Подземка", "$3,000"},
    {"Commando", "HoverbotChassis", "th2L3", "Арсенал", "$5,000"},
    {"Zid Eziri", "Box2Chassis", "th3L2", "Колизей", "$10,000"},
    {"Executioner", "Box2Chassis", "th3L3", "Финал", "$20,000"},
};

// Seven rungs up the left side; the current one lit, the ones behind done.
void Ladder(Canvas& c, int current) {
  c.Fill(Rect{10, 10, 3, 228}, 0x8C959F);
  c.Fill(Rect{39, 10, 3, 228}, 0x8C959F);
  for (int k = 0; k < 7; ++k) {
    const int y = 222 - k * 32;
    const bool done = k < current, now = k == current;
    const uint32_t colour = now ? kAccent : done ? 0x5AA860 : 0x4A525B;
    c.Fill(Rect{8, y, 36, 8}, colour);
    c.Bevel(Rect{8, y, 36, 8}, Mix(colour, 0xFFFFFF, 0.4f), Mix(colour, 0x000000, 0.5f));
    const std::string digit(1, static_cast<char>('1' + k));
    Label(c, Rect{8, y - 13, 36, 12}, digit, Font{10, true}, now ? kAccent : kCaption, Align::Centre, kShadow);
  }
}

Canvas LadderPicture(const std::string& programDir, int level) {
  Canvas c(248, 248, 0);
  c.Gradient(Rect{0, 0, 248, 248}, 0x222A33, 0x0E1216);
  const Step& s = kLadder[level];
  Ladder(c, level);
  const std::string heading = "СТУПЕНЬ " + std::to_string(level + 1) + " ИЗ 7";
  Label(c, Rect{54, 6, 188, 22}, heading, Font{15, true}, kAccent, Align::Left, 0x000000);
  DrawModel(c, Rect{54, 30, 188, 88}, programDir, std::string("Models/Bots/") + datagen::KindNamed(s.chassis).model,
            View{0.7f, 0.4f, 0.0f, 0.92f});
  Label(c, Rect{54, 120, 188, 22}, s.robot, Fit(s.robot, Font{16, true}, 188), kInk, Align::Left, kShadow);
  Caption(c, Rect{54, 146, 70, 14}, "Арена:", Align::Left, 11);
  Label(c, Rect{116, 146, 128, 14}, s.arenaName, Font{11, true}, kInk, Align::Left, kShadow);
  // The arena's own preview, small.
  const std::string preview =
      platform::ResolveDataPath(programDir, std::string("Models/Arenas/") + s.arenaKey + "/" + s.arenaKey + ".bmp");
  bmp::DecodedBitmap decoded;
  if (!preview.empty() && bmp::Decode(ReadFileBytes(preview), decoded)) {
    const bmp::RgbImage small = bmp::Resample(decoded.image, 104, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 104; ++x) c.Set(55 + x, 166 + y, small.At(x, y));
    c.Bevel(Rect{54, 165, 106, 62}, 0x000000, 0x5A646E);
  }
  Caption(c, Rect{168, 170, 74, 14}, "Приз", Align::Left, 11);
  Label(c, Rect{168, 188, 76, 20}, s.prize, Fit(s.prize, Font{15, true}, 76), 0x7CE080, Align::Left, kShadow);
  c.Bevel(Rect{0, 0, 248, 248}, 0x000000, 0x5A646E);
  return c;
}

Canvas ChampionPicture(const std::string& programDir) {
  Canvas c(248, 248, 0);
  c.Gradient(Rect{0, 0, 248, 248}, 0x3A3020, 0x100C08);
  c.Paint(Rect{0, 0, 248, 248}, [](int x, int y, uint32_t old) {
    // Rays behind the cup.
    const float a = std::atan2(y - 110.0f, x - 124.0f);
    const float ray = std::fabs(std::sin(a * 8));
    return Mix(old, 0x8A6A30, 0.25f * ray);
  });
  DrawModel(c, Rect{44, 30, 160, 150}, programDir, "Models/Other/trophy.vxf", View{0.4f, 0.2f, 0.0f, 0.95f});
  Label(c, Rect{0, 4, 248, 26}, "ЧЕМПИОН!", Font{20, true}, 0xFFD050, Align::Centre, 0x000000);
  Paragraph(c, Rect{16, 190, 216, 50}, "Все семь соперников побеждены. Кубок твой!", Font{12, true}, kInk, kShadow);
  c.Bevel(Rect{0, 0, 248, 248}, 0x000000, 0x5A646E);
  return c;
}

// The network options beside the robot (215 x 244): join (31, 83) and host
// (31, 116) radios, the game name box (166 x 18 at (34, 162)), the LAN
// (53, 190) and TCP/IP (115, 190) radios.
Canvas MultiplayerOption() {
  Canvas c(215, 244);
  Panel(c, Rect{0, 0, 215, 244}, 10);
  Heading(c, Rect{16, 8, 183, 28}, "СЕТЕВАЯ ИГРА", 14);
  Caption(c, Rect{31, 62, 160, 16}, "Что делать:", Align::Left, 11);
  Caption(c, Rect{52, 83, 150, 16}, "Присоединиться", Align::Left, 11);
  Caption(c, Rect{52, 116, 150, 16}, "Создать игру", Align::Left, 11);
  Caption(c, Rect{34, 142, 166, 16}, "Название игры", Align::Left, 11);
  Well(c, Rect{32, 160, 170, 22});
  Caption(c, Rect{8, 190, 42, 16}, "Сеть", Align::Right, 10);
  Caption(c, Rect{72, 190, 40, 16}, "ЛВС", Align::Left, 11);
  Caption(c, Rect{134, 190, 72, 16}, "TCP/IP", Align::Left, 11);
  Paragraph(c, Rect{12, 212, 194, 28}, "ЛВС: поиск игр в локальной сети; TCP/IP: по адресу.", Font{9, true},
            kCaption, kShadow, 1);
  return c;
}

// The arena panel (400 x 352 at (120, 65)): preview (208 x 120 at (43, 40)),
// name (161 x 18 at (68, 167)) between arrows at (40, 162) and (232, 162);
// time (60 x 22 at (296, 59)) between arrows at (265, 53) and (363, 53);
// death (266, 106) and flag (266, 123) radios; description (192 x 110 at
// (43, 190), black text) with its bar at (238, 191); hazards box (46, 308).
Canvas SelectArena() {
  Canvas c(400, 352);
  Panel(c, Rect{0, 0, 400, 352}, 12);
  Heading(c, Rect{40, 8, 212, 28}, "АРЕНА", 15);
  Bezel(c, Rect{43, 40, 208, 120}, 4);
  c.Fill(Rect{43, 40, 208, 120}, 0x101418);
  Well(c, Rect{66, 164, 165, 24});
  Caption(c, Rect{266, 34, 122, 16}, "Время боя", Align::Centre, 11);
  Well(c, Rect{294, 57, 64, 26});
  Caption(c, Rect{262, 86, 126, 16}, "Тип боя", Align::Left, 11);
  Caption(c, Rect{286, 106, 108, 16}, "До победы", Align::Left, 11);
  Caption(c, Rect{286, 123, 108, 16}, "Захват флага", Align::Left, 11);
  Well(c, Rect{41, 188, 196, 114}, true);
  Well(c, Rect{238, 191, 20, 110});
  Caption(c, Rect{66, 308, 200, 16}, "Ловушки на арене", Align::Left, 11);
  Paragraph(c, Rect{272, 160, 108, 150}, "Огонь, пилы, шипы и молоты арены включаются флажком «Ловушки».",
            Font{10, true}, kCaption, kShadow, 2);
  return c;
}

// The wager panel (328 x 344 at (160, 68)): minus (180, 136), the wager
// (70 x 18 at (210, 140)), plus (290, 136); the money (119 x 22 at (185, 183)).
Canvas WagerPanel() {
  Canvas c(328, 344);
  Panel(c, Rect{0, 0, 328, 344}, 12);
  Heading(c, Rect{24, 12, 280, 30}, "СТАВКА НА БОЙ", 16);
  Paragraph(c, Rect{24, 52, 280, 70},
            "Поставь деньги на свою победу. Выиграешь — получишь ставку, проиграешь — потеряешь её.", Font{11, true},
            kCaption, kShadow);
  Caption(c, Rect{24, 140, 150, 18}, "Ставка", Align::Right, 12);
  Well(c, Rect{208, 138, 74, 22});
  Caption(c, Rect{24, 183, 156, 22}, "Твои деньги", Align::Right, 12);
  Well(c, Rect{183, 181, 123, 26});
  Paragraph(c, Rect{24, 232, 280, 60}, "Ставка растёт шагами по $100 до $1,000, дальше по $500, но не больше $10,000.",
            Font{10, true}, kCaption, kShadow);
  HazardStripes(c, Rect{24, 316, 280, 8}, 10);
  return c;
}

void WriteChallengeButtons(datagen::Context& ctx) {
  const auto sign = [](bool plus) {
    return [plus](Canvas& c, const Rect& face, const Look& look) {
      const int cx = face.x + face.w / 2, cy = face.y + face.h / 2;
      for (int pass = 0; pass < 2; ++pass) {
        const uint32_t colour = pass == 0 ? look.shadow : look.ink;
        const int o = pass == 0 ? 1 : 0;
        c.Fill(Rect{cx - 6 + o, cy - 1 + o, 13, 3}, colour);
        if (plus) c.Fill(Rect{cx - 1 + o, cy - 6 + o, 3, 13}, colour);
      }
    };
  };
  WriteButtonSet(ctx, "Graphics/Challenge/UI_Plus_N.bmp", 26, 26, "", sign(true));
  WriteButtonSet(ctx, "Graphics/Challenge/UI_Minus_N.bmp", 26, 26, "", sign(false));
}

// The host panel (552 x 331 at (45, 69)): address, arena, time and match
// type (black text, right-aligned), the players (223 x 46 at (24, 189)), the
// log (240 x 157 at (278, 68)) and its bar (25 wide at (521, 68)), the chat
// line (252 x 20 at (278, 248)).
Canvas MultiplayerHost() {
  Canvas c(552, 331);
  Panel(c, Rect{0, 0, 552, 331}, 12);
  Heading(c, Rect{20, 10, 240, 30}, "НОВАЯ ИГРА", 15);
  Caption(c, Rect{12, 71, 94, 26}, "Твой адрес", Align::Right, 11);
  Well(c, Rect{110, 69, 124, 30}, true);
  Caption(c, Rect{12, 95, 64, 16}, "Арена", Align::Right, 11);
  Well(c, Rect{80, 93, 154, 20}, true);
  Caption(c, Rect{12, 122, 94, 15}, "Время", Align::Right, 11);
  Well(c, Rect{110, 120, 124, 19}, true);
  Caption(c, Rect{12, 146, 94, 16}, "Тип боя", Align::Right, 11);
  Well(c, Rect{110, 144, 124, 20}, true);
  Caption(c, Rect{24, 170, 223, 16}, "Игроки", Align::Left, 11);
  Well(c, Rect{22, 187, 227, 50});
  Caption(c, Rect{278, 50, 240, 16}, "Сообщения", Align::Left, 11);
  Well(c, Rect{276, 66, 244, 161});
  Well(c, Rect{520, 67, 27, 161});
  Caption(c, Rect{226, 248, 46, 20}, "Чат", Align::Right, 11);
  Well(c, Rect{276, 246, 256, 24});
  Paragraph(c, Rect{24, 250, 196, 60}, "Когда соперники подключатся, нажми «В бой!».", Font{10, true}, kCaption,
            kShadow);
  HazardStripes(c, Rect{24, 308, 504, 8}, 12);
  return c;
}

// The join panel (576 x 344 at (35, 68)): LAN (18, 36) and TCP/IP (18, 52)
// radios, own address (105 x 17 at (20, 95), black), host address box
// (103 x 17 at (249, 121)), the session list (411 x 60 at (150, 54)),
// Connect (418, 117) and Refresh (500, 117), the log (350 x 88 at (189, 154))
// with its bar at (541, 156), the chat line (350 x 19 at (189, 260)).
Canvas MultiplayerJoin() {
  Canvas c(576, 344);
  Panel(c, Rect{0, 0, 576, 344}, 12, false);
  Heading(c, Rect{18, 4, 300, 28}, "ПОДКЛЮЧЕНИЕ К ИГРЕ", 14);
  Caption(c, Rect{38, 36, 100, 16}, "ЛВС", Align::Left, 11);
  Caption(c, Rect{38, 52, 100, 16}, "TCP/IP", Align::Left, 11);
  Caption(c, Rect{20, 76, 120, 16}, "Твой адрес", Align::Left, 11);
  Well(c, Rect{18, 93, 109, 21}, true);
  Caption(c, Rect{150, 36, 250, 16}, "Игры в сети", Align::Left, 11);
  Well(c, Rect{148, 52, 415, 64});
  Caption(c, Rect{140, 121, 104, 17}, "Адрес сервера", Align::Right, 11);
  Well(c, Rect{247, 119, 107, 21});
  Well(c, Rect{187, 152, 354, 92});
  Well(c, Rect{540, 152, 22, 92});
  Caption(c, Rect{136, 260, 48, 19}, "Чат", Align::Right, 11);
  Well(c, Rect{187, 258, 354, 23});
  Paragraph(c, Rect{20, 130, 110, 120}, "Выбери игру в списке и нажми «Подключить». Через интернет — введи адрес сервера.",
            Font{10, true}, kCaption, kShadow);
  HazardStripes(c, Rect{20, 300, 536, 8}, 12);
  return c;
}

void WriteMultiplayer(datagen::Context& ctx) {
  WriteBmp(ctx, "Graphics/Multiplayer/UI_MultiplayerOption.bmp", MultiplayerOption());
  WriteBmp(ctx, "Graphics/Multiplayer/UI_MultiplayerHost.bmp", MultiplayerHost());
  WriteBmp(ctx, "Graphics/Multiplayer/UI_MultiplayerJoin.bmp", MultiplayerJoin());
  WriteButtonSet(ctx, "Graphics/Multiplayer/UI_Connect_N.bmp", 76, 24, "Подключить");
  WriteButtonSet(ctx, "Graphics/Multiplayer/UI_Refresh_N.bmp", 76, 24, "Обновить");
}

}  // namespace

DATAGEN_GENERATOR(FrontEndPictures) {
  // The previews show generated robots, the trophy and arenas.
  Require(ctx, "Models/Bots/Maps/mt_dark.bmp", "BotTextures");
  Require(ctx, "Models/Bots/ch_type01_bin.vxf", "ChassisModels");
  Require(ctx, "Models/Other/trophy.vxf", "OtherModels");
  Require(ctx, "Models/Arenas/th1L1/th1L1.bmp", "Arenas");
  const std::string programDir = ctx.OutDir();
  WriteMainMenu(ctx);
  WriteToggles(ctx);
  WriteTitles(ctx);
  WriteBmp(ctx, "Graphics/Player/UI_SelectPlayer.bmp", SelectPlayer());
  WriteBmp(ctx, "Graphics/Select Game/UI_SelectGame.bmp", SelectGame());
  const char* previews[4] = {"UI_PracticePreview.bmp", "UI_ChallengePreview.bmp", "UI_TournamentPreview.bmp",
                             "UI_MultiplayerPreview.bmp"};
  for (int mode = 0; mode < 4; ++mode)
    WriteBmp(ctx, std::string("Graphics/Select Game/") + previews[mode], ModePreview(programDir, mode));
  WriteBmp(ctx, "Graphics/Select Bots/UI_SelectRobot.bmp", RobotPanel("ТВОЙ РОБОТ", 51, 23, 213));
  WriteBmp(ctx, "Graphics/Select Bots/UI_SelectOpponent.bmp", RobotPanel("СОПЕРНИК", 53, 25, 215));
  WriteBmp(ctx, "Graphics/Select Bots/UI_TDetailFrame.bmp", TournamentFrame());
  for (int level = 0; level < 7; ++level) {
    WriteBmp(ctx, "Graphics/Select Bots/UI_TournamentPreview" + std::to_string(level + 1) + ".bmp",
             LadderPicture(programDir, level));
  }
  WriteBmp(ctx, "Graphics/Select Bots/UI_TournamentChampion.bmp", ChampionPicture(programDir));
  WriteBmp(ctx, "Graphics/Select Arena/UI_SelectArena.bmp", SelectArena());
  WriteBmp(ctx, "Graphics/Challenge/UI_Wager.bmp", WagerPanel());
  WriteChallengeButtons(ctx);
  WriteMultiplayer(ctx);
}
