// Models\Other: the debris chunks of explosions and the trophy, with their
// textures. (The chassis fragment groups come with the chassis.)
#include <cmath>

#include "tools/datagen/Generator.h"
#include "tools/datagen/ModelKit.h"
#include "tools/datagen/TextureKit.h"

namespace {

using kit::Frame;
using kit::Mesh;

// A rough lump: a prism of an irregular polygon with a leaning top.
Mesh Chunk(int seed) {
  std::vector<Vector3> outline;
  const int sides = 5 + seed % 3;
  for (int i = 0; i < sides; ++i) {
    const float a = 2 * kit::kPi * i / sides;
    const float r = 1.6f + 1.2f * tex::Hash01(i, seed, 77);
    outline.emplace_back(r * std::cos(a), 0, -r * std::sin(a));
  }
  Mesh m;
  m.Prism(Frame::RotX(0.3f * (seed - 2)), outline, -0.8f - 0.3f * seed, 0.9f + 0.2f * seed, 3);
  return m;
}

}  // namespace

DATAGEN_GENERATOR(OtherModels) {
  ctx.WriteFile("Models/Other/Maps/debris.bmp", tex::PaintedPanels(64, tex::Hex(0x808890), 1, 0.6f, 301).Bmp());
  for (int n = 1; n <= 4; ++n) {
    kit::ModelBuilder m("explode_chunk" + std::to_string(n));
    const int mat = m.Material({"debris", "debris.bmp", 0xFFFFFF, false});
    m.Geo("explode_chunk" + std::to_string(n), Chunk(n), mat);
    ctx.WriteFile("Models/Other/explode_chunk" + std::to_string(n) + ".vxf", m.Bytes());
  }

  // The trophy: a two-handled cup on a stepped plinth.
  ctx.WriteFile("Models/Other/Maps/trophy_gold.bmp", tex::BareMetal(64, tex::Hex(0xE8B830), 0.7f, 302).Bmp());
  ctx.WriteFile("Models/Other/Maps/trophy_base.bmp", tex::BareMetal(64, tex::Hex(0x2A2420), 0.3f, 303).Bmp());
  kit::ModelBuilder m("trophy");
  const int gold = m.Material({"gold", "trophy_gold.bmp", 0xFFD060, false});
  const int base = m.Material({"plinth", "trophy_base.bmp", 0x403020, false});
  Mesh plinth;
  plinth.Prism(Frame(), kit::RegularPolygon(8, 9, kit::kPi / 8), 0, 3, 10);
  plinth.Prism(Frame(), kit::RegularPolygon(8, 7, kit::kPi / 8), 3, 5, 10);
  m.Geo("trophy_plinth", plinth, base);
  Mesh cup;
  cup.Lathe(Frame::At(0, 5, 0),
            {{0, 0},
             {4.5f, 0},
             {4.5f, 0.8f},
             {1.2f, 1.6f},
             {1.0f, 6},
             {2.2f, 7.5f},
             {5.5f, 10},
             {6.5f, 14},
             {6.8f, 17},
             {6.2f, 17.2f},
             {0, 15}},
            14);
  for (float s : {-1.0f, 1.0f}) {
    // Handles: a few bars bent out from the bowl.
    cup.Box(Frame(), Vector3(s > 0 ? 6.0f : -9.0f, 17.5f, -0.5f), Vector3(s > 0 ? 9.0f : -6.0f, 18.5f, 0.5f), 3);
    cup.Box(Frame(), Vector3(s > 0 ? 8.0f : -9.0f, 11.0f, -0.5f), Vector3(s > 0 ? 9.0f : -8.0f, 18.5f, 0.5f), 3);
    cup.Box(Frame(), Vector3(s > 0 ? 4.8f : -9.0f, 11.0f, -0.5f), Vector3(s > 0 ? 9.0f : -4.8f, 12.0f, 0.5f), 3);
  }
  m.Geo("trophy_cup", cup, gold);
  m.CollisionCylinder("trophy_collision", Frame(), 9, 22);
  ctx.WriteFile("Models/Other/trophy.vxf", m.Bytes());
}
