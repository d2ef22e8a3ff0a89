// The arena hazards (Models\Hazards) and their textures. A hazard stands on
// its hazard point with the floor at y = 0; its moving parts are modelled in
// their striking pose, from which the hazard moves them to rest:
//  - floor spikes and the saw blade sink below the floor at rest;
//  - the six harpoon spears rest 25 units out in their launchers and shoot
//    in towards the middle;
//  - the mounted hammer is a ram plate in the floor that slams 50 units up;
//  - the flamethrower's nozzle is node 0's origin and fires along local +Z,
//    so its hazard points stand a little above the floor.
// Floor plates do not stick out of the floor's collision, so that robots do
// not catch on a resting hazard.
#include <cmath>

#include "tools/datagen/Generator.h"
#include "tools/datagen/ModelKit.h"
#include "tools/datagen/TextureKit.h"

namespace {

using kit::Frame;
using kit::Mesh;

constexpr const char* kFolder = "Models/Hazards/";

void Write(datagen::Context& ctx, const std::string& file, kit::ModelBuilder& m) {
  ctx.WriteFile(kFolder + file, m.Bytes());
}

void Textures(datagen::Context& ctx) {
  using namespace tex;
  const std::string maps = std::string(kFolder) + "Maps/";
  ctx.WriteFile(maps + "hz_metal.bmp", HeavyPlates(128, Hex(0x5A5E62), 2, 401).Bmp());
  ctx.WriteFile(maps + "hz_stripes.bmp", HazardStripes(64, Hex(0xF0B818), Hex(0x181818), 4, 402).Bmp());
  ctx.WriteFile(maps + "hz_grate.bmp", Grate(64, Hex(0x707478), 403).Bmp());
  ctx.WriteFile(maps + "hz_blade.bmp", BareMetal(64, Hex(0xC4CAD0), 1.0f, 404).Bmp());
  ctx.WriteFile(maps + "hz_rust.bmp", PaintedPanels(64, Hex(0x8A4A28), 1, 0.8f, 405).Bmp());
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int, int) {
      const float t = Fbm(u, v, 4, 4, 406);
      // Dark oil with a rainbow sheen.
      Rgb c = Hex(0x0C0A08);
      const float sheen = Smooth(0.55f, 0.7f, t) * (1 - Smooth(0.7f, 0.85f, t));
      c = c + Rgb{0.25f * sheen, 0.12f * sheen, 0.35f * sheen};
      return c;
    });
    img.PaintAlpha([](float u, float v, int, int) {
      const float du = u - 0.5f, dv = v - 0.5f;
      const float edge = std::sqrt(du * du + dv * dv) * 2 + 0.25f * (Fbm(u, v, 4, 3, 407) - 0.5f);
      return 0.92f * (1 - Smooth(0.8f, 0.95f, edge));
    });
    ctx.WriteFile(maps + "hz_oil.tga", img.Tga(true));
    ctx.WriteFile(maps + "hz_oil.txt", AlphaScript(true, false));
  }
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int, int) {
      const float ripple = 0.5f + 0.5f * std::sin(Fbm(u, v, 4, 3, 408) * 30);
      return Mix(Hex(0x2A5A8A), Hex(0x9AC8F0), 0.3f * ripple);
    });
    img.PaintAlpha([](float u, float v, int, int) {
      const float du = u - 0.5f, dv = v - 0.5f;
      const float edge = std::sqrt(du * du + dv * dv) * 2 + 0.25f * (Fbm(u, v, 4, 3, 409) - 0.5f);
      return 0.6f * (1 - Smooth(0.8f, 0.95f, edge));
    });
    ctx.WriteFile(maps + "hz_water.tga", img.Tga(true));
    ctx.WriteFile(maps + "hz_water.txt", AlphaScript(true, false));
  }
}

// An oil slick or a water puddle: an irregular flat blot with a thin collision box.
void Puddle(datagen::Context& ctx, const char* file, const char* texture, float radius, uint32_t seed) {
  const std::string name = std::string(file).substr(0, std::string(file).find('.'));
  kit::ModelBuilder m(name);
  const int mat = m.Material(kit::Textured(texture));
  Mesh blot;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    const auto at = [&](int k) {
      const float a = 2 * kit::kPi * k / n;
      const float r = radius * (0.85f + 0.15f * tex::Hash01(k % n, 0, seed));
      return Vector3(r * std::cos(a), 0.15f, -r * std::sin(a));
    };
    const auto uv = [&](const Vector3& p) { return kit::V(p, 0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.z / radius); };
    blot.Add(uv(Vector3(0, 0.15f, 0)), uv(at(i)), uv(at(i + 1)));
  }
  m.Geo(name, blot, mat);
  m.CollisionBox(name + "_collision", Frame::At(0, -0.5f, 0), radius * 1.6f, 1.0f, radius * 1.6f);
  Write(ctx, file, m);
}

void FloorSpikes(datagen::Context& ctx) {
  kit::ModelBuilder m("hz_floor_spikes");
  const int grate = m.Material(kit::Textured("hz_grate.bmp"));
  const int steel = m.MultiMaterial("hz_spikes", {kit::Textured("hz_metal.bmp"), kit::Textured("hz_blade.bmp")});
  Mesh plate;
  plate.Box(Frame(), Vector3(-16, -0.4f, -16), Vector3(16, 0.2f, 16), 8);
  m.Geo("hz_spikes_pltfrm", plate, grate);
  Mesh bed;
  bed.Box(Frame(), Vector3(-15, -2, -15), Vector3(15, -0.6f, 15), 10, 0);
  for (int ix = 0; ix < 4; ++ix) {
    for (int iz = 0; iz < 4; ++iz) {
      const float x = -11.25f + 7.5f * ix, z = -11.25f + 7.5f * iz;
      bed.Cylinder(Frame::At(x, -0.6f, z), 1.6f, 0, 0, 12, 6, false, false, 1, 1, 1);
    }
  }
  m.Geo("hz_spikes", bed, steel);
  m.CollisionBox("hz_floor_spikes_collision02", Frame::At(0, -0.6f, 0), 30, 12, 30);
  Write(ctx, "hz_floor_spikes.vxf", m);
}

void SawBlades(datagen::Context& ctx) {
  kit::ModelBuilder m("hz_sawblades");
  const int plate =
      m.MultiMaterial("hz_sawblades_pltfrm", {kit::Textured("hz_metal.bmp"), kit::Textured("hz_stripes.bmp")});
  const int blade = m.Material(kit::Textured("hz_blade.bmp"));
  Mesh base;
  base.Box(Frame(), Vector3(-6, -0.4f, -18), Vector3(6, 0.25f, 18), 12, 0);
  base.Box(Frame(), Vector3(-6.5f, -0.4f, -19), Vector3(6.5f, 0.3f, -18), 4, 1);
  base.Box(Frame(), Vector3(-6.5f, -0.4f, 18), Vector3(6.5f, 0.3f, 19), 4, 1);
  m.Geo("hz_sawblades_pltfrm", base, plate);
  // A vertical disc across the slot, spinning about X.
  Mesh disc;
  const Frame f = Frame::Along(Vector3(0, 4.5f, 0), Vector3(1, 0, 0));
  disc.Prism(f, kit::Gear(20, 11, 12.5f), -0.4f, 0.4f, 25);
  disc.Cylinder(f, 2.2f, 2.2f, -1, 1, 10, true, true);
  m.Geo("hz_sawblade01", disc, blade, Vector3(0, 4.5f, 0));
  m.CollisionCylinder("hz_sawblade_collision01", Frame::Along(Vector3(-0.5f, 4.5f, 0), Vector3(1, 0, 0)), 12.5f, 1.0f);
  Write(ctx, "hz_sawblades.vxf", m);
}

void Harpoon(datagen::Context& ctx) {
  kit::ModelBuilder m("hz_harpoon");
  const int metal =
      m.MultiMaterial("hz_harpoon_base", {kit::Textured("hz_metal.bmp"), kit::Textured("hz_stripes.bmp")});
  const int steel = m.Material(kit::Textured("hz_blade.bmp"));
  // Rest offsets of the spears (their launchers lie that way).
  const Vector3 dirs[6] = {Vector3(0, 0, 1),  Vector3(-0.8660254f, 0, 0.5f), Vector3(-0.8660254f, 0, -0.5f),
                           Vector3(0, 0, -1), Vector3(0.8660254f, 0, -0.5f), Vector3(0.8660254f, 0, 0.5f)};
  Mesh base;
  base.Cylinder(Frame(), 8, 8, -0.4f, 0.3f, 12, false, true, 1, 1, 1);
  for (const Vector3& d : dirs) {
    // A launcher tube that holds the spear at rest, 31 to 57 units out.
    base.Cylinder(Frame::Along(Vector3(0, 4, 0) + d * 30, d), 1.6f, 1.6f, 0, 28, 8, true, true, 1, 1, 0);
    base.Box(Frame::Mount(Vector3(0, 0, 0) + d * 44, Vector3(0, 1, 0), d), Vector3(-1.5f, 0, -10), Vector3(1.5f, 3, 10),
             6, 0);
  }
  m.Geo("hz_harpoon_base", base, metal);
  for (int i = 0; i < 6; ++i) {
    const Vector3 d = dirs[i];
    Mesh spear;
    // Pointing in towards the middle: the tip at 5 units, the tail at 29.
    spear.Cylinder(Frame::Along(Vector3(0, 4, 0) + d * 8, d), 0.5f, 0.5f, 0, 21, 6, false, true);
    spear.Cylinder(Frame::Along(Vector3(0, 4, 0) + d * 8, -d), 1.2f, 0, 0, 3, 6, true, false);
    char name[32];
    std::snprintf(name, sizeof name, "hz_harpoon_shaft%02d", i + 1);
    m.Geo(name, spear, steel, Vector3(0, 4, 0) + d * 17);
  }
  m.CollisionCylinder("hz_harpoon_base_collision", Frame::At(0, -0.7f, 0), 8, 0.7f);
  for (int i = 0; i < 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "harpoon_collision%02d", i + 1);
    m.CollisionBox(name, Frame::Mount(Vector3(0, 3, 0) + dirs[i] * 17, Vector3(0, 1, 0), dirs[i]), 2.4f, 2, 24);
  }
  Write(ctx, "hz_harpoon.vxf", m);
}

void MountedHammer(datagen::Context& ctx) {
  kit::ModelBuilder m("hz_mounted-hammer");
  const int housing =
      m.MultiMaterial("hz_mounted-hammer_mount", {kit::Textured("hz_metal.bmp"), kit::Textured("hz_stripes.bmp")});
  const int ram =
      m.MultiMaterial("hz_mounted-hammer_hammer", {kit::Textured("hz_rust.bmp"), kit::Textured("hz_blade.bmp")});
  Mesh mount;
  mount.Box(Frame(), Vector3(-15, -0.4f, -15), Vector3(15, 0.3f, -12), 6, 1);
  mount.Box(Frame(), Vector3(-15, -0.4f, 12), Vector3(15, 0.3f, 15), 6, 1);
  mount.Box(Frame(), Vector3(-15, -0.4f, -12), Vector3(-12, 0.3f, 12), 6, 1);
  mount.Box(Frame(), Vector3(12, -0.4f, -12), Vector3(15, 0.3f, 12), 6, 1);
  m.Geo("hz_mounted-hammer_mount", mount, housing);
  // The ram plate sits flush with the floor; its piston hangs beneath it.
  Mesh plate;
  plate.Box(Frame(), Vector3(-11.8f, -3, -11.8f), Vector3(11.8f, 0.2f, 11.8f), 12, 0);
  plate.Cylinder(Frame::At(0, -52, 0), 3, 3, 0, 49, 10, true, false, 1, 2, 1);
  m.Geo("hz_mounted-hammer_hammer", plate, ram);
  m.CollisionBox("hz_mounted-hammer_mount_collision", Frame::At(0, -0.7f, 0), 30, 0.7f, 30);
  m.CollisionBox("hz_mounted-hammer_collision", Frame::At(0, -3.2f, 0), 23.6f, 3.2f, 23.6f);
  Write(ctx, "hz_mounted-hammer.vxf", m);
}

void Flamethrower(datagen::Context& ctx) {
  kit::ModelBuilder m("hz_flamethrower");
  const int metal = m.MultiMaterial("hz_flamethrower", {kit::Textured("hz_metal.bmp"), kit::Textured("hz_stripes.bmp"),
                                                        kit::Textured("hz_rust.bmp")});
  // Node 0: the nozzle at the origin, firing along +Z, on a squat pedestal
  // that reaches the floor 6 units below.
  Mesh gun;
  gun.Cylinder(Frame::Along(Vector3(0, 0, -6), Vector3(0, 0, 1)), 2.6f, 1.6f, 0, 6, 10, true, true, 1, 1, 0);
  gun.Box(Frame(), Vector3(-4, -6, -10), Vector3(4, -2.2f, -2), 6, 1);
  gun.Cylinder(Frame::At(0, -2.2f, -6), 2, 2, 0, 2, 8, false, false, 1, 1, 0);
  gun.Cylinder(Frame::At(0, -6, -13), 2.4f, 2.4f, 0, 7, 10, false, true, 1, 1, 2);
  m.Geo("hz_flamethrower_nozzle", gun, metal);
  m.CollisionBox("hz_flamethrower_collision", Frame::At(0, -6, -8), 9, 6.5f, 14);
  // The flame's reach: robots inside it burn.
  m.CollisionBox("hz_flame_particle_collision", Frame::At(0, -6, 40), 22, 18, 76);
  Write(ctx, "hz_flamethrower.vxf", m);
}

}  // namespace

DATAGEN_GENERATOR(HazardModels) {
  Textures(ctx);
  Puddle(ctx, "hz_oil-slick.vxf", "hz_oil.tga", 26, 411);
  Puddle(ctx, "hz_waterpuddle.vxf", "hz_water.tga", 24, 412);
  FloorSpikes(ctx);
  SawBlades(ctx);
  Harpoon(ctx);
  MountedHammer(ctx);
  Flamethrower(ctx);
}
