// The drive parts: four wheel kinds and the flashy tyres, the treads and the
// underside casters. A wheel model is a pivot node (the axle housing) and a
// tyre node whose pivot is the wheel's centre on the axle, local +Y; the
// names are the ones the wheel kinds look up.
#include <cmath>

#include "tools/datagen/BotModels.h"
#include "tools/datagen/Generator.h"

namespace {

using kit::Frame;
using kit::Mesh;

struct WheelDesign {
  const char* file;
  const char* tyreNode;
  const char* pivotNode;
  const char* tyreCollision;
  const char* axleCollision;
  float radius, width;
  bool metal;   // a metal tyre with spokes instead of rubber
  bool spiked;  // studs around the tread
  const char* hubTexture;
};

// The tyre's section, from the inner face round the tread to the outer face.
std::vector<std::pair<float, float>> TyreProfile(float r, float y0, float y1, float wall) {
  return {{r - wall, y0}, {r - 0.5f, y0}, {r, y0 + 0.6f}, {r, y1 - 0.6f}, {r - 0.5f, y1}, {r - wall, y1}};
}

void WriteWheel(datagen::Context& ctx, const WheelDesign& w) {
  kit::ModelBuilder m(std::string(w.file).substr(0, std::string(w.file).find('.')));
  const int metal = m.Material(kit::Textured(bots::kDarkMetal));
  // The tyre node turns as one: its tread (sub-material 0) and its hub and
  // spokes (1) share one material of two sub-materials.
  const int tyre =
      m.MultiMaterial("tyre", {kit::Textured(w.metal ? bots::kChrome : bots::kTyre), kit::Textured(w.hubTexture)});
  const float y0 = 1.2f, y1 = y0 + w.width, yc = (y0 + y1) / 2;

  Mesh axle;
  axle.Box(Frame(), Vector3(-1.8f, 0, -1.8f), Vector3(1.8f, 0.7f, 1.8f), 4);
  axle.Cylinder(Frame(), 0.9f, 0.9f, 0.7f, y0 + 0.2f, 8, false, false);
  m.Geo(w.pivotNode, axle, metal);

  Mesh wheel;
  const float wall = w.metal ? 1.0f : 1.8f;
  wheel.Lathe(Frame(), TyreProfile(w.radius, y0, y1, wall), 16, w.metal ? 1.0f : 2.0f, 0);
  const float rim = w.radius - wall;
  wheel.Cylinder(Frame(), rim, rim, y0 + 0.3f, y1 - 0.3f, 12, true, true, 1, 1, 1);
  if (w.metal) {
    // Spokes standing out from the outer face.
    for (int i = 0; i < 6; ++i) {
      wheel.Box(Frame::RotY(kit::kPi / 3 * i), Vector3(-0.5f, y1 - 0.6f, 1.0f), Vector3(0.5f, y1, w.radius - 0.8f), 4,
                1);
    }
  }
  if (w.spiked) {
    for (int i = 0; i < 10; ++i) {
      const float a = 2 * kit::kPi * i / 10;
      const Vector3 out(std::cos(a), 0, -std::sin(a));
      const Frame f = Frame::Mount(Vector3(0, yc, 0) + out * (w.radius - 0.2f), out, Vector3(0, 1, 0));
      wheel.Cylinder(f, 0.6f, 0.0f, 0, 1.4f, 4, false, false, 1, 1, 1);
    }
  }
  m.Geo(w.tyreNode, wheel, tyre, Vector3(0, yc, 0));

  m.CollisionBox(w.axleCollision, Frame(), 3.6f, y0, 3.6f);
  m.CollisionCylinder(w.tyreCollision, Frame::At(0, y0, 0), w.radius, w.width);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, w.file, m);
}

void WriteTreads(datagen::Context& ctx) {
  kit::ModelBuilder m("lc_treads_bin");
  // Material 0: the frame (sub-material 0) and the scrolling belt (1).
  const int tread = m.MultiMaterial("lc_treads", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kTread)});
  const float half = 13, r = 3.6f, t = 1.2f, w = 5, yc = 1.2f + w / 2;
  Frame belt;
  belt.x = Vector3(1, 0, 0);
  belt.y = Vector3(0, 0, 1);
  belt.z = Vector3(0, -1, 0);
  belt.origin = Vector3(0, yc, 0);
  Mesh mesh;
  mesh.Belt(belt, half, r, t, w, 6, 4, 1);
  // Rollers and the side plates between them.
  for (float x : {-half, half, 0.0f}) {
    const Frame roller = Frame::Mount(Vector3(x, yc - w / 2 + 0.3f, 0), Vector3(0, 1, 0), Vector3(0, 0, 1));
    mesh.Cylinder(roller, x == 0 ? 2.2f : r - 0.1f, x == 0 ? 2.2f : r - 0.1f, 0, w - 0.6f, 10, true, true, 1, 1, 0);
  }
  mesh.Box(Frame(), Vector3(-half, yc + w / 2 - 0.2f, -2.6f), Vector3(half, yc + w / 2 + 0.2f, 2.6f), 6, 0);
  mesh.Box(Frame(), Vector3(-1.5f, 0, -1.5f), Vector3(1.5f, yc, 1.5f), 4, 0);
  m.Geo("lc_treads", mesh, tread);
  Frame box;
  box.x = Vector3(0, 1, 0);
  box.y = Vector3(0, 0, 1);
  box.z = Vector3(1, 0, 0);
  box.origin = Vector3(0, yc, -(r + t));
  m.CollisionBox("lc_treads_collision", box, w, 2 * (r + t), 2 * (half + r + t));
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "lc_treads_bin.vxf", m);
}

void WriteUnderside(datagen::Context& ctx) {
  kit::ModelBuilder m("lc_tire_metal_underside_bin");
  const int metal = m.Material(kit::Textured(bots::kDarkMetal));
  const int chrome = m.Material(kit::Textured(bots::kChrome));
  Mesh fork;
  fork.Box(Frame(), Vector3(-1.6f, 0, -1.6f), Vector3(1.6f, 0.6f, 1.6f), 4);
  fork.Box(Frame(), Vector3(-1.3f, 0.6f, -0.4f), Vector3(-0.9f, 2.6f, 0.4f), 4);
  fork.Box(Frame(), Vector3(0.9f, 0.6f, -0.4f), Vector3(1.3f, 2.6f, 0.4f), 4);
  m.Geo("lc_tire_metal_underside", fork, metal);
  Mesh wheel;
  const Frame axle = Frame::Mount(Vector3(-0.8f, 2.2f, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
  wheel.Cylinder(axle, 1.6f, 1.6f, 0, 1.6f, 10, true, true, 2);
  m.Geo("lc_tire_metal_underside_wheel", wheel, chrome, Vector3(0, 2.2f, 0));
  m.CollisionSphere("lc_tire_metal_underside_collision", Vector3(0, 2.2f, 0), 1.6f);
  m.CollisionBox("lc_tire_metal_underside_collision2", Frame(), 3.2f, 0.6f, 3.2f);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "lc_tire_metal_underside_bin.vxf", m);
}

}  // namespace

DATAGEN_GENERATOR(DriveModels) {
  const WheelDesign wheels[] = {
      {"lc_tire_metal_large_bin.vxf", "lc_tire_metal_large", "lc_tire_metal_large_pivot",
       "lc_tire_metal_large_collision2", "lc_tire_metal_large_collision1", 5.7f, 4.0f, true, false, bots::kHub},
      {"lc_tire_rubber_large_bin.vxf", "lc_tire_rubber_large", "lc_tire_rubber_lg_axle1", "lc_collision01",
       "lc_collision02", 5.7f, 5.0f, false, false, bots::kHub},
      {"lc_tire_rubber_small_bin.vxf", "lc_tire_rubber_large", "lc_tire_metal_small_pivot2",
       "lc_tire_rubber_small_collision01", "lc_tire_rubber_small_collision02", 4.5f, 3.2f, false, false, bots::kHub},
      {"BAD_tire.vxf", "lc_tire_rubber_large", "lc_tire_metal_small_pivot2", "lc_tire_rubber_small_collision01",
       "lc_tire_rubber_small_collision02", 4.5f, 3.6f, false, true, bots::kRedPaint},
      {"lc_tire_metal_small_bin.vxf", "lc_tire_metal_small01", "lc_tire_metal_small_pivot2",
       "lc_tire_metal_small_collision", "lc_tire_metal_small_collision2", 4.5f, 3.0f, true, false, bots::kHub},
  };
  for (const WheelDesign& w : wheels) WriteWheel(ctx, w);
  WriteTreads(ctx);
  WriteUnderside(ctx);
}
