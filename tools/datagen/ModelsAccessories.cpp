// Accessories, power sources and the armour plates the Bot Lab shows.
#include <cmath>

#include "tools/datagen/BotModels.h"
#include "tools/datagen/Generator.h"

namespace {

using kit::Frame;
using kit::Mesh;

// A picture on a rectangle facing -Z: centre, half sizes; the whole texture once.
void Face(Mesh& m, const Vector3& c, float hx, float hy, int sub = 0) {
  // The corner order makes the cross product of the first two edges point to -Z, which is what
  // turns the picture outward. The lower corners take v = 1 because v is measured from the top of
  // the picture.
  m.Quad(kit::V(c + Vector3(hx, -hy, 0), 1, 1), kit::V(c + Vector3(-hx, -hy, 0), 0, 1),
         kit::V(c + Vector3(-hx, hy, 0), 0, 0), kit::V(c + Vector3(hx, hy, 0), 1, 0), sub);
}

// The closing step of each part builder here. It comes last because the points have to be in the
// builder before the model is written; geometry added to m afterwards would miss the file.
void Finish(datagen::Context& ctx, kit::ModelBuilder& m, const std::string& file) {
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, file, m);
}

void Transmitter(datagen::Context& ctx) {
  kit::ModelBuilder m("att_transmitter_bin");
  // The position in this list is the number passed as `sub` below: 0 dark metal, 1 panel, 2
  // chrome. Reordering the list repaints the part without any error.
  const int mat = m.MultiMaterial(
      "transmitter", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kPanel), kit::Textured(bots::kChrome)});
  Mesh box;
  box.Box(Frame(), Vector3(-2.5f, 0, -2), Vector3(2.5f, 3.2f, 2), 5, 0);
  // The panel picture sits at z = -2.02, 0.02 in front of the box face at z = -2. In the same
  // plane the two surfaces would fight for the same depth and flicker.
  Face(box, Vector3(0, 1.6f, -2.02f), 2.2f, 1.4f, 1);
  // The antenna needs no caps: its foot stands on the lid at y = 3.2 and its tip, at 3.2 + 9 =
  // 12.2, ends in the centre of the ball.
  box.Cylinder(Frame::At(1.5f, 3.2f, 1), 0.2f, 0.12f, 0, 9, 4, false, false, 1, 1, 2);
  // Sphere takes no sub-material argument, so the ball goes without one, unlike the chrome rod
  // that carries it.
  box.Sphere(Frame::At(1.5f, 12.2f, 1), 0.5f, 6, 4);
  m.Geo("att_transmitter", box, mat);
  // The collision box matches the housing, 5 by 3.2 by 4, and leaves out the thin antenna above
  // it.
  m.CollisionBox("att_transmitter_collision", Frame(), 5, 3.2f, 4);
  Finish(ctx, m, "att_transmitter_bin.vxf");
}

void Jammer(datagen::Context& ctx) {
  kit::ModelBuilder m("att_dlx_trans_bin");
  const int mat = m.MultiMaterial("jammer", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kPanel),
                                             kit::Textured(bots::kChrome), kit::Textured(bots::kHazard)});
  Mesh j;
  j.Box(Frame(), Vector3(-3.5f, 0, -3), Vector3(3.5f, 3, 4), 6, 0);
  Face(j, Vector3(0, 1.5f, -3.02f), 3.2f, 1.3f, 1);
  // The mast runs from the lid at y = 3 up to 8.7, the middle of the boom (8.2 to 9.2), so both
  // open ends are hidden.
  j.Cylinder(Frame::At(0, 3, 1), 0.6f, 0.6f, 0, 5.7f, 6, false, false, 1, 1, 2);
  // The boom out to the emitter, whose mouth is at (0, 8.7, -11.5), facing -Z.
  j.Box(Frame(), Vector3(-0.5f, 8.2f, -9.6f), Vector3(0.5f, 9.2f, 1.5f), 4, 3);
  // The horn widens from 0.7 to 2.4 along -Z, from z = -9.5 to -11.5. The narrow end is capped and
  // starts 0.1 inside the boom, which ends at -9.6; the mouth stays open.
  j.Cylinder(Frame::Along(Vector3(0, 8.7f, -9.5f), Vector3(0, 0, -1)), 0.7f, 2.4f, 0, 2.0f, 10, true, false, 1, 1, 2);
  m.Geo("att_dlx_trans", j, mat);
  m.CollisionBox("att_dlx_trans_collision", Frame(), 7, 3, 7);
  // A second box for boom and emitter. Standing at y = 6.4 it reaches 11, about the emitter's 8.7
  // plus or minus 2.4, and 13 long around z = -5 it spans -11.5 to 1.5, from the mouth to the
  // boom's rear end.
  m.CollisionBox("att_dlx_trans_collision2", Frame::At(0, 6.4f, -5), 5, 4.6f, 13);
  Finish(ctx, m, "att_dlx_trans_bin.vxf");
}

void Headlights(datagen::Context& ctx) {
  kit::ModelBuilder m("att_headlight_bin");
  const int mat = m.MultiMaterial("lamps", {kit::Textured(bots::kChrome), kit::Textured(bots::kLens)});
  Mesh l;
  l.Box(Frame(), Vector3(-5, 0, -0.8f), Vector3(5, 1.5f, 0.8f), 5, 0);
  for (float x : {-3.4f, 3.4f}) {
    // The bracket's top at y = 2.6 lies inside the lamp shell, whose underside is near 2.2 here,
    // so the lamp does not appear to float.
    l.Box(Frame(), Vector3(x - 0.4f, 1.5f, -0.4f), Vector3(x + 0.4f, 2.6f, 0.4f), 4, 0);
    // Local +Y of this frame points along -Z, so heights given to Cylinder count forwards from z =
    // 1.4: the shell's front edge at 3.0 lands at z = -1.6.
    const Frame lamp = Frame::Along(Vector3(x, 3.6f, 1.4f), Vector3(0, 0, -1));
    l.Cylinder(lamp, 1.2f, 1.7f, 0, 3.0f, 10, true, false, 1, 1, 0);
    // The lens is a disc 0.05 thick closing the open front of the shell. It is a separate cylinder
    // because one Cylinder call takes one sub-material for sides and caps alike.
    l.Cylinder(lamp, 1.7f, 1.7f, 3.0f, 3.05f, 10, false, true, 1, 1, 1);
  }
  m.Geo("att_headlight", l, mat);
  m.CollisionBox("att_headlight_collision", Frame(), 10, 5.4f, 3.4f);
  Finish(ctx, m, "att_headlight_bin.vxf");
}

void Absorber(datagen::Context& ctx) {
  kit::ModelBuilder m("att_shocks_bin");
  const int mat = m.MultiMaterial(
      "shocks", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kChrome), kit::Textured(bots::kHazard)});
  Mesh s;
  s.Box(Frame(), Vector3(-4, 0, -3), Vector3(4, 1, 3), 6, 0);
  for (float x : {-2.5f, 2.5f}) {
    // The lower body is capped on top because it is wider than the rod and its rim would show. The
    // rod is left open: it stands on that cap at 3.5 and meets the plate at 3.5 + 1.8 = 5.3.
    s.Cylinder(Frame::At(x, 1, 0), 1.1f, 1.1f, 0, 2.5f, 8, false, true, 1, 1, 0);
    s.Cylinder(Frame::At(x, 3.5f, 0), 0.6f, 0.6f, 0, 1.8f, 8, false, false, 1, 1, 1);
  }
  s.Box(Frame(), Vector3(-5, 5.3f, -3.8f), Vector3(5, 6.5f, 3.8f), 10, 2);
  m.Geo("att_shocks", s, mat);
  // The top plate is the widest piece, so its 10 by 7.6 outline and its upper face at 6.5 give the
  // box for the whole part.
  m.CollisionBox("att_shocks_collision", Frame(), 10, 6.5f, 7.6f);
  Finish(ctx, m, "att_shocks_bin.vxf");
}

void CameraPart(datagen::Context& ctx) {
  kit::ModelBuilder m("att_camera_bin");
  const int mat = m.MultiMaterial(
      "camera", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kLens), kit::Textured(bots::kChrome)});
  Mesh c;
  c.Cylinder(Frame(), 0.5f, 0.5f, 0, 4, 6, false, false, 1, 1, 2);
  c.Box(Frame(), Vector3(-1.8f, 4, -2.5f), Vector3(1.8f, 7, 3), 5, 0);
  // The lens tube starts at z = -2.4, 0.1 behind the body's front face at -2.5, so no gap shows at
  // its uncapped rear end.
  const Frame lens = Frame::Along(Vector3(0, 5.5f, -2.4f), Vector3(0, 0, -1));
  c.Cylinder(lens, 1.2f, 1.3f, 0, 1.6f, 10, false, false, 1, 1, 0);
  c.Cylinder(lens, 1.3f, 1.3f, 1.6f, 1.65f, 10, false, true, 1, 1, 1);
  m.Geo("att_camera", c, mat);
  m.CollisionBox("att_camera_collision", Frame(), 3.6f, 7, 6.5f);
  Finish(ctx, m, "att_camera_bin.vxf");
}

void Speaker(datagen::Context& ctx, const char* file, bool loud) {
  // The model name is the file name up to its first dot, so "att_speaker_bin.vxf" gives
  // "att_speaker_bin".
  const std::string name = std::string(file).substr(0, std::string(file).find('.'));
  kit::ModelBuilder m(name);
  const int mat = m.MultiMaterial("speaker", {kit::Textured(loud ? bots::kRedPaint : bots::kDarkMetal),
                                              kit::Textured(bots::kSpeaker), kit::Textured(bots::kChrome)});
  Mesh s;
  const int stack = loud ? 2 : 1;
  for (int i = 0; i < stack; ++i) {
    // Cabinets are 7 high but placed 7.2 apart, which leaves a slit of 0.2 between them. The first
    // stands on the 0.5 base plate; the second starts at 7.7.
    const float y0 = 0.5f + i * 7.2f;
    s.Box(Frame(), Vector3(-3.5f, y0, -2.5f), Vector3(3.5f, y0 + 7, 2.5f), 7, 0);
    const Frame cone = Frame::Along(Vector3(0, y0 + 3.5f, -2.5f), Vector3(0, 0, -1));
    // The speaker picture is the cap of a disc 0.15 deep, and the chrome ring around it reaches
    // 0.3, so the picture sits recessed in its rim.
    s.Cylinder(cone, 2.9f, 2.9f, 0, 0.15f, 12, false, true, 1, 1, 1);
    s.Cylinder(cone, 3.1f, 3.1f, 0, 0.3f, 12, false, false, 1, 1, 2);
  }
  s.Box(Frame(), Vector3(-4, 0, -3), Vector3(4, 0.5f, 3), 6, 2);
  if (loud) {
    // A horn on top.
    s.Cylinder(Frame::Along(Vector3(0, 16.5f, 0.5f), Vector3(0, 0, -1)), 0.8f, 2.6f, 0, 4, 10, false, false, 1, 1, 2);
  }
  // "BAD_speaker" has no "_bin" ending to drop, so the two node names are spelled out instead of
  // being cut from the file name.
  m.Geo(name == "BAD_speaker" ? "BAD_speaker" : "att_speaker", s, mat);
  // The height follows the stack: 7.7 for one cabinet, 14.9 for two. The horn is not counted, and
  // 8 by 6 is the base plate's outline.
  m.CollisionBox(name + "_collision", Frame(), 8, 0.5f + stack * 7.2f, 6);
  Finish(ctx, m, file);
}

void BadgePlate(datagen::Context& ctx) {
  kit::ModelBuilder m("att_logoplate_bin");
  const int mat = m.MultiMaterial("badge", {kit::Textured(bots::kChrome), kit::Textured(bots::kLogo)});
  Mesh b;
  b.Box(Frame(), Vector3(-0.4f, 0, -0.4f), Vector3(0.4f, 2, 0.4f), 3, 0);
  b.Box(Frame(), Vector3(-3.3f, 2, -0.4f), Vector3(3.3f, 8.6f, 0.4f), 7, 0);
  // The 6 by 6 logo is centred on the 6.6 plate (y from 2 to 8.6), leaving a chrome border of 0.3,
  // and lies 0.02 in front of it.
  Face(b, Vector3(0, 5.3f, -0.42f), 3.0f, 3.0f, 1);
  m.Geo("att_logoplate", b, mat);
  m.CollisionBox("att_logoplate_collision", Frame(), 6.6f, 8.6f, 1);
  Finish(ctx, m, "att_logoplate_bin.vxf");
}

void Skull(datagen::Context& ctx) {
  kit::ModelBuilder m("zombie_skull");
  const int mat = m.MultiMaterial("skull", {kit::Textured(bots::kBone), kit::Textured(bots::kDarkMetal)});
  Mesh s;
  s.Cylinder(Frame(), 0.5f, 0.2f, 0, 5, 5, false, false, 1, 1, 1);
  // The cranium and a jaw, eye sockets facing forward (-Z).
  s.Lathe(Frame::At(0, 5, 0), {{0, 0}, {2.2f, 0.4f}, {3.0f, 2.2f}, {3.2f, 4.2f}, {2.6f, 6.0f}, {1.4f, 7.0f}, {0, 7.3f}},
          10);
  // The jaw reaches up to y = 5.4, past the cranium's lowest point at 5, so the two overlap. The
  // cranium's profile starts and ends at radius 0 and therefore needs no caps.
  s.Box(Frame(), Vector3(-1.8f, 3.6f, -2.8f), Vector3(1.8f, 5.4f, 0.6f), 4, 0);
  // The sockets are dark boxes, not holes. Their front at z = -3.25 stands just clear of the bone,
  // whose greatest radius is 3.2 at y = 9.2.
  for (float x : {-1.2f, 1.2f}) s.Box(Frame(), Vector3(x - 0.7f, 8.6f, -3.25f), Vector3(x + 0.7f, 9.8f, -2.3f), 2, 1);
  s.Box(Frame(), Vector3(-0.3f, 7.3f, -3.25f), Vector3(0.3f, 8.2f, -2.5f), 2, 1);
  m.Geo("zombie_skull", s, mat);
  // The height is the cranium's base plus its profile, 5 + 7.3 = 12.3, and the sides are twice its
  // largest radius.
  m.CollisionBox("zombie_skull_collision", Frame(), 6.4f, 12.3f, 6.4f);
  Finish(ctx, m, "zombie_skull.vxf");
}

void FlagPart(datagen::Context& ctx) {
  kit::ModelBuilder m("att_flag_bin");
  const int pole = m.Material(kit::Textured(bots::kChrome));
  // The cloth is a single sheet without thickness, so its material must be two-sided or the flag
  // would vanish when seen from one side.
  const int cloth = m.Material(kit::Textured(bots::kFlag, true));
  Mesh p;
  p.Box(Frame(), Vector3(-1.2f, 0, -1.2f), Vector3(1.2f, 0.8f, 1.2f), 3);
  p.Cylinder(Frame(), 0.35f, 0.3f, 0.8f, 17, 6, false, false);
  p.Sphere(Frame::At(0, 17.3f, 0), 0.6f, 6, 4);
  m.Geo("att_flag", p, pole);
  // The cloth streams backwards (+Z) in gentle waves.
  Mesh f;
  const int strips = 6;
  for (int i = 0; i < strips; ++i) {
    // Gives a point on the cloth at column k: k = 0 is at x = 0, z = 0.4 by the pole, and k = 3 at
    // about x = -0.55, z = 5.4. The lambda can read `strips` without a capture because that is a
    // constant; a run-time value would need one.
    const auto at = [](int k, float y) {
      const float z = 0.4f + 10.0f * k / strips;
      return Vector3(0.8f * std::sin(k * 1.3f), y, z);
    };
    // Neighbouring strips share an edge and its u: strip 2 runs from 2/6 to 3/6, where strip 3
    // begins, so the picture continues without a seam.
    const float u0 = float(i) / strips, u1 = float(i + 1) / strips;
    f.Quad(kit::V(at(i, 10.5f), u0, 1), kit::V(at(i + 1, 10.5f), u1, 1), kit::V(at(i + 1, 16.5f), u1, 0),
           kit::V(at(i, 16.5f), u0, 0));
  }
  m.Geo("att_flag_cloth", f, cloth);
  m.CollisionBox("att_flag_collision", Frame(), 2.4f, 17.5f, 2.4f);
  // The cloth's own box spans y 10.5 to 16.5 and z 0.4 to 10.4, and its width of 2 holds the
  // waves, which swing at most 0.8 to either side.
  m.CollisionBox("att_flag_collision2", Frame::At(0, 10.5f, 5.4f), 2, 6, 10);
  Finish(ctx, m, "att_flag_bin.vxf");
}

void AirTank(datagen::Context& ctx) {
  kit::ModelBuilder m("att_comp_air_bin");
  const int mat = m.MultiMaterial("tank", {kit::Textured(bots::kAirTank), kit::Textured(bots::kChrome)});
  Mesh t;
  t.Lathe(Frame::At(0, 0.6f, 0),
          {{0, 0},
           {2.0f, 0.2f},
           {2.7f, 1.2f},
           {2.8f, 2.5f},
           {2.8f, 8.5f},
           {2.7f, 9.8f},
           {2.0f, 10.8f},
           {0.8f, 11.1f},
           {0, 11.2f}},
          12);
  // The tank's tip is at 0.6 + 11.2 = 11.8, so a valve stem starting at 11.6 is sunk into it and
  // needs no lower cap.
  t.Cylinder(Frame::At(0, 11.6f, 0), 0.5f, 0.5f, 0, 1.6f, 6, false, true, 1, 1, 1);
  t.Cylinder(Frame::Along(Vector3(0, 12.6f, 0), Vector3(1, 0, 0)), 0.7f, 0.7f, -0.9f, 0.9f, 8, true, true, 1, 1, 1);
  t.Box(Frame(), Vector3(-3, 0, -3), Vector3(3, 0.6f, 3), 6, 1);
  m.Geo("att_comp_air", t, mat);
  m.CollisionCylinder("att_comp_air_collision", Frame(), 2.9f, 12);
  Finish(ctx, m, "att_comp_air_bin.vxf");
}

void Battery(datagen::Context& ctx, const char* file, const char* texture, float w, float h, float d) {
  const std::string name = std::string(file).substr(0, std::string(file).find('.'));
  kit::ModelBuilder m(name);
  const int mat = m.MultiMaterial("battery", {kit::Textured(texture), kit::Textured(bots::kChrome)});
  Mesh b;
  // The label wraps round the sides once.
  b.Box(Frame(), Vector3(-w / 2, 0, -d / 2), Vector3(w / 2, h, d / 2), h, 0);
  // The terminals stand a quarter of the width from the middle, at x = -1.5 and 1.5 for a width of
  // 6. Their height of 1 is what the collision box adds to h.
  for (float x : {-w / 4, w / 4}) b.Cylinder(Frame::At(x, h, 0), 0.7f, 0.6f, 0, 1.0f, 8, false, true, 1, 1, 1);
  // Cutting four characters turns "pwr_battery_bin" into "pwr_battery", so a file passed here must
  // have a name ending in "_bin" before its extension.
  m.Geo(name.substr(0, name.size() - 4), b, mat);
  m.CollisionBox(name.substr(0, name.size() - 4) + "_collision", Frame(), w, h + 1, d);
  Finish(ctx, m, file);
}

void ArmourPlate(datagen::Context& ctx, const char* file, const char* word) {
  const std::string name = std::string(file).substr(0, std::string(file).find('.'));
  kit::ModelBuilder m(name);
  const int mat = m.Material({name, std::string("ch_type01_color_") + word + ".bmp", 0xFFFFFF, false});
  // A bent shield plate with bevelled edges.
  Mesh p;
  // Stands the outline upright: local y, the thickness, becomes Z, and local z becomes -Y, so the
  // corner at z = -13 is the tip at y = 13. The axes stay right-handed; a mirrored frame would
  // turn the faces inside out.
  Frame plane;
  plane.x = Vector3(1, 0, 0);
  plane.y = Vector3(0, 0, 1);
  plane.z = Vector3(0, -1, 0);
  const std::vector<Vector3> shield = {Vector3(-8, 0, -2), Vector3(-8, 0, -10), Vector3(0, 0, -13),
                                       Vector3(8, 0, -10), Vector3(8, 0, -2),   Vector3(0, 0, 1)};
  p.Prism(plane, shield, -0.8f, 0.8f, 10);
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the side and i / 2 the row, so i = 3 gives x = 5.5, y = 10. The studs' centres
    // lie 0.1 in front of the plate's face at z = -0.8, leaving just over half of each ball
    // visible.
    p.Sphere(Frame::At(-5.5f + 11 * (i % 2), 4 + 6 * (i / 2), -0.9f), 0.6f, 6, 3);
  }
  m.Geo(name.substr(0, name.size() - 4), p, mat);
  m.CollisionBox(name + "_collision", Frame::At(0, 0, 0), 16, 14, 1.6f);
  Finish(ctx, m, file);
}

}  // namespace

// Each call builds and writes its own model and shares nothing with the others but ctx. The last
// argument of ArmourPlate completes a bitmap name: "steel1" selects "ch_type01_color_steel1.bmp".
DATAGEN_GENERATOR(AccessoryModels) {
  Transmitter(ctx);
  Jammer(ctx);
  Headlights(ctx);
  Absorber(ctx);
  CameraPart(ctx);
  Speaker(ctx, "att_speaker_bin.vxf", false);
  Speaker(ctx, "BAD_speaker.vxf", true);
  BadgePlate(ctx);
  Skull(ctx);
  FlagPart(ctx);
  AirTank(ctx);
  Battery(ctx, "pwr_battery_bin.vxf", bots::kBattery, 6, 4.5f, 4);
  Battery(ctx, "pwr_battery_dlx_bin.vxf", bots::kBatteryDlx, 8, 5.5f, 5);
  ArmourPlate(ctx, "ui_armor_steel_bin.vxf", "steel1");
  ArmourPlate(ctx, "ui_armor_alum_bin.vxf", "aluminum1");
  ArmourPlate(ctx, "ui_armor_titanium_bin.vxf", "titanium1");
  ArmourPlate(ctx, "ui_armor_plastic_bin.vxf", "plastic1");
}
