// The arena folders under Models\Arenas: for each arena its model (floor and
// walls with their collision, start points, hazard points, lights and a
// camera), its description text, its preview picture, its hazard layouts
// (".adf") and its textures in "Maps".
//
// The folder names are the keys the tournament ladder asks for. Arenas are
// square, centred on the origin with the floor at y = 0, walls at +-extent,
// and are drawn unlit, so their lighting is baked into vertex colours.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/BitmapWriter.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/ModelKit.h"
#include "tools/datagen/TextureKit.h"

namespace {

using kit::Frame;
using kit::Mesh;
using tex::Hex;
using tex::Rgb;

constexpr float kCell = 40;  // the house robots' planning grid
constexpr float kWallHeight = 32;
constexpr float kWallThickness = 8;

struct HazardSite {
  float x, z;
  std::string codes;  // allowed hazard codes; "WF" sites stand on a wall
};

struct Obstacle {
  float x, z, halfX, halfZ, height;
};

struct ArenaTheme {
  const char* key;
  const char* name;  // shown name (code page 1251)
  const char* desc;
  float extent;
  uint32_t seed;
  std::function<tex::Image(uint32_t)> floor, wall, trim;
  Rgb crowdBackdrop;
  uint32_t ambient, sun, fill;
  std::vector<HazardSite> hazards;
  std::vector<Obstacle> obstacles;
  // Hazard layouts: lists of (site number from 1, code).
  std::vector<std::vector<std::pair<int, const char*>>> layouts;
  // How the text and layout files are written; the forms differ as files
  // written by hand would, and the game reads them all alike:
  // 0 "key=value" lines and "point = code" entries,
  // 1 CR LF line ends, "key value" lines and "point,code" entries,
  // 2 mixed key forms, a title after the layout header and spaced braces.
  int format = 0;
};

std::string SiteName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "HazardPoint%02d", number);
  return name;
}

// Baked light: bright under the lights in the middle, darker towards the
// walls and at the foot of walls.
Vector3 FloorShade(const Vector3& p, float extent) {
  const float d = std::max(std::fabs(p.x), std::fabs(p.z)) / extent;
  const float r = std::sqrt(p.x * p.x + p.z * p.z) / extent;
  float s = 1.05f - 0.25f * r * r - 0.25f * tex::Smooth(0.85f, 1.0f, d);
  s = std::clamp(s, 0.45f, 1.0f);
  return Vector3(s, s, s * 0.98f);
}

Mesh FloorMesh(float e) {
  Mesh m;
  const int cells = static_cast<int>(std::ceil(2 * e / kCell));
  const float step = 2 * e / cells;
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const float x0 = -e + i * step, x1 = x0 + step, z0 = -e + j * step, z1 = z0 + step;
      const auto c = [](float x, float z) { return kit::V(Vector3(x, 0, z), x / 80, z / 80); };
      m.Quad(c(x0, z0), c(x0, z1), c(x1, z1), c(x1, z0));
    }
  }
  m.shade = [e](const Vector3& p, const Vector3&) { return FloorShade(p, e); };
  return m;
}

// Walls: an inner face, a top and an outer face per side, split along their
// length so that the baked light can vary.
void Walls(Mesh& walls, Mesh& trim, float e) {
  const float t = kWallThickness, h = kWallHeight;
  for (int side = 0; side < 4; ++side) {
    const Frame f = Frame::RotY(kit::kPi / 2 * side);
    for (int k = 0; k < 8; ++k) {
      const float x0 = -e - t + (2 * e + 2 * t) * k / 8, x1 = -e - t + (2 * e + 2 * t) * (k + 1) / 8;
      walls.Box(f, Vector3(x0, 0, -e - t), Vector3(x1, h, -e), 32);
    }
    trim.Box(f, Vector3(-e - t, h, -e - t - 0.5f), Vector3(e + t, h + 2, -e + 0.5f), 8);
    // The floor's striped border.
    trim.Box(f, Vector3(-e, 0, -e), Vector3(e, 0.1f, -e + 6), 8);
  }
  walls.shade = [](const Vector3& p, const Vector3& n) {
    float s = 0.55f + 0.45f * tex::Clamp01(p.y / kWallHeight);
    if (n.y > 0.5f) s = 0.95f;
    return Vector3(s, s, s);
  };
  trim.shade = [](const Vector3& p, const Vector3&) {
    const float s = p.y < 1 ? 0.75f : 1.0f;
    return Vector3(s, s, s);
  };
}

// Tiered stands with the crowd on all four sides, and a light mast at each corner.
void Stands(Mesh& crowd, Mesh& masts, Mesh& lamps, float e) {
  const float h = kWallHeight, inner = e + kWallThickness + 4;
  for (int side = 0; side < 4; ++side) {
    const Frame f = Frame::RotY(kit::kPi / 2 * side);
    const int tiers = 5;
    for (int k = 0; k < tiers; ++k) {
      const float z0 = -inner - 14 * k, z1 = z0 - 14;
      const float y0 = h - 8 + 14 * k, y1 = y0 + 14;
      const float span = inner + 14 * (k + 1);
      // The riser faces the arena and shows one row of the crowd, people a
      // little smaller than a robot.
      for (int seg = 0; seg < 6; ++seg) {
        const float xa = -span + 2 * span * seg / 6, xb = -span + 2 * span * (seg + 1) / 6;
        const float ua = xa / 256, ub = xb / 256, va = 0.125f * k, vb = va + 0.125f;
        crowd.Quad(kit::V(f.Point(Vector3(xa, y0, z0)), ua, vb), kit::V(f.Point(Vector3(xb, y0, z0)), ub, vb),
                   kit::V(f.Point(Vector3(xb, y1, z0)), ub, va), kit::V(f.Point(Vector3(xa, y1, z0)), ua, va));
        crowd.Quad(kit::V(f.Point(Vector3(xa, y1, z0)), ua, va), kit::V(f.Point(Vector3(xb, y1, z0)), ub, va),
                   kit::V(f.Point(Vector3(xb, y1, z1)), ub, va), kit::V(f.Point(Vector3(xa, y1, z1)), ua, va));
      }
    }
    const Vector3 corner = f.Point(Vector3(-e - kWallThickness, 0, -e - kWallThickness));
    masts.Box(Frame::At(corner), Vector3(-4, 0, -4), Vector3(4, 150, 4), 16);
    lamps.Box(Frame::At(corner + Vector3(0, 150, 0)), Vector3(-9, 0, -9), Vector3(9, 8, 9), 18);
  }
  crowd.shade = [h](const Vector3& p, const Vector3&) {
    const float s = 0.55f + 0.4f * tex::Clamp01((p.y - h) / 70);
    return Vector3(s, s, s);
  };
  masts.shade = [](const Vector3& p, const Vector3&) {
    const float s = 0.5f + 0.4f * tex::Clamp01(p.y / 150);
    return Vector3(s, s, s);
  };
}

// The planning map: one line per row of 40-unit cells, 'x' where a robot
// cannot drive (walls and obstacles).
std::string MapText(const ArenaTheme& a, int& n) {
  n = static_cast<int>(2 * a.extent / kCell) + 1;
  if (n % 2 == 0) ++n;
  const int half = (n - 1) / 2;
  std::string text;
  for (int z = -half; z <= half; ++z) {
    for (int x = -half; x <= half; ++x) {
      const float wx = x * kCell, wz = z * kCell;
      bool blocked = std::fabs(wx) > a.extent - 15 || std::fabs(wz) > a.extent - 15;
      for (const Obstacle& o : a.obstacles) {
        if (std::fabs(wx - o.x) < o.halfX + 12 && std::fabs(wz - o.z) < o.halfZ + 12) blocked = true;
      }
      text += blocked ? 'x' : '.';
    }
    text += '\n';
  }
  return text;
}

Frame SiteFrame(const HazardSite& s, float e) {
  if (s.codes != "WF") return Frame::At(s.x, 0, s.z);
  // A flamethrower stands against the nearest wall and fires into the arena.
  Vector3 inward(0, 0, 0);
  if (std::fabs(s.x) > std::fabs(s.z)) {
    inward.x = s.x > 0 ? -1.0f : 1.0f;
  } else {
    inward.z = s.z > 0 ? -1.0f : 1.0f;
  }
  (void)e;
  return Frame::Mount(Vector3(s.x, 6, s.z), Vector3(0, 1, 0), inward);
}

// The arena's camera, from which the winner is shown with the trophy: the
// game stands them 125 units deep in the view, below its middle (the
// robot's point a tenth of the width right of it, the trophy's a fifth left,
// both a fifth of the height down), in a view 72 degrees across whose
// height is three quarters of its width. The camera hangs over the front
// row of the stands on the -z side and looks along +z, down so far that
// those points lie on the floor; the floor runs on to the far wall behind
// them. Nothing else the arena stands on its floor is near them: hazard
// sites are 0.3 of the extent or more away, wall sites and blocks further.
struct PresentationView {
  Vector3 eye, target;
};

PresentationView ViewFromTheStands(float e) {
  const float down = 20 * kit::kPi / 180;
  const float depth = 125, below = std::tan(0.2f * kit::kPi) * 0.4f * 0.75f * depth;
  // The points lie where a robot's body rests, about two units over the
  // floor (the trophy's foot then that little above it).
  const float ground = 2;
  PresentationView v;
  v.eye = Vector3(0, ground + below * std::cos(down) + depth * std::sin(down), -(e + kWallThickness + 8));
  v.target = v.eye + Vector3(0, -std::sin(down), std::cos(down)) * (v.eye.y / std::sin(down));
  return v;
}

std::string ModelBytes(const ArenaTheme& a) {
  const float e = a.extent;
  kit::ModelBuilder m(a.key);
  m.Scene(a.ambient, 0x101418);
  const int floor = m.Material({"floor", "floor.bmp", 0xFFFFFF, false});
  const int wall = m.Material({"wall", "wall.bmp", 0xFFFFFF, false});
  const int trim = m.Material({"trim", "trim.bmp", 0xFFFFFF, false});
  const int crowd = m.Material({"crowd", "crowd.bmp", 0xFFFFFF, false});
  const int metal = m.Material({"metal", "metal.bmp", 0xFFFFFF, false});
  const int lamp = m.Material({"lamp", "lamp.bmp", 0xFFFFFF, false});

  m.GeoSplit("floor", FloorMesh(e), floor);
  Mesh walls, trims, people, masts, lamps;
  Walls(walls, trims, e);
  Stands(people, masts, lamps, e);
  m.GeoSplit("walls", walls, wall);
  m.GeoSplit("trim", trims, trim);
  m.GeoSplit("stands", people, crowd);
  Mesh crates;
  for (const Obstacle& o : a.obstacles) {
    crates.Box(Frame(), Vector3(o.x - o.halfX, 0, o.z - o.halfZ), Vector3(o.x + o.halfX, o.height, o.z + o.halfZ), 24);
  }
  if (!crates.tris.empty()) {
    crates.shade = [](const Vector3& p, const Vector3& n) {
      const float s = n.y > 0.5f ? 1.0f : 0.6f + 0.3f * tex::Clamp01(p.y / 20);
      return Vector3(s, s, s);
    };
    masts.Append(crates);
  }
  m.GeoSplit("props", masts, metal);
  lamps.shade = [](const Vector3&, const Vector3&) { return Vector3(1, 1, 1); };
  m.Geo("lamps", lamps, lamp);

  // Start points across the middle of each side; hazard sites between them.
  const float s = 0.6f * e;
  const Vector3 starts[4] = {Vector3(0, 0, s), Vector3(0, 0, -s), Vector3(-s, 0, 0), Vector3(s, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "StartPoint%02d", i + 1);
    m.Point(name, Frame::At(starts[i]));
  }
  for (size_t i = 0; i < a.hazards.size(); ++i) {
    m.Point(SiteName(static_cast<int>(i) + 1), SiteFrame(a.hazards[i], e), "type=" + a.hazards[i].codes + "\r\n");
  }

  // Collision: a thick floor slab whose top is y = 0, the walls (tall enough
  // that nothing flies out), the corner posts and the obstacles.
  m.CollisionBox("floor_collision", Frame::At(0, -20, 0), 2 * e + 2 * kWallThickness, 20, 2 * e + 2 * kWallThickness);
  for (int side = 0; side < 4; ++side) {
    const Frame f = Frame::RotY(kit::kPi / 2 * side);
    char name[32];
    std::snprintf(name, sizeof name, "wall_collision%02d", side + 1);
    m.CollisionBox(name, Frame::At(0, 0, -e - kWallThickness / 2).In(f), 2 * e + 2 * kWallThickness, 120,
                   kWallThickness);
  }
  for (size_t i = 0; i < a.obstacles.size(); ++i) {
    const Obstacle& o = a.obstacles[i];
    char name[32];
    std::snprintf(name, sizeof name, "block_collision%02d", static_cast<int>(i) + 1);
    m.CollisionBox(name, Frame::At(o.x, 0, o.z), 2 * o.halfX, o.height, 2 * o.halfZ);
  }

  m.DirectionalLight("Sun", Vector3(e, 420, -0.6f * e), Vector3(0, 0, 0), a.sun, 1.0f);
  m.OmniLight("Fill", Vector3(-0.3f * e, 260, 0.4f * e), a.fill, 0.6f);
  const PresentationView view = ViewFromTheStands(e);
  m.Camera("Camera01", view.eye, view.target, 0.9f);
  return m.Bytes();
}

std::string WithLineEnds(const std::string& text, bool crlf) {
  if (!crlf) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Description(const ArenaTheme& a) {
  int n = 0;
  const std::string map = MapText(a, n);
  const int extent = static_cast<int>(a.extent);
  std::string text;
  switch (a.format) {
    case 0:
      text = std::string("name=") + a.name + "\ndesc=" + a.desc + "\nextent=" + std::to_string(extent) + "\nmap=" +
             std::to_string(n) + "\n";
      break;
    case 1:
      text = std::string("name ") + a.name + "\ndesc " + a.desc + "\nextent " + std::to_string(extent) + "\nmap " +
             std::to_string(n) + "\n";
      break;
    default:
      // A blank after '=' would belong to a shown text, never to a number.
      text = std::string("name ") + a.name + "\ndesc=" + a.desc + "\nextent = " + std::to_string(extent) +
             ".0\nmap = " + std::to_string(n) + "\n";
      break;
  }
  return WithLineEnds(text + map, a.format == 1);
}

std::string Layouts(const ArenaTheme& a) {
  std::string text = a.format == 1 ? "adf\n" : a.format == 2 ? std::string("ADF layouts of ") + a.key + "\n" : "ADF\n";
  for (const auto& layout : a.layouts) {
    if (a.format == 2) text += "\n";
    text += "[Hazard Configuration]\n{\n";
    for (const auto& [site, code] : layout) {
      text += SiteName(site) + (a.format == 0 ? " = " : a.format == 1 ? "," : " ") + code + "\n";
    }
    text += a.format == 2 ? "  }\n" : "}\n";
  }
  return WithLineEnds(text, a.format == 1);
}

// The preview: the arena from above in a frame of spectators.
std::string Preview(const ArenaTheme& a, const tex::Image& floor, const tex::Image& wall) {
  const int w = 208, h = 120;
  bmp::RgbImage img(w, h);
  const tex::Image crowd = tex::Crowd(64, a.crowdBackdrop, a.seed + 50);
  const auto pack = [](Rgb c) {
    const auto b = [](float v) { return static_cast<uint32_t>(tex::Clamp01(v) * 255 + 0.5f); };
    return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
  };
  const float size = 108, left = (w - size) / 2, top = (h - size) / 2;
  const float e = a.extent, border = e + kWallThickness;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float wx = ((x + 0.5f - left) / size * 2 - 1) * border;
      const float wz = ((y + 0.5f - top) / size * 2 - 1) * border;
      Rgb c;
      if (std::fabs(wx) > border || std::fabs(wz) > border) {
        c = crowd.rgb[(y % 64) * 64 + (x % 64)] * 0.5f;
      } else if (std::fabs(wx) > e || std::fabs(wz) > e) {
        const int tx = static_cast<int>(std::fabs(wx + wz) / 2) % wall.width;
        c = wall.rgb[(y % wall.height) * wall.width + tx] * 0.9f;
      } else {
        const float u = wx / 80 - std::floor(wx / 80), v = wz / 80 - std::floor(wz / 80);
        c = floor.rgb[static_cast<int>(v * floor.height) * floor.width + static_cast<int>(u * floor.width)];
        const Vector3 s = FloorShade(Vector3(wx, 0, wz), e);
        c = c * s.x;
      }
      img.At(x, y) = pack(c);
    }
  }
  const auto toPixel = [&](float wx, float wz, int& px, int& py) {
    px = static_cast<int>(left + (wx / border + 1) / 2 * size);
    py = static_cast<int>(top + (wz / border + 1) / 2 * size);
  };
  const auto disc = [&](float wx, float wz, float r, uint32_t colour) {
    int cx, cy;
    toPixel(wx, wz, cx, cy);
    for (int y = cy - 6; y <= cy + 6; ++y) {
      for (int x = cx - 6; x <= cx + 6; ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const float d = std::sqrt(float((x - cx) * (x - cx) + (y - cy) * (y - cy)));
        if (d <= r) img.At(x, y) = d > r - 1 ? 0x101010 : colour;
      }
    }
  };
  for (const Obstacle& o : a.obstacles) {
    int x0, y0, x1, y1;
    toPixel(o.x - o.halfX, o.z - o.halfZ, x0, y0);
    toPixel(o.x + o.halfX, o.z + o.halfZ, x1, y1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) img.At(x, y) = (x == x0 || x == x1 || y == y0 || y == y1) ? 0x202020 : 0x6A6A70;
    }
  }
  for (const HazardSite& s : a.hazards) {
    uint32_t colour = 0xE04020;                                 // strikes: red
    if (s.codes == "WF") colour = 0xFF9020;                     // fire: orange
    if (s.codes == "OS" || s.codes == "WS") colour = 0x3070D0;  // slicks: blue
    disc(s.x, s.z, 3.5f, colour);
  }
  const float st = 0.6f * e;
  disc(0, st, 3, 0x30D040);
  disc(0, -st, 3, 0x30D040);
  return bmp::Encode24(img);
}

void WriteArena(datagen::Context& ctx, const ArenaTheme& a) {
  const std::string folder = std::string("Models/Arenas/") + a.key + "/";
  const tex::Image floor = a.floor(a.seed), wall = a.wall(a.seed + 1), trim = a.trim(a.seed + 2);
  ctx.WriteFile(folder + "Maps/floor.bmp", floor.Bmp());
  ctx.WriteFile(folder + "Maps/wall.bmp", wall.Bmp());
  ctx.WriteFile(folder + "Maps/trim.bmp", trim.Bmp());
  ctx.WriteFile(folder + "Maps/crowd.bmp", tex::Crowd(128, a.crowdBackdrop, a.seed + 3).Bmp());
  ctx.WriteFile(folder + "Maps/metal.bmp", tex::HeavyPlates(64, Hex(0x50545A), 2, a.seed + 4).Bmp());
  {
    tex::Image lamp(32, 32);
    lamp.Paint([](float u, float v, int, int) {
      const bool cell = std::fmod(u * 4, 1.0f) > 0.12f && std::fmod(v * 4, 1.0f) > 0.12f;
      return cell ? Hex(0xFFF8E0) : Hex(0x404448);
    });
    ctx.WriteFile(folder + "Maps/lamp.bmp", lamp.Bmp());
  }
  ctx.WriteFile(folder + a.key + ".vxf", ModelBytes(a));
  ctx.WriteFile(folder + a.key + ".txt", Description(a));
  ctx.WriteFile(folder + a.key + ".adf", Layouts(a));
  ctx.WriteFile(folder + a.key + ".bmp", Preview(a, floor, wall));
}

std::vector<HazardSite> Sites(float e, const std::vector<std::string>& diagonal, const std::string& centre,
                              int flames) {
  std::vector<HazardSite> out;
  const float d = 0.45f * e;
  const float corners[4][2] = {{-d, -d}, {d, -d}, {-d, d}, {d, d}};
  for (size_t i = 0; i < diagonal.size() && i < 4; ++i) out.push_back({corners[i][0], corners[i][1], diagonal[i]});
  if (!centre.empty()) out.push_back({0, 0, centre});
  const float walls[4][2] = {{-0.3f * e, -e + 14}, {0.3f * e, e - 14}, {-e + 14, 0.3f * e}, {e - 14, -0.3f * e}};
  for (int i = 0; i < flames && i < 4; ++i) out.push_back({walls[i][0], walls[i][1], "WF"});
  return out;
}

std::vector<ArenaTheme> Themes() {
  using tex::Image;
  std::vector<ArenaTheme> t;
  const auto stripes = [](uint32_t a, uint32_t b) {
    return [a, b](uint32_t seed) { return tex::HazardStripes(64, Hex(a), Hex(b), 4, seed); };
  };
  {
    ArenaTheme a;
    a.key = "th1L1";
    a.name = "Гараж";
    a.desc = "Тесный бетонный бокс за автомастерской. Немного масла на полу, лужи и шипы, ничего лишнего.";
    a.extent = 240, a.seed = 1100;
    a.floor = [](uint32_t s) { return tex::Concrete(128, Hex(0x8C8A84), s); };
    a.wall = [](uint32_t s) { return tex::PaintedPanels(64, Hex(0x5A6A80), 2, 0.5f, s); };
    a.trim = stripes(0xE8C020, 0x202020);
    a.crowdBackdrop = Hex(0x404850);
    a.ambient = 0x606060, a.sun = 0xFFF0D8, a.fill = 0xB0C0E0;
    a.hazards = Sites(a.extent, {"OS WS", "SP", "WS OS", "SP"}, "", 0);
    a.layouts = {{{1, "OS"}, {2, "SP"}, {3, "WS"}}, {{2, "SP"}, {4, "SP"}, {1, "WS"}}};
    t.push_back(a);
  }
  {
    ArenaTheme a;
    a.key = "th1L2";
    a.format = 1;
    a.name = "Литейный цех";
    a.desc = "Стальной пол, огнеметы у стен и пилы в полу. Держись подальше от огня, если броня из плексигласа.";
    a.extent = 320, a.seed = 1200;
    a.floor = [](uint32_t s) { return tex::HeavyPlates(128, Hex(0x5C5E62), 2, s); };
    a.wall = [](uint32_t s) { return tex::PaintedPanels(64, Hex(0x7A4428), 2, 0.8f, s); };
    a.trim = stripes(0xF0A020, 0x181818);
    a.crowdBackdrop = Hex(0x503828);
    a.ambient = 0x705848, a.sun = 0xFFD0A0, a.fill = 0xFF9050;
    a.hazards = Sites(a.extent, {"SB", "WH", "SB SP", "WH"}, "SP", 3);
    a.layouts = {{{1, "SB"}, {2, "WH"}, {6, "WF"}, {7, "WF"}},
                 {{3, "SP"}, {4, "WH"}, {5, "SP"}, {8, "WF"}},
                 {{1, "SB"}, {3, "SB"}, {6, "WF"}, {8, "WF"}}};
    t.push_back(a);
  }
  {
    ArenaTheme a;
    a.key = "th2L1";
    a.format = 2;
    a.name = "Свалка";
    a.desc = "Ржавые кузова, песок и гарпуны. Среди куч металлолома удобно прятаться, но и застрять легко.";
    a.extent = 280, a.seed = 1300;
    a.floor = [](uint32_t s) { return tex::Concrete(128, Hex(0x9A8460), s); };
    a.wall = [](uint32_t s) { return tex::PaintedPanels(64, Hex(0x6A5A4A), 3, 0.9f, s); };
    a.trim = stripes(0xD8B020, 0x302010);
    a.crowdBackdrop = Hex(0x4A4030);
    a.ambient = 0x686050, a.sun = 0xFFE8C0, a.fill = 0xC0B090;
    a.hazards = Sites(a.extent, {"OS", "WH", "HP", "OS WS"}, "", 0);
    a.obstacles = {{-0.8f * 280, 0.4f * 280, 18, 30, 22}, {0.8f * 280, -0.4f * 280, 18, 30, 22}};
    a.layouts = {{{1, "OS"}, {2, "WH"}, {3, "HP"}}, {{3, "HP"}, {4, "OS"}}, {{2, "WH"}, {4, "WS"}, {1, "OS"}}};
    t.push_back(a);
  }
  {
    ArenaTheme a;
    a.key = "th2L2";
    a.name = "Подземка";
    a.desc = "Заброшенная станция метро: кафель, лужи воды и пилы, выползающие из пола.";
    a.extent = 260, a.seed = 1400;
    a.floor = [](uint32_t s) {
      tex::Image img = tex::Concrete(128, Hex(0xB8B4A8), s);
      img.Shade([](float u, float v) {
        const float fu = u * 8 - std::floor(u * 8), fv = v * 8 - std::floor(v * 8);
        return (fu < 0.06f || fv < 0.06f) ? 0.6f : 1.0f;
      });
      return img;
    };
    a.wall = [](uint32_t s) { return tex::PaintedPanels(64, Hex(0x3A7A6A), 4, 0.4f, s); };
    a.trim = stripes(0xE8D040, 0x202020);
    a.crowdBackdrop = Hex(0x303A40);
    a.ambient = 0x586068, a.sun = 0xE0F0FF, a.fill = 0x90D0C0;
    a.hazards = Sites(a.extent, {"WS", "SB", "SB SP", "WS"}, "SP", 0);
    a.layouts = {{{1, "WS"}, {2, "SB"}, {5, "SP"}}, {{3, "SB"}, {4, "WS"}}, {{2, "SB"}, {3, "SP"}, {1, "WS"}}};
    t.push_back(a);
  }
  {
    ArenaTheme a;
    a.key = "th2L3";
    a.format = 1;
    a.name = "Арсенал";
    a.desc = "Военный склад с бетонными блоками. Здесь есть все: огонь, гарпуны, пилы, шипы и молот.";
    a.extent = 300, a.seed = 1500;
    a.floor = [](uint32_t s) { return tex::DiamondPlate(128, Hex(0x9AA0A4), s); };
    a.wall = [](uint32_t s) { return tex::PaintedPanels(64, Hex(0x4A5A34), 2, 0.6f, s); };
    a.trim = stripes(0xE8C020, 0x202020);
    a.crowdBackdrop = Hex(0x383C30);
    a.ambient = 0x606058, a.sun = 0xFFF4E0, a.fill = 0xA0B090;
    a.hazards = Sites(a.extent, {"HP", "SB SP", "WH", "SP SB"}, "", 2);
    a.obstacles = {{-0.8f * 300, -0.8f * 300, 16, 16, 18},
                   {0.8f * 300, 0.8f * 300, 16, 16, 18},
                   {0.8f * 300, -0.8f * 300, 16, 16, 18},
                   {-0.8f * 300, 0.8f * 300, 16, 16, 18}};
    a.layouts = {{{1, "HP"}, {2, "SB"}, {5, "WF"}},
                 {{3, "WH"}, {4, "SP"}, {6, "WF"}},
                 {{1, "HP"}, {3, "WH"}, {2, "SP"}, {4, "SB"}}};
    t.push_back(a);
  }
  {
    ArenaTheme a;
    a.key = "th3L2";
    a.format = 2;
    a.name = "Колизей";
    a.desc = "Песок, камень и рев толпы. Гарпуны в центре и молоты по краям не дают стоять на месте.";
    a.extent = 300, a.seed = 1600;
    a.floor = [](uint32_t s) { return tex::Concrete(128, Hex(0xC8A870), s); };
    a.wall = [](uint32_t s) { return tex::HeavyPlates(64, Hex(0x9A9080), 2, s); };
    a.trim = stripes(0xC02020, 0xE8E0D0);
    a.crowdBackdrop = Hex(0x6A5A48);
    a.ambient = 0x787060, a.sun = 0xFFF0C8, a.fill = 0xE0C090;
    a.hazards = Sites(a.extent, {"WH", "SP", "SP", "WH"}, "HP", 2);
    // Two low stone walls either side of the harpoon: robots that start
    // across them have to drive round.
    a.obstacles = {{-0.3f * 300, 0, 10, 0.15f * 300, 20}, {0.3f * 300, 0, 10, 0.15f * 300, 20}};
    a.layouts = {{{5, "HP"}, {1, "WH"}, {4, "WH"}},
                 {{2, "SP"}, {3, "SP"}, {6, "WF"}, {7, "WF"}},
                 {{5, "HP"}, {2, "SP"}, {6, "WF"}}};
    t.push_back(a);
  }
  {
    ArenaTheme a;
    a.key = "th3L3";
    a.name = "Финал";
    a.desc = "Арена чемпионата под светом прожекторов. Все ловушки сразу, и ни одного случайного победителя.";
    a.extent = 320, a.seed = 1700;
    a.floor = [](uint32_t s) {
      tex::Image img = tex::BareMetal(128, Hex(0x3A3E48), 0.8f, s);
      img.Shade([](float u, float v) {
        const float fu = u * 2 - std::floor(u * 2), fv = v * 2 - std::floor(v * 2);
        return (fu < 0.02f || fv < 0.02f) ? 2.6f : 1.0f;
      });
      return img;
    };
    a.wall = [](uint32_t s) { return tex::PaintedPanels(64, Hex(0x2A2A40), 2, 0.2f, s); };
    a.trim = stripes(0x20C8F0, 0x101020);
    a.crowdBackdrop = Hex(0x282838);
    a.ambient = 0x505868, a.sun = 0xE8F0FF, a.fill = 0x8090FF;
    a.hazards = Sites(a.extent, {"SB SP", "HP", "WH", "SP SB"}, "OS WS", 4);
    a.layouts = {{{1, "SB"}, {2, "HP"}, {3, "WH"}, {6, "WF"}, {8, "WF"}},
                 {{4, "SP"}, {2, "HP"}, {5, "OS"}, {7, "WF"}, {9, "WF"}},
                 {{1, "SP"}, {3, "WH"}, {4, "SB"}, {5, "WS"}, {6, "WF"}, {7, "WF"}}};
    t.push_back(a);
  }
  return t;
}

}  // namespace

DATAGEN_GENERATOR(Arenas) {
  for (const ArenaTheme& a : Themes()) WriteArena(ctx, a);
}
