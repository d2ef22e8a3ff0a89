// The six chassis models with their mounting points, their shadows and the
// fragment groups they fly apart into when a robot loses.
//
// Every chassis stands with its underside at y = 2 (the hover chassis at 1.5),
// its front towards -Z, and carries numbered points "att-point<n>" whose
// "type" words say what may be mounted: N weapons and accessories, W wheels,
// T treads, S underside wheels. The front centre point owns "set" links: a
// two-point part there also covers the point above it, a three-point part the
// two points beside it.
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "tools/datagen/BotModels.h"
#include "tools/datagen/Chassis.h"
#include "tools/datagen/Generator.h"

namespace {

using kit::Frame;
using kit::Mesh;

// The type letter is written into the point's user text and also handed out by LayoutOf, so both
// describe the same mount.
struct MountPoint {
  char type;  // 'N', 'W', 'T' or 'S'
  Frame frame;
};

// One chassis before it is written. Geometry is kept in three meshes because each gets its own
// material: the hull the paint, the frame dark metal, the trim hazard stripes.
struct ChassisDesign {
  std::string stem;  // "ch_type01"
  Mesh hull, frame, trim;
  // A point's number is its index plus one. The order is therefore part of the data: inserting a
  // point in front of others renumbers them and breaks the sets that name them.
  std::vector<MountPoint> points;
  // "set" lines: owner, then the linked points (numbers from 1).
  std::vector<std::vector<int>> sets;
  // A callback, because the shapes differ per chassis: a box, a cylinder, or a box with a wedge.
  // WriteChassis runs it on the main model just before writing.
  std::function<void(kit::ModelBuilder&)> collision;
  // These sizes drive the shadow and the fragments and are not derived from the meshes, so a
  // change to the hull has to be repeated here.
  float halfWidth = 14, halfLength = 20, top = 11;
};

// A side profile (z, y pairs) extruded across the robot from x0 to x1.
void SideExtrude(Mesh& m, const std::vector<std::pair<float, float>>& profile, float x0, float x1, float uv,
                 int sub = 0) {
  // Maps the prism's axes onto the robot: local x becomes Z, local z becomes Y, and the extrusion
  // becomes X. The profile pair (-20, 2) at x0 = -13 ends up at (-13, 2, -20).
  Frame f;
  f.x = Vector3(0, 0, 1);
  f.y = Vector3(1, 0, 0);
  f.z = Vector3(0, 1, 0);
  std::vector<Vector3> outline;
  // Prism needs an outline that is star-shaped around its centroid, so a profile with a deep notch
  // has to be split into several calls.
  for (const auto& [z, y] : profile) outline.emplace_back(z, 0, y);
  m.Prism(f, outline, x0, x1, uv, sub);
}

// Turns the slope's direction by a right angle in the y-z plane. From (-20, 6) to (-9, 11) the
// steps are 11 and 5, giving (0, 11, -5) before scaling, about (0, 0.91, -0.41): up and forwards.
// This needs z1 greater than z0.
Vector3 SlopeNormal(float z0, float y0, float z1, float y1) {
  // The outward normal of a slope rising from (z0, y0) at the front to (z1, y1).
  return kit::Normalized(Vector3(0, z1 - z0, -(y1 - y0)));
}

// x is the outer face of the rails. Callers pass the same x to DriveMounts, whose wheel points at
// y = 4.5 then fall on the middle of the rail, which runs from 3 to 6.
void Rails(Mesh& m, float x, float z0, float z1) {
  m.Box(Frame(), Vector3(-x, 3, z0), Vector3(-x + 1.2f, 6, z1), 8);
  m.Box(Frame(), Vector3(x - 1.2f, 3, z0), Vector3(x, 6, z1), 8);
}

// Appends to d.points, so it must run after the list of N points is assigned; that assignment
// would discard the drive points. Wheels come first in left-right pairs, then two treads, then the
// underside. On ch_type01, with seven N points, wheels get 8 to 11, treads 12 and 13, underside 14
// to 17.
void DriveMounts(ChassisDesign& d, float x, const std::vector<float>& wheelZ, float treadZ,
                 const std::vector<std::pair<float, float>>& underside) {
  for (float z : wheelZ) {
    d.points.push_back({'W', bots::Side(-x, 4.5f, z)});
    d.points.push_back({'W', bots::Side(x, 4.5f, z)});
  }
  d.points.push_back({'T', bots::Side(-x, 5, treadZ)});
  d.points.push_back({'T', bots::Side(x, 5, treadZ)});
  for (const auto& [ux, uz] : underside) d.points.push_back({'S', bots::Bottom(ux, 2, uz)});
}

ChassisDesign Box1() {
  ChassisDesign d;
  d.stem = "ch_type01";
  d.halfWidth = 14, d.halfLength = 20, d.top = 11;
  SideExtrude(d.hull, {{-20, 2}, {20, 2}, {20, 11}, {-9, 11}, {-20, 6}}, -13, 13, 20);
  Rails(d.frame, 14, -18, 18);
  // A rear wing on two posts.
  d.frame.Box(Frame(), Vector3(-9, 11, 17), Vector3(-8, 13, 18.5f), 8);
  d.frame.Box(Frame(), Vector3(8, 11, 17), Vector3(9, 13, 18.5f), 8);
  d.trim.Box(Frame(), Vector3(-12, 13, 16.5f), Vector3(12, 13.8f, 20), 12);
  d.trim.Box(Frame(), Vector3(-13.3f, 9, -8), Vector3(-13, 10, 18), 8);
  d.trim.Box(Frame(), Vector3(13, 9, -8), Vector3(13.3f, 10, 18), 8);
  // Point 4 is the midpoint of the sloped nose, halfway between (-20, 6) and (-9, 11), and takes
  // its direction from the same two corners. Moving the profile means moving this point too.
  d.points = {{'N', bots::Front(0, 4, -20)}, {'N', bots::Front(-8, 4, -20)},
              {'N', bots::Front(8, 4, -20)}, {'N', bots::OnSurface(0, 8.5f, -14.5f, SlopeNormal(-20, 6, -9, 11))},
              {'N', bots::Top(0, 11, 0)},    {'N', bots::Top(0, 11, 11)},
              {'N', bots::Rear(0, 6.5f, 20)}};
  DriveMounts(d, 14, {-12, 12}, 0, {{-7, -12}, {7, -12}, {-7, 12}, {7, 12}});
  // The owner comes first in each set. Besides the front links, the rear point 7 is joined here to
  // the rear deck point 6.
  d.sets = {{1, 4}, {1, 2, 3}, {7, 6}};
  // The box stands on the underside at y = 2 and reaches 11. It follows the hull, 26 wide, and
  // leaves out the rails and the wing. The lambda captures nothing, so it stays valid after d is
  // returned.
  d.collision = [](kit::ModelBuilder& m) { m.CollisionBox("ch_type01_collision01", Frame::At(0, 2, 0), 26, 9, 40); };
  return d;
}

ChassisDesign Box2() {
  ChassisDesign d;
  d.stem = "ch_type02";
  d.halfWidth = 16, d.halfLength = 20, d.top = 14;
  SideExtrude(d.hull, {{-20, 2.5f}, {-17, 2}, {17, 2}, {20, 2.5f}, {20, 12}, {16, 14}, {-14, 14}, {-20, 9}}, -15, 15,
              20);
  Rails(d.frame, 16, -19, 19);
  // A bumper across the nose and a hatch on the deck.
  d.frame.Box(Frame(), Vector3(-15, 2.2f, -21), Vector3(-11, 4, -19.5f), 8);
  d.frame.Box(Frame(), Vector3(11, 2.2f, -21), Vector3(15, 4, -19.5f), 8);
  d.frame.Box(Frame(), Vector3(-5, 14, 13), Vector3(5, 14.6f, 18), 8);
  // The stripes start on the hull's side at x = 15 and stand out by 0.3, so their outer faces do
  // not share a plane with it.
  d.trim.Box(Frame(), Vector3(-15.3f, 10, -14), Vector3(-15, 11.2f, 17), 8);
  d.trim.Box(Frame(), Vector3(15, 10, -14), Vector3(15.3f, 11.2f, 17), 8);
  d.points = {{'N', bots::Front(0, 5.5f, -20)}, {'N', bots::Front(-8, 5.5f, -20)},
              {'N', bots::Front(8, 5.5f, -20)}, {'N', bots::OnSurface(0, 11.5f, -17, SlopeNormal(-20, 9, -14, 14))},
              {'N', bots::Top(0, 14, -3)},      {'N', bots::Top(-7, 14, 8)},
              {'N', bots::Top(7, 14, 8)},       {'N', bots::Rear(0, 7, 20)}};
  // Three wheel pairs instead of two: with eight N points, wheels are 9 to 14, treads 15 and 16,
  // underside 17 to 20.
  DriveMounts(d, 16, {-13, 0, 13}, 0, {{-8, -12}, {8, -12}, {-8, 12}, {8, 12}});
  d.sets = {{1, 4}, {1, 2, 3}};
  d.collision = [](kit::ModelBuilder& m) { m.CollisionBox("ch_type02_collision01", Frame::At(0, 2, 0), 30, 12, 40); };
  return d;
}

ChassisDesign Circular() {
  ChassisDesign d;
  d.stem = "ch_type03";
  d.halfWidth = 19, d.halfLength = 19, d.top = 13.5f;
  // The hull is assembled from three open pieces: this wall without caps, a floor, and a dome that
  // closes the top.
  d.hull.Prism(Frame(), kit::RegularPolygon(16, 18), 2, 10, 20, 0, false);
  // A cylinder of zero height with just its first cap: a flat disc that serves as the floor at y =
  // 2.
  d.hull.Cylinder(Frame(), 18, 18, 2, 2, 16, true, false);
  // The dome starts at the wall's upper edge, radius 18 at y = 10, with the same 16 segments, and
  // ends at radius 0, which closes it.
  d.hull.Lathe(Frame(), {{18, 10}, {14.5f, 12}, {8, 13.2f}, {0, 13.5f}}, 16, 4);
  d.frame.Prism(Frame(), kit::RegularPolygon(16, 19), 3, 5.5f, 8);
  d.trim.Prism(Frame(), kit::RegularPolygon(16, 18.3f), 6, 7, 6, 0, false);
  const float a = 50 * kit::kPi / 180;
  // Places a point on the round wall. Angle 0 is the front (-Z), positive angles go towards +X,
  // and pi is the rear. For 50 degrees the point is about (13.8, 7.5, -11.6), with the normal
  // pointing straight out.
  const auto rim = [](float ang) {
    const Vector3 n(std::sin(ang), 0, -std::cos(ang));
    return bots::OnSurface(18 * n.x, 7.5f, 18 * n.z, n);
  };
  d.points = {{'N', rim(0)},
              {'N', rim(-a)},
              {'N', rim(a)},
              {'N', bots::OnSurface(0, 12.6f, -9, kit::Normalized(Vector3(0, 6.5f, -3.5f)))},
              {'N', bots::Top(0, 13.5f, 0)},
              {'N', rim(kit::kPi)}};
  DriveMounts(d, 19, {0}, 0, {{0, -10}, {-9, 6}, {9, 6}});
  d.sets = {{1, 4}, {1, 2, 3}};
  d.collision = [](kit::ModelBuilder& m) {
    // The radius of 18.5 lies between the wall at 18 and the protruding ring at 19; the height
    // runs from 2 to the dome's top at 13.5.
    m.CollisionCylinder("ch_type03_collision01", Frame::At(0, 2, 0), 18.5f, 11.5f);
  };
  return d;
}

ChassisDesign Ultralight() {
  ChassisDesign d;
  d.stem = "ch_type05";
  d.halfWidth = 11, d.halfLength = 16, d.top = 7.5f;
  SideExtrude(d.hull, {{-16, 2}, {16, 2}, {16, 7.5f}, {-10, 7.5f}, {-16, 5}}, -9, 9, 16);
  Rails(d.frame, 11, -14, 14);
  // A roll cage over the middle.
  d.frame.Box(Frame(), Vector3(-9, 7.5f, 9), Vector3(-8, 13, 10), 8);
  d.frame.Box(Frame(), Vector3(8, 7.5f, 9), Vector3(9, 13, 10), 8);
  d.frame.Box(Frame(), Vector3(-9, 13, 9), Vector3(9, 14, 10), 8);
  d.trim.Box(Frame(), Vector3(-9.3f, 5.5f, -6), Vector3(-9, 6.5f, 14), 6);
  d.trim.Box(Frame(), Vector3(9, 5.5f, -6), Vector3(9.3f, 6.5f, 14), 6);
  d.points = {{'N', bots::Front(0, 3.5f, -16)},
              {'N', bots::OnSurface(0, 6.25f, -13, SlopeNormal(-16, 5, -10, 7.5f))},
              {'N', bots::Top(0, 7.5f, 2)},
              {'N', bots::Rear(0, 4.5f, 16)}};
  DriveMounts(d, 11, {-10, 10}, 0, {{0, -9}, {0, 9}});
  // The nose has no side points here, so the slope is point 2 instead of 4 and there is no
  // three-point set.
  d.sets = {{1, 2}};
  d.collision = [](kit::ModelBuilder& m) { m.CollisionBox("ch_type05_collision01", Frame::At(0, 2, 0), 20, 6, 32); };
  return d;
}

ChassisDesign Shovelnose() {
  ChassisDesign d;
  d.stem = "ch_type04";
  d.halfWidth = 15, d.halfLength = 18, d.top = 11;
  SideExtrude(d.hull, {{-18, 2}, {18, 2}, {18, 11}, {0, 11}, {-18, 3}}, -14, 14, 20);
  Rails(d.frame, 15, -6, 16);
  // The shovel's lip and its hazard-striped face.
  d.frame.Box(Frame(), Vector3(-14.5f, 2, -19.5f), Vector3(14.5f, 2.8f, -17), 8);
  // The strip's lower edge follows the slope, which is at y = 3.2 for z = -17.5 and 4.8 for z =
  // -14, and its upper edge lies about half a unit above.
  SideExtrude(d.trim, {{-17.5f, 3.2f}, {-14, 4.8f}, {-13.8f, 5.3f}, {-17.3f, 3.7f}}, -13.5f, 13.5f, 8);
  const Vector3 n = SlopeNormal(-18, 3, 0, 11);
  // The three front points lie on the slope itself, at its middle (z = -9, y = 7), so what is
  // mounted there points up and forwards.
  d.points = {{'N', bots::OnSurface(0, 7, -9, n)}, {'N', bots::OnSurface(-8, 7, -9, n)},
              {'N', bots::OnSurface(8, 7, -9, n)}, {'N', bots::Top(0, 11, 4)},
              {'N', bots::Top(0, 11, 13)},         {'N', bots::Rear(0, 6.5f, 18)}};
  DriveMounts(d, 15, {-11, 11}, 2, {{-7, -10}, {7, -10}, {-7, 10}, {7, 10}});
  d.sets = {{1, 4}, {1, 2, 3}, {6, 5}};
  d.collision = [](kit::ModelBuilder& m) {
    // Two shapes meet at z = 0: this box covers the rear half, and the wedge below repeats the
    // hull's front half. A single box would also fill the empty space above the shovel.
    m.CollisionBox("ch_type04_collision01", Frame::At(0, 2, 9), 28, 9, 18);
    Mesh wedge;
    SideExtrude(wedge, {{-18, 2}, {0, 2}, {0, 11}, {-18, 3}}, -14, 14, 20);
    m.CollisionMesh("ch_type04_collision02", wedge);
  };
  return d;
}

ChassisDesign Hoverbot() {
  ChassisDesign d;
  d.stem = "ch_type06";
  d.halfWidth = 16, d.halfLength = 24, d.top = 10.5f;
  // Three slabs are stacked without gaps: the skirt from 1.5 to 4, the hull from 4 to 9 and the
  // deck from 9 to 10.5.
  d.hull.Prism(Frame(), kit::RoundedRect(14, 22, 5, 3), 4, 9, 20);
  d.hull.Prism(Frame(), kit::RoundedRect(12, 18, 4, 2), 9, 10.5f, 20);
  d.frame.Prism(Frame(), kit::RoundedRect(16, 24, 6, 3), 1.5f, 4, 10);
  for (float x : {-7.0f, 7.0f}) {
    d.frame.Cylinder(Frame::At(x, 10.5f, 12), 5, 5, 0, 2.5f, 12, false, false, 2);
    d.frame.Cylinder(Frame::At(x, 10.5f, 12), 4.2f, 4.2f, 0, 2.5f, 12, false, false, 2);
    d.trim.Cylinder(Frame::At(x, 10.5f, 12), 4.2f, 4.2f, 1.2f, 1.4f, 12, false, true);
  }
  d.trim.Box(Frame(), Vector3(-14.2f, 7, -12), Vector3(-14, 8, 12), 8);
  d.trim.Box(Frame(), Vector3(14, 7, -12), Vector3(14.2f, 8, 12), 8);
  // DriveMounts is not called, so this chassis offers no wheel, tread or underside points; the two
  // side points are of type N instead.
  d.points = {{'N', bots::Front(0, 6.5f, -22)}, {'N', bots::Front(-7, 6.5f, -22)}, {'N', bots::Front(7, 6.5f, -22)},
              {'N', bots::Top(0, 10.5f, -10)},  {'N', bots::Top(0, 10.5f, 2)},     {'N', bots::Rear(0, 6.5f, 22)},
              {'N', bots::Side(-14, 6.5f, -6)}, {'N', bots::Side(14, 6.5f, -6)}};
  d.sets = {{1, 4}, {1, 2, 3}};
  d.collision = [](kit::ModelBuilder& m) {
    m.CollisionBox("ch_type06_collision01", Frame::At(0, 1.5f, 0), 32, 9.5f, 48);
  };
  return d;
}

// Builds the text of one point. Number 1 of ch_type01 yields "type=N", "set=1 4" and "set=1 2 3",
// each ended by CR LF; point 4 gets just its type, since links are written at the owner.
std::string UserText(char type, int number, const std::vector<std::vector<int>>& sets) {
  std::string text = std::string("type=") + type + "\r\n";
  for (const auto& set : sets) {
    // Reading front() requires that no set is empty.
    if (set.front() != number) continue;
    text += "set=";
    for (size_t i = 0; i < set.size(); ++i) text += (i ? " " : "") + std::to_string(set[i]);
    text += "\r\n";
  }
  return text;
}

// Writes three models for one design: the chassis, its shadow and its fragment group. Each has its
// own builder, so material numbers start afresh in each.
void WriteChassis(datagen::Context& ctx, ChassisDesign& d) {
  kit::ModelBuilder m(d.stem + "_bin");
  // Material 0 carries the paint that an armour skin replaces.
  const int paint = m.Material({d.stem + "_paint", d.stem + "_base.bmp", 0xFFFFFF, false});
  const int metal = m.Material(kit::Textured(bots::kDarkMetal));
  const int trim = m.Material(kit::Textured(bots::kHazard));
  m.Geo(d.stem + "_body", d.hull, paint);
  m.Geo(d.stem + "_frame", d.frame, metal);
  m.Geo(d.stem + "_trim", d.trim, trim);
  for (size_t i = 0; i < d.points.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    m.Point("att-point" + std::to_string(number), d.points[i].frame, UserText(d.points[i].type, number, d.sets));
  }
  d.collision(m);
  bots::WriteBotModel(ctx, d.stem + "_bin.vxf", m);

  // The shadow: a soft blot under the robot, a little larger than its wheels.
  kit::ModelBuilder shadow(d.stem + "_shadow");
  const int blot = shadow.Material(kit::Textured(bots::kShadow));
  Mesh quad;
  // For ch_type01 the blot reaches 14 + 8 = 22 to the sides and 20 + 6 = 26 to front and rear.
  const float sx = d.halfWidth + 8, sz = d.halfLength + 6;
  // Lifted 0.05 above y = 0 so that it does not share a plane with a floor at that height. The
  // corner order turns the face upwards.
  quad.Quad(kit::V(Vector3(-sx, 0.05f, -sz), 0, 0), kit::V(Vector3(-sx, 0.05f, sz), 0, 1),
            kit::V(Vector3(sx, 0.05f, sz), 1, 1), kit::V(Vector3(sx, 0.05f, -sz), 1, 0));
  shadow.Geo(d.stem + "_shadow", quad, blot);
  bots::WriteBotModel(ctx, d.stem + "_shadow.vxf", shadow);

  // The fragment group: the hull's volume cut into six pieces, each a node
  // whose pivot is its centre.
  kit::ModelBuilder frags(d.stem + "_fragmentgroup");
  // The match world puts its own texture on material 0.
  const int plastic = frags.Material({"fragment", "debris.bmp", 0xFFFFFF, false});
  int piece = 1;
  // Two columns across and three rows from front to back. For ch_type01 the first piece covers x
  // from -14 to 0 and z from -20 to about -6.7.
  for (int ix = 0; ix < 2; ++ix) {
    for (int iz = 0; iz < 3; ++iz) {
      const float x0 = -d.halfWidth + ix * d.halfWidth, x1 = x0 + d.halfWidth;
      const float z0 = -d.halfLength + iz * d.halfLength * 2 / 3, z1 = z0 + d.halfLength * 2 / 3;
      // The front row is lower, as a rough match for the nose: with a top of 11 it reaches 2 + 9 *
      // 0.7 = 8.3.
      const float y1 = 2 + (d.top - 2) * (iz == 0 ? 0.7f : 1.0f);
      Mesh chunk;
      // Slightly irregular: each piece leans a little.
      const float lean = (piece % 3 - 1) * 0.8f;
      // The inset of 0.3 keeps straight neighbours 0.6 apart. The lean shifts one corner of the
      // front edge and the opposite one of the rear edge: 0 for piece 1, 0.8 for piece 2, -0.8 for
      // piece 3, then again from 0.
      chunk.Prism(Frame(),
                  {Vector3(x0 + 0.3f, 0, z0 + 0.3f), Vector3(x1 - 0.3f, 0, z0 + 0.3f + lean),
                   Vector3(x1 - 0.3f, 0, z1 - 0.3f), Vector3(x0 + 0.3f, 0, z1 - 0.3f - lean)},
                  2.2f, y1, 12);
      char name[16];
      std::snprintf(name, sizeof name, "frag%02d", piece++);
      // The pivot is the middle of the uncut cell, so a piece can turn about itself and not about
      // the robot's origin.
      frags.Geo(name, chunk, plastic, Vector3((x0 + x1) / 2, (2 + y1) / 2, (z0 + z1) / 2));
    }
  }
  // Named after the chassis model file up to its ".vxf", as the match looks it up.
  ctx.WriteFile("Models/Other/" + d.stem + "_bin_fragmentgroup.vxf", frags.Bytes());
}

using Design = ChassisDesign (*)();
// Both LayoutOf and the generator below walk this table, so a new chassis has to be entered here
// to be written and to be found.
constexpr Design kDesigns[] = {Box1, Box2, Circular, Ultralight, Shovelnose, Hoverbot};

}  // namespace

// Takes the stem without "_bin", such as "ch_type01". It builds the designs, meshes included,
// until one matches, so the layout comes from the same data as the model. In the result types[0]
// belongs to point 1, while the sets keep numbers counted from 1.
datagen::ChassisLayout datagen::LayoutOf(const std::string& stem) {
  for (Design make : kDesigns) {
    const ChassisDesign d = make();
    if (d.stem != stem) continue;
    ChassisLayout layout;
    for (const MountPoint& p : d.points) layout.types.push_back(p.type);
    layout.sets = d.sets;
    return layout;
  }
  // An unknown stem is an error and not an empty layout, so a misspelt name stops the caller.
  throw std::runtime_error("no chassis " + stem);
}

DATAGEN_GENERATOR(ChassisModels) {
  for (Design make : kDesigns) {
    ChassisDesign d = make();
    WriteChassis(ctx, d);
  }
}
