// The robot models carry the nodes, collision objects and mounting points
// the component kinds look up by name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/DatasetSupport.h"

namespace {

// Every part kind's model file.
const char* const kPartModels[] = {
    "lc_treads_bin.vxf",
    "lc_tire_metal_large_bin.vxf",
    "lc_tire_rubber_large_bin.vxf",
    "lc_tire_rubber_small_bin.vxf",
    "lc_tire_metal_small_bin.vxf",
    "lc_tire_metal_underside_bin.vxf",
    "BAD_tire.vxf",
    "ui_armor_steel_bin.vxf",
    "ui_armor_alum_bin.vxf",
    "ui_armor_titanium_bin.vxf",
    "ui_armor_plastic_bin.vxf",
    "wp_batteringram_airpowered_bin.vxf",
    "wp_axe_bin.vxf",
    "wp_batteringram_fixed_bin.vxf",
    "wp_hammer_bin.vxf",
    "wp_harpoon_bin.vxf",
    "wp_spikes_bin.vxf",
    "wp_sawblade_fixed_bin.vxf",
    "wp_sawblade_moveable_bin.vxf",
    "att_transmitter_bin.vxf",
    "att_dlx_trans_bin.vxf",
    "att_headlight_bin.vxf",
    "att_shocks_bin.vxf",
    "att_camera_bin.vxf",
    "att_speaker_bin.vxf",
    "att_logoplate_bin.vxf",
    "att_flag_bin.vxf",
    "zombie_skull.vxf",
    "BAD_speaker.vxf",
    "pwr_battery_bin.vxf",
    "pwr_battery_dlx_bin.vxf",
    "att_comp_air_bin.vxf",
};

// The order inside the lists matters for wheels: the axle test takes the first mesh node as the
// tyre and the first collision name as its cylinder. A wheel therefore needs at least one of each,
// while a weapon may leave its mesh nodes empty.
struct NamedParts {
  const char* file;
  std::vector<const char*> meshNodes;
  std::vector<const char*> collisions;
};

// The names the weapon and wheel kinds build their part trees from.
const NamedParts kNamedParts[] = {
    {"wp_batteringram_airpowered_bin.vxf",
     {"wp_batteringram_airpowered_head"},
     {"wp_batteringram_airpowered_collision2"}},
    {"wp_harpoon_bin.vxf", {"Wp_harpoonCylinder03"}, {"wp_harpoon_collision1"}},
    {"wp_batteringram_fixed_bin.vxf", {}, {"collision_damage"}},
    {"wp_spikes_bin.vxf", {}, {"wp_spikes_collision_damage"}},
    {"wp_sawblade_fixed_bin.vxf",
     {"wp_sawblade_fixed", "sawblade01"},
     {"wp_sawblade_fixed_collision1", "wp_sawblade_fixed_collision2", "wp_sawblade_fixed_collision3"}},
    {"wp_sawblade_moveable_bin.vxf",
     {"wp_saw_moveable_blade", "wp_saw_moveable__blade_pivot1", "wp_saw_moveable_shaft", "wp_saw_moveable_pivot_base",
      "wp_saw_moveable_base"},
     {"wp_sawblade_moveable_collision3", "wp_sawblade_moveable_collision1"}},
    {"lc_tire_metal_large_bin.vxf",
     {"lc_tire_metal_large", "lc_tire_metal_large_pivot"},
     {"lc_tire_metal_large_collision2"}},
    {"lc_tire_rubber_large_bin.vxf", {"lc_tire_rubber_large", "lc_tire_rubber_lg_axle1"}, {"lc_collision01"}},
    {"lc_tire_rubber_small_bin.vxf",
     {"lc_tire_rubber_large", "lc_tire_metal_small_pivot2"},
     {"lc_tire_rubber_small_collision01"}},
    {"BAD_tire.vxf", {"lc_tire_rubber_large", "lc_tire_metal_small_pivot2"}, {"lc_tire_rubber_small_collision01"}},
    {"lc_tire_metal_small_bin.vxf",
     {"lc_tire_metal_small01", "lc_tire_metal_small_pivot2"},
     {"lc_tire_metal_small_collision"}},
};

std::string Bots(const std::string& file) { return "Models/Bots/" + file; }

TEST(DatasetPartModels, EveryPartHasAModelThatCanBeHit) {
  for (const char* file : kPartModels) {
    SCOPED_TRACE(file);
    dataset::Loader loader;
    Model* model = loader.Load(Bots(file));
    ASSERT_NE(model, nullptr);
    // Node 0 is the part's root; the reach tests start from it.
    EXPECT_GE(model->GeoObjectCount(), 1);
    // Without a collision object the part could not be struck.
    EXPECT_GE(model->CollisionObjectCount(), 1);
    // The part's own points: one to three, as many as its "size".
    EXPECT_GE(model->AttachmentPointCount(), 1);
    EXPECT_LE(model->AttachmentPointCount(), 3);
    // The size is also what the fitting test further down reads to learn how many linked points a
    // part needs.
    EXPECT_EQ(model->sizeValue, model->AttachmentPointCount());
  }
}

TEST(DatasetPartModels, MovingPiecesHaveTheNamesTheKindsLookUp) {
  for (const NamedParts& p : kNamedParts) {
    SCOPED_TRACE(p.file);
    dataset::Loader loader;
    Model* model = loader.Load(Bots(p.file));
    ASSERT_NE(model, nullptr);
    for (const char* node : p.meshNodes) {
      // The lookup gives the node's index, so 0 is a valid find and only a negative number means
      // that the name is missing.
      EXPECT_GE(dataset::MeshNode(*model, node), 0) << node;
    }
    for (const char* col : p.collisions) {
      EXPECT_GE(dataset::CollisionObject(*model, col), 0) << col;
    }
  }
}

TEST(DatasetPartModels, WheelsTurnAboutTheirAxle) {
  // A tyre spins about the local Y axis through its pivot: the pivot lies on
  // that axis and the tyre's collision cylinder stands along it.
  for (const NamedParts& p : kNamedParts) {
    // The table holds weapons and wheels, and the prefix "wp_" tells them apart. A new entry
    // without that prefix is treated as a wheel and must meet the checks below.
    if (std::string(p.file).rfind("wp_", 0) == 0) continue;
    SCOPED_TRACE(p.file);
    dataset::Loader loader;
    Model* model = loader.Load(Bots(p.file));
    ASSERT_NE(model, nullptr);
    const int tyre = dataset::MeshNode(*model, p.meshNodes[0]);
    ASSERT_GE(tyre, 0);
    // The tyre node's translation is its pivot. Only x and z have to be zero; y is the distance
    // from the mounting.
    const Vector3 pivot = model->GeoObject(tyre)->nodeTM.Translation();
    EXPECT_NEAR(pivot.x, 0, 1e-4f);
    EXPECT_NEAR(pivot.z, 0, 1e-4f);
    EXPECT_GT(pivot.y, 0) << "the tyre stands out from its mounting";
    const VX_CollisionObject* c = model->CollisionObject(dataset::CollisionObject(*model, p.collisions[0]));
    // The pointer is used again on the next line, so a shape of another kind has to end the test
    // here.
    ASSERT_NE(c->As<VX_CollisionCylinder>(), nullptr);
    // Row 1 is the cylinder's own Y axis, along which its height runs. As a unit vector with a y
    // of 1 it can't lean to any side.
    EXPECT_NEAR(c->nodeTM.Row(1).y, 1.0f, 1e-4f);
  }
}

TEST(DatasetPartModels, TreadsScrollTheirSecondSubMaterial) {
  dataset::Loader loader;
  Model* model = loader.Load(Bots("lc_treads_bin.vxf"));
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->materialList);
  // The treads' mesh must use material 0, which is checked below; otherwise the sub-materials
  // tested here would not be the ones that it is drawn with.
  const VX_Material* material = model->materialList->Item(0);
  ASSERT_GE(material->SubMaterialCount(), 2);
  // Sub-material 1 is the second one, as they are counted from 0. It needs a texture, or there
  // would be nothing to see scrolling.
  ASSERT_GE(material->SubMaterial(1)->TextureCount(), 1);
  bool belt = false;
  // One face with id 1 is enough to show that the belt is really drawn with that sub-material.
  for (const VxfFace& f : model->firstMesh->faces) belt = belt || f.materialId == 1;
  EXPECT_EQ(model->firstMesh->materialRef, 0);
  EXPECT_TRUE(belt);
}

TEST(DatasetPartModels, JammerBeamLeavesItsEmitter) {
  dataset::Loader loader;
  Model* model = loader.Load(Bots("att_dlx_trans_bin.vxf"));
  ASSERT_NE(model, nullptr);
  // The beam starts at (0, 8.7, -11.5) and runs along -Z: the emitter's mouth
  // is there and nothing of the part lies in front of it.
  const Vector3 mouth(0, 8.7f, -11.5f);
  // Forward is -Z, so the front is the smallest z. It starts at 0 and can only go down.
  float nearest = 1e9f, front = 0;
  for (const Vector3& v : model->firstMesh->vertices) {
    nearest = std::min(nearest, Length(v - mouth));
    front = std::min(front, v.z);
  }
  // Some vertex must lie within 2.5 units of the mouth, so the beam doesn't start in empty air.
  // The front may pass the mouth's z of -11.5 by no more than 0.1.
  EXPECT_LT(nearest, 2.5f);
  EXPECT_GE(front, -11.6f);
}

TEST(DatasetPartModels, WeaponsWorkAlongTheirUpAxis) {
  // The ram's head and the harpoon's bolt shoot along +Y, so they sit above
  // the part's root; the saw arm's blade hangs at the end of its shaft.
  dataset::Loader loader;
  // The three models come from one loader and are used side by side, so a model has to stay valid
  // after the next one is loaded.
  Model* ram = loader.Load(Bots("wp_batteringram_airpowered_bin.vxf"));
  Model* harpoon = loader.Load(Bots("wp_harpoon_bin.vxf"));
  Model* saw = loader.Load(Bots("wp_sawblade_moveable_bin.vxf"));
  ASSERT_TRUE(ram && harpoon && saw);
  // The head has to sit more than 5 units up, whereas the harpoon's bolt only has to be above the
  // root.
  EXPECT_GT(ram->GeoObject(dataset::MeshNode(*ram, "wp_batteringram_airpowered_head"))->nodeTM.Translation().y, 5);
  EXPECT_GT(harpoon->GeoObject(dataset::MeshNode(*harpoon, "Wp_harpoonCylinder03"))->nodeTM.Translation().y, 0);
  const Vector3 hub = saw->GeoObject(dataset::MeshNode(*saw, "wp_saw_moveable__blade_pivot1"))->nodeTM.Translation();
  const Vector3 blade = saw->GeoObject(dataset::MeshNode(*saw, "wp_saw_moveable_blade"))->nodeTM.Translation();
  // The blade and its pivot share one origin, so turning the pivot spins the blade in place
  // instead of swinging it round.
  EXPECT_NEAR(Length(hub - blade), 0, 1e-3f);
  EXPECT_GT(hub.y, saw->GeoObject(dataset::MeshNode(*saw, "wp_saw_moveable_pivot_base"))->nodeTM.Translation().y);
}

// The stem is the common start of a chassis's file names: "ch_type01" leads to its body, shadow,
// fragments and colour textures. The hover flag says that no drives are mounted, and smokeZ is
// where the tail is expected.
struct ChassisFile {
  const char* stem;
  bool hover;
  float smokeZ;
};
const ChassisFile kChassis[] = {{"ch_type01", false, 20}, {"ch_type02", false, 20}, {"ch_type03", false, 20},
                                {"ch_type04", false, 18}, {"ch_type05", false, 16}, {"ch_type06", true, 24}};

TEST(DatasetChassis, PointsSayWhatMountsThereAndFaceOutwards) {
  for (const ChassisFile& c : kChassis) {
    SCOPED_TRACE(c.stem);
    dataset::Loader loader;
    Model* model = loader.Load(Bots(std::string(c.stem) + "_bin.vxf"));
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->CollisionObjectCount(), 1);
    // Material 0 carries the paint that armour skins replace.
    const VX_Material* paint = model->materialList->Item(0);
    // The texture has to hang on the material itself, not on a sub-material, for a skin to replace
    // it there.
    EXPECT_EQ(paint->SubMaterialCount(), 0);
    EXPECT_GE(paint->TextureCount(), 1);
    // Counts the points by type, indexed by the number of the bit that is set in typeBits.
    int counts[4] = {};
    for (int i = 0; i < model->AttachmentPointCount(); ++i) {
      const VX_AttachmentPt& p = *model->AttachmentPoint(i);
      SCOPED_TRACE(p.name);
      // The names count from 1 and follow the order in the file: index 0 is "att-point1".
      EXPECT_EQ(p.name, "att-point" + std::to_string(i + 1));
      // Exactly one bit may be set, and it must be one of the lowest four. Both have to hold
      // before the next lines run: __builtin_ctz is undefined for 0, and a higher bit would index
      // past the end of counts. A value of 4 gives kind 2.
      ASSERT_EQ(__builtin_popcount(p.typeBits), 1);
      ASSERT_EQ(p.typeBits & ~0xFu, 0u);
      const int kind = __builtin_ctz(p.typeBits);
      ++counts[kind];
      // Row 1 is the direction in which a mounted part stands up from its point.
      const Vector3 at = p.nodeTM.Translation(), up = p.nodeTM.Row(1);
      // The point (0, 6, 0) stands for the inside of the body. A mounting at (10, 6, 0) that
      // points along +X gives 10 and passes; one that points along -X gives -10 and fails.
      EXPECT_GT(Dot(up, at - Vector3(0, 6, 0)), 0) << "mounted parts would stand inside the body";
      if (p.typeBits & (ATTACH_W | ATTACH_T)) {
        // Drives on the sides: the axle outwards, the steering axis up.
        EXPECT_NEAR(std::fabs(up.x), 1.0f, 1e-4f);
        // The product is positive only when both have the same sign: a point at x = -12 needs an
        // axle that points to -X.
        EXPECT_GT(up.x * at.x, 0);
        EXPECT_NEAR(p.nodeTM.Row(2).y, 1.0f, 1e-4f);
        bool mirrored = false;
        // The partner has the same type, the opposite x and the same z; its height is not
        // compared. A point at x = 0 would be its own partner, but the check on the sign above
        // already refuses it.
        for (int j = 0; j < model->AttachmentPointCount(); ++j) {
          const Vector3 other = model->AttachmentPoint(j)->nodeTM.Translation();
          mirrored = mirrored || (model->AttachmentPoint(j)->typeBits == p.typeBits &&
                                  std::fabs(other.x + at.x) < 1e-3f && std::fabs(other.z - at.z) < 1e-3f);
        }
        EXPECT_TRUE(mirrored);
      }
      if (p.typeBits & ATTACH_S) {
        // Parts underneath hang straight down, so their up axis points along -Y.
        EXPECT_LT(up.y, -0.99f);
      }
      // Linked points of multi-point parts are weapon points.
      for (int k = 0; k < p.linkCount; ++k) {
        // Each slot k names one partner point in the first list and, if there is room for a third,
        // another in the second list. The first must be filled; a negative number in the second
        // means that there is none.
        for (int list = 0; list < 2; ++list) {
          const int linked = p.links[list][k];
          if (list == 0) {
            ASSERT_GE(linked, 0);
          }
          if (linked >= 0) {
            EXPECT_TRUE(model->AttachmentPointHasType(linked, ATTACH_N));
          }
        }
      }
    }
    EXPECT_GE(counts[0], 4) << "weapon points";
    if (c.hover) {
      // The three drive types are summed, so a single wheel, tread or underside point on a hover
      // chassis fails.
      EXPECT_EQ(counts[1] + counts[2] + counts[3], 0);
    } else {
      EXPECT_GE(counts[1], 2) << "wheel points";
      EXPECT_EQ(counts[2], 2) << "tread points";
      EXPECT_GE(counts[3], 2) << "underside points";
    }
    // The damage smoke rises from (0, 0, z) at the tail of the body.
    float tail = 0;
    // The tail is the largest z, the opposite end from the front at -Z. It starts at 0 and can
    // only grow.
    for (int i = 0; i < model->GeoObjectCount(); ++i) {
      for (const Vector3& v : model->GeoObject(i)->mesh.vertices) tail = std::max(tail, v.z);
    }
    // For ch_type06, with a smokeZ of 24, the body may end anywhere from 21.5 to 26.5.
    EXPECT_NEAR(tail, c.smokeZ, 2.5f);

    EXPECT_NE(loader.Load(Bots(std::string(c.stem) + "_shadow.vxf")), nullptr);
    Model* fragments = loader.Load("Models/Other/" + std::string(c.stem) + "_bin_fragmentgroup.vxf");
    ASSERT_NE(fragments, nullptr);
    EXPECT_GE(fragments->GeoObjectCount(), 4);
    // The same loader read the body, the shadow and the fragments, so this one check covers all
    // three.
    EXPECT_TRUE(loader.Errors().empty());
    // Each of the four armour skins must exist in both formats, eight files for a chassis, such as
    // Models/Bots/Maps/ch_type01_color_steel1.bmp.
    for (const char* word : {"steel1", "aluminum1", "titanium1", "plastic1"}) {
      for (const char* ext : {".bmp", ".tga"}) {
        EXPECT_TRUE(dataset::Exists("Models/Bots/Maps/" + std::string(c.stem) + "_color_" + word + ext)) << word << ext;
      }
    }
  }
}

TEST(DatasetChassis, MultiPointPartsFitSomewhere) {
  // Every part that covers several points finds a chassis point whose links
  // give it room.
  dataset::Loader loader;
  for (const char* file : kPartModels) {
    Model* part = loader.Load(Bots(file));
    ASSERT_NE(part, nullptr);
    const int need = part->sizeValue;
    // A part that covers a single point needs no links and fits any point of its type.
    if (need < 2) continue;
    SCOPED_TRACE(file);
    bool fits = false;
    for (const ChassisFile& c : kChassis) {
      Model* chassis = loader.Load(Bots(std::string(c.stem) + "_bin.vxf"));
      for (int i = 0; i < chassis->AttachmentPointCount(); ++i) {
        const VX_AttachmentPt& p = *chassis->AttachmentPoint(i);
        // Both partners must come from the same slot k. With 4 in the first list and -1 in the
        // second, a part of size 2 fits but one of size 3 doesn't. One such slot on any chassis is
        // enough.
        for (int k = 0; k < p.linkCount; ++k) fits = fits || (p.links[0][k] >= 0 && (need == 2 || p.links[1][k] >= 0));
      }
    }
    EXPECT_TRUE(fits);
  }
}

TEST(DatasetOther, DebrisAndTrophyModelsExist) {
  dataset::Loader loader;
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(loader.Load("Models/Other/explode_chunk" + std::to_string(n) + ".vxf"), nullptr) << n;
  }
  EXPECT_NE(loader.Load("Models/Other/trophy.vxf"), nullptr);
  // The loader is shared by all five models, so an error from any of them shows up here.
  EXPECT_TRUE(loader.Errors().empty());
}

}  // namespace
