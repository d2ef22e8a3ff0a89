// The Bot Lab's pictures: the workshop background, its side buttons, the
// category tabs and headings, a catalogue icon and an information picture
// for every part kind (the part drawn from its own model), the information
// and key-binding dialogs, the mounting-angle dial and the claw cursors.
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/Generator.h"
#include "tools/datagen/PartCatalogue.h"
#include "tools/datagen/PartRender.h"
#include "tools/datagen/PictureKit.h"
#include "render/TgaFile.h"

namespace {

using namespace pic;

const std::string kLab = "Graphics/BotLab/";

enum Category { kChassisTab, kArmourTab, kMobilityTab, kWeaponsTab, kAccessoriesTab };

// The accent of each category: a stripe on its icons and information pictures.
constexpr uint32_t kCategoryColour[5] = {0xF4A640, 0x7FA8D8, 0x78C850, 0xE05840, 0xC890E0};

struct PartPicture {
  const char* kind;  // the kind the Bot Lab shows this picture for
  const char* icon;
  const char* info;
  Category category;
  View view;
};

const View kBody{0.65f, 0.42f, 0.0f, 0.92f};       // a chassis from the front left, above
const View kStanding{0.55f, -0.25f, 0.0f, 0.9f};   // a part standing on its mount, from the side
const View kFacing{0.45f, 1.15f, 0.0f, 0.9f};      // a part seen along its working axis
const View kWheel{0.0f, 1.3f, 0.0f, 0.9f};         // a wheel's face

const std::vector<PartPicture>& Pictures() {
  static const std::vector<PartPicture> pictures = {
      {"Box1Chassis", "UI_BL_Att_Box1.bmp", "UI_BL_Info_T600.bmp", kChassisTab, kBody},
      {"Box2Chassis", "UI_BL_Att_Box2.bmp", "UI_BL_Info_T800.bmp", kChassisTab, kBody},
      {"CircularChassis", "UI_BL_Att_Circular.bmp", "UI_BL_Info_R360.bmp", kChassisTab, kBody},
      {"UltralightChassis", "UI_BL_Att_Lightweight.bmp", "UI_BL_Info_Ultralight.bmp", kChassisTab, kBody},
      {"ShovelnoseChassis", "UI_BL_Att_Shovel.bmp", "UI_BL_Info_Shovelnose.bmp", kChassisTab, kBody},
      {"HoverbotChassis", "UI_BL_Att_Hoverbot.bmp", "UI_BL_Info_hoverbot.bmp", kChassisTab, kBody},
      {"SteelArmor", "UI_BL_Att_Armor_Steel.bmp", "UI_BL_Info_Steel.bmp", kArmourTab, kBody},
      {"AluminumArmor", "UI_BL_Att_Armor_Aluminum.bmp", "UI_BL_Info_Aluminum.bmp", kArmourTab, kBody},
      {"TitaniumArmor", "UI_BL_Att_Armor_Titanium.bmp", "UI_BL_Info_Titanium.bmp", kArmourTab, kBody},
      {"PlexiglassArmor", "UI_BL_Att_Armor_Plexiglass.bmp", "UI_BL_Info_Plexiglass.bmp", kArmourTab, kBody},
      {"TankTreads", "UI_BL_Att_tanktreads.bmp", "UI_BL_Info_TankTreads.bmp", kMobilityTab, kBody},
      {"LargeMetalWheels", "UI_BL_Att_LMWheel.bmp", "UI_BL_Info_LMWheel.bmp", kMobilityTab, kWheel},
      {"LargeRubberWheels", "UI_BL_Att_LRWheel.bmp", "UI_BL_Info_LRWheel.bmp", kMobilityTab, kWheel},
      {"SmallRubberWheels", "UI_BL_Att_SRWheel.bmp", "UI_BL_Info_SRWheel.bmp", kMobilityTab, kWheel},
      {"SmallMetalWheels", "UI_BL_Att_SmallWheel.bmp", "UI_BL_Info_SMWheel.bmp", kMobilityTab, kWheel},
      {"SurfaceWheels", "UI_BL_Att_SurfaceWheel.bmp", "UI_BL_Info_SurfaceWheel.bmp", kMobilityTab, kStanding},
      {"AirRam", "UI_BL_Att_AirRam.bmp", "UI_BL_Info_AirRam.bmp", kWeaponsTab, kStanding},
      {"AirHarpoon", "UI_BL_Att_Harpoon.bmp", "UI_BL_Info_Harpoon.bmp", kWeaponsTab, kStanding},
      {"Axe", "UI_BL_Att_Axe.bmp", "UI_BL_Info_Axe.bmp", kWeaponsTab, kStanding},
      {"Hammer", "UI_BL_Att_Hammer.bmp", "UI_BL_Info_Hammer.bmp", kWeaponsTab, kStanding},
      {"FixedRam", "UI_BL_Att_Ram.bmp", "UI_BL_Info_Ram.bmp", kWeaponsTab, kStanding},
      {"Spikes", "UI_BL_Att_Spikes.bmp", "UI_BL_Info_Spikes.bmp", kWeaponsTab, kStanding},
      {"FixedBlades", "UI_BL_Att_Blades.bmp", "UI_BL_Info_BladeRack.bmp", kWeaponsTab, kStanding},
      {"MoveableBlades", "UI_BL_Att_MoveBlade.bmp", "UI_BL_Info_MovableBlade.bmp", kWeaponsTab, kStanding},
      {"BasicTransmitter", "UI_BL_Att_transmitter.bmp", "UI_BL_Info_Transmitter.bmp", kAccessoriesTab, kStanding},
      {"RadioJammer", "UI_BL_Att_DTransmitter.bmp", "UI_BL_Info_RadioJammer.bmp", kAccessoriesTab, kStanding},
      {"Headlights", "UI_BL_Att_Headlights.bmp", "UI_BL_Info_Headlights.bmp", kAccessoriesTab, kStanding},
      {"ImpactAbsorber", "UI_BL_Att_Shock.bmp", "UI_BL_Info_ImpactAbsorber.bmp", kAccessoriesTab, kStanding},
      {"CameraAttachment", "UI_BL_Att_Camera.bmp", "UI_BL_Info_Camera.bmp", kAccessoriesTab, kStanding},
      {"Speaker", "UI_BL_Att_Speaker.bmp", "UI_BL_Info_Speaker.bmp", kAccessoriesTab, kStanding},
      {"BadgePlate", "UI_BL_Att_BadgePlate.bmp", "UI_BL_Info_Badgeplate.bmp", kAccessoriesTab, kFacing},
      {"Flag", "UI_BL_Att_Flag.bmp", "UI_BL_Info_Flag.bmp", kAccessoriesTab, kStanding},
      {"BasicBattery", "UI_BL_Att_Battery.bmp", "UI_BL_Info_Battery.bmp", kAccessoriesTab, kStanding},
      {"HeavyDutyBattery", "UI_BL_Att_SuperBattery.bmp", "UI_BL_Info_SuperBattery.bmp", kAccessoriesTab, kStanding},
      {"CompressedAirTank", "UI_BL_Att_CompAir.bmp", "UI_BL_Info_AirTank.bmp", kAccessoriesTab, kStanding},
      // The base pictures, which only the built-in hover fan uses (the
      // icon's name is spelt so by the kinds).
      {"HoverbotFan", "UL_BL_Att_Default.bmp", "UI_BL_Detail_Default.bmp", kAccessoriesTab, kStanding},
  };
  return pictures;
}

// The models the pictures are drawn from are written by these generators.
void RequireModels(datagen::Context& ctx) {
  Require(ctx, "Models/Bots/Maps/mt_dark.bmp", "BotTextures");
  Require(ctx, "Models/Bots/ch_type01_bin.vxf", "ChassisModels");
  Require(ctx, "Models/Bots/lc_tire_rubber_small_bin.vxf", "DriveModels");
  Require(ctx, "Models/Bots/wp_axe_bin.vxf", "WeaponModels");
  Require(ctx, "Models/Bots/pwr_battery_bin.vxf", "AccessoryModels");
}

// A blueprint ground: dark blue-grey with a faint grid.
void Blueprint(Canvas& c, const Rect& r, uint32_t accent) {
  c.Paint(r, [&](int x, int y, uint32_t) {
    const float t = static_cast<float>(y - r.y) / std::max(1, r.h - 1);
    uint32_t p = Mix(0x1C2630, 0x0E1318, t);
    const int gx = (x - r.x) % 12, gy = (y - r.y) % 12;
    if (gx == 0 || gy == 0) p = Mix(p, accent, 0.10f);
    return p;
  });
}

// A generic part where no model exists: a gear.
void GearMark(Canvas& c, float cx, float cy, float radius) {
  std::vector<std::pair<float, float>> pts;
  const int teeth = 10;
  for (int i = 0; i < teeth * 4; ++i) {
    const float a = i * 3.14159265f * 2 / (teeth * 4);
    const float r = (i % 4 < 2) ? radius : radius * 0.78f;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  c.Polygon(pts, 0x9AA3AD);
  c.Ring(cx, cy, radius * 0.55f, radius * 0.62f, 0x4A525B);
  c.Disc(cx, cy, radius * 0.28f, 0x2A2F36);
}

void DrawPart(Canvas& c, const Rect& box, const std::string& programDir, const PartPicture& p) {
  const datagen::PartKind& kind = datagen::KindNamed(p.kind);
  if (!*kind.model || !DrawModel(c, box, programDir, std::string("Models/Bots/") + kind.model, p.view)) {
    GearMark(c, box.x + box.w / 2.0f, box.y + box.h / 2.0f, std::min(box.w, box.h) * 0.4f);
  }
}

// A catalogue row's picture (232 x 64): the part, its name, and the fields
// the row's price and weight labels (50 x 15 at (144, 24) and (144, 41)) are
// written into; the row's info button sits at (210, 39).
Canvas Icon(const std::string& programDir, const PartPicture& p) {
  Canvas c(232, 64, 0);
  c.Gradient(Rect{0, 0, 232, 64}, 0x3E454E, 0x262B31);
  c.Bevel(Rect{0, 0, 232, 64}, 0x707A84, 0x101316);
  c.Fill(Rect{1, 1, 3, 62}, kCategoryColour[p.category]);
  const Rect thumb{8, 4, 64, 56};
  Well(c, thumb);
  Blueprint(c, thumb.Inset(1), kCategoryColour[p.category]);
  DrawPart(c, thumb.Inset(2), programDir, p);
  const datagen::PartKind& kind = datagen::KindNamed(p.kind);
  const std::string name = std::string(kind.display);
  const Font f = Fit(name, Font{12, true}, 232 - 80 - 4, 8);
  Label(c, Rect{80, 4, 148, 16}, name, f, kInk, Align::Left, kShadow);
  Caption(c, Rect{80, 24, 58, 15}, "Цена", Align::Left, 10);
  Caption(c, Rect{80, 41, 58, 15}, "Вес", Align::Left, 10);
  Well(c, Rect{143, 24, 52, 15});
  Well(c, Rect{143, 41, 52, 15});
  return c;
}

// An information picture (198 x 198): the part large on the blueprint
// ground, its name on a strip along the bottom.
Canvas Info(const std::string& programDir, const PartPicture& p) {
  Canvas c(198, 198, 0);
  Blueprint(c, Rect{0, 0, 198, 198}, kCategoryColour[p.category]);
  DrawPart(c, Rect{8, 8, 182, 160}, programDir, p);
  c.Fill(Rect{0, 174, 198, 24}, 0x20262D);
  c.Fill(Rect{0, 174, 198, 2}, kCategoryColour[p.category]);
  const std::string name = datagen::KindNamed(p.kind).display;
  Label(c, Rect{6, 177, 186, 20}, name, Fit(name, Font{13, true}, 186, 8), kInk, Align::Centre, kShadow);
  c.Bevel(Rect{0, 0, 198, 198}, 0x000000, 0x5A646E);
  return c;
}


// The workshop screen (640 x 480). Fields sit where the screen puts its
// labels, lists and buttons; the 3D preview draws over the viewport.
struct Tab {
  const char* word;     // of the picture names
  const char* label;    // on the tab
  const char* heading;  // over the catalogue
  const char* model;    // drawn on the tab
  View view;
};
const Tab kTabs[5] = {
    {"Chassis", "Корпус", "КОРПУСА", "Models/Bots/ch_type01_bin.vxf", kBody},
    {"Armor", "Броня", "БРОНЯ", "Models/Bots/ui_armor_steel_bin.vxf", kBody},
    {"Mobility", "Ходовая", "ХОДОВАЯ ЧАСТЬ", "Models/Bots/lc_tire_rubber_large_bin.vxf", kWheel},
    {"Weapons", "Оружие", "ОРУЖИЕ", "Models/Bots/wp_axe_bin.vxf", View{0.5f, -0.2f, -0.9f, 0.95f}},
    {"Accessories", "Разное", "АКСЕССУАРЫ", "Models/Bots/pwr_battery_bin.vxf", kStanding},
};
constexpr int kTabX[5] = {376, 421, 469, 516, 564};

// A perspective floor grid under the turning robot.
void Turntable(Canvas& c, const Rect& r) {
  c.Gradient(r, 0x151B22, 0x2A323B);
  const float horizon = r.y + r.h * 0.42f, cx = r.x + r.w / 2.0f;
  for (int i = -10; i <= 10; ++i)
    c.Line(cx + i * 6.0f, horizon, cx + i * 70.0f, static_cast<float>(r.Bottom()), 0x3C4C5C, 1.0f);
  for (int k = 1; k <= 8; ++k) {
    const float t = static_cast<float>(k * k) / 64.0f;
    const float y = horizon + (r.Bottom() - horizon) * t;
    c.Line(static_cast<float>(r.x), y, static_cast<float>(r.Right()), y, 0x3C4C5C, 1.0f);
  }
  LightPool(c, r, cx, r.y + r.h * 0.72f, r.w * 0.42f, r.h * 0.22f, 0x6A7A8A, 0.35f);  // where the robot stands
  c.Bevel(r, 0x000000, 0x3A424A);
}

// A vertical gauge behind the weight bar (24 x 64 at (486, 372)).
void WeightGauge(Canvas& c) {
  Well(c, Rect{485, 371, 26, 66});
  for (int k = 0; k <= 4; ++k) {
    const int y = 372 + k * 16;
    c.Fill(Rect{512, y, k % 2 == 0 ? 6 : 4, 1}, kCaption);
  }
  c.Fill(Rect{486, 372, 24, 1}, kRed);  // the limit
}

Canvas Background() {
  Canvas c(640, 480, 0);
  PlateWall(c, Rect{0, 0, 640, 480}, 0x3A4048, 0x22272D, 160, 96, 71);
  // The money panel.
  Panel(c, Rect{6, 4, 348, 54}, 6, false);
  Heading(c, Rect{16, 10, 104, 40}, "ЛАБОРАТОРИЯ", 13);
  Caption(c, Rect{125, 10, 100, 14}, "Деньги", Align::Centre, 10);
  Caption(c, Rect{234, 10, 100, 14}, "Потрачено", Align::Centre, 10);
  Well(c, Rect{125, 26, 100, 17}, true);
  Well(c, Rect{234, 26, 100, 17}, true);
  // The preview.
  Bezel(c, Rect{16, 64, 320, 240}, 5);
  Turntable(c, Rect{16, 64, 320, 240});
  // The catalogue.
  Panel(c, Rect{364, 4, 274, 300}, 8, false);
  Well(c, Rect{371, 97, 260, 204});
  // The robot: name and mounted parts.
  Panel(c, Rect{6, 312, 370, 164}, 8, false);
  Caption(c, Rect{16, 321, 64, 19}, "Имя робота", Align::Left, 10);
  Well(c, Rect{82, 321, 174, 19});
  Caption(c, Rect{22, 346, 120, 14}, "Установлено", Align::Left, 10);
  Caption(c, Rect{160, 346, 64, 14}, "Вес", Align::Centre, 10);
  Caption(c, Rect{224, 346, 65, 14}, "Сост.", Align::Centre, 10);
  Well(c, Rect{15, 362, 299, 105});
  // Paint and statistics.
  Panel(c, Rect{364, 304, 188, 172}, 8, false);
  Well(c, Rect{400, 313, 76, 19});
  c.Fill(Rect{472, 313, 30, 18}, 0x000000);
  c.Outline(Rect{472, 313, 30, 18}, 0x8C959F);
  Caption(c, Rect{385, 346, 74, 14}, "Энергия", Align::Right, 10);
  Well(c, Rect{383, 360, 78, 18});
  Caption(c, Rect{385, 391, 74, 14}, "Воздух", Align::Right, 10);
  Well(c, Rect{383, 405, 78, 18});
  Caption(c, Rect{385, 431, 74, 14}, "Скорость", Align::Right, 10);
  Well(c, Rect{383, 445, 78, 18});
  Caption(c, Rect{470, 354, 60, 14}, "Вес", Align::Centre, 10);
  WeightGauge(c);
  Well(c, Rect{473, 439, 42, 18});
  // The side buttons' column.
  Panel(c, Rect{552, 304, 88, 174}, 6, false);
  HazardStripes(c, Rect{558, 350, 76, 3}, 8);
  return c;
}

// A heading picture (160 x 15): cut from the background where it sits, so it
// matches whether or not it is keyed.
Canvas HeadingPicture(const Canvas& background, const char* text) {
  Canvas c = Cut(background, Rect{376, 77, 160, 15});
  Label(c, Rect{2, 0, 156, 15}, text, Fit(text, Font{12, true}, 156), kAccent, Align::Left, kShadow);
  return c;
}

void WriteTabs(datagen::Context& ctx) {
  for (const Tab& t : kTabs) {
    const std::string programDir = ctx.OutDir();
    const Mark mark = [&](Canvas& c, const Rect& face, const Look& look) {
      DrawModel(c, Rect{face.x + 1, face.y + 1, face.w - 2, face.h - 16}, programDir, t.model, t.view);
      const Font f = Fit(t.label, Font{9, true}, face.w + 4, 7);
      Label(c, Rect{face.x - 2, face.Bottom() - 13, face.w + 4, 12}, t.label, f, look.ink, Align::Centre, look.shadow);
    };
    WriteButtonSet(ctx, kLab + "UI_BL_" + t.word + "_N.bmp", 45, 56, "", mark);
  }
}

void WriteSideButtons(datagen::Context& ctx) {
  struct Side {
    const char* name;
    int w, h;
    const char* label;
  };
  const Side sides[] = {
      {"Controls", 80, 40, "Клавиши"}, {"Save", 80, 24, "Сохранить"}, {"Revert", 80, 32, "Вернуть"},
      {"Help", 80, 24, "Помощь"},      {"Finished", 80, 32, "Готово"}, {"InfoButton", 56, 24, "Инфо"},
      {"Repair", 56, 24, "Ремонт"},    {"Sell", 56, 24, "Продать"},
  };
  for (const Side& s : sides) WriteButtonSet(ctx, kLab + "UI_BL_" + s.name + "_N.bmp", s.w, s.h, s.label);
  // The catalogue rows' round information button.
  const Mark letter = [](Canvas& c, const Rect& face, const Look& look) {
    const float cx = face.x + face.w / 2.0f, cy = face.y + face.h / 2.0f;
    c.Disc(cx + 0.5f, cy - 4.5f, 1.6f, look.ink);
    c.Fill(Rect{static_cast<int>(cx) - 1, static_cast<int>(cy) - 2, 3, 8}, look.ink);
  };
  WriteButtonSet(ctx, kLab + "UI_BL_infoicon_N.bmp", 20, 20, "", letter, "NRCD", 9);
}

// The part information dialog (488 x 320): picture (198 x 198 at (30, 45)),
// description (204 x 198 at (249, 67), black text) with its scroll bar at
// (455, 68), Close at (408, 277).
Canvas InfoDialog() {
  Canvas c(488, 320);
  Panel(c, Rect{0, 0, 488, 320}, 10);
  Heading(c, Rect{24, 10, 300, 28}, "ИНФОРМАЦИЯ О ДЕТАЛИ", 15);
  Well(c, Rect{28, 43, 202, 202});
  Caption(c, Rect{249, 48, 200, 16}, "Описание", Align::Left, 11);
  Well(c, Rect{247, 65, 208, 202}, true);
  Well(c, Rect{455, 67, 21, 200});
  HazardStripes(c, Rect{28, 256, 202, 8}, 10);
  return c;
}

// The mounting-angle dial: a 64 x 64 texture with the dial in its top-left
// 48 x 48, pointing along +x, its grip where the pointer snaps (13 pixels out).
std::string Dial() {
  const int n = 64;
  std::vector<uint32_t> argb(static_cast<size_t>(n) * n, 0);
  const float cx = 24, cy = 24;
  const auto put = [&](int x, int y, uint32_t rgb, float a) {
    uint32_t& p = argb[static_cast<size_t>(y) * n + x];
    const float old = static_cast<float>(p >> 24) / 255.0f;
    const float out = a + old * (1 - a);
    if (out <= 0) return;
    const uint32_t mixed = Mix(p & 0xFFFFFF, rgb, old > 0 ? a / out : 1.0f);
    p = static_cast<uint32_t>(std::lround(out * 255)) << 24 | mixed;
  };
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // 4 x 4 samples for each element.
      float ring = 0, face = 0, tick = 0, arm = 0, grip = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = x + (sx + 0.5f) / 4 - cx, py = y + (sy + 0.5f) / 4 - cy;
          const float d = std::sqrt(px * px + py * py);
          const float a = std::atan2(py, px);
          face += d < 20.5f;
          ring += d >= 20.5f && d < 23.5f;
          const float sector = a / (3.14159265f / 6);
          tick += d >= 16.5f && d < 20.5f && std::fabs(sector - std::round(sector)) < 0.09f;
          arm += px > 0 && px < 21 && std::fabs(py) < 1.6f + (21 - px) * 0.06f;
          const float gx = px - 13.2f;
          grip += gx * gx + py * py < 16.0f;
        }
      }
      put(x, y, 0x141A20, face / 16 * 0.45f);
      put(x, y, kAccent, ring / 16);
      put(x, y, kInk, tick / 16 * 0.9f);
      put(x, y, 0xE8EEF4, arm / 16);
      put(x, y, kAccent, grip / 16);
    }
  }
  return tga::Encode(n, n, argb, 32);
}

// A claw cursor (32 x 32 on the key): open, or closed in the given colour;
// the tip of its hot spot is where the screen expects it.
Canvas Claw(bool open, uint32_t colour) {
  Canvas c(32, 32);
  const auto stroke = [&](std::vector<std::pair<float, float>> pts, float width, uint32_t ink) {
    for (size_t i = 1; i < pts.size(); ++i) {
      c.Line(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, ink, width);
      c.Disc(pts[i].first, pts[i].second, width / 2, ink);
    }
  };
  const auto shape = [&](float extra, uint32_t ink) {
    const float bx = 15, by = 15;
    stroke({{bx, by}, {29, 29}}, 6 + extra, ink);
    if (open) {
      stroke({{bx, by}, {13.5f, 5}, {10, 1.5f}}, 2.5f + extra, ink);
      stroke({{bx, by}, {5, 13.5f}, {1.5f, 10}}, 2.5f + extra, ink);
    } else {
      stroke({{bx, by}, {13.5f, 6.5f}, {9, 2.5f}, {5.5f, 3.5f}}, 2.5f + extra, ink);
      stroke({{bx, by}, {6.5f, 13.5f}, {2.5f, 9}, {3.5f, 5.5f}}, 2.5f + extra, ink);
    }
    c.Disc(bx, by, 4.0f + extra / 2, ink);
  };
  // A dark outline, then the metal.
  shape(2.0f, 0x101010);
  shape(0.0f, colour);
  // Highlights along the wrist.
  c.Line(17, 16, 27, 26, Mix(colour, 0xFFFFFF, 0.5f), 1.0f);
  return c;
}

}  // namespace

DATAGEN_GENERATOR(BotLabPictures) {
  RequireModels(ctx);
  for (const PartPicture& p : Pictures()) {
    WriteBmp(ctx, kLab + p.icon, Icon(ctx.OutDir(), p));
    WriteBmp(ctx, kLab + p.info, Info(ctx.OutDir(), p));
  }
  const Canvas background = Background();
  WriteBmp(ctx, kLab + "UI_BotLab.bmp", background);
  for (const Tab& t : kTabs)
    WriteBmp(ctx, kLab + "UI_BL_Heading_" + t.word + ".bmp", HeadingPicture(background, t.heading));
  WriteTabs(ctx);
  WriteSideButtons(ctx);
  WriteBmp(ctx, kLab + "UI_BL_InfoDialog.bmp", InfoDialog());
  ctx.WriteFile(kLab + "UI_3D_Dial.tga", Dial());
  ctx.WriteFile(kLab + "UI_3D_Dial.txt", kOverlayScript);
  WriteBmp(ctx, "Graphics/cursor_clawopen.bmp", Claw(true, 0xD8923A));
  WriteBmp(ctx, "Graphics/cursor_clawclosed_blue.bmp", Claw(false, 0x4A90E8));
  WriteBmp(ctx, "Graphics/cursor_clawclosed_green.bmp", Claw(false, 0x50D060));
}
