// The weapon parts. Each stands along its local +Y; node 0 is the part's
// root, and the moving pieces are the named nodes and collision objects the
// weapon kinds build their part trees from.
#include <cmath>

#include "tools/datagen/BotModels.h"
#include "tools/datagen/Generator.h"

namespace {

using kit::Frame;
using kit::Mesh;

// `half` is half the side, so 3 gives a plate 6 units square. The plate stands on y 0, and
// whatever is built on it should start at y = height, as the callers do.
void MountPlate(Mesh& m, float half, float height, int sub = 0) {
  m.Box(Frame(), Vector3(-half, 0, -half), Vector3(half, height, half), 4, sub);
}

// The housing goes to Geo first because node 0 has to be the root; the head is a node of its own
// so that it can move. Meshes are written in part coordinates, and Geo's last argument is the
// node's pivot in those same coordinates, here y 10.5, the underside of the ram plate.
void AirRam(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_batteringram_airpowered_bin");
  const int body = m.MultiMaterial("ram_body", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kRedPaint)});
  const int head = m.MultiMaterial(
      "ram_head", {kit::Textured(bots::kChrome), kit::Textured(bots::kDarkMetal), kit::Textured(bots::kHazard)});
  Mesh housing;
  MountPlate(housing, 3, 1);
  housing.Cylinder(Frame(), 2.4f, 2.4f, 1, 9.2f, 12, false, false, 1, 1, 1);
  housing.Cylinder(Frame(), 2.9f, 2.9f, 8.6f, 10, 12, true, true, 1, 1, 0);
  m.Geo("wp_batteringram_airpowered", housing, body);
  Mesh ram;
  // The rod starts below the plate, at y -1, so the head can travel 11 units before the rod's
  // lower end comes out of the collar, whose top is at 10.
  ram.Cylinder(Frame(), 0.8f, 0.8f, -1, 10.5f, 8, false, false, 1, 1, 0);
  ram.Box(Frame(), Vector3(-4.5f, 10.5f, -4.5f), Vector3(4.5f, 12.5f, 4.5f), 9, 1);
  ram.Cylinder(Frame::RotY(kit::kPi / 4), 4.6f, 1.2f, 12.5f, 14.5f, 4, false, true, 1, 1, 2);
  m.Geo("wp_batteringram_airpowered_head", ram, head, Vector3(0, 10.5f, 0));
  m.CollisionBox("wp_batteringram_airpowered_collision1", Frame(), 5.8f, 10, 5.8f);
  // The box grows along +Y from its frame's origin: 10.5 + 4 = 14.5, the tip of the head.
  m.CollisionBox("wp_batteringram_airpowered_collision2", Frame::At(0, 10.5f, 0), 9, 4, 9);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "wp_batteringram_airpowered_bin.vxf", m);
}

void Harpoon(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_harpoon_bin");
  const int body = m.MultiMaterial("harpoon_body", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kRedPaint)});
  const int bolt = m.Material(kit::Textured(bots::kChrome));
  Mesh launcher;
  MountPlate(launcher, 3, 1);
  launcher.Cylinder(Frame(), 1.6f, 1.6f, 1, 14, 10, false, true, 1, 1, 0);
  launcher.Cylinder(Frame::At(2.8f, 0, 0), 1.2f, 1.2f, 1, 8, 8, false, true, 1, 1, 1);
  m.Geo("wp_harpoon", launcher, body);
  Mesh spear;
  spear.Cylinder(Frame(), 0.45f, 0.45f, 2, 15.5f, 6, true, false);
  spear.Cylinder(Frame(), 1.1f, 0, 15.5f, 18.5f, 6, true, false);
  for (int i = 0; i < 3; ++i) {
    const Frame barb = Frame::RotY(2 * kit::kPi / 3 * i);
    spear.Prism(Frame::Along(Vector3(0, 0, 0), Vector3(1, 0, 0)).In(barb),
                {Vector3(0, 0, 15.6f), Vector3(0, 0, 17.2f), Vector3(2.0f, 0, 15.0f)}, -0.15f, 0.15f, 4);
  }
  m.Geo("Wp_harpoonCylinder03", spear, bolt, Vector3(0, 2, 0));
  // The launcher barrel ends at y 14, which is where the two boxes meet: this one covers the bare
  // spear up to its point, 14 + 4.5 = 18.5, and the next covers 0 to 14.
  m.CollisionBox("wp_harpoon_collision1", Frame::At(0, 14, 0), 3, 4.5f, 3);
  m.CollisionBox("wp_harpoon_collision2", Frame(), 5.5f, 14, 4);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "wp_harpoon_bin.vxf", m);
}

void FixedRam(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_batteringram_fixed_bin");
  const int metal = m.Material(kit::Textured(bots::kDarkMetal));
  const int face = m.Material(kit::Textured(bots::kHazard));
  Mesh struts;
  for (float x : {-6.0f, 6.0f}) struts.Box(Frame(), Vector3(x - 1.2f, 0, -1.5f), Vector3(x + 1.2f, 5, 1.5f), 6);
  struts.Box(Frame(), Vector3(-13, 4, -2), Vector3(13, 5.5f, 2), 8);
  m.Geo("wp_batteringram_fixed", struts, metal);
  // The wedge across the whole front: leaning forward and down.
  Mesh wedge;
  // Prism takes its outline in the frame's x and z and extrudes along y. Here outline x becomes
  // part z, outline z becomes height, and the extrusion runs along part X, so Vector3(-0.5f, 0,
  // 9.6f) lies at height 9.6 and z -0.5. The axes are swapped in a cycle, which keeps the frame
  // right-handed; exchanging just two would mirror it.
  Frame across;
  across.x = Vector3(0, 0, 1);
  across.y = Vector3(1, 0, 0);
  across.z = Vector3(0, 1, 0);
  wedge.Prism(across,
              {Vector3(-2.5f, 0, 5.5f), Vector3(2.5f, 0, 5.5f), Vector3(3.5f, 0, 8.0f), Vector3(-0.5f, 0, 9.6f)},
              -13.5f, 13.5f, 9);
  m.Geo("wp_batteringram_fixed_face", wedge, face);
  m.CollisionBox("collision_damage", Frame::At(0, 5.5f, 0), 27, 4.3f, 7);
  m.CollisionBox("wp_batteringram_fixed_collision1", Frame(), 15, 5.5f, 4);
  // The count equals this part's points value in PartKinds, 3 here and 2 for the fixed blades, so
  // change both together.
  bots::PartPoints(m, 3);
  bots::WriteBotModel(ctx, "wp_batteringram_fixed_bin.vxf", m);
}

void Spikes(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_spikes_bin");
  const int mat = m.MultiMaterial("spikes", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kChrome)});
  Mesh bed;
  bed.Box(Frame(), Vector3(-6, 0, -4), Vector3(6, 1.2f, 4), 6, 0);
  for (float x : {-4.0f, 0.0f, 4.0f}) {
    // The rows are staggered by 0.6 in opposite directions: x -4, 0, 4 become -3.4, 0.6, 4.6 at z
    // 2.2 and -4.6, -0.6, 3.4 at z -2.2. With a base radius of 1.2 the outermost spike reaches
    // 5.8, just inside the bed's edge at 6.
    for (float z : {-2.2f, 2.2f})
      bed.Cylinder(Frame::At(x + (z > 0 ? 1 : -1) * 0.6f, 0, z), 1.2f, 0, 1.2f, 7.5f, 6, false, false, 1, 1, 1);
  }
  m.Geo("wp_spikes", bed, mat);
  m.CollisionBox("wp_spikes_collision_damage", Frame::At(0, 1.2f, 0), 12, 6.3f, 8);
  m.CollisionBox("wp_spikes_collision01", Frame(), 12, 1.2f, 8);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "wp_spikes_bin.vxf", m);
}

// A saw blade: a toothed disc of the given thickness around `axis`.
Mesh SawDisc(const Vector3& centre, const Vector3& axis, float radius, int teeth) {
  Mesh disc;
  // The centre is in part coordinates, and callers give Geo the same point as the pivot; if the
  // two differed, the blade would circle the pivot instead of spinning in place. The hub is 1.2
  // thick against the disc's 0.5, so it stands out 0.35 on each side.
  const Frame f = Frame::Along(centre, axis);
  disc.Prism(f, kit::Gear(teeth, radius - 1.0f, radius), -0.25f, 0.25f, radius * 2);
  disc.Cylinder(f, 1.3f, 1.3f, -0.6f, 0.6f, 8, true, true);
  return disc;
}

void FixedBlades(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_sawblade_fixed_bin");
  const int metal = m.MultiMaterial("rack", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kHazard)});
  const int steel = m.Material(kit::Textured(bots::kBlade));
  Mesh rack;
  MountPlate(rack, 4, 1.2f);
  for (float x : {-1.6f, 1.6f}) rack.Box(Frame(), Vector3(x - 0.5f, 1.2f, -1), Vector3(x + 0.5f, 11, 1), 4, 1);
  rack.Cylinder(Frame::Along(Vector3(-2.3f, 10, 0), Vector3(1, 0, 0)), 0.7f, 0.7f, 0, 4.6f, 8, true, true, 1, 1, 0);
  m.Geo("wp_sawblade_fixed", rack, metal);
  m.Geo("sawblade01", SawDisc(Vector3(0, 10, 0), Vector3(1, 0, 0), 6.5f, 16), steel, Vector3(0, 10, 0));
  m.CollisionBox("wp_sawblade_fixed_collision1", Frame(), 8, 1.2f, 8);
  m.CollisionBox("wp_sawblade_fixed_collision2", Frame::At(0, 1.2f, 0), 4.2f, 9, 2);
  m.CollisionCylinder("wp_sawblade_fixed_collision3", Frame::Along(Vector3(-0.4f, 10, 0), Vector3(1, 0, 0)), 6.5f,
                      0.8f);
  bots::PartPoints(m, 2);
  bots::WriteBotModel(ctx, "wp_sawblade_fixed_bin.vxf", m);
}

// The pivots follow the arm: hinge and shaft turn at y 4, hub and blade at y 20, where the shaft
// ends. A longer arm therefore means changing the shaft, the hub, the blade, their pivots and
// collision objects 1 and 3 together.
void MoveableBlades(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_sawblade_moveable_bin");
  const int metal = m.Material(kit::Textured(bots::kDarkMetal));
  const int paint = m.Material(kit::Textured(bots::kRedPaint));
  const int steel = m.Material(kit::Textured(bots::kBlade));
  Mesh base;
  MountPlate(base, 3.5f, 1.2f);
  base.Box(Frame(), Vector3(-1.5f, 1.2f, -1.5f), Vector3(1.5f, 3, 1.5f), 4);
  m.Geo("wp_saw_moveable_base", base, metal);
  Mesh hinge;
  hinge.Cylinder(Frame::Along(Vector3(0, 4, -1.8f), Vector3(0, 0, 1)), 1.4f, 1.4f, 0, 3.6f, 10, true, true);
  m.Geo("wp_saw_moveable_pivot_base", hinge, metal, Vector3(0, 4, 0));
  Mesh arm;
  arm.Box(Frame(), Vector3(-0.8f, 4, -0.8f), Vector3(0.8f, 20, 0.8f), 6);
  m.Geo("wp_saw_moveable_shaft", arm, paint, Vector3(0, 4, 0));
  Mesh hub;
  hub.Cylinder(Frame::Along(Vector3(0, 20, -1.0f), Vector3(0, 0, 1)), 1.0f, 1.0f, 0, 2.0f, 8, true, true);
  // The double underscore is part of the node name; nodes are found by name, so it must not be
  // tidied away.
  m.Geo("wp_saw_moveable__blade_pivot1", hub, metal, Vector3(0, 20, 0));
  m.Geo("wp_saw_moveable_blade", SawDisc(Vector3(0, 20, 0), Vector3(0, 0, 1), 5.5f, 14), steel, Vector3(0, 20, 0));
  m.CollisionBox("wp_sawblade_moveable_collision1", Frame::At(0, 4, 0), 1.6f, 16, 1.6f);
  m.CollisionBox("wp_sawblade_moveable_collision2", Frame(), 7, 3, 7);
  m.CollisionCylinder("wp_sawblade_moveable_collision3", Frame::Along(Vector3(0, 20, -0.4f), Vector3(0, 0, 1)), 5.5f,
                      0.8f);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "wp_sawblade_moveable_bin.vxf", m);
}

void Axe(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_axe_bin");
  const int mat = m.MultiMaterial("axe", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kBlade)});
  Mesh axe;
  MountPlate(axe, 2.2f, 1.5f, 0);
  axe.Box(Frame(), Vector3(-0.6f, 1.5f, -0.6f), Vector3(0.6f, 23, 0.6f), 6, 0);
  // Two crescent blades in the swing plane, one forward (-Z), one back.
  Frame plane;
  // The same axis swap as in FixedRam: the blade corner 7.5, 17 with s = -1 lands at z -7.5 and
  // height 17, and the prism's 0.8 thickness lies along X.
  plane.x = Vector3(0, 0, 1);
  plane.y = Vector3(1, 0, 0);
  plane.z = Vector3(0, 1, 0);
  for (float s : {-1.0f, 1.0f}) {
    std::vector<Vector3> blade = {Vector3(0.5f * s, 0, 16),    Vector3(4.5f * s, 0, 14.2f), Vector3(7.5f * s, 0, 17),
                                  Vector3(8.0f * s, 0, 19.5f), Vector3(7.5f * s, 0, 22),    Vector3(4.5f * s, 0, 24.8f),
                                  Vector3(0.5f * s, 0, 23)};
    axe.Prism(plane, blade, -0.4f, 0.4f, 10, 1);
  }
  axe.Cylinder(Frame(), 0.6f, 0, 23, 26, 4, false, false, 1, 1, 1);
  m.Geo("wp_axe", axe, mat);
  m.CollisionBox("wp_axe_collision01", Frame(), 2.4f, 14, 2.4f);
  m.CollisionBox("wp_axe_collision02", Frame::At(0, 14, 0), 1.6f, 12, 17);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "wp_axe_bin.vxf", m);
}

void Hammer(datagen::Context& ctx) {
  kit::ModelBuilder m("wp_hammer_bin");
  const int mat = m.MultiMaterial(
      "hammer", {kit::Textured(bots::kDarkMetal), kit::Textured(bots::kRedPaint), kit::Textured(bots::kHazard)});
  Mesh hammer;
  MountPlate(hammer, 2.5f, 1.5f, 0);
  hammer.Box(Frame(), Vector3(-0.8f, 1.5f, -0.8f), Vector3(0.8f, 18, 0.8f), 6, 0);
  hammer.Box(Frame(), Vector3(-3.2f, 16.5f, -6), Vector3(3.2f, 23, 3.5f), 8, 1);
  hammer.Box(Frame(), Vector3(-3.6f, 16.1f, -7), Vector3(3.6f, 23.4f, -6), 8, 2);
  m.Geo("wp_hammer", hammer, mat);
  m.CollisionBox("wp_hammer_collision01", Frame(), 2.4f, 16.5f, 2.4f);
  // The box wraps the head and its striking plate together. In z they run from -7 to 3.5, which
  // gives the depth 10.5 and the centre (-7 + 3.5) / 2 = -1.75; in y, 16.1 + 7.3 = 23.4, the
  // plate's top.
  m.CollisionBox("wp_hammer_collision02", Frame::At(0, 16.1f, -1.75f), 7.2f, 7.3f, 10.5f);
  bots::PartPoints(m, 1);
  bots::WriteBotModel(ctx, "wp_hammer_bin.vxf", m);
}

}  // namespace

// Each call builds its own model and writes its own file, so their order is free. A new weapon
// needs a call here and also its rows in PartKinds and CatalogueRecords.
DATAGEN_GENERATOR(WeaponModels) {
  AirRam(ctx);
  Harpoon(ctx);
  FixedRam(ctx);
  Spikes(ctx);
  FixedBlades(ctx);
  MoveableBlades(ctx);
  Axe(ctx);
  Hammer(ctx);
}
